// The menu bar in the real client: the standard application menu above the
// page, its editing items acting on a text field of the page, Close Window and
// Quit from the keyboard, the About dialog, and menus that a page builds and
// hears back from. Keys and clicks go in through xdotool, so those checks are
// X11's; the menu bar itself is checked under Wayland too.
import { test } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, onWayland, reportScript, skipReason, x11Only } from "./harness.mjs";

const byXdotool = x11Only("types keys and clicks with xdotool");

// `steps` runs once the page has loaded, with `invoke`, `listen` and
// `channel` at hand; a failure is reported as "failed".
function pageWith(steps, body = "") {
  return `<!doctype html><title>menus</title>${reportScript}
${body}
<script>
const bridge = window.__PELMORA_INTERNALS__;
const invoke = bridge.invoke;
const channel = (handler) => "__CHANNEL__:" + bridge.transformCallback(handler);
function listen(event, target, handler) {
  return invoke("plugin:event|listen", { event, target, handler: bridge.transformCallback(handler) });
}
addEventListener("load", async () => {
  try {
    ${steps}
  } catch (error) {
    report("failed", String(error));
  }
});
</script>`;
}

async function start(t, steps, body) {
  const session = await Session.start({ page: pageWith(steps, body) });
  t.after(() => session.stop());
  return session;
}

// Keys go to the focused window; without a window manager the client's
// window is focused by hand.
async function keys(session, ...names) {
  const [id] = await session.windowId("Pelmora");
  await session.x("xdotool", "windowfocus", "--sync", id);
  for (const name of names) {
    await session.x("xdotool", "key", "--clearmodifiers", name);
    await sleep(150);
  }
}

// Opens the menu bar from the keyboard (F10 opens the first menu, with no item
// selected), then walks it: `right` menus to the right, then `down` items from
// the top or `up` items from the bottom.
async function chooseFromMenuBar(session, { right = 0, down = 0, up = 0 }) {
  await keys(session, "F10", ...Array(right).fill("Right"), ...Array(down).fill("Down"), ...Array(up).fill("Up"),
    "Return");
}

test("the standard menu bar sits above a 1280 x 800 page", { skip: skipReason() }, async (t) => {
  const session = await start(t, `
    report("loaded", {
      width: innerWidth, height: innerHeight,
      inner: await invoke("plugin:window|inner_size"),
      innerPosition: await invoke("plugin:window|inner_position"),
      outerPosition: await invoke("plugin:window|outer_position"),
    });`);
  const loaded = await session.report("loaded");
  assert.deepEqual(session.reports("failed"), []);
  assert.deepEqual([loaded.width, loaded.height], [1280, 800]);
  assert.deepEqual(loaded.inner, { width: 1280, height: 800 });
  const bar = loaded.innerPosition.y - loaded.outerPosition.y;
  if (onWayland) {
    // GTK's own title bar and the menu bar lie above the content.
    assert.ok(bar > 40 && bar < 120, `title bar and menu bar of ${bar} pixels`);
    await session.screenshot("menu-bar-wayland");
    return;
  }
  assert.ok(bar > 10 && bar < 60, `menu bar of ${bar} pixels`);

  const [id] = await session.windowId("Pelmora");
  const geometry = await session.geometry(id);
  assert.deepEqual([geometry.width, geometry.height], [1280, 800 + bar]);
  await session.screenshot("menu-bar");

  await keys(session, "F10");
  await sleep(300);
  await session.screenshot("menu-bar-application-menu-open");
  await keys(session, "Right", "Right");
  await sleep(300);
  await session.screenshot("menu-bar-edit-menu-open");
  await keys(session, "Escape", "Escape");
});

const fields = `<input id="a" autofocus><input id="b">`;
const watchFields = `
  const a = document.getElementById("a");
  const b = document.getElementById("b");
  b.addEventListener("input", () => report("b", b.value));
  a.focus();
  report("ready", document.activeElement.id);`;

test("Select All, Copy and Paste from the Edit menu act on the page's text fields", { skip: skipReason() ?? byXdotool },
  async (t) => {
    const session = await start(t, watchFields, fields);
    assert.equal(await session.report("ready"), "a");
    await keys(session);
    await session.x("xdotool", "type", "--delay", "20", "through the menu");

    // Edit: Undo, Redo, -, Cut, Copy, Paste, Select All.
    await chooseFromMenuBar(session, { right: 2, up: 1 }); // Select All
    await chooseFromMenuBar(session, { right: 2, up: 3 }); // Copy
    await keys(session, "Tab");
    await chooseFromMenuBar(session, { right: 2, up: 2 }); // Paste
    assert.equal(await session.report("b"), "through the menu");
    assert.deepEqual(session.reports("failed"), []);
  });

