// Listening through the page's real listener table: deliveries, one-shot
// listeners, unlistening, the callbacks left behind, and the targets the
// window helpers listen with.
import { test } from "node:test";
import assert from "node:assert/strict";
import { HostFailure, registeredCallbacks, settle, startPage } from "./support/page.mjs";
import {
  emit,
  emitTo,
  getCurrentWindow,
  invoke,
  listen,
  nextEvent,
  once,
  PelmoraError,
  Targets,
} from "../../dist/index.js";

const host = startPage({ window: "main" });

test("a listener hears deliveries until it unlistens, then its callback and record are gone", async () => {
  const before = registeredCallbacks();
  const heard = [];
  const unlisten = await listen("chat:message", (message) => heard.push(message));
  host.emit("chat:message", { text: "hi" });
  assert.deepEqual(heard, [{ event: "chat:message", payload: { text: "hi" }, id: 0 }]);
  assert.deepEqual(host.callsOf("plugin:event|listen").at(-1).target, { kind: "Any" });

  await unlisten();
  await unlisten();
  assert.equal(registeredCallbacks(), before);
  assert.deepEqual(host.callsOf("plugin:event|unlisten"), [{ event: "chat:message", eventId: 0 }]);
  host.emit("chat:message", { text: "later" });
  assert.equal(heard.length, 1);
});

test("once hears one delivery and unlistens by the id the message carries", async () => {
  const before = registeredCallbacks();
  const heard = [];
  await once("ping", ({ payload }) => heard.push(payload));
  host.emit("ping", 1);
  host.emit("ping", 2);
  await settle();
  assert.deepEqual(heard, [1]);
  assert.equal(registeredCallbacks(), before);
  const [{ eventId }] = host.callsOf("plugin:event|unlisten").slice(-1);
  assert.equal(host.listeners.has(eventId), false);
});

test("a throwing listener is reported and every other listener of the delivery still runs", async () => {
  const before = registeredCallbacks();
  const reported = [];
  globalThis.reportError = (error) => reported.push(error);
  try {
    const heard = [];
    const failure = new Error("listener failed");
    const stops = [
      await listen("spill", () => {
        throw failure;
      }),
      await listen("spill", ({ payload }) => heard.push(["listen", payload])),
    ];
    // One registered through the bridge directly, not through the library.
    const bridge = globalThis.__PELMORA_INTERNALS__;
    const raw = bridge.transformCallback(() => {
      throw failure;
    });
    const rawId = await invoke("plugin:event|listen", { event: "spill", target: Targets.any, handler: raw });
    stops.push(await once("spill", ({ payload }) => heard.push(["once", payload])));
    const next = nextEvent("spill");
    await settle();

    host.emit("spill", 1);
    assert.deepEqual(heard, [["listen", 1], ["once", 1]]);
    assert.equal((await next).payload, 1);
    assert.deepEqual(reported, [failure, failure]);

    for (const stop of stops) await stop();
    bridge.unregisterCallback(raw);
    await invoke("plugin:event|unlisten", { event: "spill", eventId: rawId });
    assert.equal(registeredCallbacks(), before);
  } finally {
    delete globalThis.reportError;
  }
});

// Ways a signal ends a registration; each leaves no page callback and no host record.
const abortCases = [
  {
    name: "a signal aborted beforehand: the call rejects and asks nothing",
    async run(signal, controller) {
      controller.abort();
      const listens = host.callsOf("plugin:event|listen").length;
      await assert.rejects(listen("sig", () => {}, { signal }), { name: "AbortError" });
      assert.equal(host.callsOf("plugin:event|listen").length, listens);
    },
  },
  {
    name: "aborted while the host registers: the call rejects, the record is dropped",
    async run(signal, controller) {
      const pending = listen("sig", () => assert.fail("no delivery after the abort"), { signal });
      controller.abort();
      host.emit("sig");
      await assert.rejects(pending, { name: "AbortError" });
    },
  },
  {
    name: "aborted after: deliveries stop",
    async run(signal, controller) {
      const heard = [];
      await listen("sig", ({ payload }) => heard.push(payload), { signal });
      host.emit("sig", 1);
      controller.abort();
      host.emit("sig", 2);
      assert.deepEqual(heard, [1]);
    },
  },
  {
    name: "a window helper of two events stops both",
    async run(signal, controller) {
      const heard = [];
      await getCurrentWindow().onFocusChanged((focused) => heard.push(focused), { signal });
      controller.abort();
      host.emit("pelmora://focus");
      host.emit("pelmora://blur");
      assert.deepEqual(heard, []);
    },
  },
  {
    name: "nextEvent rejects with the signal's reason",
    async run(signal, controller) {
      const next = nextEvent("sig", { signal });
      await settle();
      controller.abort(new Error("gave up"));
      await assert.rejects(next, { message: "gave up" });
    },
  },
];

for (const { name, run } of abortCases) {
  test(`abort: ${name}`, async () => {
    const before = registeredCallbacks();
    const controller = new AbortController();
    await run(controller.signal, controller);
    await settle();
    assert.equal(registeredCallbacks(), before);
    assert.deepEqual([...host.listeners.values()].filter((l) => l.event === "sig" || l.event.startsWith("pelmora://")),
      []);
  });
}

