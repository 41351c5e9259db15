// The desktop ending the client: SIGTERM (logout, shutdown, a service
// manager), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal going) are
// a Quit. The exit event runs and empties every resource table, the process
// ends with status 0, and a page that keeps its window open is not asked.
import { test } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, scenarioPage, skipReason } from "./harness.mjs";

// Two images and a menu in the page's table; a close-request listener that
// would keep the window open if it were asked.
const page = scenarioPage(`
  const pixels = Array.from({ length: 4 * 4 * 4 }, (_, i) => i);
  await invoke("plugin:image|new", { rgba: pixels, width: 4, height: 4 });
  await invoke("plugin:image|new", { rgba: pixels, width: 4, height: 4 });
  await invoke("plugin:menu|new", { kind: "Menu", handler: "__CHANNEL__:" + bridge.transformCallback(() => {}) });
  await listen("pelmora://close-requested", { kind: "Window", label: "main" }, () => report("close-requested", true));
  report("ready", true);`, { title: "signals" });

for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) {
  test(`${signal} ends the client like Quit: the exit event runs and the status is 0`, { skip: skipReason() },
    async (t) => {
      const session = await Session.start({ page });
      t.after(() => session.stop());
      assert.equal(await session.report("ready"), true, session.reports("failed").join());
      await sleep(200);

      const sent = Date.now();
      session.client.kill(signal);
      // A bound the desktop gives a session's programs, with room to spare.
      assert.deepEqual(await session.exitStatus(1000), { code: 0, signal: null });
      t.diagnostic(`ended ${Date.now() - sent} ms after ${signal}`);
      assert.equal(session.stderr, `pelmora: quit on ${signal}: the exit event ran and released 3 resources\n`);
      assert.deepEqual(session.reports("close-requested"), [], "the page was not asked");
    });
}
