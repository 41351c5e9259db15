// The callback registry and invoke: ids, once semantics, unknown ids, and
// sends made before the bridge's `ipc` exists.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createPage, settleFully, waitFor } from "./support/page.mjs";
import { initPieces, initScripts, skipReason } from "./support/bridge_scripts.mjs";

const ok = { "Pelmora-Response": "ok", "Content-Type": "application/json" };

test("transformCallback registers under a random 32-bit id; once removes the entry on the call", { skip: skipReason }, () => {
  const page = createPage({ ids: [7, 8, 7] });
  page.inject(initScripts());
  const { bridge } = page;
  const seen = [];
  const once = bridge.transformCallback((data) => {
    seen.push(["once", data]);
    return "once result";
  }, true);
  const kept = bridge.transformCallback((data) => seen.push(["kept", data]));
  assert.deepEqual([once, kept], [7, 8]);

  assert.equal(bridge.runCallback(once, 1), "once result");
  assert.equal(bridge.callbacks.has(once), false);
  bridge.runCallback(kept, 2);
  bridge.runCallback(kept, 3);
  assert.equal(bridge.callbacks.has(kept), true);
  assert.deepEqual(seen, [["once", 1], ["kept", 2], ["kept", 3]]);

  // A callback-less registration still answers, with nothing.
  const empty = bridge.transformCallback(undefined, false);
  assert.equal(bridge.runCallback(empty, 4), undefined);

  bridge.unregisterCallback(kept);
  assert.equal(bridge.callbacks.has(kept), false);
  assert.deepEqual(page.host.warnings, []);
});

test("a drawn id that is still registered is drawn again, so no entry replaces another", { skip: skipReason }, () => {
  const page = createPage({ ids: [5, 5, 5, 6, 5] });
  page.inject(initScripts());
  const calls = [];
  const first = page.bridge.transformCallback(() => calls.push("first"), true);
  const second = page.bridge.transformCallback(() => calls.push("second"), true);
  assert.deepEqual([first, second], [5, 6]);
  page.bridge.runCallback(6);
  page.bridge.runCallback(5);
  assert.deepEqual(calls, ["second", "first"]);
  // Once free again, the id may be drawn again.
  assert.equal(page.bridge.transformCallback(() => {}), 5);
  assert.deepEqual(page.host.warnings, []);
});

test("runCallback for an unknown id only warns, naming the id", { skip: skipReason }, () => {
  const page = createPage();
  page.inject(initScripts());
  assert.equal(page.bridge.runCallback(424242, "late answer"), undefined);
  assert.equal(page.host.warnings.length, 1);
  assert.match(page.host.warnings[0][0], /424242/);
});

test("invoke registers two once-callbacks; either answer removes both", { skip: skipReason }, async () => {
  const page = createPage({ ids: [11, 12, 21, 22] });
  page.inject(initScripts());
  const resolved = page.bridge.invoke("plugin:window|title");
  await settleFully();
  assert.deepEqual([...page.bridge.callbacks.keys()], [11, 12]);
  page.respond({ headers: ok, body: '"Pelmora"' });
  assert.equal(await resolved, "Pelmora");
  assert.equal(page.bridge.callbacks.size, 0);

  const rejected = page.bridge.invoke("plugin:window|title");
  await settleFully();
  page.respond({ headers: { "Pelmora-Response": "error", "Content-Type": "application/json" }, body: '"nope"' });
  await assert.rejects(rejected, (failure) => failure === "nope");
  assert.equal(page.bridge.callbacks.size, 0);
  // A late second answer for the same call finds nothing and only warns.
  page.bridge.runCallback(21, "again");
  assert.equal(page.host.warnings.length, 1);
});

test("invoke sends the call message with an empty-object default payload", { skip: skipReason }, async () => {
  const page = createPage({ ids: [1, 2] });
  page.inject(initScripts());
  page.bridge.invoke("plugin:app|version");
  await settleFully();
  const [call] = page.host.fetchCalls;
  assert.equal(call.init.body, "{}");
  assert.equal(call.init.headers["Pelmora-Callback"], "1");
  assert.equal(call.init.headers["Pelmora-Error"], "2");
});

test("a payload that cannot be written rejects invoke at once and leaves no callbacks", { skip: skipReason }, async () => {
  const page = createPage();
  page.inject(initScripts());
  await assert.rejects(page.run(`__PELMORA_INTERNALS__.invoke("plugin:app|name", { big: 1n })`), {
    name: "TypeError",
  });
  assert.equal(page.bridge.callbacks.size, 0);
  assert.equal(page.host.fetchCalls.length, 0);
});

test("sends before the bridge's ipc exists wait, then go out once in call order", { skip: skipReason }, async (t) => {
  // The bundle defines ipc before invoke exists; run the pieces without it to
  // see the waiting path.
  const page = createPage();
  t.after(() => page.close());
  const pieces = initPieces().filter((piece) => piece.name !== "ipc" && piece.text !== "");
  page.inject(pieces.map((piece) => (piece.role === "module" ? `(function () { ${piece.text} })();` : piece.text)));
  assert.equal(page.bridge.ipc, undefined);

  const sent = [];
  const first = page.bridge.invoke("first", { n: 1 });
  const second = page.bridge.invoke("second", { n: 2 });
  await new Promise((resolve) => setTimeout(resolve, 120));
  assert.deepEqual(sent, []);

  const ipc = (message) => sent.push(message.cmd);
  page.window.__defineIpc = ipc;
  page.run(`Object.defineProperty(__PELMORA_INTERNALS__, "ipc", { value: __defineIpc }); delete __defineIpc;`);
  const third = page.bridge.invoke("third");
  await waitFor(() => sent.length === 3);
  assert.deepEqual(sent, ["first", "second", "third"]);

  await new Promise((resolve) => setTimeout(resolve, 120));
  assert.deepEqual(sent, ["first", "second", "third"], "each queued send goes out once");
  for (const promise of [first, second, third]) {
    promise.catch(() => {});
  }
});
