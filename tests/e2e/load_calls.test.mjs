// Calls under load in the real client: a page with tens of thousands of calls
// in flight at once (admitted, refused, malformed, wrong commands, channel
// fetches, emits) gets exactly one answer for each, over the scheme and over
// the message channel, and the client answers normally afterwards; a page that
// navigates away with calls in flight leaves a new page that works and hears
// nothing meant for the old one.
import { test } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, reportScript, skipReason } from "./harness.mjs";
import { consoleCapture, load, memoryOf, mib } from "./load_support.mjs";

const madeUpKey = "ABCDEFGHIJabcdefghij";

// Every kind of call the page makes, with the answer it must get. `scheme` or
// `channel` limits a kind to one transport. A message on the channel without
// the right key, malformed or not, is never answered: the host drops it with
// one line on its standard error.
const callKinds = `[
  { name: "admitted", call: () => invoke("plugin:app|name"), expect: () => ({ ok: "Pelmora" }) },
  { name: "admitted with arguments", call: (i) => invoke("plugin:path|join", { paths: ["a", String(i)] }),
    expect: (i) => ({ ok: "a/" + i }) },
  { name: "emitted", call: (i) => invoke("plugin:event|emit", { event: "load", payload: i }), expect: () => ({ ok: null }) },
  { name: "refused", call: () => invoke("plugin:window|set_title", { value: "x" }),
    expect: () => ({ error: "Command plugin:window|set_title not allowed by ACL" }) },
  { name: "bad arguments", call: () => invoke("plugin:image|size", { rid: "x" }),
    expect: () => ({ error: 'invalid args \`rid\` for command \`size\`: invalid type: string "x", expected u32' }) },
  { name: "wrong command", call: () => invoke("plugin:nope|nothing"),
    expect: () => ({ error: "Command plugin:nope|nothing not allowed by ACL" }) },
  { name: "channel fetch", call: (i) => invoke("plugin:__PELMORA_CHANNEL__|fetch", null,
      { headers: { "Pelmora-Channel-Id": String(4000000000 + i) } }), expect: () => ({ error: "data not found" }) },
  { name: "malformed request", scheme: true,
    call: () => fetch("ipc://localhost/" + encodeURIComponent("plugin:app|name"), { method: "POST",
      headers: { "Content-Type": "application/json", "Pelmora-Callback": "1", "Pelmora-Error": "2" }, body: "{}" })
      .then(async (response) => ({ status: response.status, body: await response.text() })),
    expect: () => ({ ok: { status: 500, body: "missing Pelmora-Invoke-Key header" } }) },
  { name: "malformed message", channel: true, unanswered: true, call: () => window.ipc.postMessage("{not json") },
  { name: "wrong key", channel: true, unanswered: true, call: (i) => window.ipc.postMessage(JSON.stringify({
      cmd: "plugin:app|name", callback: 1, error: 2, payload: {}, invokeKey: ${JSON.stringify(madeUpKey)} })) },
]`;

