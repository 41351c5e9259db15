// Calls from the hosted page travel over the ipc scheme and settle with what
// the host answers.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Session, reportScript, skipReason } from "./harness.mjs";

const page = `<!doctype html><title>bridge</title>${reportScript}
<script>
const bridge = window.__PELMORA_INTERNALS__;
const settle = (promise) => promise.then((value) => ({ ok: value }), (error) => ({ error }));
addEventListener('load', async () => report('calls', {
  name: await settle(bridge.invoke('plugin:app|name')),
  version: await settle(bridge.invoke('plugin:app|version')),
  refused: await settle(bridge.invoke('plugin:window|set_title', { value: 'x' })),
  tray: await settle(bridge.invoke('plugin:tray|new')),
  labels: [bridge.metadata.currentWindow.label, bridge.metadata.currentWebview.label],
}));
</script>`;

test("a hosted page calls host commands and reads their answers", { skip: skipReason() }, async (t) => {
  const session = await Session.start({ page });
  t.after(() => session.stop());
  const calls = await session.report("calls");
  assert.deepEqual(calls.name, { ok: "Pelmora" });
  assert.deepEqual(calls.version, { ok: "0.1.0" });
  assert.deepEqual(calls.refused, { error: "Command plugin:window|set_title not allowed by ACL" });
  assert.deepEqual(calls.tray, { error: "plugin tray not found" });
  assert.deepEqual(calls.labels, ["main", "main"]);
});
