// Page side of events: the host's listen and emit scripts, the dispatch
// function and the event support object.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createPage, settleFully } from "./support/page.mjs";
import { initScripts, request, skipReason } from "./support/bridge_scripts.mjs";

function injectedPage() {
  const page = createPage();
  page.inject(initScripts());
  return page;
}

function listen(event, listenerId, target, handlerId) {
  return { kind: "listen", event, listenerId, target, handlerId };
}

test("two listeners of one event receive the same object, each seeing its own id", { skip: skipReason }, () => {
  const page = injectedPage();
  const calls = [];
  const handler = (name) => (message) => calls.push({ name, message, id: message.id });
  const first = page.bridge.transformCallback(handler("first"));
  const second = page.bridge.transformCallback(handler("second"));
  const scripts = request([
    listen("pelmora://resize", 3, { kind: "Window", label: "main" }, first),
    listen("pelmora://resize", 7, { kind: "Any" }, second),
    // Sent as runs, "3,5-7,9".
    { kind: "emit", event: "pelmora://resize", payload: { width: 800, height: 600 }, ids: [3, 5, 6, 7, 9] },
  ]);
  scripts.forEach((script) => page.run(script));

  assert.deepEqual(
    calls.map(({ name, id }) => [name, id]),
    [
      ["first", 3],
      ["second", 7],
    ]
  );
  assert.equal(calls[0].message, calls[1].message);
  assert.deepEqual(JSON.parse(JSON.stringify(calls[1].message)), {
    event: "pelmora://resize",
    payload: { width: 800, height: 600 },
    id: 7,
  });
  assert.deepEqual(page.host.warnings, [], "an id without an entry is passed over");

  // The dispatch function also takes the ids as an array.
  calls.length = 0;
  page.window.__internal_unstable_listeners_function_id__({ event: "pelmora://resize", payload: null }, [7, 3]);
  assert.deepEqual(
    calls.map(({ name, id }) => [name, id]),
    [
      ["second", 7],
      ["first", 3],
    ]
  );
});

// Each case installs how the page reports an uncaught error and returns the
// errors reported so far.
const reporting = [
  {
    name: "reported through reportError",
    install(page) {
      const reported = [];
      page.window.reportError = (error) => reported.push(error);
      return () => reported;
    },
  },
  {
    name: "rethrown from a fresh task where the engine has no reportError",
    install(page) {
      const tasks = [];
      page.window.setTimeout = (task) => tasks.push(task);
      return () =>
        tasks.map((task) => {
          try {
            task();
          } catch (error) {
            return error;
          }
          return "the task did not throw";
        });
    },
  },
];

for (const { name, install } of reporting) {
  test(`a throwing listener stops none of the others: ${name}`, { skip: skipReason }, () => {
    const page = injectedPage();
    const reportedErrors = install(page);
    const calls = [];
    const failure = new Error("listener failed");
    const throwing = page.bridge.transformCallback(() => {
      calls.push("throwing");
      throw failure;
    });
    const after = page.bridge.transformCallback((message) => calls.push(`after ${message.id}`));
    request([
      listen("e", 1, { kind: "Any" }, throwing),
      listen("e", 2, { kind: "Any" }, after),
      listen("e", 3, { kind: "Any" }, throwing),
      listen("e", 4, { kind: "Any" }, after),
    ]).forEach((script) => page.run(script));

    const [emit] = request([{ kind: "emit", event: "e", payload: null, ids: [1, 2, 3, 4] }]);
    assert.doesNotThrow(() => page.run(emit));
    assert.deepEqual(calls, ["throwing", "after 2", "throwing", "after 4"]);
    assert.deepEqual(reportedErrors(), [failure, failure]);
  });
}

test("the listen script builds the listener table without prototypes", { skip: skipReason }, () => {
  const page = injectedPage();
  const event = "it's \\ odd\u2028";
  request([listen(event, 0, { kind: "AnyLabel", label: "main" }, 55), listen(event, 1, { kind: "App" }, 56)]).forEach(
    (script) => page.run(script)
  );
  const table = page.window.__internal_unstable_listeners_object_id__;
  assert.equal(Object.getPrototypeOf(table), null);
  assert.equal(Object.getPrototypeOf(table[event]), null);
  assert.deepEqual(Reflect.ownKeys(table), [event]);
  assert.deepEqual(JSON.parse(JSON.stringify(table[event][0])), {
    target: { kind: "AnyLabel", label: "main" },
    handlerId: 55,
  });
  assert.equal(table[event][1].handlerId, 56);
  assert.equal(Object.getOwnPropertyDescriptor(table[event], "0").configurable, true);
});

test("emit without a dispatch function or listeners does nothing; a null payload arrives as null", { skip: skipReason }, () => {
  const bare = createPage();
  const [emit] = request([{ kind: "emit", event: "e", payload: null, ids: [1] }]);
  assert.doesNotThrow(() => bare.run(emit));

  const page = injectedPage();
  assert.doesNotThrow(() => page.run(emit), "no listener table yet");
  const received = [];
  const handler = page.bridge.transformCallback((message) => received.push(message.payload));
  request([listen("e", 1, { kind: "Any" }, handler), { kind: "emit", event: "e", payload: null, ids: [1] }]).forEach(
    (script) => page.run(script)
  );
  assert.deepEqual(received, [null]);
});

