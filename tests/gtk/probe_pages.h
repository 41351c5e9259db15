/*
 * Holds complete HTML documents as compile-time strings, so a server can hand them out without
 * reading files. Their scripts run on their own and send results to the host as JSON text with a
 * `kind` to tell messages apart and a `data` payload; the embedded frame instead reports to its
 * parent and sends the native handler a bare string. Scripts depend on `ipc` existing before they
 * run, and on the server answering paths they name, such as /frame and /leave. The main page posts
 * `loaded` first, then either `results` or `error`, and a silent frame delays the results by at
 * most three seconds from page start.
 */
#pragma once

// Pages that the backend probe serves on loopback.

#include <string_view>

namespace pelmora::probe {

// The main page: inspects the injected `ipc` global, calls the custom scheme
// with several body kinds, and reports through ipc.postMessage.
inline constexpr std::string_view main_page = R"html(<!doctype html>
<html><head><title>probe</title></head><body>
<a id="dl" href="/file.bin" download="file.bin">download</a>
<script>
const report = (kind, data) => ipc.postMessage(JSON.stringify({ kind, data }));
report('loaded', { url: location.href });
const frameReport = new Promise(resolve => {
  addEventListener('message', event => resolve(event.data));
  setTimeout(() => resolve('no frame report'), 3000);
});
async function call(path, body, headers) {
  const response = await fetch('ipc://localhost/' + path, { method: 'POST', body, headers });
  return { status: response.status, probeStatus: response.headers.get('Probe-Status'), text: await response.text() };
}
async function main() {
  const r = {};
  r.ipcType = typeof window.ipc;
  r.frozen = Object.isFrozen(window.ipc);
  const descriptor = Object.getOwnPropertyDescriptor(window, 'ipc');
  r.writable = descriptor.writable;
  r.configurable = descriptor.configurable;
  try { window.ipc = null; } catch (e) {}
  try { delete window.ipc; } catch (e) {}
  try { window.ipc.postMessage = null; } catch (e) {}
  r.survives = typeof window.ipc === 'object' && typeof window.ipc.postMessage === 'function';
  r.initScripts = window.__probeInit;
  r.inner = [innerWidth, innerHeight];
  r.ratio = devicePixelRatio;
  r.echo = await call('echo%20cmd', JSON.stringify({ a: 1 }), { 'Content-Type': 'application/json', 'X-Probe': 'yes' });
  r.bytes = await call('bytes', new Uint8Array([1, 2, 3, 250]), { 'Content-Type': 'application/octet-stream' });
  r.blob = await call('blob', new Blob(['x'], { type: 'application/json' }), { 'Content-Type': 'application/json' });
  r.file = await call('file', new File(['abc'], 'a.txt'));
  const form = new FormData();
  form.append('part', new Blob(['zz']));
  r.form = await call('form', form);
  r.afterBlob = await call('after', 'still working', { 'Content-Type': 'text/plain' });
  fetch('ipc://localhost/drop', { method: 'POST', body: 'never answered' }).catch(() => {});
  r.windowOpen = String(window.open('/other'));
  r.frame = await frameReport;
  report('results', r);
}
const frame = document.createElement('iframe');
frame.src = 'http://localhost:' + location.port + '/frame';
document.body.appendChild(frame);
main().catch(error => report('error', String(error)));
</script>
</body></html>
)html";

// A cross-origin frame: reports what it can reach, and tries the native handler.
inline constexpr std::string_view frame_page = R"html(<!doctype html><script>
const handlers = window.webkit && window.webkit.messageHandlers;
const handler = handlers && handlers.ipc;
parent.postMessage(JSON.stringify({ ipc: typeof window.ipc, handler: typeof handler }), '*');
if (handler) handler.postMessage('from-frame');
</script>)html";

// Posts messages stamped with its own address from every unload-time event,
// and hops between two sites (127.0.0.1 and localhost) by itself.
inline constexpr std::string_view leaving_page = R"html(<!doctype html><script>
const stamp = what => ipc.postMessage(JSON.stringify({ kind: 'stamp', data: { from: location.href, what } }));
stamp('load');
for (const name of ['beforeunload', 'pagehide', 'unload', 'visibilitychange'])
  addEventListener(name, () => { for (let i = 0; i < 20; i++) stamp(name); });
const other = location.hostname === '127.0.0.1' ? 'localhost' : '127.0.0.1';
if (location.search === '?stay') setInterval(() => stamp('while-loading'), 1);
else setTimeout(() => {
  // The next page is answered late: keep posting while it loads.
  location.href = 'http://' + other + ':' + location.port + '/leave';
  setInterval(() => stamp('while-loading'), 1);
  const until = Date.now() + 20;
  while (Date.now() < until) stamp('busy');
}, 50);
</script>)html";

// Sends `count` (from the query) Blob bodies, each followed by a string body.
inline constexpr std::string_view blob_stress_page = R"html(<!doctype html><script>
(async () => {
  const count = Number(location.search.slice(1));
  let answered = 0;
  for (let i = 0; i < count; i++) {
    const blob = await fetch('ipc://localhost/blob', { method: 'POST', body: new Blob(['x'.repeat(i)]) });
    const text = await fetch('ipc://localhost/text', { method: 'POST', body: 'n' + i });
    if ((await blob.text()).includes('body=none') && (await text.text()).includes('body=[n' + i + ']')) answered++;
  }
  ipc.postMessage(JSON.stringify({ kind: 'stress', data: answered }));
})();
</script>)html";

// Reports its viewport whenever asked, and once at load.
inline constexpr std::string_view viewport_page = R"html(<!doctype html><body style="margin:0"><script>
window.reportViewport = () => ipc.postMessage(JSON.stringify({ kind: 'viewport',
  data: { name: location.search.slice(1), size: [innerWidth, innerHeight] } }));
addEventListener('load', reportViewport);
</script></body>)html";

// Posts once, while the document is still being parsed, so it captures the size and ratio the view
// has at that early moment; it does not wait for the load event as the viewport page does, and a
// later resize or scale change sends nothing. The inner size is in CSS pixels, so it has to be
// read together with the ratio: an inner size of [400, 300] with a ratio of 2 covers about 800 by
// 600 device pixels. Both values travel in one message so that they describe the same state.
inline constexpr std::string_view scale_page = R"html(<!doctype html><script>
ipc.postMessage(JSON.stringify({ kind: 'scale', data: { inner: [innerWidth, innerHeight], ratio: devicePixelRatio } }));
</script>)html";

// The zero margin and the viewport-sized div give a drag an element to hit from the top left
// corner onwards; an empty body would have no height of its own. Cancelling dragenter and dragover
// marks the page as a drop target, without which the browser would not deliver `drop`; cancelling
// `drop` stops the default handling, such as opening a dropped file. The listeners are registered
// before `loaded` is posted, so a host that waits for that message misses no event. Since dragover
// repeats during a drag, expect several `page-drag` messages carrying that name, and only the
// event name, never the dragged content.
inline constexpr std::string_view drop_page = R"html(<!doctype html><body style="margin:0">
<div style="width:100vw;height:100vh"></div><script>
for (const name of ['dragenter', 'dragover', 'drop'])
  document.addEventListener(name, event => { event.preventDefault();
    ipc.postMessage(JSON.stringify({ kind: 'page-drag', data: name })); });
ipc.postMessage(JSON.stringify({ kind: 'loaded', data: {} }));
</script></body>)html";

} // namespace pelmora::probe
