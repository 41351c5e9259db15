// Drives the end-to-end benchmarks: the client against the bare engine
// baseline (bench/baseline), both serving the same bench page
// (bench/page/suite.js) from one loopback server.
//
// The machine drifts by more than the differences that matter between two
// sessions seconds apart, so the two programs are compared side by side: both
// stay running, each with the bench page loaded on a display of its own, and
// the driver has them take turns with short timed parts, A B, B A, A B ...
// (the idle page waits on a held request to this server). Every pair of parts
// gives one ratio, client over baseline, and two pairs in turn (A B, B A) one
// figure, the geometric mean of their ratios; a row's figure is the median of
// those over all rounds, shown with their middle half (interquartile range). Start-up
// and memory need fresh processes: those launches alternate A B, B A, one
// program at a time.
//
//   node bench/run.mjs --client BIN --bench-client BIN --baseline BIN [--rounds N] [--json FILE]
//
// The baseline always runs its web processes in the content sandbox, as the
// client must (the ladder's first rung; `--ladder sandbox` gives its cost).
//
//     --aa               the baseline on both sides (the noise of the method itself)
//     --page-bridge BIN  the baseline with the client's page scripts (printed by
//                        BIN, bench/client/page_bridge_scripts) on side A: what
//                        the page bridge costs on the bare engine
//     --ladder RUNG      the ladder of baselines (bench/baseline/rungs.h): the
//                        baseline with every rung up to and including RUNG on
//                        side A, with the rungs below RUNG on side B; the rungs
//                        from `scripts` up need --page-bridge BIN for the page
//                        scripts; with --aa, RUNG's baseline on both sides
//     --below RUNG       side B is the baseline with the rungs up to and including
//                        RUNG (`none`: the baseline without the sandbox), in place of the rung
//                        below; without --ladder side A is the client, so
//                        `--below instance` weighs the command code alone
//     --only KEYS        only these rows (comma-separated keys)
//     --quick            few pairs, for checking the driver
//     --cpu              processor time of each program per round
//     --client-wrap CMD  put before the client programs, e.g. "perf record -g -o FILE --"
//
// BIN paths come from a Release build (scripts/bench.sh builds them). The client
// binaries must have been built with the hosted address http://127.0.0.1:PORT/
// (--port, default 47851).
import { spawn, execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir, userInfo } from "node:os";
import { join } from "node:path";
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
    only: { type: "string" },
    "client-wrap": { type: "string" },
    "baseline-wrap": { type: "string" },
    cpu: { type: "boolean", default: false },
    "no-boost": { type: "boolean", default: false },
    aa: { type: "boolean", default: false },
    "page-bridge": { type: "string" },
    ladder: { type: "string" },
    below: { type: "string" },
    // Multiplies the number of pairs of every row.
    "pairs-scale": { type: "string", default: "1" },
  },
});
const pageBridge = options["page-bridge"];
const ladderRung = options.ladder;

// The ladder of baselines, bottom to top: each rung adds one thing the client
// does to the bare baseline (bench/baseline/rungs.h says what and why). A rung
// is measured against the rung below it, the rungs below on in both.
// The first rung, the content sandbox, is part of the engine as the product must
// run it: every comparison's baseline has it, and `--ladder sandbox` (its own
// cost) is the only one without it on side B.
const ladder = [
  { rung: "sandbox", flags: () => ["--sandbox"] },
  { rung: "scripts", flags: () => pageBridgeScriptArgs() },
  // A store per side: both sides run at once, and the client locks its store.
  { rung: "data", flags: (side) => ["--data-dirs", `pelmora-ladder-${side}`] },
  { rung: "reply", flags: () => ["--reply"] },
  { rung: "body", flags: () => ["--read-body"] },
  { rung: "request", flags: () => ["--request-table"] },
  { rung: "response", flags: () => ["--response"] },
  { rung: "settings", flags: () => ["--settings"] },
  { rung: "content-scheme", flags: () => ["--content-scheme"] },
  { rung: "view-signals", flags: () => ["--view-signals"] },
  { rung: "window", flags: () => ["--window"] },
  { rung: "menu-bar", flags: () => ["--menu-bar"] },
  { rung: "sources", flags: () => ["--sources"] },
  { rung: "instance", flags: () => ["--instance"] },
];
function rungCount(rung, option) {
  if (rung === undefined) return undefined;
  if (rung === "none" && option === "below") return 0;
  const index = ladder.findIndex((step) => step.rung === rung);
  if (index < 0) {
    console.error(`run.mjs: --${option}: no rung ${rung} (rungs: ${ladder.map((step) => step.rung).join(", ")})`);
    process.exit(2);
  }
  return index + 1;
}
const ladderIndex = ladderRung === undefined ? -1 : rungCount(ladderRung, "ladder") - 1;
const belowRung = options.below;
const belowCount = rungCount(belowRung, "below");
// Every rung from `scripts` up needs the page scripts.
const needsScripts = ladderIndex >= 1 || belowCount >= 2;
if (needsScripts && pageBridge === undefined) {
  console.error("run.mjs: --ladder and --below need --page-bridge BIN (the page scripts of the `scripts` rung)");
  process.exit(2);
}

