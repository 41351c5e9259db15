// What the GTK backend does with the requests only the host makes, driven
// through the window probe (tools/window_probe.cpp): a theme set on the
// window and taken back, resizes and moves reported once each, a second
// window taking the focus and ending, web views placed side by side, zoomed,
// moved into another window and closed, and one that leaves file drags to its page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { hostedUrl, onWayland, reportScript, x11Only } from "./harness.mjs";
import { probeSkip, startProbe } from "./probe_session.mjs";

// A page that reports its viewport (under its query's name) when it has
// loaded and whenever the host evaluates reportViewport(), and its colour
// scheme when the host evaluates reportScheme().
const page = `<!doctype html><body style="margin:0">${reportScript}<script>
const name = location.search.slice(1);
window.reportViewport = () => report("viewport-" + name, [innerWidth, innerHeight]);
window.reportScheme = () => report("dark-" + name, matchMedia("(prefers-color-scheme: dark)").matches);
addEventListener("load", reportViewport);
</script></body>`;

const at = (name) => new URL(`/?${name}`, hostedUrl).href;

// The events of `window` (all of them when absent) since the last ask.
async function eventsOf(ask, window) {
  const events = await ask("events");
  return events.filter((event) => !window || event.window === window);
}

test("a theme set on a window is reported and reaches its page; without one it follows the system again",
  { skip: probeSkip }, async (t) => {
    const { session, ask } = await startProbe(t, { page });
    assert.equal(await ask(`create_webview ${JSON.stringify({ label: "page", url: at("page") })}`), null);
    await session.report("viewport-page");
    assert.equal(await ask("theme"), "light", "the system theme is light");
    await eventsOf(ask);

    assert.equal(await ask('set_theme "dark"'), null);
    assert.equal(await ask("theme"), "dark");
    assert.deepEqual((await eventsOf(ask, "probe")).filter((event) => event.event === "theme-changed"),
      [{ window: "probe", event: "theme-changed", value: "dark" }]);
    await sleep(500);
    assert.equal(await ask('evaluate ["page", "reportScheme()"]'), null);
    assert.equal(await session.report("dark-page"), true, "the page sees the dark scheme");

    assert.equal(await ask("set_theme null"), null);
    assert.equal(await ask("theme"), "light");
    assert.deepEqual((await eventsOf(ask, "probe")).filter((event) => event.event === "theme-changed"),
      [{ window: "probe", event: "theme-changed", value: "light" }]);
  });

test("a resize and a move by request are each reported once", { skip: probeSkip }, async (t) => {
  const { ask } = await startProbe(t);
  await sleep(300);
  await eventsOf(ask);

  assert.equal(await ask("set_inner_size [800, 500]"), null);
  await sleep(600);
  assert.deepEqual(await ask("inner_size"), { width: 800, height: 500 });
  const resized = (await eventsOf(ask, "probe")).filter((event) => event.event === "resized");
  assert.deepEqual(resized, [{ window: "probe", event: "resized", value: { width: 800, height: 500 } }]);

  // Under Wayland the window's place is the compositor's and never known.
  if (onWayland) return;
  assert.equal(await ask("set_position [200, 120]"), null);
  await sleep(600);
  assert.deepEqual(await ask("outer_position"), { x: 200, y: 120 });
  const moved = (await eventsOf(ask, "probe")).filter((event) => event.event === "moved");
  assert.deepEqual(moved, [{ window: "probe", event: "moved", value: { x: 200, y: 120 } }]);
});

test("a second window takes the focus; destroyed, it is reported and leaves the list, and set_focus brings the focus back",
  { skip: probeSkip ?? x11Only("the headless compositor has no seat, so no window ever has the keyboard focus") },
  async (t) => {
    const { ask } = await startProbe(t);
    await sleep(300);
    assert.equal(await ask("is_focused"), true);
    await eventsOf(ask);

    const other = { label: "other", title: "Other", bounds: [900, 500, 300, 200] };
    assert.equal(await ask(`open_window ${JSON.stringify(other)}`), null);
    assert.deepEqual(await ask("windows"), ["probe", "other"]);
    await sleep(600);
    assert.equal(await ask("is_focused"), false);
    assert.ok((await eventsOf(ask, "probe")).some((event) => event.event === "blurred"), "the first window lost the focus");
    assert.equal(await ask('select "other"'), null);
    assert.equal(await ask("is_focused"), true);

    assert.equal(await ask("destroy"), null);
    assert.deepEqual(await ask("windows"), ["probe"]);
    assert.deepEqual((await eventsOf(ask, "other")).map((event) => event.event).at(-1), "destroyed");

    assert.equal(await ask("set_focus"), null);
    await sleep(300);
    assert.equal(await ask("is_focused"), true);
    assert.ok((await eventsOf(ask, "probe")).some((event) => event.event === "focused"), "the focus came back");
  });