test("unregisterListener drops the listener's callback; later deliveries only warn", { skip: skipReason }, () => {
  const page = injectedPage();
  const received = [];
  const handler = page.bridge.transformCallback((message) => received.push(message.id));
  const [listenScript, emitScript] = request([
    listen("tick", 4, { kind: "Any" }, handler),
    { kind: "emit", event: "tick", payload: 1, ids: [4] },
  ]);
  page.run(listenScript);
  page.run(emitScript);
  const support = page.window.__PELMORA_EVENT_INTERNALS__;
  assert.ok(Object.isFrozen(support));
  // Unknown events and ids are no-ops.
  support.unregisterListener("other", 4);
  support.unregisterListener("tick", 99);
  assert.equal(page.bridge.callbacks.has(handler), true);
  support.unregisterListener("tick", 4);
  assert.equal(page.bridge.callbacks.has(handler), false);
  page.run(emitScript);
  assert.deepEqual(received, [4]);
  assert.equal(page.host.warnings.length, 1);
  assert.match(page.host.warnings[0][0], new RegExp(String(handler)));
});

test("unregisterListener works before any listener table exists", { skip: skipReason }, () => {
  const page = injectedPage();
  assert.doesNotThrow(() => page.window.__PELMORA_EVENT_INTERNALS__.unregisterListener("x", 1));
});

// An answer over the scheme that carries deliveries to this page's listeners.
function carrying(answer, event, payload, runs, sequence, after) {
  return {
    headers: { "Pelmora-Response": "ok", "Pelmora-Delivery": "1", "Content-Type": "application/json" },
    body: JSON.stringify([answer, event, payload, runs, sequence, after]),
  };
}

// Callback 7 is the listener's; `ids` are the calls' callbacks.
function listeningPage(ids) {
  const page = createPage({ ids: [7, ...ids] });
  page.inject(initScripts());
  const heard = [];
  const handler = page.bridge.transformCallback((message) => heard.push(message.payload));
  page.run(request([listen("e", 5, { kind: "Any" }, handler)])[0]);
  return { page, heard };
}

test("an answer that carries deliveries runs the page's listeners, then settles the call", { skip: skipReason }, async () => {
  const { page, heard } = listeningPage([11, 12]);
  const emitted = page.bridge.invoke("plugin:event|emit", { event: "e", payload: { n: 1 } });
  emitted.then(() => heard.push("answered"));
  await settleFully();
  page.respond(carrying(null, "e", { n: 1 }, "5", 0, []));
  assert.equal(await emitted, null);
  assert.deepEqual(JSON.parse(JSON.stringify(heard)), [{ n: 1 }, "answered"]);
  assert.equal(page.bridge.callbacks.has(11), false);
});

test("deliveries wait for the carried answers they name and run in the host's order", { skip: skipReason }, async () => {
  const { page, heard } = listeningPage([11, 12, 21, 22]);
  const first = page.bridge.invoke("plugin:event|emit", { event: "e", payload: "first" });
  const second = page.bridge.invoke("plugin:event|emit", { event: "e", payload: "second" });
  await settleFully();
  const [third, elsewhere] = request([
    { kind: "emit", event: "e", payload: "third", ids: [5], sequence: 2, after: [11, 21] },
    // Callbacks that this document does not hold (another document's calls) hold nothing back.
    { kind: "emit", event: "e", payload: "at once", ids: [5], sequence: 3, after: [999] },
  ]);
  page.run(third);
  // The engine hands the later answer over first.
  page.respond(carrying(null, "e", "second", "5", 1, [11]), 1);
  await settleFully();
  assert.deepEqual(heard, []);
  page.respond(carrying(null, "e", "first", "5", 0, []), 0);
  await Promise.all([first, second]);
  assert.deepEqual(heard, ["first", "second", "third"]);
  page.run(elsewhere);
  assert.deepEqual(heard, ["first", "second", "third", "at once"]);
});

test("a held delivery runs once its call is answered another way", { skip: skipReason }, async () => {
  const { page, heard } = listeningPage([31, 32]);
  const emitted = page.bridge.invoke("plugin:event|emit", { event: "e", payload: "mine" });
  await settleFully();
  page.run(request([{ kind: "emit", event: "e", payload: "later", ids: [5], sequence: 1, after: [31] }])[0]);
  // The scheme fails; the call goes again as a message, answered by evaluation.
  page.failFetch();
  await settleFully();
  assert.deepEqual(heard, []);
  page.bridge.runCallback(31, null);
  assert.equal(await emitted, null);
  await new Promise((resolve) => setTimeout(resolve, 120));
  assert.deepEqual(heard, ["later"]);
});
