// Window requests that the hosted pages may not send (the permission policy
// admits queries only), made through the GTK backend by a probe program
// (tools/window_probe.cpp) on each display server: under Wayland the ones
// that only a window manager could honour answer and change nothing, without
// a word on standard error; under X11 they take effect, and the window
// functions (maximizable, minimizable, closable) reach the window manager.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { onWayland, x11Only } from "./harness.mjs";
import { probeSkip, startProbe } from "./probe_session.mjs";

// Lets the display server and the toolkit settle between requests.
async function settle(ask) {
  await sleep(300);
  return ask("outer_position");
}

// Request, then what it changes under X11 (no window manager runs: requests
// become window properties, and moves take effect at once) and under Wayland
// (nothing).
const ignoredUnderWayland = [
  { request: "set_position [300, 200]", query: "outer_position", x11: { x: 300, y: 200 }, wayland: { x: 0, y: 0 } },
  { request: "set_always_on_top true", query: "is_always_on_top", x11: true, wayland: false },
  { request: "set_always_on_bottom true" },
  { request: "set_skip_taskbar true" },
  { request: "set_visible_on_all_workspaces true" },
  { request: "set_focusable false" },
  { request: "set_focus" },
  { request: "request_user_attention" },
  { request: "set_cursor_grab true" },
  { request: "set_cursor_grab false" },
  { request: "set_cursor_position [10, 20]", query: "cursor_position",
    x11: "inside", wayland: null },
];

test("requests only a window manager could honour answer on both display servers; Wayland changes nothing",
  { skip: probeSkip }, async (t) => {
    const { session, ask } = await startProbe(t);
    // What the toolkit says while the window opens is not the requests' (a
    // headless weston has no seat, which GTK remarks on at the first map).
    await settle(ask);
    const quietBefore = session.stderr;
    if (onWayland) {
      // The compositor placed the window; its place is unknown.
      assert.deepEqual(await ask("outer_position"), { x: 0, y: 0 });
      assert.equal(await ask("cursor_position"), null);
    }
    for (const { request, query, x11, wayland } of ignoredUnderWayland) {
      assert.equal(await ask(request), null, request);
      await settle(ask);
      if (!query) continue;
      const seen = await ask(query);
      const expected = onWayland ? wayland : x11;
      if (expected === "inside") {
        // The pointer went to the content area's 10, 20.
        const inner = await ask("inner_position");
        assert.deepEqual(seen, { x: inner.x + 10, y: inner.y + 20 }, request);
      } else {
        assert.deepEqual(seen, expected, `${request}, then ${query}`);
      }
    }
    assert.equal(await ask("is_visible"), true);
    assert.deepEqual(await ask("inner_size"), { width: 640, height: 400 });
    assert.equal(session.stderr.slice(quietBefore.length), "", "no request printed anything on standard error");
  });