test("an unlisten function is disposable, as `using` calls it", async () => {
  const before = registeredCallbacks();
  const heard = [];
  const stop = await getCurrentWindow().listen("pelmora://move", ({ payload }) => heard.push(payload));
  host.emit("pelmora://move", { x: 1, y: 2 });
  stop[Symbol.dispose]();
  host.emit("pelmora://move", { x: 3, y: 4 });
  await settle();
  assert.deepEqual(heard, [{ x: 1, y: 2 }]);
  assert.equal(registeredCallbacks(), before);
  assert.equal(host.callsOf("plugin:event|listen").at(-1).target.kind, "Window");
});

test("the host's own event names cannot be emitted", async () => {
  const emits = host.calls.length;
  await assert.rejects(emit("pelmora://resize", { width: 1, height: 1 }), TypeError);
  await assert.rejects(emitTo(Targets.any, "pelmora://focus"), TypeError);
  assert.equal(host.calls.length, emits);
});

test("a refused listen leaves no page callback and rejects with the host's exact text", async () => {
  const before = registeredCallbacks();
  const listenAnswer = host.handlers.get("plugin:event|listen");
  const message = "invalid args `event` for command `listen`: Event name must include only alphanumeric " +
    "characters, `-`, `/`, `:` and `_`.";
  host.handle("plugin:event|listen", () => {
    throw new HostFailure(message);
  });
  await assert.rejects(listen("a b", () => {}), (error) => {
    assert.ok(error instanceof PelmoraError);
    assert.equal(error.message, message);
    assert.equal(error.command, "plugin:event|listen");
    return true;
  });
  assert.equal(registeredCallbacks(), before);
  host.handle("plugin:event|listen", listenAnswer);
});

test("emit leaves out a missing payload; emitTo names its target", async () => {
  host.handle("plugin:event|emit", () => null);
  host.handle("plugin:event|emit_to", () => null);
  await emit("tick");
  await emit("tick", { n: 1 });
  await emitTo(Targets.webview("main"), "tick", [1, 2]);
  assert.deepEqual(host.callsOf("plugin:event|emit"), [{ event: "tick" }, { event: "tick", payload: { n: 1 } }]);
  assert.deepEqual(host.callsOf("plugin:event|emit_to"), [
    { target: { kind: "Webview", label: "main" }, event: "tick", payload: [1, 2] },
  ]);
});

// Which names and targets each window helper registers, and what its handler gets.
const helperCases = [
  { helper: (w, h) => w.onResized(h), events: ["pelmora://resize"], payload: { width: 3, height: 4 },
    heard: [{ width: 3, height: 4 }] },
  { helper: (w, h) => w.onMoved(h), events: ["pelmora://move"], payload: { x: -1, y: 2 }, heard: [{ x: -1, y: 2 }] },
  { helper: (w, h) => w.onCloseRequested(h), events: ["pelmora://close-requested"], payload: null, heard: [[]] },
  { helper: (w, h) => w.onCloseRequested(h, { keepOpen: false }), events: ["pelmora://close-requested"],
    target: { kind: "Any" }, payload: null, heard: [[]] },
  { helper: (w, h) => w.onFocusChanged(h), events: ["pelmora://focus", "pelmora://blur"], payload: null,
    heard: [true, false] },
  { helper: (w, h) => w.onThemeChanged(h), events: ["pelmora://theme-changed"], payload: "dark", heard: ["dark"] },
  { helper: (w, h) => w.onDragDrop(h),
    events: ["pelmora://drag-enter", "pelmora://drag-over", "pelmora://drag-drop", "pelmora://drag-leave"],
    payload: { paths: ["/a"], position: { x: 1.5, y: 2 } },
    heard: [
      { type: "enter", paths: ["/a"], position: { x: 1.5, y: 2 } },
      { type: "over", position: { x: 1.5, y: 2 } },
      { type: "drop", paths: ["/a"], position: { x: 1.5, y: 2 } },
      { type: "leave" },
    ] },
];

for (const { helper, events, target = { kind: "Window", label: "main" }, payload, heard } of helperCases) {
  test(`window helper for ${events.join(", ")} listens with target ${target.kind}`, async () => {
    const before = registeredCallbacks();
    const got = [];
    const first = host.calls.length;
    const unlisten = await helper(getCurrentWindow(), (...value) => got.push(value.length === 0 ? [] : value[0]));
    const listens = host.calls.slice(first).filter((c) => c.command === "plugin:event|listen").map((c) => c.args);
    assert.deepEqual(listens.map((l) => [l.event, l.target]), events.map((event) => [event, target]));
    for (const event of events) host.emit(event, payload);
    assert.deepEqual(got, heard);
    await unlisten();
    assert.equal(registeredCallbacks(), before);
  });
}

test("a helper of several events undoes its first listener when a later one is refused", async () => {
  const before = registeredCallbacks();
  const listenAnswer = host.handlers.get("plugin:event|listen");
  host.handle("plugin:event|listen", (args) => {
    if (args.event === "pelmora://blur") throw new HostFailure("refused");
    return listenAnswer(args);
  });
  await assert.rejects(getCurrentWindow().onFocusChanged(() => {}), { message: "refused" });
  assert.equal(registeredCallbacks(), before);
  assert.deepEqual([...host.listeners.values()].filter((l) => l.event === "pelmora://focus"), [],
    "the focus listener was unlistened at the host too");
  host.handle("plugin:event|listen", listenAnswer);
});