const clientAgainstRung = belowRung !== undefined && ladderRung === undefined;
const needed = clientAgainstRung
  ? ["client", "bench-client", "baseline", ...(needsScripts ? ["page-bridge"] : [])]
  : pageBridge
    ? ["baseline", "page-bridge"]
    : options.aa ? ["baseline"] : ["client", "bench-client", "baseline"];
for (const name of needed) {
  if (!options[name] || !existsSync(options[name])) {
    console.error(`run.mjs: --${name} must name a built program (got ${options[name]})`);
    process.exit(2);
  }
}
const port = Number(options.port);
const rounds = Number(options.rounds);
const pageUrl = `http://127.0.0.1:${port}/`;
const pairsScale = Number(options["pairs-scale"]);

// Other work on the machine (compiles) moves the figures more than anything
// measured here. As root, the programs under test (with the engine processes
// they start, which inherit it) and the displays run at the highest priority of
// the ordinary scheduler, so that work yields to them. (Not a real-time policy:
// under one, handing work between threads costs several times what it does on
// an idle machine, which would penalise the client's worker threads.)
// --no-boost measures without it.
const boost = userInfo().uid === 0 && !options["no-boost"];
const boosted = (command, args) => (boost ? ["nice", ["-n", "-20", command, ...args]] : [command, args]);

const suiteSource = readFileSync(new URL("page/suite.js", import.meta.url), "utf8");

// --- the table ------------------------------------------------------------------

