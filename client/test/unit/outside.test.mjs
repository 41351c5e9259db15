// A page outside the client: no bridge object. Every call rejects with one
// clear error, and nothing throws on the missing globals.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as client from "../../dist/index.js";

const { NotInPelmoraError } = client;

const calls = [
  ["invoke", () => client.invoke("plugin:app|name"), "plugin:app|name"],
  ["app", () => client.getName(), "plugin:app|name"],
  ["event listen", () => client.listen("x", () => {}), "plugin:event|listen"],
  ["event emit", () => client.emit("x", 1), "plugin:event|emit"],
  ["window", () => client.getCurrentWindow().innerSize(), "plugin:window|inner_size"],
  ["window helper", () => client.getCurrentWindow().onResized(() => {}), "plugin:event|listen"],
  ["webview", () => client.getAllWebviews(), "plugin:webview|get_all_webviews"],
  ["path", () => client.join("a", "b"), "plugin:path|join"],
  ["image", () => client.RgbaImage.create({ rgba: [0, 0, 0, 0], width: 1, height: 1 }), "plugin:image|new"],
  ["menu", () => client.Menu.create({ items: [{ text: "x", action() {} }] }), "plugin:menu|new"],
  ["resources", () => client.closeResource(1), "plugin:resources|close"],
];

for (const [name, call, command] of calls) {
  test(`outside the client, ${name} rejects with NotInPelmoraError`, async () => {
    await assert.rejects(call(), (error) => {
      assert.ok(error instanceof NotInPelmoraError);
      assert.ok(error instanceof client.PelmoraError, "one base class for every failure");
      assert.equal(error.code, "not-in-pelmora");
      assert.equal(error.command, command);
      assert.match(error.message, /^not running inside the Pelmora desktop client/);
      return true;
    });
  });
}

test("outside the client, isPelmora() is false, even with a stray global", () => {
  assert.equal(client.isPelmora(), false);
  globalThis.__PELMORA_INTERNALS__ = { invoke() {} };
  assert.equal(client.isPelmora(), false, "the in-host flag is what counts");
  delete globalThis.__PELMORA_INTERNALS__;
});

test("outside the client, the current window and web view have empty labels", () => {
  assert.equal(client.getCurrentWindow().label, "");
  assert.equal(client.getCurrentWebview().label, "");
  assert.throws(() => client.sep(), NotInPelmoraError);
});
