// End-to-end harness: the real client under Xvfb against a loopback server that
// plays the hosted app. Pages report what they see by POSTing JSON to
// /report/<name> on the same origin.
import { spawn, execFile } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdirSync } from "node:fs";
import { promisify } from "node:util";
import { setTimeout as sleep } from "node:timers/promises";

const run = promisify(execFile);

export const pelmoraBin = process.env.PELMORA_BIN;
export const xcloseBin = process.env.PELMORA_XCLOSE;
export const hostedUrl = new URL(process.env.PELMORA_HOSTED_URL ?? "http://127.0.0.1:47811/");
export const screenshotDir = new URL("../../build/e2e-screenshots/", import.meta.url).pathname;

export function skipReason() {
  if (!pelmoraBin) return "PELMORA_BIN is not set (run through ctest)";
  if (hostedUrl.hostname !== "127.0.0.1") return `the client was built for ${hostedUrl}, not a loopback address`;
  return undefined;
}

async function startXvfb(screen) {
  for (let attempt = 0; attempt < 20; attempt++) {
    const number = 120 + Math.floor(Math.random() * 400);
    if (existsSync(`/tmp/.X${number}-lock`)) continue;
    const child = spawn("Xvfb", [`:${number}`, "-screen", "0", screen, "-nolisten", "tcp"], {
      stdio: "ignore",
    });
    for (let i = 0; i < 100; i++) {
      if (existsSync(`/tmp/.X11-unix/X${number}`)) return { child, display: `:${number}` };
      if (child.exitCode !== null) break;
      await sleep(50);
    }
    child.kill();
  }
  throw new Error("could not start Xvfb");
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
    const { body, type = "text/html; charset=utf-8", headers = {} } =
      typeof route === "string" ? { body: route } : route;
    response.writeHead(200, { "Content-Type": type, ...headers }).end(body);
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

export class Session {
  static async start({ page = "<!doctype html><title>empty</title>", routes = {}, screen = "1920x1080x24", env = {},
    serve = true } = {}) {
    const session = new Session();
    session.xvfb = await startXvfb(screen);
    session.display = session.xvfb.display;
    if (serve) session.http = await startServer(page, routes);
    session.stderr = "";
    session.stdout = "";
    session.client = spawn(pelmoraBin, [], {
      env: { ...process.env, DISPLAY: session.display, ...env },
      stdio: ["ignore", "pipe", "pipe"],
    });
    session.client.stdout.on("data", (chunk) => (session.stdout += chunk));
    session.client.stderr.on("data", (chunk) => (session.stderr += chunk));
    session.exited = new Promise((resolve) =>
      session.client.on("exit", (code, signal) => resolve({ code, signal })));
    return session;
  }

  // Waits for the n-th report under `name` (1-based) and returns its value.
  async report(name, { timeout = 20000, count = 1 } = {}) {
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

  async x(command, ...args) {
    const { stdout } = await run(command, args, { env: { ...process.env, DISPLAY: this.display } });
    return stdout;
  }

  // The client's toplevel window with the given title, waiting for it to appear.
  async windowId(title = "Pelmora", timeout = 20000) {
    const deadline = Date.now() + timeout;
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
    await this.x("import", "-window", "root", path);
    return path;
  }

  async close(id) {
    await this.x(xcloseBin, id);
  }

  async exitStatus(timeout = 15000) {
    const result = await Promise.race([this.exited, sleep(timeout).then(() => undefined)]);
    if (!result) throw new Error(`client did not exit within ${timeout} ms`);
    return result;
  }

  async stop() {
    if (this.client.exitCode === null && this.client.signalCode === null) {
      this.client.kill("SIGTERM");
      await Promise.race([this.exited, sleep(3000)]);
      if (this.client.exitCode === null) this.client.kill("SIGKILL");
    }
    if (this.http) {
      this.http.server.closeAllConnections();
      await new Promise((resolve) => this.http.server.close(resolve));
    }
    this.xvfb.child.kill();
  }
}