// page: the document a row runs in. A timed part is the best of `slices`: of a
// rate, slices of `ms` each; of a transfer, single transfers. pairs: timed
// pairs per round; one more, untimed, warms up both sides first where `warm`
// says so.
// higher: a rate, the client should reach `target` x the baseline;
// lower: a time, the client should stay within `target` x the baseline.
const rows = [
  { key: "invoke_sequential", label: "invoke plugin:app|name, sequential", unit: "calls/s", better: "higher", target: 0.95, against: "scheme echo", page: "scheme", ms: 100, slices: 3, pairs: 10, warm: true },
  { key: "invoke_in_flight", label: "invoke plugin:app|name, 64 in flight", unit: "calls/s", better: "higher", target: 0.9, against: "scheme echo", page: "scheme", ms: 100, slices: 3, pairs: 10, warm: true },
  { key: "window_in_flight", label: "invoke plugin:window|inner_size, 64 in flight", unit: "calls/s", better: "higher", target: 0.9, against: "scheme echo", page: "scheme", ms: 100, slices: 3, pairs: 10, warm: true },
  { key: "message_sequential", label: "post-message fallback, sequential", unit: "calls/s", better: "higher", target: 0.95, against: "evaluation echo", page: "fallback", ms: 100, slices: 3, pairs: 10, warm: true },
  { key: "upload_16mib", label: "16 MiB ArrayBuffer up", unit: "ms", better: "lower", target: 1.1, against: "body read, fixed answer", page: "bulk", slices: 2, pairs: 4, warm: true },
  { key: "download_16mib", label: "16 MiB raw answer down (channel fetch)", unit: "ms", better: "lower", target: 1.1, against: "fixed 16 MiB answer", page: "bulk", slices: 2, pairs: 4, warm: true },
  { key: "image_new", label: "plugin:image|new 1024x1024 (JSON bytes)", unit: "ms", better: "lower", target: 1.1, against: "same JSON up, fixed answer", page: "bulk", slices: 2, pairs: 4, warm: true },
  { key: "image_rgba", label: "plugin:image|rgba 1024x1024 (JSON bytes)", unit: "ms", better: "lower", target: 1.1, against: "fixed JSON array down", page: "bulk", slices: 2, pairs: 4, warm: true },
  { key: "emit_1000_listeners", label: "one emit to 1000 listeners", unit: "ms", better: "lower", target: 1.5, against: "evaluation echo + page loop", page: "bulk", ms: 50, slices: 3, pairs: 6, warm: true },
  { key: "emit_1000_listeners_scheme", label: "one emit to 1000 listeners (same transport)", unit: "ms", better: "lower", target: 1.5, against: "scheme echo + page loop", page: "bulk", ms: 50, slices: 3, pairs: 6, warm: true },
  { key: "startup_ms", label: "process start to page loaded", unit: "ms", better: "lower", target: 1.05, against: "bare window", startup: true, pairs: 6 },
  { key: "peak_rss_mib", label: "host peak RSS at load (VmHWM)", unit: "MiB", better: "lower", margin: 5, against: "bare window", startup: true },
];
// The page bridge on the bare engine answers every command alike: only the
// plain call rows mean something there. The ladder's rungs change start-up too.
const pageBridgeRows = ["invoke_sequential", "invoke_in_flight", "message_sequential"];
const ladderRows = [...pageBridgeRows, "startup_ms", "peak_rss_mib"];
const only = options.only
  ? options.only.split(",")
  : clientAgainstRung
    ? [...ladderRows, "window_in_flight"]
    : ladderRung !== undefined
      ? ladderRows
      : pageBridge
        ? pageBridgeRows
        : null;
for (const key of only ?? [])
  if (!rows.some((row) => row.key === key)) {
    console.error(`run.mjs: no row ${key}`);
    process.exit(2);
  }
const wanted = (row) => !only || only.includes(row.key);
const pairsOf = (row) => Math.max(1, Math.round((options.quick ? Math.min(row.pairs, 2) : row.pairs) * pairsScale));

// --- displays -------------------------------------------------------------------

