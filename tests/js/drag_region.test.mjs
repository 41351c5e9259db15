// The drag-region script: which presses move or maximize the window.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createPage, mouseEvent, settleFully } from "./support/page.mjs";
import { initScripts, skipReason } from "./support/bridge_scripts.mjs";

const attribute = "data-pelmora-drag-region";

function pageFor(os = "linux") {
  const page = createPage();
  page.inject(initScripts({ os }));
  return page;
}

// A composed path from a compact description, innermost element first:
// "button", "div[deep]", "span{tabindex=-1}", "svg" (not an HTML element).
function pathOf(page, description) {
  const path = description.map((spec) => {
    if (spec === "svg") {
      return page.run("({ tagName: 'svg', getAttribute: () => null })");
    }
    const match = /^(\w+)(?:\[([^\]]*)\])?(?:\{(\w+)=([^}]*)\})?$/.exec(spec);
    const attributes = {};
    if (match[2] !== undefined) {
      attributes[attribute] = match[2];
    }
    if (match[3] !== undefined) {
      attributes[match[3]] = match[4];
    }
    return new page.window.HTMLElement(match[1].toUpperCase(), attributes);
  });
  return [...path, page.window.document, page.window];
}

async function commandsSent(page) {
  await settleFully();
  return page.host.fetchCalls.map((call) => decodeURIComponent(call.url.slice("ipc://localhost/".length)));
}

const dragTable = [
  // [path, innermost first; starts a drag?]
  [["div[deep]"], true],
  [["span", "span", "div[deep]"], true],
  [["button", "div[deep]"], false],
  [["button[]"], true],
  [["span", "button[]"], false],
  [["span", "div[]"], false],
  [["div[]"], true],
  [["div[true]"], true],
  [["span", "div[true]"], false],
  [["span", "div[false]", "div[deep]"], false],
  [["div[false]"], false],
  [["span{tabindex=-1}", "div[deep]"], true],
  [["span{tabindex=0}", "div[deep]"], false],
  [["span{tabindex=2}", "div[deep]"], false],
  [["span{contenteditable=false}", "div[deep]"], true],
  [["span{contenteditable=}", "div[deep]"], false],
  [["span{contenteditable=true}", "div[deep]"], false],
  [["span{role=button}", "div[deep]"], false],
  [["span{role=option}", "div[deep]"], false],
  [["span{role=presentation}", "div[deep]"], true],
  [["a", "div[deep]"], false],
  [["input", "div[deep]"], false],
  [["select", "div[deep]"], false],
  [["textarea", "div[deep]"], false],
  [["label", "div[deep]"], false],
  [["summary", "div[deep]"], false],
  [["div[other]"], false],
  [["span[other]", "div[deep]"], true],
  [["button[other]", "div[deep]"], false],
  [["svg", "div[deep]"], true],
  [["svg", "div[]"], false],
  [["span", "div"], false],
];

test("a single press starts a drag exactly where the drag-region test passes", { skip: skipReason }, async () => {
  for (const [description, drags] of dragTable) {
    const page = pageFor();
    const event = mouseEvent(pathOf(page, description));
    page.dispatch("mousedown", event);
    const label = description.join(" < ");
    assert.deepEqual(await commandsSent(page), drags ? ["plugin:window|start_dragging"] : [], label);
    assert.equal(event.defaultPrevented, drags, label);
    assert.equal(event.immediatePropagationStopped, drags, label);
  }
});

test("only primary-button presses with a click count of 1 or 2 act; a double press maximizes", { skip: skipReason }, async () => {
  const cases = [
    [{ button: 0, detail: 1 }, ["plugin:window|start_dragging"]],
    [{ button: 0, detail: 2 }, ["plugin:window|internal_toggle_maximize"]],
    [{ button: 0, detail: 3 }, []],
    [{ button: 0, detail: 0 }, []],
    [{ button: 1, detail: 1 }, []],
    [{ button: 2, detail: 2 }, []],
  ];
  for (const [init, expected] of cases) {
    const page = pageFor();
    page.dispatch("mousedown", mouseEvent(pathOf(page, ["div[deep]"]), init));
    page.dispatch("mouseup", mouseEvent(pathOf(page, ["div[deep]"]), init));
    assert.deepEqual(await commandsSent(page), expected, JSON.stringify(init));
  }
});

test("the listeners sit on the document in the bubbling phase; only macOS listens to mouseup", { skip: skipReason }, () => {
  const linux = pageFor();
  assert.deepEqual(Object.keys(linux.host.listeners).sort(), ["mousedown"]);
  assert.equal(linux.host.listeners.mousedown[0].capture, false);
  const macos = pageFor("macos");
  assert.deepEqual(Object.keys(macos.host.listeners).sort(), ["mousedown", "mouseup"]);
});

test("on macOS a double press maximizes on release, only if the pointer stayed put", { skip: skipReason }, async () => {
  const still = pageFor("macos");
  const down = mouseEvent(pathOf(still, ["div[deep]"]), { detail: 2, clientX: 40, clientY: 5 });
  still.dispatch("mousedown", down);
  assert.equal(down.defaultPrevented, false);
  assert.deepEqual(await commandsSent(still), []);
  still.dispatch("mouseup", mouseEvent(pathOf(still, ["div[deep]"]), { detail: 2, clientX: 40, clientY: 5 }));
  assert.deepEqual(await commandsSent(still), ["plugin:window|internal_toggle_maximize"]);

  const moved = pageFor("macos");
  moved.dispatch("mousedown", mouseEvent(pathOf(moved, ["div[deep]"]), { detail: 2, clientX: 40, clientY: 5 }));
  moved.dispatch("mouseup", mouseEvent(pathOf(moved, ["div[deep]"]), { detail: 2, clientX: 41, clientY: 5 }));
  assert.deepEqual(await commandsSent(moved), []);

  const single = pageFor("macos");
  single.dispatch("mousedown", mouseEvent(pathOf(single, ["div[deep]"]), { detail: 1 }));
  assert.deepEqual(await commandsSent(single), ["plugin:window|start_dragging"]);
});
