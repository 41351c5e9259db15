// Sending a call: the custom-scheme request, payload conversion, response
// handling, and the switch to the message channel when the scheme fails.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createPage, settleFully } from "./support/page.mjs";
import { defaultValues, initScripts, request, skipReason } from "./support/bridge_scripts.mjs";

function injectedPage(options) {
  const page = createPage(options);
  page.inject(initScripts());
  return page;
}

async function sentCall(page, payloadSource, options = "undefined") {
  page.run(`__PELMORA_INTERNALS__.invoke("plugin:test|echo", ${payloadSource}, ${options}).catch(() => {});`);
  await settleFully();
  return page.host.fetchCalls.at(-1);
}

test("a call is a POST to the ipc scheme with the four headers", { skip: skipReason }, async () => {
  const page = injectedPage({ ids: [3000000000, 4294967295] });
  const call = await sentCall(page, "{ a: 1 }", `{ headers: { "X-Extra": "yes", "pelmora-callback": "9", "CONTENT-TYPE": "text/html" } }`);
  assert.equal(call.url, "ipc://localhost/plugin%3Atest%7Cecho");
  assert.equal(call.init.method, "POST");
  assert.equal(call.init.body, '{"a":1}');
  // The options' headers come first; the four own headers override them
  // whatever the case of the names.
  assert.deepEqual(
    { ...call.init.headers },
    {
      "X-Extra": "yes",
      "Content-Type": "application/json",
      "Pelmora-Callback": "3000000000",
      "Pelmora-Error": "4294967295",
      "Pelmora-Invoke-Key": defaultValues.key,
    }
  );
});

test("payloads are converted for JSON", { skip: skipReason }, async () => {
  const cases = [
    ["new Map([['a', 1], ['b', new Map([['c', true]])]])", '{"a":1,"b":{"c":true}}'],
    ["{ bytes: new Uint8Array([1, 2, 255]) }", '{"bytes":[1,2,255]}'],
    ["{ buffer: new Uint8Array([9, 8]).buffer }", '{"buffer":[9,8]}'],
    ["{ item: { __PELMORA_TO_IPC_KEY__() { return { rid: 42 }; } } }", '{"item":{"rid":42}}'],
    ["{ list: [new Map([['k', 'v']])] }", '{"list":[{"k":"v"}]}'],
    ["{ date: 'x', n: null, s: 'it\\'s' }", `{"date":"x","n":null,"s":"it's"}`],
  ];
  for (const [source, expected] of cases) {
    const page = injectedPage();
    const call = await sentCall(page, source);
    assert.equal(call.init.headers["Content-Type"], "application/json", source);
    assert.equal(call.init.body, expected, source);
  }
});

test("binary and array payloads are sent unchanged as octet-stream", { skip: skipReason }, async () => {
  for (const source of ["new Uint8Array([1, 2]).buffer", "new Uint8Array([1, 2])", "new DataView(new ArrayBuffer(2))", "[1, 2]"]) {
    const page = injectedPage();
    page.run(`globalThis.sentPayload = ${source};`);
    const call = await sentCall(page, "sentPayload");
    assert.equal(call.init.headers["Content-Type"], "application/octet-stream", source);
    assert.equal(call.init.body, page.window.sentPayload, source);
  }
});

test("objects dressed as ArrayBuffers are written as JSON, never sent as the body", { skip: skipReason }, async () => {
  // A Blob body is one the host process cannot read; a page can give any
  // object the ArrayBuffer prototype, or rig ArrayBuffer's instanceof.
  const cases = [
    ["Object.setPrototypeOf({ a: 1 }, ArrayBuffer.prototype)", '{"a":1}'],
    ["{ inner: Object.setPrototypeOf({ b: 2 }, ArrayBuffer.prototype) }", '{"inner":{"b":2}}'],
  ];
  for (const rigged of [false, true]) {
    for (const [source, expected] of cases) {
      const page = injectedPage();
      if (rigged) {
        page.run(`Object.defineProperty(ArrayBuffer, Symbol.hasInstance, { value: () => true });`);
      }
      const call = await sentCall(page, source);
      const label = `${source}${rigged ? " (instanceof rigged)" : ""}`;
      assert.equal(call.init.headers["Content-Type"], "application/json", label);
      assert.equal(call.init.body, expected, label);
    }
  }
});

