// Drives the end-to-end benchmarks: the client and the bare engine baseline
// (bench/baseline) under one Xvfb display, against one loopback server that
// serves the same bench page (bench/page/suite.js) to both, interleaved A B A B.
// Absolute figures drift by a quarter from run to run on these machines, so
// what counts is each round's ratio of client to baseline; the table shows the
// medians of the figures and of those ratios.
//
//   node bench/run.mjs --client BIN --bench-client BIN --baseline BIN [--rounds N] [--json FILE]
//
// BIN paths come from a Release build (scripts/bench.sh builds them). The client
// binaries must have been built with the hosted address http://127.0.0.1:PORT/
// (--port, default 47851).
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { userInfo } from "node:os";
import { parseArgs } from "node:util";
import { setTimeout as sleep } from "node:timers/promises";

const { values: options } = parseArgs({
  options: {
    client: { type: "string" },
    "bench-client": { type: "string" },
    baseline: { type: "string" },
    port: { type: "string", default: "47851" },
    rounds: { type: "string", default: "5" },
    json: { type: "string" },
    quick: { type: "boolean", default: false },
    // Comma-separated keys of the table's rows: runs only those benchmarks.
    only: { type: "string" },
    // A command put before the client programs, e.g. "perf record -g -o FILE --".
    "client-wrap": { type: "string" },
    "baseline-wrap": { type: "string" },
    // Prints the processor time each process of a session used, for profiling.
    cpu: { type: "boolean", default: false },
    "no-boost": { type: "boolean", default: false },
    // The baseline on both sides: shows how far two runs of one program drift apart.
    aa: { type: "boolean", default: false },
    // Scales the number of parts of the call benchmarks (for profiling).
    "calls-scale": { type: "string", default: "1" },
  },
});
for (const name of ["client", "bench-client", "baseline"]) {
  if (!options[name] || !existsSync(options[name])) {
    console.error(`run.mjs: --${name} must name a built program (got ${options[name]})`);
    process.exit(2);
  }
}
const port = Number(options.port);
const rounds = Number(options.rounds);
const pageUrl = `http://127.0.0.1:${port}/`;

// Other work on the machine (compiles) moves the figures more than anything
// measured here. As root, the programs under test (with the engine processes
// they start, which inherit it) and the display run at the highest priority of
// the ordinary scheduler, so that work yields to them. (Not a real-time policy:
// under one, handing work between threads costs several times what it does on
// an idle machine, which would penalise the client's worker threads.)
// --no-boost measures without it.
const boost = userInfo().uid === 0 && !options["no-boost"];
const boosted = (command, args) => (boost ? ["nice", ["-n", "-20", command, ...args]] : [command, args]);

const only = options.only ? options.only.split(",") : null;
const suiteSource = readFileSync(new URL("page/suite.js", import.meta.url), "utf8");

// What one page session runs; --quick is for checking the driver itself.
const ipcPlan = options.quick
  ? { mode: "ipc", chunkMs: 100, chunks: 2, transferRepeats: 1, imageRepeats: 1, emits: 5 }
  : { mode: "ipc", chunkMs: 200, chunks: 5, transferRepeats: 3, imageRepeats: 2, emits: 20 };
ipcPlan.only = only;
ipcPlan.chunks *= Number(options["calls-scale"]);

// --- display ------------------------------------------------------------------