async function startXvfb() {
  for (let attempt = 0; attempt < 20; attempt++) {
    const number = 600 + Math.floor(Math.random() * 300);
    if (existsSync(`/tmp/.X${number}-lock`)) continue;
    const xvfbArgs = [`:${number}`, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"];
    const child = spawn(...boosted("Xvfb", xvfbArgs), { stdio: "ignore" });
    for (let i = 0; i < 100; i++) {
      if (existsSync(`/tmp/.X11-unix/X${number}`)) return { child, display: `:${number}` };
      if (child.exitCode !== null) break;
      await sleep(50);
    }
    child.kill();
  }
  throw new Error("could not start Xvfb");
}

function answers(display) {
  return new Promise((resolve) => {
    const probe = spawn("xdpyinfo", ["-display", display], { stdio: "ignore" });
    probe.on("error", () => resolve(false));
    probe.on("exit", (code) => resolve(code === 0));
  });
}

// One display per side, so neither window covers the other; started again
// should one go away or stop answering mid-run.
const displays = {};
async function display(side) {
  const current = displays[side];
  if (current && !(await answers(current.display))) {
    console.error(`run.mjs: display ${current.display} stopped answering; starting another`);
    current.child.kill();
    delete displays[side];
  }
  if (!displays[side]) displays[side] = await startXvfb();
  return displays[side].display;
}

// --- processes ------------------------------------------------------------------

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

class Process {
  constructor(program, args, displayName) {
    const wrap = program.wrap ? program.wrap.split(" ").filter(Boolean) : [];
    const [command, commandArgs] = wrap.length
      ? [wrap[0], [...wrap.slice(1), program.path, ...args]]
      : [program.path, args];
    this.name = program.name;
    this.stderr = "";
    this.spawnedAt = Date.now();
    this.child = spawn(...boosted(command, commandArgs), {
      env: { ...process.env, DISPLAY: displayName, GDK_BACKEND: "x11" },
      stdio: ["ignore", "ignore", "pipe"],
    });
    this.child.stderr.on("data", (chunk) => (this.stderr += chunk));
    this.exited = new Promise((resolve) => this.child.on("exit", resolve));
  }

  get running() {
    return this.child.exitCode === null && this.child.signalCode === null;
  }

  failure(what) {
    return new Error(`${this.name}: ${what}; standard error:\n${this.stderr}`);
  }

  async stop() {
    if (this.running) {
      this.child.kill("SIGTERM");
      await Promise.race([this.exited, sleep(3000)]);
      if (this.running) this.child.kill("SIGKILL");
      await this.exited;
    }
  }
}

// --- the two sides of the side-by-side runs -------------------------------------

// One loaded bench page: its request for the next task is held here until the
// driver has one; the request after it carries the task's result.
class Side {
  constructor(name) {
    this.name = name;
    this.process = null;
    this.held = null;
    this.heldTimer = null;
    this.pendingTask = null;
    this.inbox = [];
    this.wake = null;
  }

  // A request of the page: a result (or "ready"), and the wait for a task.
  receive(message, response) {
    this.held = response;
    // A request held too long might be given up by the engine; the page asks again.
    this.heldTimer = setTimeout(() => this.answer({ op: "wait" }), 20000);
    if (!message.waited) {
      this.inbox.push(message);
      if (this.wake) this.wake();
    }
    if (this.pendingTask) {
      const task = this.pendingTask;
      this.pendingTask = null;
      this.answer(task);
    }
  }

  answer(task) {
    if (!this.held) {
      this.pendingTask = task;
      return;
    }
    const response = this.held;
    this.held = null;
    clearTimeout(this.heldTimer);
    response.writeHead(200, { "Content-Type": "application/json", "Cache-Control": "no-store" }).end(JSON.stringify(task));
  }

  async message(timeout) {
    const deadline = Date.now() + timeout;
    while (this.inbox.length === 0) {
      if (!this.process.running) throw this.process.failure("exited");
      const left = deadline - Date.now();
      if (left <= 0) throw this.process.failure(`no answer within ${timeout} ms`);
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, Math.min(left, 500));
        this.wake = () => {
          clearTimeout(timer);
          resolve();
        };
      });
      this.wake = null;
    }
    const message = this.inbox.shift();
    if (message.failure) throw this.process.failure(message.failure);
    return message;
  }

  async ready(mode) {
    const message = await this.message(30000);
    if (message.ready !== mode) throw this.process.failure(`loaded ${message.ready}, expected ${mode}`);
    this.isClient = message.client;
  }

  async run(bench, ms, slices) {
    this.answer({ op: "run", bench, ms, slices });
    return this.message(180000);
  }

  async navigate(mode) {
    this.answer({ op: "navigate", to: `/${mode}` });
    await this.ready(mode);
  }

  async stop() {
    if (this.held) this.answer({ op: "wait" });
    clearTimeout(this.heldTimer);
    this.held = null;
    this.pendingTask = null;
    this.inbox = [];
    await this.process?.stop();
    this.process = null;
  }
}

const sides = { A: new Side("A"), B: new Side("B") };

// --- loopback server ------------------------------------------------------------

let phase = "startup";
let startupLaunch = null; // the process of a start-up launch: its load report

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
  // The client loads the hosted address as it is: side A.
  const side = url.searchParams.get("side") ?? "A";
  const html = { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" };
  if (request.method === "GET" && url.pathname === "/") {
    response.writeHead(200, html).end(page(phase === "startup" ? { mode: "startup" } : { mode: "scheme", side }));
    return;
  }
  if (request.method === "GET" && url.pathname === "/fallback") {
    // Connections to anything but this origin are refused, the `ipc` scheme among them.
    response
      .writeHead(200, { ...html, "Content-Security-Policy": "connect-src 'self'" })
      .end(page({ mode: "fallback", side }));
    return;
  }
  if (request.method === "GET" && url.pathname === "/bulk") {
    response.writeHead(200, html).end(page({ mode: "bulk", side }));
    return;
  }
  if (request.method === "POST" && url.pathname === "/loaded") {
    const report = JSON.parse(await readBody(request));
    response.writeHead(204).end();
    if (startupLaunch) startupLaunch.loaded(report);
    return;
  }
  if (request.method === "POST" && url.pathname === "/next" && sides[side]) {
    sides[side].receive(JSON.parse(await readBody(request)), response);
    return;
  }
  response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
});

