// The bridge as a hosted page meets it in the real engine: calls over the ipc
// scheme settle with what the host answers, the injected objects are fixed
// before the page's first script and cannot be altered, and frames get none of
// them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Session, reportScript, skipReason } from "./harness.mjs";

// What a document sees of the injected globals and bridge members: for each
// name, its descriptor flags and what assigning, deleting and redefining do.
const inspectScript = `<script>
function strictAssign(object, name) { "use strict"; object[name] = 1; }
function strictDelete(object, name) { "use strict"; delete object[name]; }
function sloppyChange(object, name) { object[name] = 1; delete object[name]; }
function outcome(action) {
  try { action(); return "allowed"; } catch (error) { return error.name; }
}
function inspect(object, name) {
  const descriptor = Object.getOwnPropertyDescriptor(object, name);
  const before = object[name];
  sloppyChange(object, name);
  return {
    flags: [descriptor.writable, descriptor.enumerable, descriptor.configurable, "get" in descriptor],
    assign: outcome(() => strictAssign(object, name)),
    remove: outcome(() => strictDelete(object, name)),
    redefine: outcome(() => Object.defineProperty(object, name, { value: 1 })),
    unchanged: object[name] === before,
  };
}
</script>`;

const page = `<!doctype html><title>bridge</title>${reportScript}${inspectScript}
<script>
// The page's first script: the bridge is already complete.
const bridge = window.__PELMORA_INTERNALS__;
const early = {
  inHost: window.isPelmora,
  members: ["invoke", "transformCallback", "metadata"].map((name) => typeof bridge[name]),
};
const settle = (promise) => promise.then((value) => ({ ok: value }), (error) => ({ error }));
addEventListener("load", async () => {
  report("calls", {
    name: await settle(bridge.invoke("plugin:app|name")),
    version: await settle(bridge.invoke("plugin:app|version")),
    refused: await settle(bridge.invoke("plugin:window|set_title", { value: "x" })),
    tray: await settle(bridge.invoke("plugin:tray|new")),
  });

  const members = Object.getOwnPropertyNames(bridge);
  const globals = ["__PELMORA_INTERNALS__", "isPelmora", "__PELMORA_EVENT_INTERNALS__", "ipc"];
  report("object", {
    early,
    members: members.slice().sort(),
    enumerable: Object.keys(bridge),
    bridgeShape: Object.fromEntries(members.map((name) => [name, inspect(bridge, name)])),
    globalShape: Object.fromEntries(globals.map((name) => [name, inspect(window, name)])),
    inHost: window.isPelmora,
    labels: [bridge.metadata.currentWindow.label, bridge.metadata.currentWebview.label],
    metadataKeys: [Object.keys(bridge.metadata.currentWindow), Object.keys(bridge.metadata.currentWebview)],
    pattern: [bridge.__PELMORA_PATTERN__, Object.isFrozen(bridge.__PELMORA_PATTERN__)],
    frozen: [Object.isFrozen(bridge.ipc), Object.isFrozen(window.ipc), Object.keys(window.ipc)],
    path: bridge.plugins.path,
    // The non-Windows, non-Android form: the host announces "linux".
    fileSrc: [bridge.convertFileSrc("a b/c"), bridge.convertFileSrc("plugin:app|name", "ipc")],
    eventSupport: Object.getOwnPropertyNames(window.__PELMORA_EVENT_INTERNALS__),
  });
});
</script>
<iframe src="/frame"></iframe>`;

// A same-origin frame: it reports what of the bridge it can see of its own.
const frame = `<!doctype html><title>frame</title>${reportScript}
<script>
report("frame", {
  globals: ["__PELMORA_INTERNALS__", "isPelmora", "__PELMORA_EVENT_INTERNALS__", "ipc",
    "__internal_unstable_listeners_function_id__"].filter((name) => name in window),
  parentHasBridge: typeof parent.__PELMORA_INTERNALS__,
});
</script>`;

test("a hosted page calls host commands and meets a fixed bridge", { skip: skipReason() }, async (t) => {
  const session = await Session.start({ page, routes: { "/frame": frame } });
  t.after(() => session.stop());

  await t.test("calls settle with the host's answers", async () => {
    const calls = await session.report("calls");
    assert.deepEqual(calls.name, { ok: "Pelmora" });
    assert.deepEqual(calls.version, { ok: "0.1.0" });
    assert.deepEqual(calls.refused, { error: "Command plugin:window|set_title not allowed by ACL" });
    assert.deepEqual(calls.tray, { error: "plugin tray not found" });
  });

  await t.test("bridge members and globals are read-only, hidden and fixed", async () => {
    const object = await session.report("object");
    assert.deepEqual(object.early, { inHost: true, members: ["function", "function", "object"] });
    assert.deepEqual(object.members, [
      "__PELMORA_PATTERN__", "callbacks", "convertFileSrc", "invoke", "ipc", "metadata", "plugins",
      "postMessage", "runCallback", "transformCallback", "unregisterCallback",
    ]);
    assert.deepEqual(object.enumerable, []);
    const fixed = { flags: [false, false, false, false], assign: "TypeError", remove: "TypeError",
      redefine: "TypeError", unchanged: true };
    for (const [name, shape] of [...Object.entries(object.bridgeShape), ...Object.entries(object.globalShape)])
      assert.deepEqual(shape, fixed, name);
    assert.equal(Object.keys(object.globalShape).length, 4);
    assert.equal(object.inHost, true);
    assert.deepEqual(object.labels, ["main", "main"]);
    assert.deepEqual(object.metadataKeys, [["label"], ["label"]]);
    assert.deepEqual(object.pattern, [{ pattern: "brownfield" }, true]);
    assert.deepEqual(object.frozen, [true, true, ["postMessage"]]);
    assert.deepEqual(object.path, { sep: "/", delimiter: ":" });
    assert.deepEqual(object.fileSrc, ["asset://localhost/a%20b%2Fc", "ipc://localhost/plugin%3Aapp%7Cname"]);
    assert.deepEqual(object.eventSupport, ["unregisterListener"]);
  });

  await t.test("a frame inside the page gets none of the injected objects", async () => {
    assert.deepEqual(await session.report("frame"), { globals: [], parentHasBridge: "object" });
  });
});