function flightPage(count) {
  return `<!doctype html><title>load</title>${reportScript}${consoleCapture}
<script>
const bridge = window.__PELMORA_INTERNALS__;
const invoke = bridge.invoke;
const settle = (promise) => promise.then((ok) => ({ ok }), (error) => ({ error }));
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
addEventListener("load", async () => {
  try {
    // The first call settles the transport for the document (on a page whose
    // policy blocks the scheme it moves to the message channel), so all the
    // others take one path.
    const transport = (await fetch("ipc://localhost/x", { method: "OPTIONS" }).then(() => "scheme", () => "channel"));
    await invoke("plugin:app|name");
    const received = new Map();
    await invoke("plugin:event|listen", { event: "load", target: { kind: "Any" },
      handler: bridge.transformCallback((message) => received.set(message.payload, (received.get(message.payload) ?? 0) + 1)) });

    const kinds = ${callKinds}.filter((kind) => !(kind.scheme && transport !== "scheme") && !(kind.channel && transport !== "channel"));
    const tally = Object.fromEntries(kinds.map((kind) => [kind.name, { sent: 0, answered: 0, wrong: [] }]));
    const emitted = [];
    let settled = 0;
    const started = Date.now();
    const calls = [];
    for (let i = 0; i < ${count}; i++) {
      const kind = kinds[i % kinds.length];
      tally[kind.name].sent++;
      if (kind.unanswered) {
        kind.call(i);
        continue;
      }
      if (kind.name === "emitted") emitted.push(i);
      calls.push(settle(kind.call(i)).then((outcome) => {
        settled++;
        const entry = tally[kind.name];
        entry.answered++;
        if (!same(outcome, kind.expect(i)) && entry.wrong.length < 3) entry.wrong.push(outcome);
      }));
    }
    const sentIn = Date.now() - started;
    // A lost answer shows as a report with fewer answers than calls.
    const deadline = new Promise((resolve) => setTimeout(resolve, ${Math.ceil(count / 100) * 1000 + 30000}, "stalled"));
    const finished = await Promise.race([Promise.all(calls).then(() => "all"), deadline]);
    const answeredIn = Date.now() - started;
    // Events and second answers still on their way arrive meanwhile.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const delivered = { once: 0, other: [] };
    for (const i of emitted) {
      const times = received.get(i) ?? 0;
      if (times === 1) delivered.once++;
      else if (delivered.other.length < 3) delivered.other.push([i, times]);
    }
    const after = {
      name: await settle(invoke("plugin:app|name")),
      title: await settle(invoke("plugin:window|title")),
      join: await settle(invoke("plugin:path|join", { paths: ["x", "y"] })),
    };
    report("load", { transport, finished, settled, tally, emitted: emitted.length, delivered, sentIn, answeredIn,
      strayAnswers: strayAnswers(), errors: seen.error.length, firstErrors: seen.error.slice(0, 3), after });
  } catch (error) {
    report("failed", String(error));
  }
});
</script>`;
}

for (const transport of ["scheme", "channel"]) {
  test(`${load.calls} calls in flight over the ${transport} get one answer each, and the client answers afterwards`,
    { skip: skipReason() }, async (t) => {
      const body = flightPage(load.calls);
      // A content policy that leaves out the scheme moves the document to the message channel.
      const page = transport === "scheme" ? body : { body, headers: { "Content-Security-Policy": "connect-src 'self'" } };
      const session = await Session.start({ page });
      t.after(() => session.stop());
      const outcome = await session.report("load", { timeout: Math.ceil(load.calls / 100) * 1000 + 90000 });
      assert.deepEqual(session.reports("failed"), []);
      const memory = memoryOf(session.client.pid);
      t.diagnostic(`${load.calls} calls sent in ${outcome.sentIn} ms, all answered after ${outcome.answeredIn} ms; ` +
        `host RSS ${mib(memory.rss)} MiB, peak ${mib(memory.peak)} MiB`);

      assert.equal(outcome.transport, transport);
      assert.equal(outcome.finished, "all", `answers missing: ${JSON.stringify(outcome.tally)}`);
      let unanswered = 0;
      for (const [name, entry] of Object.entries(outcome.tally)) {
        assert.ok(entry.sent > 0, name);
        assert.deepEqual(entry.wrong, [], `${name}: wrong answers`);
        if (entry.answered === 0 && (name === "malformed message" || name === "wrong key")) unanswered += entry.sent;
        else assert.equal(entry.answered, entry.sent, `${name}: one answer per call`);
      }
      assert.equal(outcome.strayAnswers, 0, "no call was answered twice");
      assert.deepEqual(outcome.delivered, { once: outcome.emitted, other: [] }, "each emit reached the listener once");
      // Nothing is read of a message without the right key: no console.error.
      assert.equal(outcome.errors, 0, outcome.firstErrors.join("\n"));
      if (transport === "channel") assert.ok(unanswered > 0);
      assert.deepEqual(outcome.after, { name: { ok: "Pelmora" }, title: { ok: "Pelmora" }, join: { ok: "x/y" } });

      const wrongKeyLines = session.stderr.split("\n").filter((line) => line.includes("wrong invocation key"));
      const unkeyed = (outcome.tally["wrong key"]?.sent ?? 0) + (outcome.tally["malformed message"]?.sent ?? 0);
      assert.equal(wrongKeyLines.length, unkeyed);
      assert.equal(session.client.exitCode, null, "the client is still running");
    });
}