test("web views: one follows the window, one keeps its place; zoomed, moved into another window, closed",
  { skip: probeSkip }, async (t) => {
    const { session, ask } = await startProbe(t, { page });
    const create = (options) => ask(`create_webview ${JSON.stringify(options)}`);
    const viewport = (name, count) => session.report(`viewport-${name}`, { count });

    // The probe's window has a content area of 640 x 400.
    assert.equal(await create({ label: "filling", url: at("filling") }), null);
    assert.equal(await create({ label: "placed", url: at("placed"), bounds: [100, 50, 300, 200] }), null);
    assert.deepEqual(await viewport("filling", 1), [640, 400]);
    assert.deepEqual(await viewport("placed", 1), [300, 200]);
    assert.deepEqual(await ask('webview_bounds "filling"'),
      { position: { x: 0, y: 0 }, size: { width: 640, height: 400 } });
    assert.deepEqual(await ask('webview_bounds "placed"'),
      { position: { x: 100, y: 50 }, size: { width: 300, height: 200 } });

    assert.equal(await ask("set_inner_size [1000, 700]"), null);
    assert.equal(await ask('set_zoom ["filling", 2]'), null);
    await sleep(700);
    await ask('evaluate ["filling", "reportViewport()"]');
    await ask('evaluate ["placed", "reportViewport()"]');
    assert.deepEqual(await viewport("filling", 2), [500, 350], "it follows the window, at zoom 2");
    assert.deepEqual(await viewport("placed", 2), [300, 200], "it keeps its size");

    const second = { label: "second", title: "Second", bounds: [1100, 100, 640, 480] };
    assert.equal(await ask(`open_window ${JSON.stringify(second)}`), null);
    assert.equal(await ask('set_auto_resize ["placed", true]'), null);
    assert.equal(await ask('reparent ["placed", "second"]'), null);
    assert.deepEqual(await ask("webviews"), ["filling"]);
    assert.equal(await ask('select "second"'), null);
    assert.deepEqual(await ask("webviews"), ["placed"]);
    await sleep(700);
    await ask('evaluate ["placed", "reportViewport()"]');
    assert.deepEqual(await viewport("placed", 3), [640, 480], "it fills its new window and keeps its page");
    assert.equal(session.reports("viewport-placed").length, 3, "the page was not loaded again");

    assert.equal(await ask('close_webview "placed"'), null);
    assert.deepEqual(await ask("webviews"), []);
    await sleep(300);
    assert.equal(await ask("is_visible"), true, "its window stays");
  });

const dragSourceBin = process.env.PELMORA_DRAG_SOURCE;

// A page that takes drops itself and reports each drag event it gets.
const droppingPage = `<!doctype html><body style="margin:0">${reportScript}
<div style="width:100vw;height:100vh"></div><script>
for (const type of ["dragenter", "dragover", "drop"])
  document.addEventListener(type, (event) => { event.preventDefault(); report("page-" + type, null); });
addEventListener("load", () => report("loaded", null));
</script></body>`;

test("a web view that leaves file drags to its page reports none of them",
  {
    skip: probeSkip ?? x11Only("drags with xdotool from an X11 drag source")
      ?? (dragSourceBin ? undefined : "PELMORA_DRAG_SOURCE is not set"),
  }, async (t) => {
    const dir = mkdtempSync(join(tmpdir(), "pelmora-drop-"));
    t.after(() => rmSync(dir, { recursive: true, force: true }));
    const file = join(dir, "a.txt");
    writeFileSync(file, "dropped");

    // The probe's window spans 100..740 x 50..450; the source sits right of it.
    const { session, ask } = await startProbe(t, { page: droppingPage });
    const options = { label: "page", url: at("page"), drag_drop: false };
    assert.equal(await ask(`create_webview ${JSON.stringify(options)}`), null);
    await session.report("loaded");
    const source = spawn(dragSourceBin, ["1000", "100", `file://${encodeURI(file)}`], {
      env: session.clientEnv(),
      stdio: ["ignore", "pipe", "inherit"],
    });
    t.after(() => source.kill());
    await new Promise((resolve, reject) => {
      source.stdout.on("data", (chunk) => String(chunk).includes("ready") && resolve());
      source.on("exit", () => reject(new Error("the drag source ended early")));
    });
    await sleep(300);
    await eventsOf(ask);

    const xdo = (...args) => session.x("xdotool", ...args.map(String));
    await xdo("mousemove", 1100, 200);
    await xdo("mousedown", 1);
    for (const [x, y] of [[1080, 210], [1000, 250], [800, 300], [600, 300], [400, 300], [380, 300]]) {
      await xdo("mousemove", x, y);
      await sleep(100);
    }
    await sleep(300);
    await xdo("mouseup", 1);

    assert.equal(await session.report("page-drop"), null, "the page took the drop itself");
    assert.ok(session.reports("page-dragenter").length > 0, "and saw the drag come in");
    await sleep(300);
    assert.deepEqual((await eventsOf(ask)).filter((event) => event.event.startsWith("drag-")), [],
      "the host reported no drag");
  });
