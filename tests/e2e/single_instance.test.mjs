// One instance per user: a second launch brings the running window forward over the
// session bus and ends with 0; without a bus it tells the user Pelmora is already
// running and leaves the first instance's website data alone.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, pelmoraBin, scenarioPage, skipReason, x11Only } from "./harness.mjs";

function haveOpenbox() {
  try {
    execFileSync("which", ["openbox"], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

// A page that reports each focus event of its window, and every 300 ms that its
// host commands still answer.
const page = scenarioPage(`
  await listen("pelmora://focus", { kind: "Window", label: "main" }, (message) => report("focus", message.event));
  for (;;) {
    const outer = await invoke("plugin:window|outer_position");
    const inner = await invoke("plugin:window|inner_position");
    report("framed", inner.y > outer.y);
    if (inner.y > outer.y) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  setInterval(async () => report("alive", await invoke("plugin:app|name")), 300);`, { title: "single instance" });

// A session bus of the test's own, as dbus-run-session would give.
async function startBus() {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"],
    { stdio: ["ignore", "pipe", "ignore"] });
  let address = "";
  for await (const chunk of daemon.stdout) {
    address += chunk;
    if (address.includes("\n")) break;
  }
  return { daemon, address: address.trim() };
}

// Every file of the store with its size and modification time.
function snapshot(dir) {
  const entries = [];
  const walk = (path) => {
    for (const name of readdirSync(path).sort()) {
      const full = join(path, name);
      const info = statSync(full);
      entries.push(`${full.slice(dir.length)} ${info.size} ${info.mtimeMs}`);
      if (info.isDirectory()) walk(full);
    }
  };
  walk(dir);
  return entries;
}

// The first instance with a store the test can look at, framed by a window manager.
async function startFirst(t, env) {
  const home = mkdtempSync(join(tmpdir(), "pelmora-instance-"));
  const store = { XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache") };
  const session = await Session.start({ page, env: { ...store, ...env } });
  const manager = spawn("openbox", ["--sm-disable"], { env: session.clientEnv(), stdio: "ignore" });
  t.after(async () => {
    await session.stop();
    manager.kill();
    rmSync(home, { recursive: true, force: true });
  });
  const [id] = await session.windowId("Pelmora");
  for (let count = 1; !(await session.report("framed", { count })); count++);
  await session.report("alive");
  return { session, id, env: { ...store, ...env }, store: join(home, "data") };
}

// Launches the client again on the same display with `env`; resolves with its exit.
function launchAgain(session, env) {
  const child = spawn(pelmoraBin, [], { env: session.clientEnv(env), stdio: ["ignore", "pipe", "pipe"] });
  const started = Date.now();
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.on("exit", (code, signal) =>
    resolve({ code, signal, ms: Date.now() - started, stderr })));
  return { child, exited, stderr: () => stderr };
}

async function windowState(session, id) {
  return session.x("xprop", "-id", id, "_NET_WM_STATE");
}

// The window manager sets the state property after the change it describes,
// so it is read until it says `hidden` (or not), for at most five seconds.
async function settledState(session, id, hidden) {
  let state = "";
  for (const deadline = Date.now() + 5000; Date.now() < deadline; await sleep(50)) {
    state = await windowState(session, id);
    if (/_NET_WM_STATE_HIDDEN/.test(state) === hidden) break;
  }
  return state;
}

test("under a session bus a second launch brings the running window forward and ends with 0", {
  skip: skipReason() ?? x11Only("a window manager minimizes and focuses")
    ?? (haveOpenbox() ? undefined : "no window manager (openbox)"),
}, async (t) => {
  const bus = await startBus();
  t.after(() => bus.daemon.kill());
  const first = await startFirst(t, { DBUS_SESSION_BUS_ADDRESS: bus.address });
  const { session, id } = first;

  await session.x("xdotool", "windowminimize", "--sync", id);
  assert.match(await settledState(session, id, true), /_NET_WM_STATE_HIDDEN/);
  const focusBefore = session.reports("focus").length;
  const storeBefore = snapshot(first.store);

  const second = launchAgain(session, first.env);
  const ended = await Promise.race([second.exited, sleep(15000).then(() => undefined)]);
  if (!ended) second.child.kill("SIGKILL");
  assert.ok(ended, "the second launch did not end");
  assert.deepEqual([ended.code, ended.signal, ended.stderr], [0, null, ""]);
  console.log(`# second launch ended after ${ended.ms} ms`);

  // The first window is back, focused, and still the only one; its page still works.
  assert.equal(await session.report("focus", { count: focusBefore + 1 }), "pelmora://focus");
  assert.doesNotMatch(await settledState(session, id, false), /_NET_WM_STATE_HIDDEN/);
  assert.deepEqual(await session.windowId("Pelmora"), [id]);
  const alive = session.reports("alive").length;
  assert.equal(await session.report("alive", { count: alive + 1 }), "Pelmora");
  assert.deepEqual(snapshot(first.store), storeBefore);
  await session.screenshot("second-launch-brought-forward");
});

test("without a session bus a second launch says Pelmora is already running and leaves the store alone", {
  skip: skipReason() ?? x11Only("the dialog is found and closed with X11 tools")
    ?? (haveOpenbox() ? undefined : "no window manager (openbox)"),
}, async (t) => {
  // No bus address, and a runtime directory without the bus socket a user session has.
  const runtime = mkdtempSync(join(tmpdir(), "pelmora-runtime-"));
  t.after(() => rmSync(runtime, { recursive: true, force: true }));
  const noBus = { DBUS_SESSION_BUS_ADDRESS: "", XDG_RUNTIME_DIR: runtime };
  const first = await startFirst(t, noBus);
  const { session } = first;
  await sleep(500); // let the engine finish its first writes
  const storeBefore = snapshot(first.store);
  assert.ok(storeBefore.length > 0, "the first instance has a store");

  const second = launchAgain(session, first.env);
  t.after(() => second.child.kill("SIGKILL"));
  // The dialog: the second process's only window.
  let dialog;
  for (let i = 0; i < 100 && !dialog; i++) {
    try {
      dialog = (await session.x("xdotool", "search", "--onlyvisible", "--pid", String(second.child.pid))).trim();
    } catch {
      await sleep(100);
    }
  }
  assert.ok(dialog, `no dialog from the second launch; its stderr:\n${second.stderr()}`);
  assert.equal(second.stderr(), "pelmora: Pelmora is already running; this launch ends without opening its data.\n");
  await session.screenshot("already-running-dialog");
  await session.close(dialog.split("\n")[0]);

  const ended = await Promise.race([second.exited, sleep(15000).then(() => undefined)]);
  assert.ok(ended, "the second launch did not end once its dialog closed");
  assert.deepEqual([ended.code, ended.signal], [0, null]);
  assert.deepEqual(snapshot(first.store), storeBefore);
  const alive = session.reports("alive").length;
  assert.equal(await session.report("alive", { count: alive + 1 }), "Pelmora");
  assert.equal(session.client.exitCode, null, "the first instance still runs");
});
