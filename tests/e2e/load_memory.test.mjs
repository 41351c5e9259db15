// Memory under repetition in the real client: thousands of listen/unlisten
// cycles and create/close cycles of images and menus leave the host's resident
// memory where it was after the first thousand, and a gibibyte fetched through
// the channel in 16 MiB pieces leaves it flat.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as harness from "./harness.mjs";
import { Session, reportScript, skipReason } from "./harness.mjs";
import { load, memoryOf, mib } from "./load_support.mjs";

const onlyOnX11 = (why) => harness.x11Only?.(why);

// Growth allowed after the warm-up: what allocator caches and the engine's
// own bookkeeping may still take, far below what a leak of one resource per
// cycle would (a 16 x 16 image alone is 1 KiB).
const cycleSlackKiB = 4 * 1024;

const cyclePage = (cycles, warmUp) => `<!doctype html><title>cycles</title>${reportScript}
<script>
const bridge = window.__PELMORA_INTERNALS__;
const invoke = bridge.invoke;
const channel = (handler) => "__CHANNEL__:" + bridge.transformCallback(handler);
const pixels = Array.from({ length: 16 * 16 * 4 }, (_, i) => i % 256);
const cycles = {
  async listen(i) {
    const event = "cycle-" + (i % 7);
    const eventId = await invoke("plugin:event|listen", { event, target: { kind: "Any" },
      handler: bridge.transformCallback(() => {}) });
    window.__PELMORA_EVENT_INTERNALS__.unregisterListener(event, eventId);
    await invoke("plugin:event|unlisten", { event, eventId });
  },
  async image() {
    const rid = await invoke("plugin:image|new", { rgba: pixels, width: 16, height: 16 });
    await invoke("plugin:resources|close", { rid });
  },
  async menu(i) {
    const [rid] = await invoke("plugin:menu|new", { kind: "Menu", handler: channel(() => {}), options: { items: [
      { text: "Item " + i },
      { text: "Check", checked: i % 2 === 0 },
      { item: "Copy" },
      { text: "Sub", items: [{ text: "Inner", accelerator: "CmdOrCtrl+Shift+I" }] },
    ] } });
    await invoke("plugin:resources|close", { rid });
  },
};
// A few cycles at a time, so calls overlap as a busy page's would.
async function run(cycle, from, to) {
  let next = from;
  const worker = async () => { while (next < to) await cycle(next++); };
  await Promise.all(Array.from({ length: 8 }, worker));
}
addEventListener("load", async () => {
  try {
    for (const [name, cycle] of Object.entries(cycles)) {
      await run(cycle, 0, ${warmUp});
      await report("warm", name);
      await new Promise((resolve) => setTimeout(resolve, 500));
      await run(cycle, ${warmUp}, ${cycles});
      await report("done", name);
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
  } catch (error) {
    report("failed", String(error));
  }
});
</script>`;

test(`${load.cycles} listen/unlisten, image and menu cycles each keep the host's memory where it was`,
  { skip: skipReason() }, async (t) => {
    const warmUp = Math.min(1000, load.cycles);
    const session = await Session.start({ page: cyclePage(load.cycles, warmUp) });
    t.after(() => session.stop());
    const started = Date.now();
    for (const [index, name] of ["listen", "image", "menu"].entries()) {
      const timeout = load.cycles * 20 + 30000;
      assert.equal(await session.report("warm", { count: index + 1, timeout }), name, session.reports("failed").join());
      const warm = memoryOf(session.client.pid);
      assert.equal(await session.report("done", { count: index + 1, timeout }), name, session.reports("failed").join());
      const done = memoryOf(session.client.pid);
      t.diagnostic(`${name}: RSS ${mib(warm.rss)} MiB after ${warmUp} cycles, ${mib(done.rss)} MiB after ` +
        `${load.cycles}; peak ${mib(done.peak)} MiB; ${Date.now() - started} ms so far`);
      assert.ok(done.rss - warm.rss <= cycleSlackKiB,
        `${name}: resident memory grew by ${mib(done.rss - warm.rss)} MiB over ${load.cycles - warmUp} cycles`);
    }
    assert.deepEqual(session.reports("failed"), []);
    assert.equal(session.client.exitCode, null, "the client is still running");
  });

// The only command data a page can have the host send through the channel is
// a menu item's id, sent to its handler each time the user picks the item. So
// the page makes an item whose id is one piece long, and the test picks it by
// its shortcut, piece after piece.
const piecePage = (pieceBytes) => `<!doctype html><title>pieces</title>${reportScript}
<script>
const bridge = window.__PELMORA_INTERNALS__;
const invoke = bridge.invoke;
addEventListener("load", async () => {
  try {
    // The JSON text of the id, quotes included, is one piece.
    const id = "p".repeat(${pieceBytes} - 2);
    const handler = "__CHANNEL__:" + bridge.transformCallback((message) => {
      report("piece", { index: message.index, length: message.message.length, whole: message.message === id });
    });
    const [rid] = await invoke("plugin:menu|new", { kind: "Menu", handler, options: { items: [
      { text: "&Pieces", items: [{ id, text: "Next piece", accelerator: "CmdOrCtrl+Shift+P", handler }] },
    ] } });
    await invoke("plugin:menu|set_as_window_menu", { rid });
    report("ready", true);
  } catch (error) {
    report("failed", String(error));
  }
});
</script>`;

test(`${mib(load.channelBytes / 1024)} MiB through channel fetches in 16 MiB pieces leaves the host's memory flat`,
  { skip: skipReason() ?? onlyOnX11("picks the menu item with xdotool") }, async (t) => {
    const pieces = Math.ceil(load.channelBytes / load.pieceBytes);
    const session = await Session.start({ page: piecePage(load.pieceBytes) });
    t.after(() => session.stop());
    assert.equal(await session.report("ready"), true, session.reports("failed").join());
    const [window] = await session.windowId("Pelmora");
    await session.x("xdotool", "windowfocus", "--sync", window);

    const warmUp = Math.min(8, pieces);
    let warm;
    let highest = 0;
    const started = Date.now();
    for (let index = 0; index < pieces; index++) {
      await session.x("xdotool", "key", "--clearmodifiers", "ctrl+shift+p");
      const piece = await session.report("piece", { count: index + 1, timeout: 30000 });
      assert.deepEqual(piece, { index, length: load.pieceBytes - 2, whole: true });
      const now = memoryOf(session.client.pid);
      if (index + 1 === warmUp) warm = now;
      if (index + 1 > warmUp) highest = Math.max(highest, now.rss);
    }
    const end = memoryOf(session.client.pid);
    t.diagnostic(`${pieces} pieces in ${Date.now() - started} ms; RSS ${mib(warm.rss)} MiB after ${warmUp}, ` +
      `highest ${mib(highest)} MiB after that, ${mib(end.rss)} MiB at the end; peak ${mib(end.peak)} MiB`);
    // Flat: the rest of the pieces together add less than two pieces' worth.
    assert.ok(highest - warm.rss < (2 * load.pieceBytes) / 1024,
      `resident memory rose from ${mib(warm.rss)} to ${mib(highest)} MiB`);
    assert.equal(session.reports("piece").length, pieces, "one message per pick");
    assert.equal(session.client.exitCode, null, "the client is still running");
  });
