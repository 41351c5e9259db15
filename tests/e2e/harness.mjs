// End-to-end harness: the real client under a display server against a
// loopback server that plays the hosted app. Pages report what they see by
// POSTing JSON to /report/<name> on the same origin.
//
// The suite runs under X11 (Xvfb) or, with PELMORA_DISPLAY_SERVER=wayland,
// under a headless Wayland compositor (weston, software rendering, a runtime
// directory of its own). Checks that need X11 skip themselves there through
// x11Only(), which names the reason.
import { spawn, execFile } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { setTimeout as sleep } from "node:timers/promises";

const run = promisify(execFile);

export const pelmoraBin = process.env.PELMORA_BIN;
export const xcloseBin = process.env.PELMORA_XCLOSE;
export const hostedUrl = new URL(process.env.PELMORA_HOSTED_URL ?? "http://127.0.0.1:47811/");
export const screenshotDir = new URL("../../build/e2e-screenshots/", import.meta.url).pathname;

// How much slower than the plain build the client runs: a sanitizer build sets it,
// and every bound the harness waits for (reports, windows, the client's exit,
// whose leak check takes a second) is that many times longer.
export const timeScale = Number(process.env.PELMORA_E2E_TIME_SCALE ?? 1);

// Under a sanitizer build (its options in the environment), each program a
// session starts writes its reports into a folder of the session's own instead
// of its standard error, and stopping the session fails on any: a leak at exit,
// a memory error or undefined behaviour fails the test that ran the client.
const sanitizerOptions = ["ASAN_OPTIONS", "UBSAN_OPTIONS"].filter((name) => process.env[name] !== undefined);

function sanitizerEnv(dir) {
  const env = {};
  for (const name of sanitizerOptions)
    env[name] = `${process.env[name]}:log_path=${join(dir, name.split("_")[0].toLowerCase())}`;
  return env;
}

export const displayServer = process.env.PELMORA_DISPLAY_SERVER === "wayland" ? "wayland" : "x11";
export const onWayland = displayServer === "wayland";

// The skip reason of a check that needs X11 (xdotool, an X window manager),
// or undefined under X11. On macOS the client runs on the session's own display
// and only the page-level checks run.
export function x11Only(why) {
  if (process.platform !== "linux") return `Linux only: ${why}`;
  return onWayland ? `X11 only: ${why}` : undefined;
}

// The skip reason of a check that needs Linux itself (its process table), on
// any display server.
export function linuxOnly(why) {
  return process.platform === "linux" ? undefined : `Linux only: ${why}`;
}

// The processes below `pid`, with their command names.
export function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), name });
    } catch {
      // gone meanwhile
    }
  }
  const all = [];
  const walk = (parent) => {
    for (const child of children.get(parent) ?? []) {
      all.push(child);
      walk(child.pid);
    }
  };
  walk(pid);
  return all;
}

export function skipReason() {
  if (!pelmoraBin) return "PELMORA_BIN is not set (run through ctest)";
  if (hostedUrl.hostname !== "127.0.0.1") return `the client was built for ${hostedUrl}, not a loopback address`;
  return undefined;
}

// Xvfb picks a free display itself and writes its number to the pipe only once
// it accepts connections, so a client never connects between the socket's
// creation and the server's first listen ("cannot open display"), and no
// display is taken from another server.
async function startXvfb(screen) {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const number = await new Promise((resolve, reject) => {
    let text = "";
    const fail = () => reject(new Error("could not start Xvfb"));
    const timer = setTimeout(() => { child.kill(); fail(); }, 10000 * timeScale);
    child.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    child.on("exit", () => { clearTimeout(timer); fail(); });
  });
  child.stdio[3].destroy();
  return { child, display: `:${number}` };
}

// No panel (the whole output is work area, as under a bare Xvfb), no
// animations, no on-screen keyboard, no screen lock.
const westonConfig = `[core]
idle-time=0
[shell]
panel-position=none
locking=false
startup-animation=none
animation=none
close-animation=none
focus-animation=none
background-color=0xff404040
[input-method]
path=
`;

