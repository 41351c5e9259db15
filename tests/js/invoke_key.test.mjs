// The invocation key reaches the host and nothing else: no page object holds
// it, no function's source shows it, and page code that swaps built-ins after
// the scripts ran never sees it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { types } from "node:util";
import { createPage, settleFully } from "./support/page.mjs";
import { defaultValues, initScripts, skipReason } from "./support/bridge_scripts.mjs";

const key = defaultValues.key;

// Walks everything reachable from `root` through own properties (without
// running getters), prototypes, Map and Set contents and function sources.
function findKey(root) {
  const seen = new Set();
  const stack = [[root, "window"]];
  while (stack.length > 0) {
    const [value, path] = stack.pop();
    if (typeof value === "string") {
      if (value.includes(key)) {
        return path;
      }
      continue;
    }
    if (value === null || (typeof value !== "object" && typeof value !== "function") || seen.has(value)) {
      continue;
    }
    seen.add(value);
    if (typeof value === "function") {
      let source = "";
      try {
        source = Function.prototype.toString.call(value);
      } catch {}
      if (source.includes(key)) {
        return `${path} (source)`;
      }
    }
    if (types.isMap(value)) {
      Map.prototype.forEach.call(value, (v, k) => stack.push([k, `${path}<key>`], [v, `${path}<${String(k)}>`]));
    } else if (types.isSet(value)) {
      Set.prototype.forEach.call(value, (v) => stack.push([v, `${path}<item>`]));
    }
    for (const name of Reflect.ownKeys(value)) {
      const descriptor = Reflect.getOwnPropertyDescriptor(value, name);
      if (!descriptor) {
        continue;
      }
      const at = `${path}.${String(name)}`;
      for (const part of ["value", "get", "set"]) {
        if (part in descriptor) {
          stack.push([descriptor[part], at]);
        }
      }
    }
    stack.push([Object.getPrototypeOf(value), `${path}.[[Prototype]]`]);
  }
  return null;
}

test("only the invocation script carries the key", { skip: skipReason }, () => {
  const scripts = initScripts();
  const carriers = scripts.flatMap((script, i) => (script.includes(key) ? [i + 1] : []));
  assert.deepEqual(carriers, [2]);
  assert.equal(scripts[1].split(key).length, 2, "written once");
});

test("no page object, and no function source, holds the key after calls on both paths", { skip: skipReason }, async () => {
  const page = createPage();
  page.inject(initScripts());
  assert.equal(findKey(page.window), null);

  page.bridge.invoke("plugin:test|one", { a: 1 }).catch(() => {});
  await settleFully();
  assert.equal(page.host.fetchCalls[0].init.headers["Pelmora-Invoke-Key"], key);
  assert.equal(Object.getPrototypeOf(page.host.fetchCalls[0].init), null);
  assert.equal(Object.getPrototypeOf(page.host.fetchCalls[0].init.headers), null);
  page.failFetch();
  await settleFully();
  assert.equal(JSON.parse(page.host.posted[0]).invokeKey, key);
  assert.equal(findKey(page.window), null);
});

test("a page that swaps built-ins after injection cannot observe the key", { skip: skipReason }, async () => {
  const page = createPage();
  page.inject(initScripts());
  // Page code: every hook records what it was handed, inside the page.
  page.run(`
    "use strict";
    const seen = [];
    Object.defineProperty(window, "seen", { value: seen });
    const record = (...values) => { seen.push(values); };
    const wrap = (owner, name) => {
      const original = owner[name];
      owner[name] = function (...args) { record(this, ...args); return Reflect.apply(original, this, args); };
    };
    window.fetch = function (...args) { record(...args); return new Promise(() => {}); };
    wrap(JSON, "stringify");
    wrap(window, "encodeURIComponent");
    wrap(Object, "keys");
    wrap(Object, "fromEntries");
    wrap(Object, "defineProperty");
    wrap(Array, "from");
    wrap(Array, "isArray");
    wrap(ArrayBuffer, "isView");
    wrap(String.prototype, "toLowerCase");
    wrap(Array.prototype, "includes");
    wrap(Function.prototype, "call");
    wrap(Function.prototype, "apply");
    wrap(Promise.prototype, "then");
    wrap(console, "warn");
    window.ipc = { postMessage: (text) => record(text) };
    for (const type of [Map, Uint8Array, ArrayBuffer, Object, Array]) {
      Object.defineProperty(type, Symbol.hasInstance, { value(v) { record(v); return false; } });
    }
    for (const name of ["toJSON", "__PELMORA_TO_IPC_KEY__", "headers", "body", "signal", "method", "invokeKey", "then", "constructor"]) {
      Object.defineProperty(Object.prototype, name, {
        get() { record(this, name); return undefined; },
        set(v) { record(this, name, v); },
        configurable: true,
      });
    }
  `);

  page.run(`__PELMORA_INTERNALS__.invoke("plugin:test|echo", { m: new Map([["a", 1]]), b: new Uint8Array([1]) }, { headers: { "X-A": "1" } })`);
  await settleFully();
  assert.equal(page.host.fetchCalls.length, 1, "the scheme request still goes to the captured fetch");
  assert.equal(page.host.fetchCalls[0].init.headers["Pelmora-Invoke-Key"], key);

  page.failFetch();
  await settleFully();
  assert.equal(page.host.posted.length, 1, "the fallback still goes to the captured message channel");
  assert.equal(JSON.parse(page.host.posted[0]).invokeKey, key);

  page.run(`__PELMORA_INTERNALS__.invoke("plugin:test|again", new Uint8Array([2]).buffer)`);
  await settleFully();
  assert.equal(page.host.posted.length, 2);

  assert.ok(page.window.seen.length > 0, "the hooks did run");
  assert.equal(findKey(page.window), null);
});