function haveOpenbox() {
  try {
    execFileSync("which", ["openbox"], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

// The Motif hints' function bits (what GDK sets, what the window manager
// reads) and the actions the window manager then offers.
const motif = { resize: 0x2, minimize: 0x8, maximize: 0x10, close: 0x20 };

async function windowFunctions(session, id) {
  const hints = await session.x("xprop", "-id", id, "_MOTIF_WM_HINTS");
  const allowed = await session.x("xprop", "-id", id, "_NET_WM_ALLOWED_ACTIONS");
  const words = hints.split("=")[1]?.split(",").map((word) => Number(word.trim())) ?? [];
  return {
    // Flags (functions given), then functions; no hint leaves every function on.
    functions: words.length > 1 && words[0] & 1 ? words[1] : 0x3e,
    actions: (allowed.split("=")[1] ?? "").split(",").map((word) => word.trim()).filter(Boolean),
  };
}

// Request, the Motif function it clears, and the window manager's actions that
// go with it under openbox. Openbox by its own rule lets no hint take away its
// minimize, maximize and close buttons (window managers such as mutter, kwin
// and xfwm4 follow the hints there), so those three are checked in the hints
// that it reads; a window that may not be resized loses openbox's resize and
// maximize actions.
const functionCases = [
  { flag: "maximizable", bit: motif.maximize, actions: [] },
  { flag: "minimizable", bit: motif.minimize, actions: [] },
  { flag: "closable", bit: motif.close, actions: [] },
  { flag: "resizable", bit: motif.resize,
    actions: ["_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"] },
];

test("set_maximizable, set_minimizable, set_closable and set_resizable set the window functions the window manager reads", {
  skip: probeSkip ?? x11Only("window functions are Motif hints for an X window manager; under Wayland GTK draws the title bar")
    ?? (haveOpenbox() ? undefined : "no window manager (openbox)"),
}, async (t) => {
  const { session, ask } = await startProbe(t);
  const manager = spawn("openbox", ["--sm-disable"], { env: session.clientEnv(), stdio: "ignore" });
  t.after(() => manager.kill());
  const [id] = await session.windowId("Window probe");
  let before;
  for (let i = 0; i < 100; i++) {
    before = await windowFunctions(session, id);
    if (before.actions.includes("_NET_WM_ACTION_RESIZE")) break;
    await sleep(100);
  }
  for (const { bit, actions } of functionCases) {
    assert.equal(before.functions & bit, bit);
    for (const action of actions) assert.ok(before.actions.includes(action), `${action} offered at first`);
  }

  for (const { flag, bit, actions } of functionCases) {
    assert.equal(await ask(`set_${flag} false`), null);
    assert.equal(await ask(`is_${flag}`), false);
    let now;
    for (let i = 0; i < 50; i++) {
      now = await windowFunctions(session, id);
      if (!(now.functions & bit) && actions.every((action) => !now.actions.includes(action))) break;
      await sleep(100);
    }
    assert.equal(now.functions & bit, 0, `${flag} off: the hint's function is cleared`);
    for (const action of actions) assert.ok(!now.actions.includes(action), `${flag} off: no ${action}`);

    assert.equal(await ask(`set_${flag} true`), null);
    assert.equal(await ask(`is_${flag}`), true);
    for (let i = 0; i < 50; i++) {
      now = await windowFunctions(session, id);
      if (now.functions & bit && actions.every((action) => now.actions.includes(action))) break;
      await sleep(100);
    }
    assert.equal(now.functions & bit, bit, `${flag} on again`);
    for (const action of actions) assert.ok(now.actions.includes(action), `${flag} on again: ${action}`);
  }
  assert.equal(session.stderr, "", "nothing on standard error");
});

// Under Wayland nothing reads the Motif hints: GTK draws the title bar, with
// the desktop's buttons (the desktop setting's default shows close alone; this
// desktop asks for all three, through a settings file), less those the window
// does not offer.
test("under Wayland, set_maximizable and set_minimizable take their buttons out of GTK's title bar", {
  skip: probeSkip ?? (onWayland ? undefined : "Wayland only: under X11 the window manager draws the title bar"),
}, async (t) => {
  const config = mkdtempSync(join(tmpdir(), "pelmora-gtk-config-"));
  t.after(() => rmSync(config, { recursive: true, force: true }));
  mkdirSync(join(config, "glib-2.0", "settings"), { recursive: true });
  writeFileSync(join(config, "glib-2.0", "settings", "keyfile"),
    "[org/gnome/desktop/wm/preferences]\nbutton-layout='appmenu:minimize,maximize,close'\n");
  const { ask } = await startProbe(t, { env: { XDG_CONFIG_HOME: config, GSETTINGS_BACKEND: "keyfile" } });
  const buttons = async () => (await ask("title_bar_layout")).split(/[:,]/).filter(Boolean);
  const all = await buttons();
  assert.ok(all.includes("minimize") && all.includes("maximize") && all.includes("close"), all.join());
  const cases = [
    { requests: ["set_maximizable false"], gone: ["maximize"] },
    { requests: ["set_minimizable false"], gone: ["maximize", "minimize"] },
    { requests: ["set_maximizable true"], gone: ["minimize"] },
    { requests: ["set_minimizable true"], gone: [] },
  ];
  for (const { requests, gone } of cases) {
    for (const request of requests) assert.equal(await ask(request), null);
    assert.deepEqual(await buttons(), all.filter((name) => !gone.includes(name)), requests.join());
  }
  assert.equal(await ask("is_maximizable"), true);
  assert.equal(await ask("is_minimizable"), true);
});