// A headless weston with one output of `screen` ("WIDTHxHEIGHT[xDEPTH]")
// physical pixels at `scale`. The debug protocol lets the screenshot tool in.
async function startWeston(screen, scale = 1) {
  const [width, height] = screen.split("x").map(Number);
  const runtimeDir = mkdtempSync(join(tmpdir(), "pelmora-wayland-"));
  const config = join(runtimeDir, "weston.ini");
  writeFileSync(config, westonConfig);
  const socket = "wayland-pelmora";
  const child = spawn("weston", ["--backend=headless-backend.so", "--use-pixman", `--socket=${socket}`,
    `--width=${width}`, `--height=${height}`, `--scale=${scale}`, `--config=${config}`, "--debug",
    `--log=${join(runtimeDir, "weston.log")}`], {
    env: { ...process.env, XDG_RUNTIME_DIR: runtimeDir },
    stdio: "ignore",
  });
  for (let i = 0; i < 200; i++) {
    if (existsSync(join(runtimeDir, socket))) return { child, display: socket, runtimeDir };
    if (child.exitCode !== null) break;
    await sleep(50);
  }
  child.kill();
  rmSync(runtimeDir, { recursive: true, force: true });
  throw new Error("could not start weston");
}

// The loopback server: `/` answers the scenario page; other paths come from `routes`.
function startServer(page, routes) {
  const reports = new Map();
  const waiters = new Map();
  const server = createServer((request, response) => {
    const url = new URL(request.url, hostedUrl);
    if (request.method === "POST" && url.pathname.startsWith("/report/")) {
      const name = decodeURIComponent(url.pathname.slice("/report/".length));
      let body = "";
      request.on("data", (chunk) => (body += chunk));
      request.on("end", () => {
        let value;
        try {
          value = JSON.parse(body);
        } catch {
          value = body;
        }
        const list = reports.get(name) ?? [];
        list.push(value);
        reports.set(name, list);
        for (const wake of waiters.get(name) ?? []) wake();
        waiters.delete(name);
        response.writeHead(204).end();
      });
      return;
    }
    const route = url.pathname === "/" ? page : routes[url.pathname];
    if (route === undefined) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const { body, type = "text/html; charset=utf-8", headers = {}, delay = 0 } =
      typeof route === "string" ? { body: route } : route;
    // `delay`: answered that many milliseconds late, as a slow site would.
    const answer = () => response.writeHead(200, { "Content-Type": type, ...headers }).end(body);
    if (delay) setTimeout(() => response.destroyed || answer(), delay);
    else answer();
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(Number(hostedUrl.port), "127.0.0.1", () => resolve({ server, reports, waiters }));
  });
}

// A script for scenario pages: report(name, value) posts to the harness.
export const reportScript = `<script>
window.report = (name, value) => fetch('/report/' + encodeURIComponent(name),
  { method: 'POST', body: JSON.stringify(value === undefined ? null : value) });
</script>`;

// A scenario page whose `steps` run once it has loaded, in an async function
// with `bridge` (the bridge object), `invoke` and `listen` at hand; a failure
// is reported as "failed". `body` is markup before the script, `prelude`
// script of the test's own that runs before the page has loaded.
export function scenarioPage(steps, { title = "scenario", body = "", prelude = "" } = {}) {
  return `<!doctype html><title>${title}</title>${reportScript}
${body}
<script>
const bridge = window.__PELMORA_INTERNALS__;
const invoke = bridge.invoke;
function listen(event, target, handler) {
  return invoke("plugin:event|listen", { event, target, handler: bridge.transformCallback(handler) });
}
${prelude}
addEventListener("load", async () => {
  try {
    ${steps}
  } catch (error) {
    report("failed", String(error));
  }
});
</script>`;
}