// --- programs -------------------------------------------------------------------

// The client's page scripts as files, for the baseline's --script.
let scriptDirectory = null;
let scriptArgsMade = null;
function pageBridgeScriptArgs() {
  if (scriptArgsMade) return scriptArgsMade;
  scriptArgsMade = writePageBridgeScripts();
  return scriptArgsMade;
}
function writePageBridgeScripts() {
  scriptDirectory = mkdtempSync(join(tmpdir(), "pelmora-bench-"));
  const output = execFileSync(pageBridge, { maxBuffer: 64 * 1024 * 1024 }).toString("utf8");
  const scripts = output.split("\0").slice(0, -1);
  if (scripts.length < 2) throw new Error(`${pageBridge} printed ${scripts.length} scripts`);
  return scripts.flatMap((text, i) => {
    const file = join(scriptDirectory, `${String(i).padStart(2, "0")}.js`);
    writeFileSync(file, text);
    return ["--script", file];
  });
}

const bareBaseline = { name: "baseline", path: options.baseline, wrap: options["baseline-wrap"], args: (side) => [`${pageUrl}?side=${side}`] };
const baseline = { ...bareBaseline, args: (side) => ["--sandbox", ...bareBaseline.args(side)] };
const programs = {
  // Start-up and memory: the shipped client. Calls: the bench client.
  startup: { name: "client", path: options.client, wrap: options["client-wrap"], args: () => [] },
  ipc: { name: "bench client", path: options["bench-client"], wrap: options["client-wrap"], args: () => [] },
  // Side B, in both kinds of run.
  lower: baseline,
};
// The baseline with the first `count` rungs of the ladder on.
const rungProgram = (count, name) => ({
  ...baseline,
  name,
  args: (side) => [...ladder.slice(0, count).flatMap((step) => step.flags(side)), ...bareBaseline.args(side)],
});
if (ladderRung !== undefined) {
  programs.ipc = rungProgram(ladderIndex + 1, `baseline up to ${ladderRung}`);
  programs.startup = programs.ipc;
  programs.lower = options.aa
    ? programs.ipc
    : belowCount !== undefined
      ? rungProgram(belowCount, `baseline up to ${belowRung}`)
      : rungProgram(ladderIndex, `baseline below ${ladderRung}`);
} else if (belowCount !== undefined) {
  programs.lower = rungProgram(belowCount, `baseline up to ${belowRung}`);
} else if (options.aa) {
  programs.startup = { ...baseline, name: "baseline (as client)" };
  programs.ipc = programs.startup;
} else if (pageBridge) {
  const scriptArgs = pageBridgeScriptArgs();
  programs.ipc = { ...baseline, name: "baseline with page bridge", args: (side) => [...scriptArgs, ...baseline.args(side)] };
  programs.startup = programs.ipc;
}

// --- start-up: fresh processes, one at a time -------------------------------------

async function launchForStartup(program) {
  try {
    return await launchOnce(program);
  } catch (error) {
    // The display went away between the check and the launch: once more on a new one.
    if (!/cannot open display/.test(String(error))) throw error;
    displays.A?.child.kill();
    delete displays.A;
    return launchOnce(program);
  }
}

async function launchOnce(program) {
  const run = new Process(program, program.args("A"), await display("A"));
  const figures = {};
  let loadedAt = null;
  const loaded = new Promise((resolve) => (loadedAt = resolve));
  startupLaunch = { loaded: (report) => loadedAt(report) };
  try {
    const report = await Promise.race([
      loaded,
      run.exited.then(() => Promise.reject(run.failure("exited before the page loaded"))),
      sleep(30000).then(() => Promise.reject(run.failure("page not loaded within 30 s"))),
    ]);
    figures.startup_ms = report.at - run.spawnedAt;
    // Whatever the host does right after the load counts too.
    await sleep(500);
    figures.peak_rss_mib = memoryOf(run.child.pid).hwmKiB / 1024;
  } finally {
    startupLaunch = null;
    await run.stop();
  }
  return figures;
}