test("Ctrl+A, Ctrl+C and Ctrl+V reach the page first and copy between fields", { skip: skipReason() ?? byXdotool },
  async (t) => {
    const session = await start(t, `
      document.addEventListener("keydown", (event) => {
        if (event.ctrlKey && event.key !== "Control") report("keydown", event.key);
      });
      ${watchFields}`, fields);
    assert.equal(await session.report("ready"), "a");
    await keys(session);
    await session.x("xdotool", "type", "--delay", "20", "by the keys");
    await keys(session, "ctrl+a", "ctrl+c", "Tab", "ctrl+v");
    assert.equal(await session.report("b"), "by the keys");
    // The page saw each shortcut as a key press of its own.
    assert.deepEqual(session.reports("keydown"), ["a", "c", "v"]);
  });

test("Ctrl+W closes the window when no page listens, ending with status 0", { skip: skipReason() ?? byXdotool },
  async (t) => {
    const session = await start(t, `report("loaded", true);`);
    await session.report("loaded");
    await keys(session, "ctrl+w");
    assert.deepEqual(await session.exitStatus(), { code: 0, signal: null });
  });

test("Ctrl+W with a close-request listener keeps the window; Ctrl+Q still quits with 0", { skip: skipReason() ?? byXdotool },
  async (t) => {
    const session = await start(t, `
      await listen("pelmora://close-requested", { kind: "Window", label: "main" },
        (message) => report("close-requested", message.event));
      report("listening", true);`);
    await session.report("listening");
    await keys(session, "ctrl+w");
    assert.equal(await session.report("close-requested"), "pelmora://close-requested");
    await sleep(500);
    assert.equal(session.client.exitCode, null, "the client is still running");
    assert.equal((await session.windowId("Pelmora")).length, 1);

    await keys(session, "ctrl+q");
    assert.deepEqual(await session.exitStatus(), { code: 0, signal: null });
    // Quit asks no one: the page heard one close request only.
    assert.equal(session.reports("close-requested").length, 1);
  });

// Services, Hide Others and Show All have nothing to do on Linux and are not
// drawn (the menu model keeps them): About, -, Hide, -, Quit.
test("the application menu reads About, Hide, Quit: its third item quits with status 0",
  { skip: skipReason() ?? byXdotool }, async (t) => {
    const session = await start(t, `report("loaded", true);`);
    await session.report("loaded");
    await chooseFromMenuBar(session, { down: 3 });
    assert.deepEqual(await session.exitStatus(), { code: 0, signal: null });
  });

test("About opens the toolkit's About dialog with name and version", { skip: skipReason() ?? byXdotool }, async (t) => {
  const session = await start(t, `report("loaded", true);`);
  await session.report("loaded");
  await chooseFromMenuBar(session, { down: 1 }); // About is the first item
  const [dialog] = await session.windowId("About Pelmora");
  assert.ok(dialog);
  await sleep(300);
  await session.screenshot("about-dialog");
  assert.deepEqual(session.reports("failed"), []);
});

test("a page's About item shows its record's comments and credits", { skip: skipReason() ?? byXdotool },
  async (t) => {
    const session = await start(t, `
      const [rid] = await invoke("plugin:menu|new", { kind: "Menu", handler: channel(() => {}), options: { items: [
        { text: "&Page", items: [{ item: { About: { name: "Tool", version: "2.0",
          comments: "A tool for the team", credits: "Ada Lovelace\\nGrace Hopper" } } }] },
      ] } });
      await invoke("plugin:menu|set_as_window_menu", { rid });
      report("installed", true);`);
    await Promise.race([session.report("installed"),
      session.report("failed").then((error) => assert.fail(error))]);
    await sleep(300);
    await chooseFromMenuBar(session, { down: 1 });
    const [dialog] = await session.windowId("About Tool");
    assert.ok(dialog);
    await sleep(300);
    await session.screenshot("about-dialog-comments-credits");
    assert.deepEqual(session.reports("failed"), []);
  });

