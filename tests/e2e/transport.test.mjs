// The call transport in the real engine: what the host does with requests a
// page crafts itself (wrong keys, malformed requests, Blob bodies), the switch
// to the message channel when a content policy blocks the scheme, and the
// channel-fetch command.
import { test } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, reportScript, skipReason } from "./harness.mjs";

// A well-formed key that is not this run's (Z85 characters, 20 of them).
const madeUpKey = "ABCDEFGHIJabcdefghij";
const wrongKeyLine = "pelmora: dropped a call with a wrong invocation key";

// Shared by the scenario pages: console capture (the host reports malformed
// messages with console.error, and an answer for an unknown callback id, such
// as a second answer to one call, with console.warn), and a few helpers.
const pageTools = `${reportScript}
<script>
const bridge = window.__PELMORA_INTERNALS__;
const seen = { warn: [], error: [] };
for (const kind of ["warn", "error"]) {
  const original = console[kind];
  console[kind] = (...args) => {
    seen[kind].push(args.map(String).join(" "));
    original.apply(console, args);
  };
}
const settle = (promise) => promise.then((value) => ({ ok: value }), (error) => ({ error }));
const later = (ms, value) => new Promise((resolve) => setTimeout(() => resolve(value), ms));
const secondAnswers = () => seen.warn.filter((text) => text.includes("No callback with id")).length;
</script>`;

const craftedPage = `<!doctype html><title>crafted</title>${pageTools}
<script>
const commandUrl = "ipc://localhost/" + encodeURIComponent("plugin:app|name");
const fields = (extra = {}) =>
  ({ "Content-Type": "application/json", "Pelmora-Callback": "1", "Pelmora-Error": "2", ...extra });
async function request(init) {
  try {
    const response = await fetch(commandUrl, init);
    return { status: response.status, answer: response.headers.get("Pelmora-Response"),
      type: response.headers.get("Content-Type"), body: await response.text() };
  } catch (error) {
    return { failed: error.name };
  }
}
// Resolves with "pending" if the request has not settled after 'ms'.
const unanswered = (init, ms) =>
  Promise.race([fetch(commandUrl, init).then(() => "answered", (error) => "failed: " + error), later(ms, "pending")]);

addEventListener("load", async () => {
  const blob = () => new Blob(['{"a":1}'], { type: "application/json" });
  const formData = () => { const form = new FormData(); form.append("file", blob(), "a.json"); return form; };

  // Calls with a made-up key: never answered, whatever the body.
  const called = [];
  const ids = [bridge.transformCallback(() => called.push("callback")), bridge.transformCallback(() => called.push("error"))];
  window.ipc.postMessage(JSON.stringify({ cmd: "plugin:app|name", callback: ids[0], error: ids[1], payload: {},
    invokeKey: ${JSON.stringify(madeUpKey)} }));
  const wrongKey = Promise.all([
    unanswered({ method: "POST", headers: fields({ "Pelmora-Invoke-Key": ${JSON.stringify(madeUpKey)} }), body: "{}" }, 2500),
    unanswered({ method: "POST", headers: fields({ "Pelmora-Invoke-Key": ${JSON.stringify(madeUpKey)} }), body: blob() }, 2500),
  ]);

  // Messages on the native channel without the right key: dropped before they
  // are read, whatever else is wrong with them.
  for (const text of ["not json", '{"cmd":"plugin:app|name"}',
    JSON.stringify({ cmd: "plugin:app|name", callback: 1, error: 2, payload: {}, invokeKey: "x",
      options: { headers: { "bad name": "v" } } })]) {
    window.ipc.postMessage(text);
  }
  window.ipc.postMessage(42); // not a string: ignored

  report("malformed", {
    get: await request({ method: "GET" }),
    put: await request({ method: "PUT", body: "{}" }),
    options: await request({ method: "OPTIONS" }),
    noKey: await request({ method: "POST", headers: fields(), body: "{}" }),
    nonAsciiKey: await request({ method: "POST", headers: fields({ "Pelmora-Invoke-Key": "\\u00e9" }), body: "{}" }),
    badType: await request({ method: "POST",
      headers: fields({ "Content-Type": "not a type", "Pelmora-Invoke-Key": ${JSON.stringify(madeUpKey)} }), body: "{}" }),
    blobNoHeaders: await request({ method: "POST", body: new Blob(["x"]) }),
    blobNoKey: await request({ method: "POST", headers: fields(), body: blob() }),
    formDataNoKey: await request({ method: "POST", body: formData() }),
  });

  const [schemeJson, schemeBlob] = await wrongKey;
  report("wrong-key", { schemeJson, schemeBlob, called, errors: seen.error });

  // The page's own calls still work. Blobs dressed up as ArrayBuffers go as
  // JSON (so the command finds an object without 'rgba'), never as a Blob body,
  // which the host could not read.
  const names = await Promise.all(Array.from({ length: 20 }, () => settle(bridge.invoke("plugin:app|name"))));
  const byPrototype = Object.setPrototypeOf(new Blob(['{"a":1}']), ArrayBuffer.prototype);
  const disguised = {
    byPrototype: await settle(bridge.invoke("plugin:image|new", byPrototype)),
    inArgs: await settle(bridge.invoke("plugin:image|new", { file: byPrototype })),
  };
  Object.defineProperty(ArrayBuffer, Symbol.hasInstance, { value: (value) => value instanceof Blob });
  disguised.rigged = await settle(bridge.invoke("plugin:image|new", new Blob(["x"])));
  disguised.riggedInArgs = await settle(bridge.invoke("plugin:image|new", { file: new Blob(["x"]) }));
  const channelFetch = (headers) => settle(bridge.invoke("plugin:__PELMORA_CHANNEL__|fetch", null, headers && { headers }));
  const fetches = {
    noHeader: await channelFetch(),
    unknown: await channelFetch({ "Pelmora-Channel-Id": "0" }),
    notANumber: await channelFetch({ "Pelmora-Channel-Id": "4294967296" }),
  };
  // A body of many read chunks (about 230 kB of JSON) reaches the command whole.
  const pixels = new Uint8Array(128 * 128 * 4).map((_, i) => (i * 7) % 256);
  const rid = await bridge.invoke("plugin:image|new", { rgba: pixels, width: 128, height: 128 });
  const rgba = await bridge.invoke("plugin:image|rgba", { rid });
  const largeBody = rgba.length === pixels.length && rgba.every((value, i) => value === pixels[i]);
  await later(500);
  report("after", { names, disguised, fetches, largeBody, secondAnswers: secondAnswers(), warnings: seen.warn });
});
</script>`;

