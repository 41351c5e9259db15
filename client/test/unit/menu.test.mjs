// Menus from plain descriptions: what the host receives for each kind of
// description, actions wired through channels of their own, and the channels
// let go when a call fails or a kind never reports.
import { test } from "node:test";
import assert from "node:assert/strict";
import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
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

// Descriptions with keys of two kinds: the host would drop one without a word.
const mixedCases = [
  [{ text: "x", checked: true, items: [] }, /check item description does not take items/],
  [{ item: "Copy", action() {} }, /predefined item description does not take action/],
  [{ item: "Copy", id: "copy" }, /predefined item description does not take id/],
  [{ text: "x", items: [], accelerator: "Ctrl+X" }, /submenu description does not take accelerator/],
  [{ text: "x", icon: "Home", checked: false }, /check item description does not take icon/],
  [{ text: "x", acelerator: "Ctrl+X" }, /plain item description does not take acelerator/],
];

for (const [item, message] of mixedCases) {
  test(`a description with ${Object.keys(item).join(", ")} is refused before anything is sent`, async () => {
    const menu = await Menu.create();
    const before = registeredCallbacks();
    const appends = host.callsOf("plugin:menu|append").length;
    await assert.rejects(menu.append([{ text: "fine", action() {} }, { text: "sub", items: [item] }]),
      (error) => error instanceof TypeError && message.test(error.message));
    assert.equal(host.callsOf("plugin:menu|append").length, appends);
    assert.equal(registeredCallbacks(), before, "the channel of the fine item is closed again");
  });
}

test("items the page drops without closing are closed when the engine collects them", async () => {
  setFlagsFromString("--expose-gc");
  const collect = runInNewContext("gc");
  const answers = [[[61, "a", "MenuItem"], [62, "b", "Check"]], [[64, "a", "MenuItem"], [65, "b", "Check"]]];
  host.handle("plugin:menu|items", () => answers.shift());
  host.handle("plugin:menu|get", () => [66, "c", "MenuItem"]);
  host.handle("plugin:resources|close", () => null);
  const menu = await Menu.create();
  const kept = await menu.items();
  await kept[0].close();
  await menu.items();
  await menu.get("c");
  // Only this test's rids: objects of earlier tests are collected too.
  const closed = () => host.callsOf("plugin:resources|close").map(({ rid }) => rid).filter((rid) => rid > 60).sort();
  // Dropped: the second answer's two items and the item of get. The first
  // answer's items are still held: one closed by hand, once; one open.
  for (let round = 0; round < 50 && closed().length < 4; round++) {
    collect();
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  assert.deepEqual(closed(), [61, 64, 65, 66]);
  assert.equal(kept[1].rid, 62);
});