// --- the side-by-side parts ---------------------------------------------------------

let pairCount = 0;
// One timed part on each side, the side that goes first alternating pair by pair.
async function pair(row) {
  const order = pairCount++ % 2 ? ["B", "A"] : ["A", "B"];
  const values = { first: order[0] };
  for (const name of order) {
    const message = await sides[name].run(row.key, row.ms, row.slices);
    values[name] = message.value;
    sides[name].blocked = message.blocked;
  }
  return values;
}

async function startSides() {
  phase = "ipc";
  for (const name of ["A", "B"]) {
    const program = name === "A" ? programs.ipc : programs.lower;
    sides[name].process = new Process(program, program.args(name), await display(name));
    await sides[name].ready("scheme");
  }
}

async function stopSides() {
  for (const side of Object.values(sides)) await side.stop();
  phase = "startup";
}

// --- statistics ----------------------------------------------------------------------

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (sorted.length - 1) * q;
  const low = Math.floor(at);
  return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
}
const median = (values) => quantile(values, 0.5);
const format = (value) => (value >= 100 ? value.toFixed(0) : value >= 10 ? value.toFixed(1) : value.toFixed(2));

// Whichever side goes second in a pair may gain or lose by following the
// other (caches, the other's processes winding down), and that would split the
// pair ratios into two clusters. So two pairs in turn, A B then B A, make one
// figure: the geometric mean of their two ratios, in which that effect cancels.
function blockRatios(pairs) {
  const ratios = [];
  for (let i = 0; i < pairs.length; i++) {
    const next = pairs[i + 1];
    if (next && next.round === pairs[i].round && next.first !== pairs[i].first) {
      ratios.push(Math.sqrt((pairs[i].A / pairs[i].B) * (next.A / next.B)));
      i++;
    } else {
      ratios.push(pairs[i].A / pairs[i].B);
    }
  }
  return ratios;
}

function summarize(samples) {
  return rows
    .filter((row) => wanted(row) && samples[row.key]?.length)
    .map((row) => {
      const pairs = samples[row.key];
      const ratios = blockRatios(pairs);
      const figures = {
        ...row,
        pairs: pairs.length,
        client: median(pairs.map((p) => p.A)),
        baseline: median(pairs.map((p) => p.B)),
        ratio: median(ratios),
        low: quantile(ratios, 0.25),
        high: quantile(ratios, 0.75),
        min: Math.min(...ratios),
        max: Math.max(...ratios),
      };
      if (row.margin !== undefined) {
        figures.difference = median(pairs.map(({ A, B }) => A - B));
        figures.target = `<= baseline + ${row.margin} MiB`;
        figures.met = figures.difference <= row.margin ? "yes" : "no";
      } else {
        figures.target = `${row.better === "higher" ? ">=" : "<="} ${row.target.toFixed(2)} x`;
        figures.met = (row.better === "higher" ? figures.ratio >= row.target : figures.ratio <= row.target) ? "yes" : "no";
      }
      return figures;
    });
}

function table(summary) {
  const lines = [
    "| benchmark | unit | client | baseline | ratio | middle half | pairs | target | met | baseline does |",
    "|---|---|---:|---:|---:|---:|---:|---|---|---|",
  ];
  for (const row of summary) {
    const ratio = row.difference !== undefined ? `${format(row.ratio)} (${row.difference >= 0 ? "+" : ""}${row.difference.toFixed(1)} MiB)` : format(row.ratio);
    lines.push(
      `| ${row.label} | ${row.unit} | ${format(row.client)} | ${format(row.baseline)} | ${ratio} | ` +
        `${row.low.toFixed(2)}–${row.high.toFixed(2)} | ${row.pairs} | ${row.target} | ${row.met} | ${row.against} |`,
    );
  }
  return lines.join("\n");
}

// --- main -----------------------------------------------------------------------

