// Large and odd messages in the real client: an object of 100 000 keys, sent
// as a post message with a wrong key and as a keyed call's arguments, is read
// in one pass, and the calls made meanwhile answer; a post message with text
// after a NUL byte is dropped unread, never taken for the call before it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Session, scenarioPage, skipReason } from "./harness.mjs";

const wrongKeyLine = "pelmora: dropped a call with a wrong invocation key";

test("a message of 100 000 keys does not hold up the calls made with it", { skip: skipReason() }, async (t) => {
  const session = await Session.start({ page: scenarioPage(`
    const many = {};
    for (let i = 0; i < 100000; i++) many["k" + i] = i;
    const foreign = JSON.stringify({ cmd: "plugin:app|name", callback: 1, error: 2, payload: many,
      invokeKey: "not-the-key" });
    const started = performance.now();
    window.ipc.postMessage(foreign);
    window.ipc.postMessage(foreign);
    const meanwhile = Array.from({ length: 20 }, () => invoke("plugin:app|name"));
    const keyed = invoke("plugin:app|name", many);
    const names = await Promise.all(meanwhile);
    report("answered", { names: [...new Set([...names, await keyed])], count: names.length,
      ms: Math.round(performance.now() - started) });
  `) });
  t.after(() => session.stop());
  const answered = await session.report("answered");
  t.diagnostic(`20 calls beside two 100 000-key messages answered within ${answered.ms} ms`);
  assert.equal(answered.count, 20);
  assert.equal(answered.names.length, 1, "every call, the keyed one of 100 000 keys too, has the same answer");
  assert.equal(session.stderr.split(wrongKeyLine).length - 1, 2, session.stderr);
});

test("a post message with text after a NUL byte is not taken for the call before it", { skip: skipReason() }, async (t) => {
  const session = await Session.start({ page: scenarioPage(`
    const errors = [];
    const original = console.error;
    console.error = (...args) => { errors.push(args.join(" ")); original(...args); };
    // Any call's message, as the page's bridge would send it, with text after
    // a NUL; a page has no key of this run to give it.
    const answered = [];
    const ids = [bridge.transformCallback(() => answered.push("ok")), bridge.transformCallback(() => answered.push("error"))];
    window.ipc.postMessage(JSON.stringify({ cmd: "plugin:app|name", callback: ids[0], error: ids[1], payload: {},
      invokeKey: "x" }) + "\\u0000junk");
    await new Promise((done) => setTimeout(done, 500));
    report("errors", { errors, answered });
  `) });
  t.after(() => session.stop());
  const { errors, answered } = await session.report("errors");
  assert.deepEqual(errors, [], "nothing of it is read");
  assert.deepEqual(answered, []);
  assert.equal(session.stderr.split(wrongKeyLine).length - 1, 1, "dropped for its key, unread");
});