// A headless weston has no input seat, and GTK says so whenever it asks for
// the keyboard's modifiers (key bindings, accelerators). A desktop session
// always has a seat: these lines are the test compositor's, not the client's.
const seatlessNoise = /\n?\(([^)]*)\): Gdk-CRITICAL \*\*: [\d:.]+: gdk_seat_get_keyboard: assertion 'GDK_IS_SEAT \(seat\)' failed\n/g;
// Nor has the test session a desktop portal, which GTK in the sandboxed web
// process asks for its settings under Wayland; a desktop session has one.
const portallessNoise = /\n?\(WebKitWebProcess:\d+\): Gdk-WARNING \*\*: [\d:.]+: Failed to read portal settings: [^\n]*\n/g;

export class Session {
  // What the program wrote on standard error (under Wayland without the
  // compositor's seatless noise above).
  get stderr() {
    return this.weston ? this.rawStderr.replace(seatlessNoise, "").replace(portallessNoise, "") : this.rawStderr;
  }

  // `scale` is the Wayland output's scale (under X11, GDK_SCALE in `env` sets it).
  // `bin` runs another program than the client on the display, with its
  // standard input open when `input` is set.
  static async start({ page = "<!doctype html><title>empty</title>", routes = {}, screen = "1920x1080x24", env = {},
    serve = true, scale = 1, bin = pelmoraBin, input = false } = {}) {
    const session = new Session();
    if (onWayland) {
      session.weston = await startWeston(screen, scale);
      session.display = session.weston.display;
    } else if (process.platform === "linux") {
      session.xvfb = await startXvfb(screen);
      session.display = session.xvfb.display;
    }
    if (serve) session.http = await startServer(page, routes);
    session.rawStderr = "";
    session.stdout = "";
    // Website data of the session's own: no two sessions (nor a client the user
    // runs) share a store, and nothing is left in the home directory.
    session.dataHome = mkdtempSync(join(tmpdir(), "pelmora-e2e-store-"));
    if (sanitizerOptions.length) {
      session.sanitizerLogs = join(session.dataHome, "sanitizer");
      mkdirSync(session.sanitizerLogs);
    }
    session.client = spawn(bin, [], {
      env: session.clientEnv({ XDG_DATA_HOME: join(session.dataHome, "data"),
        XDG_CACHE_HOME: join(session.dataHome, "cache"),
        ...(session.sanitizerLogs ? sanitizerEnv(session.sanitizerLogs) : {}), ...env }),
      stdio: [input ? "pipe" : "ignore", "pipe", "pipe"],
    });
    session.client.stdout.on("data", (chunk) => (session.stdout += chunk));
    session.client.stderr.on("data", (chunk) => (session.rawStderr += chunk));
    session.exited = new Promise((resolve) =>
      session.client.on("exit", (code, signal) => resolve({ code, signal })));
    return session;
  }