test("responses settle the call by status header and content type", { skip: skipReason }, async () => {
  const cases = [
    [{ "Pelmora-Response": "ok", "Content-Type": "application/json" }, '{"width":800}', "resolve", { width: 800 }],
    [{ "Pelmora-Response": "error", "Content-Type": "application/json" }, '"Command x not allowed by ACL"', "reject", "Command x not allowed by ACL"],
    // Refusals of the scheme itself carry no status header and text/plain.
    [{ "Content-Type": "text/plain" }, "only POST and OPTIONS are allowed", "reject", "only POST and OPTIONS are allowed"],
    [{ "Pelmora-Response": "ok", "Content-Type": "text/plain" }, "plain", "resolve", "plain"],
    [{ "Pelmora-Response": "ok", "Content-Type": "application/json, text/plain" }, "[1]", "resolve", [1]],
    [{ "Pelmora-Response": "ok", "Content-Type": "application/octet-stream" }, [1, 2, 3], "resolve", [1, 2, 3]],
    [{ "Pelmora-Response": "ok" }, [7], "resolve", [7]],
  ];
  for (const [headers, body, outcome, expected] of cases) {
    const page = injectedPage();
    const result = page.bridge.invoke("plugin:test|echo");
    await settleFully();
    page.respond({ headers, body });
    const label = JSON.stringify(headers);
    if (outcome === "resolve") {
      let value = await result;
      if (page.run("(v) => v instanceof ArrayBuffer")(value)) {
        value = [...new Uint8Array(value)];
      }
      assert.deepEqual(JSON.parse(JSON.stringify(value)), expected, label);
    } else {
      await assert.rejects(result, (failure) => failure === expected, label);
    }
    assert.deepEqual(page.host.warnings, [], label);
  }
});

test("a failing fetch switches the document to the message channel for good", { skip: skipReason }, async () => {
  const page = injectedPage({ ids: [31, 32, 41, 42] });
  const first = page.run(`__PELMORA_INTERNALS__.invoke("plugin:test|echo", { bytes: new Uint8Array([5]) }, { headers: { "X-A": "b" } })`);
  await settleFully();
  page.failFetch("Load failed");
  await settleFully();

  assert.equal(page.host.warnings.length, 1);
  assert.match(page.host.warnings[0][0], /postMessage/);
  assert.equal(page.host.warnings[0][1].message, "Load failed");
  assert.equal(page.host.posted.length, 1);
  assert.equal(
    page.host.posted[0],
    JSON.stringify({
      cmd: "plugin:test|echo",
      callback: 31,
      error: 32,
      options: { headers: { "X-A": "b" }, customProtocolIpcBlocked: true },
      payload: { bytes: [5] },
      invokeKey: defaultValues.key,
    })
  );
  // The host answers by evaluation.
  page.bridge.runCallback(31, "done");
  assert.equal(await first, "done");

  page.run(`__PELMORA_INTERNALS__.invoke("plugin:test|other", new Uint8Array([1, 2]).buffer)`).catch(() => {});
  await settleFully();
  assert.equal(page.host.fetchCalls.length, 1, "later calls skip the scheme");
  assert.deepEqual(JSON.parse(page.host.posted[1]), {
    cmd: "plugin:test|other",
    callback: 41,
    error: 42,
    options: { customProtocolIpcBlocked: true },
    payload: [1, 2],
    invokeKey: defaultValues.key,
  });
});

test("where the host answers a message directly, its reply settles the call", { skip: skipReason }, async () => {
  const page = injectedPage();
  const replies = [];
  page.host.replyTo = () => new Promise((resolve, reject) => replies.push({ resolve, reject }));
  const calls = [];
  const call = () => {
    const result = page.bridge.invoke("plugin:test|echo");
    calls.push(result);
    return result;
  };
  call().catch(() => {});
  await settleFully();
  page.failFetch("Load failed");
  await settleFully();
  call().catch(() => {});
  call().catch(() => {});
  call().catch(() => {});
  await settleFully();
  assert.equal(replies.length, 4);
  replies[0].resolve('[true,{"__proto__":1,"a":[2]}]');
  replies[1].resolve('[false,"no such window"]');
  // No answer in the reply: the host answers by evaluation instead.
  replies[2].resolve(undefined);
  replies[3].reject(new Error("the page went away"));
  const value = await calls[0];
  assert.deepEqual(Object.keys(value), ["__proto__", "a"]);
  assert.deepEqual(JSON.parse(JSON.stringify(value.a)), [2]);
  await assert.rejects(calls[1], (failure) => failure === "no such window");
  const third = JSON.parse(page.host.posted[2]);
  page.bridge.runCallback(third.callback, "by evaluation");
  assert.equal(await calls[2], "by evaluation");
  assert.deepEqual(page.host.warnings.length, 1, "only the switch to the channel");
});

test("an unreadable response body also switches to the message channel", { skip: skipReason }, async () => {
  const page = injectedPage();
  page.bridge.invoke("plugin:test|echo").catch(() => {});
  await settleFully();
  page.respond({ headers: { "Pelmora-Response": "ok", "Content-Type": "application/json" }, failRead: true });
  await settleFully();
  assert.equal(page.host.warnings.length, 1);
  assert.equal(page.host.posted.length, 1);
  assert.equal(JSON.parse(page.host.posted[0]).options.customProtocolIpcBlocked, true);
});