test("requests a page crafts get their refusal, wrong keys get nothing, and the client keeps answering",
  { skip: skipReason() }, async (t) => {
    const session = await Session.start({ page: craftedPage });
    t.after(() => session.stop());

    const text = (status, body, type = "text/plain") => ({ status, answer: null, type, body });
    const malformed = await session.report("malformed");
    assert.deepEqual(malformed, {
      get: text(405, "only POST and OPTIONS are allowed"),
      put: text(405, "only POST and OPTIONS are allowed"),
      options: text(200, ""),
      noKey: text(500, "missing Pelmora-Invoke-Key header"),
      nonAsciiKey: text(500, "Pelmora-Invoke-Key header value must be a string"),
      badType: text(500, "unknown content type"),
      blobNoHeaders: text(500, "missing Pelmora-Invoke-Key header"),
      blobNoKey: text(500, "missing Pelmora-Invoke-Key header"),
      formDataNoKey: text(500, "missing Pelmora-Invoke-Key header"),
    });

    const wrongKey = await session.report("wrong-key");
    assert.equal(wrongKey.schemeJson, "pending");
    assert.equal(wrongKey.schemeBlob, "pending");
    assert.deepEqual(wrongKey.called, [], "a post message with a wrong key is never answered either");
    assert.deepEqual(wrongKey.errors, [], "nothing is read of a message without the right key");

    const after = await session.report("after");
    assert.deepEqual(after.names, Array.from({ length: 20 }, () => ({ ok: "Pelmora" })));
    assert.equal(Object.keys(after.disguised).length, 4);
    for (const [name, outcome] of Object.entries(after.disguised))
      assert.deepEqual(outcome, { error: "invalid args `rgba` for command `new`: command new missing required key rgba" }, name);
    assert.deepEqual(after.fetches, {
      noHeader: { error: "missing channel id header" },
      unknown: { error: "data not found" },
      notANumber: { error: "missing channel id header" },
    });
    assert.equal(after.largeBody, true, "a large body arrives whole");
    assert.equal(after.secondAnswers, 0, "no call was answered twice");
    assert.deepEqual(after.warnings, []);

    // One line per call without the right key (scheme with a JSON body, scheme
    // with a Blob body, four on the native channel), none of which can hold a key.
    const keyLines = session.stderr.split("\n").filter((line) => line.includes("invocation key"));
    assert.deepEqual(keyLines, Array(6).fill(wrongKeyLine), session.stderr);
    assert.ok(!session.stderr.includes(madeUpKey));
    const z85Run = /[0-9a-zA-Z.\-:+=^!/*?&<>()[\]{}@%$#]{20}/;
    for (const line of keyLines) assert.doesNotMatch(line, z85Run);

    await sleep(300);
    assert.equal(session.client.exitCode, null, "the client is still running");
    assert.equal(session.client.signalCode, null);
  });

// Served with a content policy whose connect-src leaves out the ipc scheme:
// the engine refuses the fetch, so the document moves to the message channel.
const blockedPage = `<!doctype html><title>blocked</title>${pageTools}
<script>
addEventListener("load", async () => {
  const direct = await fetch("ipc://localhost/x", { method: "POST" }).then(() => "answered", (error) => error.name);
  const pixels = new Uint8Array(48 * 48 * 4).map((_, i) => (i * 7) % 256);
  const calls = {
    name: await settle(bridge.invoke("plugin:app|name")),
    again: await settle(bridge.invoke("plugin:app|version")),
    refused: await settle(bridge.invoke("plugin:window|set_title", { value: "x" })),
    unknown: await settle(bridge.invoke("plugin:tray|new")),
    badArgs: await settle(bridge.invoke("plugin:image|size", { rid: "x" })),
    // Bytes travel as a JSON array on this path, a body with no members; over
    // the scheme they would be a raw body. So this also shows the path taken.
    bytesAsArray: await settle(bridge.invoke("plugin:image|size", new Uint8Array([1, 2]))),
    channelFetch: await settle(bridge.invoke("plugin:__PELMORA_CHANNEL__|fetch", null,
      { headers: { "Pelmora-Channel-Id": "7" } })),
  };
  // A Uint8Array argument travels as an array of numbers; the answer, an array
  // of 9216 numbers, is far past the size where the host hands it to JSON.parse.
  const image = await settle(bridge.invoke("plugin:image|new", { rgba: pixels, width: 48, height: 48 }));
  const rgba = await settle(bridge.invoke("plugin:image|rgba", { rid: image.ok }));
  const size = await settle(bridge.invoke("plugin:image|size", { rid: image.ok }));
  await later(300);
  report("blocked", {
    direct,
    calls,
    image: {
      rid: typeof image.ok,
      rgbaIsArray: Array.isArray(rgba.ok),
      rgbaMatches: Array.isArray(rgba.ok) && rgba.ok.length === pixels.length && rgba.ok.every((v, i) => v === pixels[i]),
      size,
    },
    // The transport's own warning about the switch goes to the console it took
    // hold of before the page ran, so only the page-facing ones land here.
    warnings: seen.warn,
    errors: seen.error,
  });
});
</script>`;

test("a content policy that blocks the scheme moves calls to the message channel, answers intact",
  { skip: skipReason() }, async (t) => {
    const session = await Session.start({
      page: { body: blockedPage, headers: { "Content-Security-Policy": "connect-src 'self'" } },
    });
    t.after(() => session.stop());

    const blocked = await session.report("blocked");
    assert.equal(blocked.direct, "TypeError", "the policy does block the scheme");
    assert.deepEqual(blocked.calls, {
      name: { ok: "Pelmora" },
      again: { ok: "0.1.0" },
      refused: { error: "Command plugin:window|set_title not allowed by ACL" },
      unknown: { error: "plugin tray not found" },
      badArgs: { error: "invalid args `rid` for command `size`: invalid type: string \"x\", expected u32" },
      bytesAsArray: { error: "invalid args `rid` for command `size`: command size missing required key rid" },
      channelFetch: { error: "data not found" },
    });
    assert.deepEqual(blocked.image, { rid: "number", rgbaIsArray: true, rgbaMatches: true, size: { ok: { width: 48, height: 48 } } });
    assert.deepEqual(blocked.warnings, [], "no call was answered twice");
    assert.deepEqual(blocked.errors, []);
  });