async function startXvfb() {
  for (let attempt = 0; attempt < 20; attempt++) {
    const number = 600 + Math.floor(Math.random() * 300);
    if (existsSync(`/tmp/.X${number}-lock`)) continue;
    const xvfbArgs = [`:${number}`, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"];
    const child = spawn(...boosted("Xvfb", xvfbArgs), {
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

// --- loopback server ------------------------------------------------------------

let plan = { mode: "startup" };
let session = null; // the page session being served: its reports and waiters

function page(pagePlan) {
  return `<!doctype html><meta charset="utf-8"><title>Pelmora bench</title>
<script>window.benchPlan = ${JSON.stringify(pagePlan)};</script>
<script>${suiteSource}</script>
<body>Pelmora bench: ${pagePlan.mode}</body>`;
}

function readBody(request) {
  return new Promise((resolve) => {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => resolve(body));
  });
}

const server = createServer(async (request, response) => {
  const url = new URL(request.url, pageUrl);
  const html = { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" };
  if (request.method === "GET" && url.pathname === "/") {
    response.writeHead(200, html).end(page(plan));
    return;
  }
  if (request.method === "GET" && url.pathname === "/fallback") {
    // Connections to anything but this origin are refused, the `ipc` scheme among them.
    response
      .writeHead(200, { ...html, "Content-Security-Policy": "connect-src 'self'" })
      .end(page({ ...plan, mode: "fallback" }));
    return;
  }
  if (request.method === "GET" && url.pathname === "/bulk") {
    response.writeHead(200, html).end(page({ ...plan, mode: "bulk" }));
    return;
  }
  if (request.method === "POST" && (url.pathname === "/loaded" || url.pathname.startsWith("/report/"))) {
    const text = await readBody(request);
    const name = url.pathname === "/loaded" ? "loaded" : decodeURIComponent(url.pathname.slice(8));
    if (session) await session.deliver(name, JSON.parse(text));
    response.writeHead(204).end();
    return;
  }
  response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
});

// --- one program run ------------------------------------------------------------

function memoryOf(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, "m"))[1]);
  return { hwmKiB: field("VmHWM"), rssKiB: field("VmRSS") };
}

// Processor time (ms) of `pid` and of every process below it, by command name.
function processTimes(pid) {
  const ticks = 100; // USER_HZ
  const stats = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = readFileSync(`/proc/${entry}/stat`, "utf8");
      const close = text.lastIndexOf(")");
      const fields = text.slice(close + 2).split(" ");
      stats.push({
        pid: Number(entry),
        name: text.slice(text.indexOf("(") + 1, close),
        parent: Number(fields[1]),
        ms: ((Number(fields[11]) + Number(fields[12])) * 1000) / ticks,
      });
    } catch {
      // gone meanwhile
    }
  }
  const inTree = new Set([pid]);
  let grown = true;
  while (grown) {
    grown = false;
    for (const stat of stats)
      if (!inTree.has(stat.pid) && inTree.has(stat.parent)) {
        inTree.add(stat.pid);
        grown = true;
      }
  }
  const times = {};
  for (const stat of stats) if (inTree.has(stat.pid)) times[stat.name] = (times[stat.name] ?? 0) + stat.ms;
  return times;
}

class PageSession {
  constructor(command, args, display) {
    this.reports = new Map();
    this.waiters = new Map();
    this.onLoaded = null;
    this.stderr = "";
    this.spawnedAt = Date.now();
    this.child = spawn(...boosted(command, args), {
      env: { ...process.env, DISPLAY: display, GDK_BACKEND: "x11" },
      stdio: ["ignore", "ignore", "pipe"],
    });
    this.child.stderr.on("data", (chunk) => (this.stderr += chunk));
    this.exited = new Promise((resolve) => this.child.on("exit", resolve));
  }

  async deliver(name, value) {
    if (name === "loaded" && this.onLoaded) await this.onLoaded(value);
    this.reports.set(name, value);
    for (const wake of this.waiters.get(name) ?? []) wake();
    this.waiters.delete(name);
  }

  async report(names, timeout) {
    const deadline = Date.now() + timeout;
    for (;;) {
      for (const name of names) if (this.reports.has(name)) return { name, value: this.reports.get(name) };
      const left = deadline - Date.now();
      if (left <= 0 || this.child.exitCode !== null)
        throw new Error(`no report ${names.join("/")} within ${timeout} ms; stderr:\n${this.stderr}`);
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, Math.min(left, 500));
        for (const name of names) {
          const list = this.waiters.get(name) ?? [];
          list.push(() => {
            clearTimeout(timer);
            resolve();
          });
          this.waiters.set(name, list);
        }
      });
    }
  }

  async stop() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.kill("SIGTERM");
      await Promise.race([this.exited, sleep(3000)]);
      if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill("SIGKILL");
      await this.exited;
    }
  }
}

