// Events between the host and a real page: a close-request listener for the
// window keeps it open, and emit_to a label reaches the window's and the web
// view's listeners.
import { test } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, scenarioPage, skipReason, x11Only } from "./harness.mjs";

async function start(t, steps) {
  const session = await Session.start({ page: scenarioPage(steps, { title: "events" }) });
  t.after(() => session.stop());
  return session;
}

test("a page listening to its window's close requests keeps the window open",
  { skip: skipReason() ?? x11Only("closes the window from outside (WM_DELETE_WINDOW) and finds it with xdotool") },
  async (t) => {
    const session = await start(t, `
      const id = await listen("pelmora://close-requested", { kind: "Window", label: "main" },
        (message) => report("close-requested", message));
      report("listening", id);`);
    assert.equal(await session.report("listening"), 0, "the first listener of a run has id 0");
    const [id] = await session.windowId("Pelmora");
    await session.close(id);

    const message = await session.report("close-requested");
    assert.deepEqual(message, { event: "pelmora://close-requested", payload: null, id: 0 });
    await sleep(500);
    assert.equal(session.client.exitCode, null, "the client is still running");
    assert.deepEqual(await session.windowId("Pelmora"), [id], "the window is still there");
    assert.deepEqual(session.reports("failed"), []);
  });

test("emit_to AnyLabel main reaches the Window and the Webview listeners", { skip: skipReason() }, async (t) => {
  const session = await start(t, `
    let heard = 0;
    const ids = [
      await listen("greeting", { kind: "Window", label: "main" }, (message) => (heard++, report("window", message))),
      await listen("greeting", { kind: "Webview", label: "main" }, (message) => (heard++, report("webview", message))),
      await listen("greeting", { kind: "App" }, (message) => report("app", message)),
    ];
    report("listening", ids);
    const answer = await invoke("plugin:event|emit_to",
      { target: { kind: "AnyLabel", label: "main" }, event: "greeting", payload: { from: "page" } });
    report("emitted", { answer, heard });`);
  const [windowId, webviewId] = await session.report("listening");
  // The emitting page's own listeners come with the answer, and run before it.
  assert.deepEqual(await session.report("emitted"), { answer: null, heard: 2 });
  assert.deepEqual(await session.report("window"), { event: "greeting", payload: { from: "page" }, id: windowId });
  assert.deepEqual(await session.report("webview"), { event: "greeting", payload: { from: "page" }, id: webviewId });
  await sleep(300);
  assert.deepEqual(session.reports("app"), [], "an App listener is not an AnyLabel receiver");
  assert.deepEqual(session.reports("failed"), []);
});
