// Calls through the real page transport: failures keep the host's exact text,
// arguments reach the host in the shapes it reads, answers come back typed.
import { test } from "node:test";
import assert from "node:assert/strict";
import { HostFailure, startPage } from "./support/page.mjs";
import * as client from "../../dist/index.js";

const host = startPage({ window: "main", webview: "main" });

test("a refused command rejects with a PelmoraError holding the host's exact message", async () => {
  const error = await client.invoke("plugin:window|set_title", { value: "x" }).catch((e) => e);
  assert.ok(error instanceof client.PelmoraError);
  assert.ok(error instanceof Error);
  assert.equal(error.message, "Command plugin:window|set_title not allowed by ACL");
  assert.equal(error.command, "plugin:window|set_title");
  assert.equal(error.value, "Command plugin:window|set_title not allowed by ACL");
});

// Failures as the host words them, and the kind each is. The end-to-end page
// checks the same kinds against the failures of the real client.
const hostMessages = [
  ["Command plugin:window|set_title not allowed by ACL", "not-allowed"],
  ["The resource id 7 is invalid.", "invalid-resource"],
  ["plugin tray not found", "unsupported"],
  ["Command activity_name not found", "unsupported"],
  ["from_bytes needs image-decoding support, which this client does not have", "unsupported"],
  ["runtime error: windows cannot be created here", "unsupported"],
  ["window not found", "not-found"],
  ["webview not found", "not-found"],
  ["unknown path", "not-found"],
  ["menu error: This menu item is not a child of this `Menu` or `Submenu`", "not-found"],
  ["invalid args `event` for command `listen`: Event name must include only alphanumeric characters, `-`, `/`, " +
    "`:` and `_`.", "invalid-args"],
  ["invalid args `directory` for command `resolve_directory`: invalid value: 24, expected one of: 1", "invalid-args"],
  ['menu error: Unknown key "Q!" in accelerator "Ctrl+Q!"', "invalid-args"],
  ["menu error: a submenu cannot be put inside itself or its own items", "invalid-args"],
  ["path does not have a parent", "invalid-args"],
  ["cannot traverse directory, rewrite the path without the use of `../`", "invalid-args"],
  ["invalid RGBA image: width and height must be above zero, found 0x1", "invalid-args"],
  ["runtime error: failed to get monitor", "host-failure"],
  ["runtime error: the event loop has been closed", "host-failure"],
  ["a message no rule knows", "unknown"],
];

for (const [message, code] of hostMessages) {
  test(`the host's "${message}" is a PelmoraError with code ${code}`, async () => {
    host.handle("plugin:app|name", () => {
      throw new HostFailure(message);
    });
    const error = await client.getName().catch((e) => e);
    assert.ok(error instanceof client.PelmoraError);
    assert.deepEqual([error.code, error.message, error.command], [code, message, "plugin:app|name"]);
  });
}

// Numbers the host reads as whole numbers, refused before anything is sent.
const numberCases = [
  ["closeResource(NaN)", () => client.closeResource(NaN)],
  ["closeResource(1.5)", () => client.closeResource(1.5)],
  ["closeResource(-1)", () => client.closeResource(-1)],
  ["menu.insert(items, 0.5)", () => client.Menu.create().then((menu) => menu.insert([], 0.5))],
  ["menu.removeAt(NaN)", () => client.Menu.create().then((menu) => menu.removeAt(NaN))],
  ["resolveDirectory(24)", () => client.resolveDirectory(24)],
  ["resolveDirectory(1.5)", () => client.resolveDirectory(1.5)],
];

for (const [name, call] of numberCases) {
  test(`${name} rejects with a TypeError and sends nothing`, async () => {
    host.handle("plugin:menu|new", () => [40, "m"]);
    await client.Menu.create();
    const sent = host.calls.length;
    await assert.rejects(call(), TypeError);
    assert.deepEqual(host.calls.slice(sent).map((c) => c.command).filter((c) => c !== "plugin:menu|new"), []);
  });
}

test("a page-side failure keeps its own error type", async () => {
  await assert.rejects(client.invoke("plugin:event|emit", { event: "x", payload: 1n }), TypeError);
});

test("closing a resource twice asks the host once", async () => {
  host.handle("plugin:image|new", () => 9);
  host.handle("plugin:resources|close", ({ rid }) => {
    if (host.callsOf("plugin:resources|close").length > 1) throw new HostFailure(`The resource id ${rid} is invalid.`);
    return null;
  });
  const image = await client.RgbaImage.create({ rgba: [1, 2, 3, 4], width: 1, height: 1 });
  await image.close();
  await image.close();
  assert.deepEqual(host.callsOf("plugin:resources|close"), [{ rid: 9 }]);
  await assert.rejects(client.closeResource(9), { message: "The resource id 9 is invalid." });
});

