// A message is credited to the document that sent it, also while that
// document is being replaced by one of another site: the GTK backend, driven
// through the window probe (tools/window_probe.cpp), compares the address each
// message names as its sender with the address it gives the message, by origin.
// The two sites are the hosted address and the same server as `localhost`.
import { test } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { hostedUrl, timeScale } from "./harness.mjs";
import { probeSkip, startProbe } from "./probe_session.mjs";

// Stamps messages with its own address at load, from every unload-time event,
// and all the while the next document loads (the server answers it late).
// Without `?stay` it leaves for the other site by itself, busy posting as it goes.
const leavingPage = `<!doctype html><script>
const stamp = (what) => ipc.postMessage(JSON.stringify({ from: location.href, what }));
stamp("load");
for (const name of ["beforeunload", "pagehide", "unload", "visibilitychange"])
  addEventListener(name, () => { for (let i = 0; i < 20; i++) stamp(name); });
const other = location.hostname === "127.0.0.1" ? "localhost" : "127.0.0.1";
if (location.search === "?stay") setInterval(() => stamp("while-loading"), 1);
else setTimeout(() => {
  location.href = "http://" + other + ":" + location.port + "/leave";
  setInterval(() => stamp("while-loading"), 1);
  const until = Date.now() + 20;
  while (Date.now() < until) stamp("busy");
}, 50);
</script>`;

const routes = { "/leave": { body: leavingPage, delay: 150 } };
const site = (host, query = "") => `http://${host}:${hostedUrl.port}/leave${query}`;

// Lets the pages hop for `ms`, then checks what the messages were credited to.
async function checkCredits(ask, ms) {
  await sleep(ms * timeScale); // a sanitizer build hops more slowly
  const seen = await ask("credits");
  assert.ok(seen.loads > 10, `the page hopped between the sites (${seen.loads} documents)`);
  assert.ok(seen.total > seen.loads, `${seen.total} messages`);
  assert.equal(seen.miscredited, 0, `credited to another site: ${JSON.stringify(seen.example)}`);
}

test("messages of a page that leaves for another site by itself are credited to their own document",
  { skip: probeSkip }, async (t) => {
    const { ask } = await startProbe(t, { routes });
    assert.equal(await ask(`create_webview ${JSON.stringify({ label: "hopping", url: site("127.0.0.1") })}`), null);
    await checkCredits(ask, 6000);
  });

// The engine delivers a page's messages apart from its load events, and after a
// navigation to another site they come from another content process: while
// such a load is under way, a message is credited to no page at all (and
// refused), never to the document before.
test("messages of a page that the host sends to another site are credited to their own document",
  { skip: probeSkip }, async (t) => {
    const { ask } = await startProbe(t, { routes });
    assert.equal(
      await ask(`create_webview ${JSON.stringify({ label: "hopping", url: site("127.0.0.1", "?stay") })}`), null);
    for (let hop = 1; hop <= 15; hop++) {
      await sleep(400);
      await ask(`load ${JSON.stringify(["hopping", site(hop % 2 ? "localhost" : "127.0.0.1", "?stay")])}`);
    }
    await checkCredits(ask, 500);
  });
