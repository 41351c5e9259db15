// What a page sees of the bridge before its own first script runs.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createPage, settleFully } from "./support/page.mjs";
import { initScripts, skipReason } from "./support/bridge_scripts.mjs";

function injectedPage(values) {
  const page = createPage();
  page.inject(initScripts(values));
  return page;
}

const bridgeMembers = [
  "plugins",
  "postMessage",
  "metadata",
  "__PELMORA_PATTERN__",
  "ipc",
  "convertFileSrc",
  "transformCallback",
  "unregisterCallback",
  "runCallback",
  "callbacks",
  "invoke",
];

test("the in-host flag is a read-only true and the bridge object is a fixed global", { skip: skipReason }, () => {
  const page = injectedPage();
  assert.equal(page.run("isPelmora"), true);
  for (const name of ["isPelmora", "__PELMORA_INTERNALS__", "__PELMORA_EVENT_INTERNALS__"]) {
    const descriptor = Object.getOwnPropertyDescriptor(page.window, name);
    assert.equal(descriptor.writable, false, name);
    assert.equal(descriptor.enumerable, false, name);
    assert.equal(descriptor.configurable, false, name);
  }
  assert.throws(() => page.run(`"use strict"; window.isPelmora = false;`), { name: "TypeError" });
  assert.throws(() => page.run(`Object.defineProperty(window, "__PELMORA_INTERNALS__", { value: {} })`), {
    name: "TypeError",
  });
  assert.equal(page.run("isPelmora"), true);
});

test("bridge members are read-only, non-enumerable and cannot be redefined", { skip: skipReason }, () => {
  const page = injectedPage();
  assert.deepEqual(Reflect.ownKeys(page.bridge).sort(), [...bridgeMembers].sort());
  assert.deepEqual(Object.keys(page.bridge), []);
  for (const name of bridgeMembers) {
    const descriptor = Object.getOwnPropertyDescriptor(page.bridge, name);
    assert.deepEqual(
      { writable: descriptor.writable, enumerable: descriptor.enumerable, configurable: descriptor.configurable },
      { writable: false, enumerable: false, configurable: false },
      name
    );
    const before = page.bridge[name];
    page.run(`__PELMORA_INTERNALS__[${JSON.stringify(name)}] = 1;`);
    assert.equal(page.run(`delete __PELMORA_INTERNALS__[${JSON.stringify(name)}]`), false, name);
    assert.equal(page.bridge[name], before, name);
    assert.throws(() => page.run(`"use strict"; __PELMORA_INTERNALS__[${JSON.stringify(name)}] = 1;`), {
      name: "TypeError",
    });
    assert.throws(
      () => page.run(`Object.defineProperty(__PELMORA_INTERNALS__, ${JSON.stringify(name)}, { value: 1 })`),
      { name: "TypeError" },
      name
    );
  }
  assert.equal(typeof page.bridge.ipc, "function");
  assert.ok(Object.isFrozen(page.bridge.ipc));
  assert.ok(page.run("__PELMORA_INTERNALS__.callbacks instanceof Map"));
});

test("metadata holds the window and web view labels", { skip: skipReason }, () => {
  assert.deepEqual(JSON.parse(JSON.stringify(injectedPage().bridge.metadata)), {
    currentWindow: { label: "main" },
    currentWebview: { label: "main" },
  });
  // Labels are written as JSON string literals: quotes, backslashes and line
  // separators in them cannot break the script.
  const window = `it's "a" \\ win\u2028dow`;
  const webview = "</script><script>alert(1)</script>\u2029";
  const metadata = injectedPage({ window, webview }).bridge.metadata;
  assert.equal(metadata.currentWindow.label, window);
  assert.equal(metadata.currentWebview.label, webview);
});

test("the pattern descriptor is deep-frozen brownfield and ipc hands messages to postMessage", { skip: skipReason }, async () => {
  const page = injectedPage();
  const pattern = page.bridge.__PELMORA_PATTERN__;
  assert.deepEqual(JSON.parse(JSON.stringify(pattern)), { pattern: "brownfield" });
  assert.ok(Object.isFrozen(pattern));
  page.bridge.ipc({ cmd: "plugin:app|name", callback: 1, error: 2, payload: {} });
  await settleFully();
  assert.equal(page.host.fetchCalls.length, 1);
  assert.equal(page.host.fetchCalls[0].url, "ipc://localhost/plugin%3Aapp%7Cname");
});

test("convertFileSrc builds the host's file URL", { skip: skipReason }, () => {
  const linux = injectedPage().bridge;
  assert.equal(linux.convertFileSrc("a b/c"), "asset://localhost/a%20b%2Fc");
  assert.equal(linux.convertFileSrc("plugin:window|title", "ipc"), "ipc://localhost/plugin%3Awindow%7Ctitle");
  const windows = injectedPage({ os: "windows" }).bridge;
  assert.equal(windows.convertFileSrc("C:\\x y"), "http://asset.localhost/C%3A%5Cx%20y");
});

test("the path module's separators", { skip: skipReason }, () => {
  assert.deepEqual({ ...injectedPage().bridge.plugins.path }, { sep: "/", delimiter: ":" });
  assert.deepEqual({ ...injectedPage({ os: "windows" }).bridge.plugins.path }, { sep: "\\", delimiter: ";" });
});

test("print goes to the host's print command", { skip: skipReason }, async () => {
  const page = injectedPage();
  const printed = page.run("print()");
  await settleFully();
  assert.equal(page.host.fetchCalls.at(-1).url, "ipc://localhost/plugin%3Awebview%7Cprint");
  page.respond({ headers: { "Pelmora-Response": "ok", "Content-Type": "application/json" }, body: "null" });
  assert.equal(await printed, null);
});
