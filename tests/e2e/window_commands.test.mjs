// Window and web view commands called by a real page: geometry in physical
// pixels, the screen as the window's monitor, maximizing by command and the
// resize events it raises, and the list of web views; under X11 and under
// Wayland, where positions on the desktop are unknown (see docs/display-servers.md).
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, onWayland, scenarioPage, skipReason } from "./harness.mjs";

// Scenario pages with `window_` (a window command) and `pause` at hand.
function pageWith(steps) {
  return scenarioPage(steps, {
    title: "window commands",
    prelude: `const window_ = (name, args = {}) => invoke("plugin:window|" + name, args);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));`,
  });
}

test("a page reads its window's geometry, monitor and web views", { skip: skipReason() }, async (t) => {
  const session = await Session.start({
    page: pageWith(`
      report("geometry", {
        innerSize: await window_("inner_size"),
        outerPosition: await window_("outer_position"),
        innerPosition: await window_("inner_position"),
        cursor: await window_("cursor_position").catch((error) => ({ error })),
        scaleFactor: await window_("scale_factor"),
        monitor: await window_("current_monitor"),
        title: await window_("title", { label: "" }),
        missing: await window_("title", { label: "Main" }).catch((error) => ({ error })),
        webviews: await invoke("plugin:webview|get_all_webviews"),
      });`),
  });
  t.after(() => session.stop());

  const seen = await session.report("geometry");
  assert.deepEqual(session.reports("failed"), []);
  assert.deepEqual(seen.innerSize, { width: 1280, height: 800 });
  assert.equal(seen.scaleFactor, 1);
  if (onWayland) {
    // No place on the desktop and no pointer position to know.
    assert.deepEqual(seen.outerPosition, { x: 0, y: 0 });
    assert.ok(seen.innerPosition.y > 0, `content at ${JSON.stringify(seen.innerPosition)}`);
    assert.deepEqual(seen.cursor, { error: "runtime error: failed to get cursor position" });
  } else {
    // No window manager: the window is where the client centred it, frame and all.
    assert.deepEqual(seen.outerPosition, { x: (1920 - 1280) / 2, y: (1080 - 800) / 2 });
    const [id] = await session.windowId("Pelmora");
    const geometry = await session.geometry(id);
    assert.deepEqual(seen.outerPosition, { x: geometry.x, y: geometry.y });
    assert.deepEqual(Object.keys(seen.cursor), ["x", "y"]);
  }

  assert.deepEqual(Object.keys(seen.monitor), ["name", "size", "position", "workArea", "scaleFactor"]);
  assert.deepEqual(seen.monitor.size, { width: 1920, height: 1080 });
  assert.deepEqual(seen.monitor.position, { x: 0, y: 0 });
  assert.deepEqual(seen.monitor.workArea, { position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 } });
  assert.equal(seen.monitor.scaleFactor, 1);

  assert.equal(seen.title, "Pelmora");
  assert.deepEqual(seen.missing, { error: "window not found" });
  assert.deepEqual(seen.webviews, [{ window_label: "main", label: "main" }]);
});

function haveOpenbox() {
  try {
    execFileSync("which", ["openbox"], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

// Maximizing is the window manager's work on X11: the test runs one. Under
// Wayland the compositor does it.
test("internal_toggle_maximize grows the window", {
  skip: skipReason() ?? (onWayland || haveOpenbox() ? undefined : "no window manager (openbox) to maximize windows"),
}, async (t) => {
  const session = await Session.start({
    page: pageWith(`
      // Wait until the window manager frames the window.
      for (;;) {
        const outer = await window_("outer_position");
        const inner = await window_("inner_position");
        if (inner.y > outer.y) break;
        await pause(100);
      }
      const before = await window_("inner_size");
      report("before", { size: before, maximized: await window_("is_maximized") });
      const bridge = window.__PELMORA_INTERNALS__;
      await invoke("plugin:event|listen", {
        event: "pelmora://resize",
        target: { kind: "Window", label: "main" },
        handler: bridge.transformCallback((message) => report("resize", message)),
      });
      await window_("internal_toggle_maximize");
      // Grown, and settled: a compositor may pass through a size on the way.
      let last;
      for (let i = 0; i < 100; i++) {
        const size = await window_("inner_size");
        const grown = size.width > before.width && size.height > before.height;
        if (grown && last && size.width === last.width && size.height === last.height) {
          report("after", { size, maximized: await window_("is_maximized") });
          break;
        }
        last = size;
        await pause(150);
      }
      await window_("internal_toggle_maximize");
      for (let i = 0; i < 100; i++) {
        const size = await window_("inner_size");
        if (size.width === before.width && size.height === before.height) {
          report("restored", { size, maximized: await window_("is_maximized") });
          break;
        }
        await pause(100);
      }`),
  });
  const manager = onWayland ? undefined : spawn("openbox", ["--sm-disable"], {
    env: { ...process.env, DISPLAY: session.display },
    stdio: "ignore",
  });
  t.after(async () => {
    await session.stop();
    manager?.kill();
  });

  const before = await session.report("before");
  assert.deepEqual(before, { size: { width: 1280, height: 800 }, maximized: false });
  const after = await session.report("after");
  assert.equal(after.maximized, true);
  assert.ok(after.size.width > 1280 && after.size.height > 800, `maximized to ${JSON.stringify(after.size)}`);
  // The resize events carry the content size in physical pixels; one of them is the maximized size.
  const resizes = session.reports("resize");
  assert.ok(resizes.every((message) => message.event === "pelmora://resize"));
  assert.ok(resizes.some((message) => message.payload.width === after.size.width
    && message.payload.height === after.size.height), `resize events: ${JSON.stringify(resizes)}`);
  await session.screenshot("maximized-by-command");
  assert.deepEqual(await session.report("restored"), { size: { width: 1280, height: 800 }, maximized: false });
  assert.deepEqual(session.reports("failed"), []);
});