// The display; started again should it go away or stop answering mid-run.
let xvfb = null;
function answers(display) {
  return new Promise((resolve) => {
    const probe = spawn("xdpyinfo", ["-display", display], { stdio: "ignore" });
    probe.on("error", () => resolve(false));
    probe.on("exit", (code) => resolve(code === 0));
  });
}
async function display() {
  if (xvfb && !(await answers(xvfb.display))) {
    console.error(`run.mjs: display ${xvfb.display} stopped answering; starting another`);
    xvfb.child.kill();
    xvfb = null;
  }
  if (!xvfb) xvfb = await startXvfb();
  return xvfb.display;
}

// One launch: start-up time and the host's peak RSS at load, then (for "ipc")
// the page's benchmark results.
async function launch(program, mode) {
  plan = mode === "ipc" ? ipcPlan : { mode };
  const args = program.baseline ? [pageUrl] : [];
  const wrap = program.wrap ? program.wrap.split(" ").filter(Boolean) : [];
  const run = wrap.length
    ? new PageSession(wrap[0], [...wrap.slice(1), program.path, ...args], display)
    : new PageSession(program.path, args, await display());
  session = run;
  const figures = {};
  run.onLoaded = async ({ at }) => {
    figures.startup_ms = at - run.spawnedAt;
    // Whatever the host does right after the load counts too.
    await sleep(500);
    figures.peak_rss_mib = memoryOf(run.child.pid).hwmKiB / 1024;
    if (options.cpu) run.cpuAtLoad = processTimes(run.child.pid);
  };
  try {
    await run.report(["loaded"], 30000);
    if (mode === "ipc") {
      for (const part of ["calls", "fallback", "bulk"]) {
        const answer = await run.report([part, "failure"], 180000);
        if (answer.name === "failure") throw new Error(`${program.name}: ${answer.value}`);
        Object.assign(figures, answer.value);
      }
      figures.peak_rss_after_ipc_mib = memoryOf(run.child.pid).hwmKiB / 1024;
      if (options.cpu) {
        const used = processTimes(run.child.pid);
        const spent = Object.entries(used).map(([name, ms]) => `${name} ${ms - (run.cpuAtLoad[name] ?? 0)}`);
        console.error(`${program.name}: processor ms after load: ${spent.join(", ")}`);
      }
    }
  } finally {
    session = null;
    await run.stop();
  }
  return figures;
}

// --- the table ------------------------------------------------------------------

// higher: a rate, the client should reach `target` x the baseline;
// lower: a time, the client should stay within `target` x the baseline.
const rows = [
  { key: "invoke_sequential", label: "invoke plugin:app|name, sequential", unit: "calls/s", better: "higher", target: 0.9, against: "scheme echo" },
  { key: "invoke_in_flight", label: "invoke plugin:app|name, 64 in flight", unit: "calls/s", better: "higher", target: 0.9, against: "scheme echo" },
  { key: "message_sequential", label: "post-message fallback, sequential", unit: "calls/s", better: "higher", target: 0.9, against: "evaluation echo" },
  { key: "upload_16mib", label: "16 MiB ArrayBuffer up", unit: "ms", better: "lower", target: 1.1, against: "body read, fixed answer" },
  { key: "download_16mib", label: "16 MiB raw answer down (channel fetch)", unit: "ms", better: "lower", target: 1.1, against: "fixed 16 MiB answer" },
  { key: "image_new", label: "plugin:image|new 1024x1024 (JSON bytes)", unit: "ms", better: "lower", against: "same JSON up, fixed answer" },
  { key: "image_rgba", label: "plugin:image|rgba 1024x1024 (JSON bytes)", unit: "ms", better: "lower", against: "fixed JSON array down" },
  { key: "emit_1000_listeners", label: "one emit to 1000 listeners", unit: "ms", better: "lower", against: "evaluation echo + page loop" },
  { key: "startup_ms", label: "process start to page loaded", unit: "ms", better: "lower", target: 1.05, against: "bare window", startup: true },
  { key: "peak_rss_mib", label: "host peak RSS at load (VmHWM)", unit: "MiB", better: "lower", margin: 5, against: "bare window", startup: true },
];

const wanted = (key) => !only || only.includes(key);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const format = (value) => (value >= 100 ? value.toFixed(0) : value >= 10 ? value.toFixed(1) : value.toFixed(2));