await new Promise((resolve, reject) => {
  server.once("error", reject);
  server.listen(port, "127.0.0.1", resolve);
});
const samples = {};
const record = (row, values, round) => (samples[row.key] ??= []).push({ ...values, round });
const startedAt = Date.now();
try {
  const startupRows = rows.filter((row) => row.startup && wanted(row));
  const pages = ["scheme", "fallback", "bulk"].filter((mode) => rows.some((row) => row.page === mode && wanted(row)));
  // Untimed: fills the file caches for both programs.
  if (startupRows.length) {
    await launchForStartup(programs.startup);
    await launchForStartup(programs.lower);
  }
  for (let round = 1; round <= rounds; round++) {
    for (let i = 0; i < (startupRows.length ? pairsOf(rows.find((row) => row.key === "startup_ms")) : 0); i++) {
      const order = pairCount++ % 2 ? ["B", "A"] : ["A", "B"];
      const figures = {};
      for (const name of order) {
        figures[name] = await launchForStartup(name === "A" ? programs.startup : programs.lower);
        // The engine's processes of the last launch wind down meanwhile.
        await sleep(300);
      }
      for (const row of startupRows) record(row, { A: figures.A[row.key], B: figures.B[row.key], first: order[0] }, round);
    }
    if (pages.length) {
      await startSides();
      const before = options.cpu ? Object.fromEntries(Object.entries(sides).map(([n, s]) => [n, processTimes(s.process.child.pid)])) : null;
      try {
        for (const mode of pages) {
          if (mode !== "scheme") for (const side of Object.values(sides)) await side.navigate(mode);
          for (const row of rows.filter((r) => r.page === mode && wanted(r))) {
            if (row.warm) await pair(row);
            for (let i = 0; i < pairsOf(row); i++) record(row, await pair(row), round);
          }
          if (mode === "fallback")
            for (const side of Object.values(sides))
              if (side.isClient && side.blocked !== 1)
                throw new Error(`side ${side.name}: the fallback page saw ${side.blocked} blocked scheme requests, not 1`);
        }
        if (options.cpu)
          for (const [name, side] of Object.entries(sides)) {
            const used = processTimes(side.process.child.pid);
            const spent = Object.entries(used).map(([process, ms]) => `${process} ${ms - (before[name][process] ?? 0)}`);
            console.error(`side ${name} (${side.process.name}): processor ms in round ${round}: ${spent.join(", ")}`);
          }
      } finally {
        await stopSides();
      }
    }
    const line = rows
      .filter((row) => samples[row.key]?.some((p) => p.round === round))
      .map((row) => `${row.key} ${format(median(blockRatios(samples[row.key].filter((p) => p.round === round))))}`);
    console.error(`round ${round}/${rounds} (${((Date.now() - startedAt) / 1000).toFixed(0)} s): ${line.join(", ")}`);
  }
} finally {
  for (const side of Object.values(sides)) await side.stop();
  for (const shown of Object.values(displays)) shown.child.kill();
  server.closeAllConnections();
  server.close();
  if (scriptDirectory) rmSync(scriptDirectory, { recursive: true, force: true });
}

const summary = summarize(samples);
const what =
  ladderRung !== undefined
    ? options.aa
      ? `ladder rung ${ladderRung} / itself (noise check)`
      : `ladder: baseline up to ${ladderRung} / baseline ${belowRung !== undefined ? `up to ${belowRung}` : `below ${ladderRung}`}`
    : belowRung !== undefined
      ? `client / baseline up to ${belowRung}`
      : options.aa
      ? "baseline / baseline (noise check)"
      : pageBridge
        ? "bare engine with the page bridge / bare engine"
        : "client / bare engine baseline";
console.log(
  `Pelmora benchmarks: ${what}, ${rounds} rounds, side by side; ratio: median of the pair ratios (A over B, ` +
    `the sides taking turns)\n`,
);
console.log(table(summary));
if (options.aa) {
  const off = summary.filter((row) => row.ratio < 0.95 || row.ratio > 1.05).map((row) => row.key);
  console.log(`\nnoise check: ${off.length ? `outside 0.95–1.05: ${off.join(", ")}` : "every row within 0.95–1.05"}`);
}
if (options.json) writeFileSync(options.json, JSON.stringify({ rounds, samples, summary }, null, 2));
