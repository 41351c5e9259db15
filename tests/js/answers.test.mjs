// Scripts by which the host answers calls and streams channel messages: the
// page gets exactly the value the host wrote, however large or odd.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createPage, settleFully } from "./support/page.mjs";
import { defaultValues, initScripts, request, skipReason } from "./support/bridge_scripts.mjs";

function injectedPage() {
  const page = createPage();
  page.inject(initScripts());
  return page;
}

function receiver(page) {
  const received = [];
  const id = page.bridge.transformCallback((data) => received.push(data));
  return { id, received };
}

const plain = (value) => JSON.parse(JSON.stringify(value));

test("answers by evaluation deliver the written JSON value, large, small or odd", { skip: skipReason }, () => {
  const big = JSON.stringify(Array.from({ length: 3000 }, (_, i) => ({ i, s: "it's \\ \u2028" })));
  const texts = [
    '"main"',
    "null",
    "42",
    '{"a":[1,2,{"b":"c"}]}',
    '"line\u2028separator\u2029"',
    '{"__proto__":{"polluted":true},"x":1}',
    '[{"\\u005f_proto__":1}]',
    big,
    "[" + "1,".repeat(5119) + "1]",
  ];
  for (const text of texts) {
    const page = injectedPage();
    const { id, received } = receiver(page);
    const [script] = request([{ kind: "reply", id, json: text }]);
    assert.equal(page.run(script), undefined, "the script's own value is undefined");
    assert.equal(received.length, 1, text.slice(0, 40));
    assert.deepEqual(plain(received[0]), JSON.parse(text), text.slice(0, 40));
    if (text.startsWith('{"__proto__"')) {
      assert.ok(Object.hasOwn(received[0], "__proto__"), "kept as a member");
      assert.equal(Object.getPrototypeOf(received[0]), page.run("Object.prototype"));
    }
  }
});

test("raw answers by evaluation arrive as the array of byte values", { skip: skipReason }, () => {
  for (const bytes of [[], [0, 1, 255], Array.from({ length: 4000 }, (_, i) => i % 256)]) {
    const page = injectedPage();
    const { id, received } = receiver(page);
    page.run(request([{ kind: "reply", id, bytes }])[0]);
    assert.deepEqual(plain(received[0]), bytes);
  }
});

test("channel messages, bytes and the end arrive with their index", { skip: skipReason }, () => {
  const page = injectedPage();
  const { id, received } = receiver(page);
  request([
    { kind: "channel_message", callbackId: id, index: 0, json: '{"progress":1}' },
    { kind: "channel_bytes", callbackId: id, index: 1, bytes: [1, 2, 3] },
    { kind: "channel_end", callbackId: id, count: 2 },
  ]).forEach((script) => page.run(script));
  assert.deepEqual(plain(received[0]), { message: { progress: 1 }, index: 0 });
  assert.ok(page.run("(v) => v instanceof ArrayBuffer")(received[1].message));
  assert.deepEqual([...new Uint8Array(received[1].message)], [1, 2, 3]);
  assert.equal(received[1].index, 1);
  assert.deepEqual(plain(received[2]), { end: true, index: 2 });
});

test("a large channel message is fetched with the channel-fetch command", { skip: skipReason }, async () => {
  const page = injectedPage();
  const { id, received } = receiver(page);
  page.run(request([{ kind: "channel_fetch", callbackId: id, index: 5, dataId: 4294967295 }])[0]);
  await settleFully();
  const [call] = page.host.fetchCalls;
  assert.equal(call.url, "ipc://localhost/plugin%3A__PELMORA_CHANNEL__%7Cfetch");
  assert.equal(call.init.body, "null");
  assert.equal(call.init.headers["Pelmora-Channel-Id"], "4294967295");
  assert.equal(call.init.headers["Pelmora-Invoke-Key"], defaultValues.key);
  page.respond({ headers: { "Pelmora-Response": "ok", "Content-Type": "application/json" }, body: '{"big":true}' });
  await settleFully();
  assert.deepEqual(plain(received), [{ message: { big: true }, index: 5 }]);

  // A failed fetch goes to the console, not to the channel.
  page.run(request([{ kind: "channel_fetch", callbackId: id, index: 6, dataId: 1 }])[0]);
  await settleFully();
  page.respond({ headers: { "Pelmora-Response": "error", "Content-Type": "application/json" }, body: '"data not found"' });
  await settleFully();
  assert.equal(received.length, 1);
  assert.deepEqual(plain(page.host.errors), [["data not found"]]);
});

test("a post message that could not be read is reported on the console", { skip: skipReason }, () => {
  const page = injectedPage();
  const message = `missing field \`cmd\` at line 1 column 2 "quoted" \u2028`;
  page.run(request([{ kind: "console_error", message }])[0]);
  assert.deepEqual(plain(page.host.errors), [[message]]);
});