function summarize(samples) {
  return rows.filter((row) => wanted(row.key)).map((row) => {
    const pairs = samples[row.startup ? "startup" : "ipc"].map((round) => [round.client[row.key], round.baseline[row.key]]);
    const client = median(pairs.map((pair) => pair[0]));
    const baseline = median(pairs.map((pair) => pair[1]));
    const ratio = median(pairs.map(([a, b]) => a / b));
    let target = "";
    let met = "";
    if (row.margin !== undefined) {
      const difference = median(pairs.map(([a, b]) => a - b));
      target = `<= baseline + ${row.margin} MiB`;
      met = difference <= row.margin ? "yes" : "no";
      return { ...row, client, baseline, ratio, difference, target, met };
    }
    if (row.target !== undefined) {
      target = `${row.better === "higher" ? ">=" : "<="} ${row.target.toFixed(2)} x`;
      met = (row.better === "higher" ? ratio >= row.target : ratio <= row.target) ? "yes" : "no";
    }
    return { ...row, client, baseline, ratio, target, met };
  });
}

function table(summary) {
  const lines = [
    "| benchmark | unit | client | baseline | ratio | target | met | baseline does |",
    "|---|---|---:|---:|---:|---|---|---|",
  ];
  for (const row of summary) {
    const ratio = row.difference !== undefined ? `${format(row.ratio)} (${row.difference >= 0 ? "+" : ""}${row.difference.toFixed(1)} MiB)` : format(row.ratio);
    lines.push(`| ${row.label} | ${row.unit} | ${format(row.client)} | ${format(row.baseline)} | ${ratio} | ${row.target} | ${row.met} | ${row.against} |`);
  }
  return lines.join("\n");
}

// --- main -----------------------------------------------------------------------

const programs = {
  client: { name: "client", path: options.client, wrap: options["client-wrap"] },
  benchClient: { name: "bench client", path: options["bench-client"], wrap: options["client-wrap"] },
  baseline: { name: "baseline", path: options.baseline, baseline: true, wrap: options["baseline-wrap"] },
};
if (options.aa) {
  programs.client = { ...programs.baseline, name: "baseline (as client)" };
  programs.benchClient = programs.client;
}

await new Promise((resolve, reject) => {
  server.once("error", reject);
  server.listen(port, "127.0.0.1", resolve);
});
const samples = { startup: [], ipc: [] };
try {
  // Untimed: fills the file caches for both programs.
  await launch(programs.client, "startup");
  await launch(programs.baseline, "startup");
  for (let round = 1; round <= rounds; round++) {
    // Alternate which side goes first, so neither always follows the other.
    const order = round % 2 ? ["client", "baseline"] : ["baseline", "client"];
    if (rows.some((row) => row.startup && wanted(row.key))) {
      const startup = {};
      for (const side of order) startup[side] = await launch(programs[side], "startup");
      samples.startup.push(startup);
    }
    if (rows.some((row) => !row.startup && wanted(row.key))) {
      const ipc = {};
      for (const side of order)
        ipc[side] = await launch(side === "client" ? programs.benchClient : programs.baseline, "ipc");
      samples.ipc.push(ipc);
      if (ipc.client.scheme_blocked !== undefined && ipc.client.scheme_blocked !== 1)
        throw new Error(`the fallback page saw ${ipc.client.scheme_blocked} blocked scheme requests, not 1`);
    }
    const last = (kind) => samples[kind][samples[kind].length - 1];
    const line = rows
      .filter((row) => wanted(row.key) && last(row.startup ? "startup" : "ipc"))
      .slice(0, 4)
      .map((row) => {
        const round = last(row.startup ? "startup" : "ipc");
        return `${row.key} ${format(round.client[row.key])} / ${format(round.baseline[row.key])}`;
      });
    console.error(`round ${round}/${rounds}: ${line.join(", ")}`);
  }
} finally {
  if (xvfb) xvfb.child.kill();
  server.closeAllConnections();
  server.close();
}

const summary = summarize(samples);
console.log(`Pelmora benchmarks: ${options.aa ? "baseline / baseline (noise check)" : "client / bare engine baseline"}, ` +
  `medians of ${rounds} interleaved rounds (ratio: median of the per-round ratios)\n`);
console.log(table(summary));
if (options.json) writeFileSync(options.json, JSON.stringify({ rounds, plan: ipcPlan, samples, summary }, null, 2));
