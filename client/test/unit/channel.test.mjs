// Channels deliver in the host's order, whatever order the page receives the
// messages in, and let go of their page callback when they end or close.
import { test } from "node:test";
import assert from "node:assert/strict";
import { registeredCallbacks, startPage } from "./support/page.mjs";
import { Channel } from "../../dist/core.js";

const host = startPage();

// Each step is [index, message] or ["end", count].
const orderCases = [
  { name: "in order", steps: [[0, "a"], [1, "b"], [2, "c"]], delivered: ["a", "b", "c"], ended: false },
  { name: "a large first message arrives last", steps: [[1, "b"], [2, "c"], [0, "a"]], delivered: ["a", "b", "c"], ended: false },
  { name: "held back until the gap fills", steps: [[2, "c"], [0, "a"]], delivered: ["a"], ended: false },
  { name: "end after the last message", steps: [[0, "a"], [1, "b"], ["end", 2]], delivered: ["a", "b"], ended: true },
  { name: "end before a fetched message", steps: [[0, "a"], ["end", 2], [1, "b"]], delivered: ["a", "b"], ended: true },
  { name: "end of an empty channel", steps: [["end", 0]], delivered: [], ended: true },
  { name: "a repeated index is dropped", steps: [[0, "a"], [0, "again"], [1, "b"]], delivered: ["a", "b"], ended: false },
  { name: "nothing after the end", steps: [[0, "a"], ["end", 1], [1, "late"]], delivered: ["a"], ended: true },
];

for (const { name, steps, delivered, ended } of orderCases) {
  test(`channel order: ${name}`, () => {
    const before = registeredCallbacks();
    const got = [];
    let ends = 0;
    const channel = new Channel((message) => got.push(message));
    channel.onend = () => ends++;
    for (const [index, message] of steps) {
      if (index === "end") host.channelEnd(channel.toJSON(), message);
      else host.channelMessage(channel.toJSON(), index, message);
    }
    assert.deepEqual(got, delivered);
    assert.equal(ends, ended ? 1 : 0);
    assert.equal(channel.isOpen, !ended);
    assert.equal(registeredCallbacks(), ended ? before : before + 1, "the page callback goes with the end");
    channel.close();
  });
}

test("a channel argument is __CHANNEL__: and its page callback id", () => {
  const channel = new Channel();
  assert.match(channel.toJSON(), /^__CHANNEL__:\d+$/);
  assert.equal(JSON.stringify({ handler: channel }), JSON.stringify({ handler: `__CHANNEL__:${channel.id}` }));
  assert.ok(globalThis.__PELMORA_INTERNALS__.callbacks.has(channel.id));
  channel.close();
});

test("closing drops held and later messages and the page callback", () => {
  const before = registeredCallbacks();
  const got = [];
  const channel = new Channel((message) => got.push(message));
  const id = channel.toJSON();
  host.channelMessage(id, 1, "held");
  channel.close();
  assert.equal(registeredCallbacks(), before);
  assert.equal(channel.isOpen, false);
  channel.close();
  assert.deepEqual(got, []);
});

test("a channel closed from its own handler delivers nothing more", () => {
  const got = [];
  const channel = new Channel((message) => {
    got.push(message);
    channel.close();
  });
  host.channelMessage(channel.toJSON(), 1, "b");
  host.channelMessage(channel.toJSON(), 0, "a");
  assert.deepEqual(got, ["a"]);
});

test("a throwing handler is reported and the messages held behind it still arrive", () => {
  const reported = [];
  globalThis.reportError = (error) => reported.push(error.message);
  try {
    const got = [];
    const channel = new Channel((message) => {
      got.push(message);
      if (message === "a") throw new Error("handler failed");
    });
    host.channelMessage(channel.toJSON(), 1, "b");
    host.channelMessage(channel.toJSON(), 0, "a");
    assert.deepEqual(got, ["a", "b"]);
    assert.deepEqual(reported, ["handler failed"]);
    channel.close();
  } finally {
    delete globalThis.reportError;
  }
});
