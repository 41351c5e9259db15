// Menus from plain descriptions: what the host receives for each kind of
// description, actions wired through channels of their own, and the channels
// let go when a call fails or a kind never reports.
import { test } from "node:test";
import assert from "node:assert/strict";
import { HostFailure, registeredCallbacks, startPage } from "./support/page.mjs";
import { CheckMenuItem, Menu, MenuItem, PredefinedMenuItem, RgbaImage, Submenu } from "../../dist/index.js";

const host = startPage();
let nextRid = 100;
for (const command of ["plugin:menu|new", "plugin:image|new"]) {
  host.handle(command, (args) => (command === "plugin:image|new" ? nextRid++ : [nextRid++, `id-${nextRid}`]));
}
host.handle("plugin:menu|append", () => null);

const channelPattern = /^__CHANNEL__:\d+$/;
// The handler strings in `wire`, replaced by a marker so cases compare as data.
function withoutChannels(wire, found = []) {
  return [JSON.parse(JSON.stringify(wire, (key, value) => {
    if (key === "handler" && typeof value === "string" && channelPattern.test(value)) {
      found.push(value);
      return "<channel>";
    }
    return value;
  })), found];
}

const image = await RgbaImage.create({ rgba: new Uint8Array(4), width: 1, height: 1 });
const existing = new MenuItem(77, "kept");

const describeCases = [
  { name: "plain item with an action", item: { text: "&Open", accelerator: "CmdOrCtrl+O", action() {} },
    wire: { text: "&Open", accelerator: "CmdOrCtrl+O", handler: "<channel>" } },
  { name: "plain item without an action has no handler", item: { text: "Later", enabled: false },
    wire: { text: "Later", enabled: false } },
  { name: "check item", item: { text: "Wrap", checked: false, id: "wrap", action() {} },
    wire: { text: "Wrap", id: "wrap", checked: false, handler: "<channel>" } },
  { name: "predefined item keeps only item and text", item: { item: "Copy", text: "Copy it" },
    wire: { item: "Copy", text: "Copy it" } },
  { name: "About with its record and an image icon", item: { item: { About: { name: "N", icon: image } } },
    wire: { item: { About: { name: "N", icon: image.rid } } } },
  { name: "About with null", item: { item: { About: null } }, wire: { item: { About: null } } },
  { name: "icon item with a native icon", item: { text: "Home", icon: "Home" }, wire: { text: "Home", icon: "Home" } },
  { name: "icon item with canvas pixels", item: { text: "Dot", icon: { rgba: new Uint8ClampedArray([1, 2, 3, 4]),
    width: 1, height: 1 } }, wire: { text: "Dot", icon: { rgba: [1, 2, 3, 4], width: 1, height: 1 } } },
  { name: "an item object goes as [rid, kind]", item: existing, wire: [77, "MenuItem"] },
  { name: "null keys are left out, so the shape stays the written one",
    item: { text: "Plain", checked: null, icon: null, id: undefined }, wire: { text: "Plain" } },
  { name: "submenu with nested items", item: { text: "&View", items: [{ text: "Zoom", action() {} },
    { item: "Separator" }] }, wire: { text: "&View", items: [{ text: "Zoom", handler: "<channel>" },
    { item: "Separator" }] } },
];

for (const { name, item, wire } of describeCases) {
  test(`description: ${name}`, async () => {
    const menu = await Menu.create();
    await menu.append(item);
    const [sent] = withoutChannels(host.callsOf("plugin:menu|append").at(-1));
    assert.deepEqual(sent, { rid: menu.rid, kind: "Menu", items: [wire] });
  });
}

test("each action gets a channel of its own that calls it with the item's menu id", async () => {
  const picked = [];
  const menu = await Menu.create();
  await menu.append([
    { text: "One", action: (id) => picked.push(["one", id]) },
    { text: "Two", action: (id) => picked.push(["two", id]) },
  ]);
  const [, channels] = withoutChannels(host.callsOf("plugin:menu|append").at(-1));
  assert.equal(new Set(channels).size, 2);
  host.channelMessage(channels[1], 0, "b");
  host.channelMessage(channels[0], 0, "a");
  host.channelMessage(channels[0], 1, "a");
  assert.deepEqual(picked, [["two", "b"], ["one", "a"], ["one", "a"]]);
});

test("a refused append closes the channels made for its actions", async () => {
  const menu = await Menu.create();
  const before = registeredCallbacks();
  host.handle("plugin:menu|append", () => {
    throw new HostFailure("menu error: Invalid accelerator format");
  });
  await assert.rejects(menu.append([{ text: "A", action() {} }, { text: "S", items: [{ text: "B", action() {} }] }]),
    { name: "PelmoraError", message: "menu error: Invalid accelerator format" });
  assert.equal(registeredCallbacks(), before);
  host.handle("plugin:menu|append", () => null);
});

// What `new` receives per kind, and whether its handler channel stays registered.
const createCases = [
  { make: () => Menu.create({ id: "bar", items: [{ item: "Quit" }] }), kind: "Menu",
    options: { id: "bar", items: [{ item: "Quit" }] }, keeps: false },
  { make: () => Submenu.create({ text: "File", items: [] }), kind: "Submenu", options: { text: "File", items: [] },
    keeps: false },
  { make: () => PredefinedMenuItem.create({ item: "Separator" }), kind: "Predefined",
    options: { item: "Separator" }, keeps: false },
  { make: () => MenuItem.create({ text: "Go", action() {} }), kind: "MenuItem", options: { text: "Go" }, keeps: true },
  { make: () => CheckMenuItem.create({ text: "On", checked: true }), kind: "Check",
    options: { text: "On", checked: true }, keeps: true },
];

for (const { make, kind, options, keeps } of createCases) {
  test(`creating a ${kind} sends its options and ${keeps ? "keeps" : "closes"} its handler channel`, async () => {
    const before = registeredCallbacks();
    const entry = await make();
    const [sent] = withoutChannels(host.callsOf("plugin:menu|new").at(-1));
    assert.deepEqual(sent, { kind, options, handler: "<channel>" });
    assert.equal(entry.kind, kind);
    assert.equal(registeredCallbacks(), keeps ? before + 1 : before);
  });
}

test("items answered by reference become objects of their kind", async () => {
  host.handle("plugin:menu|items", () => [[1, "a", "MenuItem"], [2, "b", "Check"], [3, "c", "Submenu"],
    [4, "d", "Predefined"], [5, "e", "Icon"]]);
  const menu = await Menu.create();
  const items = await menu.items();
  assert.deepEqual(items.map((item) => [item.constructor.name, item.rid, item.id, item.kind]), [
    ["MenuItem", 1, "a", "MenuItem"], ["CheckMenuItem", 2, "b", "Check"], ["Submenu", 3, "c", "Submenu"],
    ["PredefinedMenuItem", 4, "d", "Predefined"], ["IconMenuItem", 5, "e", "Icon"],
  ]);
});