test("a page's window menu reports its item's id through the handler", { skip: skipReason() ?? byXdotool }, async (t) => {
  const session = await start(t, `
    const handler = channel((message) => report("picked", message));
    const [rid, id] = await invoke("plugin:menu|new", { kind: "Menu", handler, options: { items: [
      { text: "&Page", items: [
        { id: "ping", text: "Ping", accelerator: "CmdOrCtrl+Shift+P", handler },
        { id: "check", text: "Check", checked: false, handler },
      ] },
    ] } });
    const replaced = await invoke("plugin:menu|set_as_window_menu", { rid });
    report("installed", { id, replaced });`);
  const installed = await session.report("installed");
  assert.deepEqual(session.reports("failed"), []);
  assert.equal(installed.replaced, null, "the window had no menu of its own");
  await sleep(300);
  await session.screenshot("menu-bar-page-menu");

  // By its shortcut, then from the menu bar.
  await keys(session, "ctrl+shift+p");
  assert.deepEqual(await session.report("picked"), { message: "ping", index: 0 });
  await chooseFromMenuBar(session, { up: 1 }); // Check, the last item
  // Each item has a channel of its own, counting from 0.
  assert.deepEqual(await session.report("picked", { count: 2 }), { message: "check", index: 0 });
});

// The toolkit reports a check item's state set by the program as it reports a
// click; the client must not take its own changes for the user's.
test("check items keep the state a page sets, in the menu bar and in a context menu", { skip: skipReason() ?? byXdotool },
  async (t) => {
    const session = await start(t, `
      const handler = channel((message) => report("picked", message));
      const [rid] = await invoke("plugin:menu|new", { kind: "Menu", handler, options: { items: [
        { text: "&Page", items: [{ id: "wrap", text: "Wrap", checked: true, handler }] },
      ] } });
      await invoke("plugin:menu|set_as_app_menu", { rid });
      const [sub] = await invoke("plugin:menu|items", { rid, kind: "Menu" });
      const [item] = await invoke("plugin:menu|items", { rid: sub[0], kind: "Submenu" });
      const check = { rid: item[0], kind: "Check" };
      for (const checked of [false, true, false, true]) {
        await invoke("plugin:menu|set_checked", { ...check, checked });
        await new Promise((done) => setTimeout(done, 50));
      }
      await invoke("plugin:menu|popup", { rid, kind: "Menu", at: { Logical: { x: 100, y: 100 } } });
      await new Promise((done) => setTimeout(done, 300));
      report("settled", { checked: await invoke("plugin:menu|is_checked", check) });
      window.isChecked = () => invoke("plugin:menu|is_checked", check);`);
    assert.deepEqual(await session.report("settled"), { checked: true });
    assert.deepEqual(session.reports("picked"), [], "no click was reported");
    assert.deepEqual(session.reports("failed"), []);
    await keys(session, "Escape"); // closes the context menu
    await sleep(300);

    // The user's click still flips it once and is reported once.
    await chooseFromMenuBar(session, { down: 1 });
    assert.deepEqual(await session.report("picked"), { message: "wrap", index: 0 });
    await sleep(500);
    assert.equal(session.reports("picked").length, 1);
    assert.equal(session.client.exitCode ?? session.client.signalCode, null, "the client is still running");
  });

test("context menus pop up where the page asks, or at the pointer, and report the click", { skip: skipReason() ?? byXdotool },
  async (t) => {
    const session = await start(t, `
      const atPointer = { rid: 0, kind: "Menu" };
      const handler = channel((message) => {
        report("picked", message);
        // The second menu opens where the pointer is, which is where the first was clicked.
        if (message.message === "first") invoke("plugin:menu|popup", atPointer);
      });
      const [rid] = await invoke("plugin:menu|new", { kind: "Menu", handler, options: { items: [
        { id: "first", text: "First choice", handler },
        { id: "second", text: "Second choice", handler },
      ] } });
      [atPointer.rid] = await invoke("plugin:menu|new", { kind: "Menu", handler, options: { items: [
        { id: "pointer", text: "At the pointer", handler },
      ] } });
      report("place", { inner: await invoke("plugin:window|inner_position") });
      await invoke("plugin:menu|popup", { rid, kind: "Menu", at: { Logical: { x: 200, y: 150 } } });
      report("shown", true);`);
    const { inner } = await session.report("place");
    await session.report("shown");
    await sleep(500);
    await session.screenshot("context-menu");
    // The first item's row starts at the requested point; aim into it.
    const click = { x: inner.x + 200 + 30, y: inner.y + 150 + 12 };
    await session.x("xdotool", "mousemove", String(click.x), String(click.y));
    await sleep(200);
    await session.x("xdotool", "click", "1");
    assert.deepEqual(await session.report("picked"), { message: "first", index: 0 });

    await sleep(500);
    await session.screenshot("context-menu-at-pointer");
    await session.x("xdotool", "mousemove", String(click.x + 30), String(click.y + 12));
    await sleep(200);
    await session.x("xdotool", "click", "1");
    assert.deepEqual(await session.report("picked", { count: 2 }), { message: "pointer", index: 0 });
    assert.deepEqual(session.reports("failed"), []);
  });
