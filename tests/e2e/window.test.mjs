// What a user sees at start: one window titled Pelmora, its size, placement and
// minimum, the hosted page inside it, and a clean exit when it is closed.
// Under Wayland the compositor places the window and the client knows no
// position on the desktop; the checks that read or drive the window from
// outside (xdotool, xwininfo) are X11's.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Session, onWayland, reportScript, skipReason, x11Only } from "./harness.mjs";

const byXdotool = x11Only("reads and drives the window with xdotool");

const page = `<!doctype html><title>hosted</title>${reportScript}
<script>
addEventListener('load', async () => {
  // The menu bar sits in the window above the content area: the content's top
  // lies that far below the window's.
  const invoke = window.__PELMORA_INTERNALS__.invoke;
  const inner = await invoke('plugin:window|inner_position');
  const outer = await invoke('plugin:window|outer_position');
  report('loaded', {
    href: location.href, isPelmora: window.isPelmora === true, inner, outer,
    width: innerWidth, height: innerHeight, dpr: devicePixelRatio, menuBar: inner.y - outer.y,
    size: await invoke('plugin:window|inner_size'), scale: await invoke('plugin:window|scale_factor') });
});
addEventListener('resize', () => report('resized', { width: innerWidth, height: innerHeight }));
</script>`;

test("the main window shows the hosted app at 1280 x 800, centred by the client under X11", { skip: skipReason() }, async (t) => {
  const session = await Session.start({ page });
  t.after(() => session.stop());

  const loaded = await session.report("loaded");
  assert.equal(new URL(loaded.href).pathname, "/");
  assert.equal(loaded.isPelmora, true);
  assert.deepEqual([loaded.width, loaded.height], [1280, 800]);
  assert.deepEqual(loaded.size, { width: 1280, height: 800 });
  if (onWayland) {
    // The place on the desktop is unknown: the window's corner is 0, 0 and the
    // content lies below GTK's own title bar and the menu bar.
    assert.deepEqual(loaded.outer, { x: 0, y: 0 });
    assert.ok(loaded.inner.x >= 0 && loaded.inner.y > 20, `content at ${JSON.stringify(loaded.inner)}`);
    await session.screenshot("main-window-wayland");
    return;
  }

  const ids = await session.windowId("Pelmora");
  assert.equal(ids.length, 1, "exactly one window");
  const geometry = await session.geometry(ids[0]);
  // No window manager runs under Xvfb: the work area is the whole 1920 x 1080 screen.
  // The window is placed by its content size; the menu bar adds to its height.
  assert.equal(geometry.x, Math.trunc((1920 - 1280) / 2));
  assert.equal(geometry.y, Math.trunc((1080 - 800) / 2));
  assert.ok(loaded.menuBar > 0 && loaded.menuBar < 60, `menu bar of ${loaded.menuBar} pixels`);
  assert.deepEqual([geometry.width, geometry.height], [1280, 800 + loaded.menuBar]);
  await session.screenshot("main-window");
});

test("the content area cannot be made smaller than 960 x 600", { skip: skipReason() ?? byXdotool }, async (t) => {
  const session = await Session.start({ page });
  t.after(() => session.stop());
  await session.report("loaded");
  const [id] = await session.windowId("Pelmora");

  await session.x("xdotool", "windowsize", id, "700", "400");
  const resized = await session.report("resized", { timeout: 5000 }).catch(() => undefined);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const last = session.reports("resized").at(-1) ?? resized;
  if (last) {
    assert.ok(last.width >= 960 && last.height >= 600, `content shrank to ${last.width} x ${last.height}`);
  }
  const geometry = await session.geometry(id);
  assert.ok(geometry.width >= 960 && geometry.height >= 600, `window is ${geometry.width} x ${geometry.height}`);

  await session.x("xdotool", "windowsize", id, "1500", "1000");
  let grown;
  for (let i = 0; i < 50; i++) {
    grown = await session.geometry(id);
    if (grown.width === 1500) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.deepEqual([grown.width, grown.height], [1500, 1000], "no upper bound");
});

test("closing the window ends the process with status 0", { skip: skipReason() ?? byXdotool }, async (t) => {
  const session = await Session.start({ page });
  t.after(() => session.stop());
  await session.report("loaded");
  const [id] = await session.windowId("Pelmora");
  await session.close(id);
  assert.deepEqual(await session.exitStatus(), { code: 0, signal: null });
});

test("an unreachable hosted address still shows the window", { skip: skipReason() ?? byXdotool }, async (t) => {
  const session = await Session.start({ serve: false });
  t.after(() => session.stop());
  const [id] = await session.windowId("Pelmora");
  const geometry = await session.geometry(id);
  assert.equal(geometry.width, 1280);
  await session.close(id);
  assert.equal((await session.exitStatus()).code, 0);
});

// Under X11 the scale is GDK's setting, under Wayland the output's.
test("a 2880 x 1750 screen at scale 2: physical sizes, and centring under X11", { skip: skipReason() }, async (t) => {
  const session = await Session.start({ page, screen: "2880x1750x24", env: onWayland ? {} : { GDK_SCALE: "2" },
    scale: 2 });
  t.after(() => session.stop());
  const loaded = await session.report("loaded");
  assert.equal(loaded.dpr, 2);
  assert.equal(loaded.scale, 2);
  assert.deepEqual([loaded.width, loaded.height], [1280, 800]);
  assert.deepEqual(loaded.size, { width: 2560, height: 1600 });
  if (onWayland) {
    // Offsets within the window are physical pixels too: even numbers at scale 2.
    assert.deepEqual(loaded.outer, { x: 0, y: 0 });
    assert.ok(loaded.inner.y > 40 && loaded.inner.y % 2 === 0, `content at ${JSON.stringify(loaded.inner)}`);
    return;
  }
  const [id] = await session.windowId("Pelmora");
  const geometry = await session.geometry(id);
  // Work area 1440 x 875 logical: (2880 - 2560) / 2 = 160 and (1750 - 1600) / 2 = 75 physical.
  assert.equal(geometry.x, 160);
  assert.ok(Math.abs(geometry.y - 75) <= 1, `y is ${geometry.y}`);
  // The content is 2560 x 1600 physical pixels; the menu bar adds to the window's height.
  assert.ok(loaded.menuBar > 0, `menu bar of ${loaded.menuBar} pixels`);
  assert.deepEqual([geometry.width, geometry.height], [2560, 1600 + loaded.menuBar]);
});