// [call, command, arguments the host receives]
const shapingCases = [
  [() => client.RgbaImage.create({ rgba: new Uint8ClampedArray([1, 2, 3, 255]), width: 1, height: 1 }),
    "plugin:image|new", { rgba: [1, 2, 3, 255], width: 1, height: 1 }],
  [() => client.RgbaImage.fromImageData({ data: new Uint8ClampedArray([4, 5, 6, 7]), width: 1, height: 1 }),
    "plugin:image|new", { rgba: [4, 5, 6, 7], width: 1, height: 1 }],
  [() => client.RgbaImage.create({ rgba: new Uint8Array([8, 8, 8, 8]).buffer,
    width: 1, height: 1 }), "plugin:image|new", { rgba: [8, 8, 8, 8], width: 1, height: 1 }],
  [() => client.resolveDirectory(client.BaseDirectory.AppData, "db/main.sqlite"), "plugin:path|resolve_directory",
    { directory: 14, path: "db/main.sqlite" }],
  [() => client.resolveDirectory(client.BaseDirectory.Home), "plugin:path|resolve_directory", { directory: 21 }],
  [() => client.basename("dir/file.txt"), "plugin:path|basename", { path: "dir/file.txt" }],
  [() => client.join("a", "b/", "../c"), "plugin:path|join", { paths: ["a", "b/", "../c"] }],
  [() => client.monitorFromPoint(10.5, -3), "plugin:window|monitor_from_point", { x: 10.5, y: -3 }],
  [() => new client.AppWindow("other").innerSize(), "plugin:window|inner_size", { label: "other" }],
  [() => client.getCurrentWebview().size(), "plugin:webview|webview_size", { label: "main" }],
  [() => new client.Menu(5, "m").popup({ at: client.logicalPosition(10, 20), window: client.getCurrentWindow() }),
    "plugin:menu|popup", { rid: 5, kind: "Menu", at: { Logical: { x: 10, y: 20 } }, window: "main" }],
  [() => new client.Menu(5, "m").setAsWindowMenu(), "plugin:menu|set_as_window_menu", { rid: 5 }],
  [() => new client.Submenu(6, "s").remove(new client.CheckMenuItem(7, "c")), "plugin:menu|remove",
    { rid: 6, kind: "Submenu", item: [7, "Check"] }],
  [() => new client.IconMenuItem(8, "i").setIcon(null), "plugin:menu|set_icon", { rid: 8, kind: "Icon", icon: null }],
];

for (const [call, command, args] of shapingCases) {
  test(`${command} receives ${JSON.stringify(args)}`, async () => {
    if (!host.handlers.has(command)) host.handle(command, () => null);
    await call();
    assert.deepEqual(host.callsOf(command).at(-1), args);
  });
}

test("answers come back in the library's shapes", async () => {
  host.handle("plugin:image|rgba", () => [1, 2, 3, 4]);
  host.handle("plugin:webview|get_all_webviews", () => [{ window_label: "main", label: "main" }]);
  host.handle("plugin:window|get_all_windows", () => ["main"]);
  host.handle("plugin:menu|set_as_app_menu", () => [3, "old"]);
  host.handle("plugin:image|new", () => 11);
  const image = await client.RgbaImage.create({ rgba: [1, 2, 3, 4], width: 1, height: 1 });
  const pixels = await image.rgba();
  assert.ok(pixels instanceof Uint8Array);
  assert.deepEqual([...pixels], [1, 2, 3, 4]);
  const [webview] = await client.getAllWebviews();
  assert.deepEqual([webview.label, webview.windowLabel], ["main", "main"]);
  const [window] = await client.getAllWindows();
  assert.equal(window.label, "main");
  const replaced = await new client.Menu(5, "new").setAsAppMenu();
  assert.deepEqual([replaced.constructor.name, replaced.rid, replaced.id, replaced.kind], ["Menu", 3, "old", "Menu"]);
});

test("the current window, web view and path constants come from the page's metadata", () => {
  assert.equal(client.isPelmora(), true);
  assert.equal(client.getCurrentWindow().label, "main");
  assert.equal(client.getCurrentWebview().windowLabel, "main");
  assert.equal(client.sep(), "/");
  assert.equal(client.delimiter(), ":");
});
