// The message channel in the real engine: every call a page makes over it is
// answered exactly once, refusals included, and an emit's own listeners run
// before its answer, as over the scheme.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Session, scenarioPage, skipReason } from "./harness.mjs";

// Bytes go over the scheme as a raw body and over the channel as a JSON array
// (a body without members), which the host refuses differently: the path a
// call took, as the page cannot otherwise see it.
const channelRefusal = "invalid args `rid` for command `size`: command size missing required key rid";
const settleSource = `
const pathTaken = () => invoke("plugin:image|size", new Uint8Array([1, 2])).then(
  () => "answered", (error) => error === ${JSON.stringify(channelRefusal)} ? "channel" : "scheme");
const settle = (promise, ms = 5000) => Promise.race([
  promise.then((value) => ({ ok: value }), (error) => ({ error: String(error) })),
  new Promise((resolve) => setTimeout(() => resolve("pending"), ms)),
]);`;

// Calls the host cannot read or refuses before they run. Over the message
// channel each is refused through the message's reply with the host's message.
const refusedCalls = `
  const deep = (levels) => levels === 0 ? 1 : [deep(levels - 1)];
  return {
    surrogatePayload: await settle(invoke("plugin:event|emit", { event: "e", payload: "\\ud800" })),
    surrogateEvent: await settle(invoke("plugin:event|emit", { event: "e\\udc00" })),
    deepPayload: await settle(invoke("plugin:event|emit", { event: "e", payload: deep(300) })),
    newlineInHeader: await settle(invoke("plugin:app|name", {}, { headers: { "X-A": "a\\nb" } })),
    nulInHeader: await settle(invoke("plugin:app|name", {}, { headers: { "X-A": "a\\u0000b" } })),
    spaceInHeaderName: await settle(invoke("plugin:app|name", {}, { headers: { "a b": "v" } })),
    // A menu text reaches the toolkit, which would cut it at the NUL.
    nulInMenuText: await settle(invoke("plugin:menu|new", { kind: "MenuItem",
      handler: "__CHANNEL__:" + bridge.transformCallback(() => {}), options: { text: "a\\u0000b" } })),
    afterwards: await settle(invoke("plugin:app|name")),
    path: await pathTaken(),
  };`;

function checkRefusals(calls, path) {
  const error = (outcome, name) => {
    assert.notEqual(outcome, "pending", `${path}: ${name} was never answered`);
    assert.ok(outcome.error, `${path}: ${name} was refused: ${JSON.stringify(outcome)}`);
    return outcome.error;
  };
  assert.match(error(calls.surrogatePayload, "surrogatePayload"), /surrogate U\+D800/);
  assert.match(error(calls.surrogateEvent, "surrogateEvent"), /surrogate U\+DC00/);
  assert.match(error(calls.deepPayload, "deepPayload"), /nesting deeper than 128 levels/);
  assert.equal(error(calls.newlineInHeader, "newlineInHeader"), "invalid header `X-A` `a\nb`");
  assert.match(error(calls.nulInHeader, "nulInHeader"), /NUL/);
  assert.equal(error(calls.spaceInHeaderName, "spaceInHeaderName"), "invalid header `a b` `v`");
  assert.match(error(calls.nulInMenuText, "nulInMenuText"), /string "a\\0b", expected a string without NUL characters/);
  assert.deepEqual(calls.afterwards, { ok: "Pelmora" }, `${path}: the page still calls`);
  assert.equal(calls.path, path, "the calls took the path meant");
}

test("calls the host refuses are answered on both transports, and a bad header keeps the scheme",
  { skip: skipReason() }, async (t) => {
    const page = scenarioPage(`
      const overScheme = await (async () => { ${refusedCalls} })();
      // From here on the engine refuses the scheme, and the calls go as messages.
      const policy = document.createElement("meta");
      policy.httpEquiv = "Content-Security-Policy";
      policy.content = "connect-src 'self'";
      document.head.append(policy);
      const overChannel = await (async () => { ${refusedCalls} })();
      report("refusals", { overScheme, overChannel });`, { prelude: settleSource });
    const session = await Session.start({ page });
    t.after(() => session.stop());

    const { overScheme, overChannel } = await session.report("refusals");
    checkRefusals(overScheme, "scheme");
    checkRefusals(overChannel, "channel");
  });

// 200 emits still in flight over the scheme when the scheme is cut off, then
// 40 more that go over the message channel: every listener call comes once, in
// the host's order, and each emit settles only after its own listener ran.
test("an emit over the message channel settles after its own listeners, in order with the scheme's",
  { skip: skipReason() }, async (t) => {
    const page = scenarioPage(`
      const log = [];
      await listen("e", { kind: "Any" }, (message) => log.push("heard " + message.payload));
      const emit = (n) => invoke("plugin:event|emit", { event: "e", payload: n }).then(() => log.push("answered " + n));
      const inFlight = Array.from({ length: 200 }, (_, n) => emit(n));
      const policy = document.createElement("meta");
      policy.httpEquiv = "Content-Security-Policy";
      policy.content = "connect-src 'self'";
      document.head.append(policy);
      const overChannel = Array.from({ length: 40 }, (_, n) => emit(200 + n));
      const outcome = await settle(Promise.all([...inFlight, ...overChannel]), 20000);
      report("order", { outcome: outcome === "pending" ? "pending" : "settled", log, path: await pathTaken() });`, { prelude: settleSource });
    const session = await Session.start({ page });
    t.after(() => session.stop());

    const { outcome, log, path } = await session.report("order");
    assert.equal(outcome, "settled");
    assert.equal(path, "channel");
    const heard = log.filter((entry) => entry.startsWith("heard ")).map((entry) => Number(entry.slice(6)));
    assert.deepEqual([...heard].sort((a, b) => a - b), Array.from({ length: 240 }, (_, n) => n), "each delivery once");
    // In the order each transport brought them to the host.
    for (const sent of [heard.filter((n) => n < 200), heard.filter((n) => n >= 200)])
      assert.deepEqual(sent, [...sent].sort((a, b) => a - b));
    for (let n = 0; n < 240; n++) {
      assert.ok(log.indexOf("heard " + n) < log.indexOf("answered " + n), `emit ${n} settled before its listener ran`);
    }
  });