  // Waits for the n-th report under `name` (1-based) and returns its value.
  async report(name, { timeout = 20000, count = 1 } = {}) {
    timeout *= timeScale;
    const deadline = Date.now() + timeout;
    for (;;) {
      const list = this.http.reports.get(name) ?? [];
      if (list.length >= count) return list[count - 1];
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no report "${name}" within ${timeout} ms; client stderr:\n${this.stderr}`);
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        const list = this.http.waiters.get(name) ?? [];
        list.push(() => { clearTimeout(timer); resolve(); });
        this.http.waiters.set(name, list);
      });
    }
  }

  reports(name) {
    return this.http.reports.get(name) ?? [];
  }

  // The environment of a program that shows itself on this session's display.
  clientEnv(extra = {}) {
    // No accessibility bus runs here: without this, GTK warns on standard error
    // whenever a session bus is there to ask for one, and checks read that stream.
    const base = { ...process.env, NO_AT_BRIDGE: "1" };
    if (!this.weston) return { ...base, ...(this.display ? { DISPLAY: this.display } : {}), ...extra };
    const env = { ...base, WAYLAND_DISPLAY: this.display, XDG_RUNTIME_DIR: this.weston.runtimeDir,
      GDK_BACKEND: "wayland", ...extra };
    delete env.DISPLAY; // no way back to an X server
    return env;
  }

  // Runs an X11 tool on the session's display.
  async x(command, ...args) {
    if (this.weston) throw new Error(`${command} needs X11; the session runs under Wayland`);
    const { stdout } = await run(command, args, { env: { ...process.env, DISPLAY: this.display } });
    return stdout;
  }

  // The client's toplevel window with the given title, waiting for it to appear.
  async windowId(title = "Pelmora", timeout = 20000) {
    const deadline = Date.now() + timeout * timeScale;
    while (Date.now() < deadline) {
      try {
        const out = await this.x("xdotool", "search", "--onlyvisible", "--name", `^${title}$`);
        const ids = out.trim().split("\n").filter(Boolean);
        if (ids.length) return ids;
      } catch {
        // xdotool exits 1 while nothing matches
      }
      await sleep(100);
    }
    throw new Error(`no visible window titled ${title}; client stderr:\n${this.stderr}`);
  }

  async geometry(id) {
    const out = await this.x("xwininfo", "-id", id);
    const field = (label) => Number(out.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
    return {
      x: field("Absolute upper-left X"),
      y: field("Absolute upper-left Y"),
      width: field("Width"),
      height: field("Height"),
    };
  }

  async screenshot(name) {
    mkdirSync(screenshotDir, { recursive: true });
    const path = `${screenshotDir}${name}.png`;
    if (!this.weston) {
      await this.x("import", "-window", "root", path);
      return path;
    }
    // The tool writes wayland-screenshot-<time>.png into its working directory.
    const dir = mkdtempSync(join(this.weston.runtimeDir, "shot-"));
    await run("weston-screenshooter", [], { cwd: dir, env: this.clientEnv() });
    const [file] = readdirSync(dir).filter((entry) => entry.endsWith(".png"));
    if (!file) throw new Error("weston-screenshooter saved no picture");
    renameSync(join(dir, file), path);
    rmSync(dir, { recursive: true, force: true });
    return path;
  }

  async close(id) {
    await this.x(xcloseBin, id);
  }

  async exitStatus(timeout = 15000) {
    timeout *= timeScale;
    const result = await Promise.race([this.exited, sleep(timeout).then(() => undefined)]);
    if (!result) throw new Error(`client did not exit within ${timeout} ms`);
    return result;
  }

  async stop() {
    if (this.client.exitCode === null && this.client.signalCode === null) {
      this.client.kill("SIGTERM");
      await Promise.race([this.exited, sleep(3000 * timeScale)]);
      if (this.client.exitCode === null) this.client.kill("SIGKILL");
    }
    if (this.http) {
      this.http.server.closeAllConnections();
      await new Promise((resolve) => this.http.server.close(resolve));
    }
    if (this.xvfb) this.xvfb.child.kill();
    if (this.weston) {
      const { child } = this.weston;
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once("exit", resolve));
        child.kill();
        await Promise.race([exited, sleep(3000)]);
      }
      rmSync(this.weston.runtimeDir, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    }
    const reports = this.sanitizerLogs
      ? readdirSync(this.sanitizerLogs).map((name) => readFileSync(join(this.sanitizerLogs, name), "utf8"))
      : [];
    // Last, and never failing the test: the engine's helper processes (the
    // shader cache's writer among them) may still be writing there for a
    // while after the client ends; what is left then goes a little later.
    const remove = () => rmSync(this.dataHome, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    try {
      remove();
    } catch {
      setTimeout(() => { try { remove(); } catch { /* left in the temporary folder */ } }, 5000).unref();
    }
    if (reports.length) throw new Error(`sanitizer reports from ${this.client.spawnfile}:\n${reports.join("\n")}`);
  }
}