// The old page puts its calls in flight and leaves at once; the new one looks
// for anything that reaches it meant for the old one, then calls for itself.
function leavingPage(count) {
  return `<!doctype html><title>leaving</title>${reportScript}
<script>
const bridge = window.__PELMORA_INTERNALS__;
addEventListener("load", async () => {
  await bridge.invoke("plugin:event|listen", { event: "load", target: { kind: "Any" }, handler: bridge.transformCallback(() => {}) });
  for (let i = 0; i < ${count}; i++) {
    const call = i % 3 === 0 ? bridge.invoke("plugin:app|name")
      : i % 3 === 1 ? bridge.invoke("plugin:event|emit", { event: "load", payload: i })
      : bridge.invoke("plugin:window|set_title", { value: "x" });
    call.catch(() => {});
  }
  await report("leaving", ${count});
  location.href = "/arrived";
});
</script>`;
}

const arrivedPage = `<!doctype html><title>arrived</title>${reportScript}${consoleCapture}
<script>
const bridge = window.__PELMORA_INTERNALS__;
const settle = (promise) => promise.then((ok) => ({ ok }), (error) => ({ error }));
addEventListener("load", async () => {
  const heard = [];
  await bridge.invoke("plugin:event|listen", { event: "arrived", target: { kind: "Any" },
    handler: bridge.transformCallback((message) => heard.push(message.payload)) });
  // Time for anything of the old page's still on its way.
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const names = await Promise.all(Array.from({ length: 50 }, () => settle(bridge.invoke("plugin:app|name"))));
  await bridge.invoke("plugin:event|emit", { event: "arrived", payload: "here" });
  await new Promise((resolve) => setTimeout(resolve, 300));
  report("arrived", { names, heard, strayAnswers: strayAnswers(), warningCount: seen.warn.length,
    warnings: seen.warn.slice(0, 3) });
});
</script>`;

for (const transport of ["scheme", "channel"]) {
  test(`a page that leaves with ${load.navigateCalls} calls in flight over the ${transport}: the next page works`,
    { skip: skipReason() }, async (t) => {
      const csp = { "Content-Security-Policy": "connect-src 'self'" };
      const routes = transport === "scheme" ? { "/arrived": arrivedPage }
        : { "/arrived": { body: arrivedPage, headers: csp } };
      const body = leavingPage(load.navigateCalls);
      const session = await Session.start({ page: transport === "scheme" ? body : { body, headers: csp }, routes });
      t.after(() => session.stop());
      assert.equal(await session.report("leaving"), load.navigateCalls);
      const arrived = await session.report("arrived", { timeout: 60000 });
      assert.deepEqual(arrived.names, Array.from({ length: 50 }, () => ({ ok: "Pelmora" })));
      assert.deepEqual(arrived.heard, ["here"]);
      if (transport === "scheme") {
        // The engine drops the old page's requests: their answers go nowhere.
        assert.equal(arrived.strayAnswers, 0, `answers meant for the old page: ${arrived.warnings.join("\n")}`);
      } else {
        // An answer by evaluation runs in whatever document the web view shows
        // by then; in this one it finds no callback and only leaves the
        // bridge's warning, never a call of the new page's code.
        t.diagnostic(`${arrived.strayAnswers} answers for the old page ended as console warnings`);
        assert.equal(arrived.warningCount, arrived.strayAnswers, arrived.warnings.join("\n"));
        assert.ok(arrived.strayAnswers <= load.navigateCalls);
      }
      await sleep(300);
      assert.equal(session.client.exitCode, null, "the client is still running");
    });
}