test("on Android only the channel-fetch command uses the scheme", { skip: skipReason }, async () => {
  const page = createPage();
  page.inject(initScripts({ os: "android" }));
  page.bridge.invoke("plugin:window|title").catch(() => {});
  page.bridge.invoke("plugin:__PELMORA_CHANNEL__|fetch", null, { headers: { "Pelmora-Channel-Id": "3" } }).catch(() => {});
  await settleFully();
  assert.equal(page.host.posted.length, 1);
  assert.equal(JSON.parse(page.host.posted[0]).options.customProtocolIpcBlocked, false);
  assert.equal(page.host.fetchCalls.length, 1);
  assert.equal(page.host.fetchCalls[0].url, "ipc://localhost/plugin%3A__PELMORA_CHANNEL__%7Cfetch");
  assert.equal(page.host.fetchCalls[0].init.body, "null");
});

test("a header that fetch refuses sends that call alone over the message channel", { skip: skipReason }, async () => {
  const page = injectedPage({ ids: [31, 32, 41, 42] });
  const refused = page.bridge.invoke("plugin:test|echo", {}, { headers: { "X-A": "line\nbreak" } });
  await settleFully();
  assert.equal(page.host.fetchCalls.length, 0);
  assert.equal(page.host.posted.length, 1);
  const posted = JSON.parse(page.host.posted[0]);
  assert.deepEqual(posted.options, { headers: { "X-A": "line\nbreak" }, customProtocolIpcBlocked: false });
  page.bridge.runCallback(32, "invalid header `X-A` `line\nbreak`");
  await assert.rejects(refused, (failure) => failure === "invalid header `X-A` `line\nbreak`");
  // The document keeps the scheme.
  page.bridge.invoke("plugin:test|echo").catch(() => {});
  await settleFully();
  assert.equal(page.host.fetchCalls.length, 1);
  assert.deepEqual(page.host.warnings, []);
});

test("a reply that carries deliveries runs them in their place, then settles the call", { skip: skipReason }, async () => {
  // Callback 7 is the listener's; 11/12 the emit over the scheme, 21/22 the one over the channel.
  const page = injectedPage({ ids: [7, 11, 12, 21, 22] });
  const replies = [];
  page.host.replyTo = () => new Promise((resolve) => replies.push(resolve));
  const heard = [];
  const handler = page.bridge.transformCallback((message) => heard.push(message.payload));
  page.run(request([{ kind: "listen", event: "e", listenerId: 5, target: { kind: "Any" }, handlerId: handler }])[0]);

  const overScheme = page.bridge.invoke("plugin:event|emit", { event: "e", payload: "scheme" });
  overScheme.then(() => heard.push("scheme answered"));
  await settleFully();
  const overChannel = page.bridge.invoke("plugin:event|emit", { event: "e", payload: "channel" }, { headers: { "X-A": "\n" } });
  overChannel.then(() => heard.push("channel answered"));
  await settleFully();
  // The channel's reply comes first but names the scheme's answer before it.
  replies[0](JSON.stringify([true, null, "e", "channel", "5", 1, [11]]));
  await settleFully();
  assert.deepEqual(heard, []);
  page.respond({
    headers: { "Pelmora-Response": "ok", "Pelmora-Delivery": "1", "Content-Type": "application/json" },
    body: JSON.stringify([null, "e", "scheme", "5", 0, []]),
  });
  await Promise.all([overScheme, overChannel]);
  // Both deliveries run in the host's order as the scheme's answer is read;
  // each call settles after its own listener.
  assert.deepEqual(heard, ["scheme", "channel", "scheme answered", "channel answered"]);
});

test("an answering script that carries deliveries runs them in their place, then settles the call", { skip: skipReason }, async () => {
  const page = injectedPage({ ids: [7, 11, 12, 21, 22] });
  const heard = [];
  const handler = page.bridge.transformCallback((message) => heard.push(message.payload));
  page.run(request([{ kind: "listen", event: "e", listenerId: 5, target: { kind: "Any" }, handlerId: handler }])[0]);
  const overScheme = page.bridge.invoke("plugin:event|emit", { event: "e", payload: "scheme" });
  await settleFully();
  page.failFetch("Load failed", 0);
  // The first call went again as a message; the second is a message from the start.
  const overChannel = page.bridge.invoke("plugin:event|emit", { event: "e", payload: "channel" });
  overChannel.then(() => heard.push("channel answered"));
  await settleFully();
  const [first, second] = request([
    { kind: "carried_answer", id: 21, json: "null", event: "e", payload: "channel", ids: "5", sequence: 1, after: [11] },
    { kind: "carried_answer", id: 11, json: "null", event: "e", payload: "scheme", ids: "5", sequence: 0, after: [] },
  ]);
  page.run(first);
  await settleFully();
  assert.deepEqual(heard, [], "held until the answer it names is in");
  page.run(second);
  await Promise.all([overScheme, overChannel]);
  assert.deepEqual(heard, ["scheme", "channel", "channel answered"]);
});
