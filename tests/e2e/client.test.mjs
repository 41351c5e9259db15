// @pelmora/client in the real client: a page built from the packed package
// (scripts/client.sh builds it into client/build/e2e-page.js) makes a call of
// every entry, an event round trip, failures of every kind the host words, a
// throwing listener among others, listeners ended by a signal and by `using`,
// and a window menu whose items act through channels; the window's resize
// reaches its helper and its typed listener.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { setTimeout as sleep } from "node:timers/promises";
import * as harness from "./harness.mjs";

const { Session, reportScript } = harness;
const pagePath = new URL("../../client/build/e2e-page.js", import.meta.url);
const skip = harness.skipReason() ??
  (existsSync(pagePath) ? undefined : "client/build/e2e-page.js is not built (scripts/client.sh test builds it)");
// Key presses and resizing by hand use X11 tools.
const skipWithoutX11 = skip ?? harness.x11Only?.("keys and resizing go through xdotool");

async function start(t) {
  const session = await Session.start({
    page: `<!doctype html><title>client</title>${reportScript}<script src="/e2e-page.js"></script>`,
    routes: { "/e2e-page.js": { body: readFileSync(pagePath), type: "text/javascript; charset=utf-8" } },
  });
  t.after(() => session.stop());
  return session;
}

// Keys go to the focused window; without a window manager it is focused by hand.
async function keys(session, ...names) {
  const [id] = await session.windowId("Pelmora");
  await session.x("xdotool", "windowfocus", "--sync", id);
  for (const name of names) {
    await session.x("xdotool", "key", "--clearmodifiers", name);
    await sleep(150);
  }
}

test("the library's page: a call of every entry, events, a refused call's message, a menu", { skip },
  async (t) => {
    const session = await start(t);
    const calls = await session.report("calls");
    assert.deepEqual(session.reports("failed"), []);
    assert.equal(calls.isPelmora, true);
    assert.deepEqual(calls.app, ["Pelmora", "0.1.0"]);
    assert.equal(calls.label, "main");
    assert.deepEqual(calls.innerSize, { width: 1280, height: 800 });
    assert.deepEqual(calls.webviews, [["main", "main"]]);
    assert.equal(calls.join, "a/c");
    assert.deepEqual(calls.imageSize, { width: 2, height: 1 });
    assert.deepEqual(calls.pixels, [1, 2, 3, 4, 5, 6, 7, 8]);
    assert.match(calls.closedAgain.message, /^The resource id \d+ is invalid\.$/);
    assert.deepEqual(calls.refused, {
      name: "PelmoraError",
      code: "not-allowed",
      command: "plugin:window|set_title",
      message: "Command plugin:window|set_title not allowed by ACL",
    });
    // The real client's failure messages, each read as its kind.
    assert.deepEqual(calls.codes, {
      refused: "not-allowed",
      closedTwice: "invalid-resource",
      noWindow: "not-found",
      badEventName: "invalid-args",
      badAccelerator: "invalid-args",
      noParent: "invalid-args",
      traversal: "invalid-args",
      noTray: "unsupported",
      noDecoding: "unsupported",
    });
    // Both throwing listeners (one the bridge's own, one the library's) were
    // reported; the listener after them and the awaited event still heard it.
    assert.deepEqual(calls.spill, { heard: [7], reported: ["bridge listener failed", "listener failed"], nextSpill: 7 });
    assert.deepEqual(calls.ended, []);
    assert.match(calls.aborted, /AbortError/);
    // Both emissions while listening, none after unlistening; once heard one.
    assert.deepEqual(calls.echoes, [
      { event: "e2e:echo", payload: { text: "one" } },
      { event: "e2e:echo", payload: { text: "two" } },
    ]);
    assert.equal(calls.onceCount, 1);
    assert.deepEqual(await session.report("menu"), [["MenuItem", "ping"], ["MenuItem", "solo"]]);
    await sleep(300);
    await session.screenshot("client-library-menu");
    assert.deepEqual(session.reports("failed"), []);
  });

test("the library's page: menu actions and a channel in order, the resize helper", { skip: skipWithoutX11 },
  async (t) => {
    const session = await start(t);
    await session.report("menu");
    await keys(session, "ctrl+shift+p", "ctrl+shift+p");
    assert.deepEqual(await session.report("ping", { count: 2 }), ["ping", 2]);
    await keys(session, "ctrl+shift+o", "ctrl+shift+o", "ctrl+shift+o");
    // Three picks in order; then another item takes the id and the host ends the channel.
    assert.deepEqual(await session.report("channel"), { picks: ["solo", "solo", "solo"], open: false });

    const [id] = await session.windowId("Pelmora");
    const bar = (await session.geometry(id)).height - 800;
    await session.x("xdotool", "windowsize", id, "1000", String(700 + bar));
    const resized = await session.report("resized");
    assert.deepEqual(resized.event, { width: 1000, height: 700 });
    assert.deepEqual(resized.asked, resized.event);
    assert.deepEqual(await session.report("resized-as-window"), resized.event);
    assert.deepEqual(session.reports("failed"), []);
  });
