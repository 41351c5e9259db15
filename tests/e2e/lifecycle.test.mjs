// What the web view does with requests that would leave the window: a link to
// another site is followed, downloads save nothing, new windows never open, a
// page whose content process is killed loads again where it was, and files
// dragged in from another program reach the page as host events only.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, descendants, linuxOnly, onWayland, scenarioPage, skipReason, x11Only } from "./harness.mjs";

const dragSourceBin = process.env.PELMORA_DRAG_SOURCE;

// Lets an element fill the whole page, so a click in the window's middle hits it.
const fullPageStyle = `<style>html, body { margin: 0; height: 100%; }
.full { display: block; width: 100vw; height: 100vh; }</style>`;

async function start(t, options) {
  const session = await Session.start(options);
  t.after(() => session.stop());
  // Every path the client asks the server for.
  session.requested = [];
  session.http?.server.on("request", (request) => session.requested.push(new URL(request.url, "http://x").pathname));
  return session;
}

// Every file below `dir`, as paths relative to it.
function filesBelow(dir, prefix = "") {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...filesBelow(join(dir, entry.name), path));
    else found.push(path);
  }
  return found;
}

// Kills the client's web content processes the way a crash ends them.
function killWebProcesses(session) {
  const web = descendants(session.client.pid).filter((process) => process.name.startsWith("WebKitWebProces"));
  assert.ok(web.length > 0, "the client runs a web content process");
  for (const process of web) globalThis.process.kill(process.pid, "SIGKILL");
}

// The client's visible top-level windows. Under Wayland no other client may
// list them: undefined.
async function clientWindows(session) {
  if (onWayland) return undefined;
  try {
    const out = await session.x("xdotool", "search", "--onlyvisible", "--pid", String(session.client.pid));
    return out.trim().split("\n").filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

async function clickMiddle(session) {
  const [id] = await session.windowId("Pelmora");
  const geometry = await session.geometry(id);
  const x = geometry.x + Math.trunc(geometry.width / 2);
  const y = geometry.y + Math.trunc(geometry.height / 2);
  await session.x("xdotool", "mousemove", String(x), String(y), "click", "1");
}

test("downloads save nothing and leave the page where it was", { skip: skipReason() }, async (t) => {
  const home = mkdtempSync(join(tmpdir(), "pelmora-home-"));
  mkdirSync(join(home, "Downloads"));
  mkdirSync(join(home, ".config"));
  // The toolkit reads the downloads folder from user-dirs.dirs; the variable
  // is set as well for anything that takes it from the environment.
  writeFileSync(join(home, ".config", "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  const download = { body: "0123456789".repeat(100), type: "application/octet-stream" };
  const session = await start(t, {
    env: { HOME: home, XDG_CONFIG_HOME: join(home, ".config"), XDG_DOWNLOAD_DIR: join(home, "Downloads") },
    page: scenarioPage(`
      report("loaded", location.href);
      const link = document.createElement("a");
      link.href = "/files/report.bin";
      link.download = "report.bin";
      document.body.append(link);
      link.click();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const blob = document.createElement("a");
      blob.href = URL.createObjectURL(new Blob(["made by the page"], { type: "text/plain" }));
      blob.download = "made-by-page.txt";
      document.body.append(blob);
      blob.click();
      await new Promise((resolve) => setTimeout(resolve, 1500));
      // Sent before the page leaves: leaving would cancel the report.
      await report("still-here", location.href);
      // A response the web view cannot show, without a download attribute.
      location.href = "/files/attachment.bin";`),
    routes: {
      "/files/report.bin": download,
      "/files/attachment.bin": {
        ...download,
        headers: { "Content-Disposition": 'attachment; filename="attachment.bin"' },
      },
    },
  });

  // Removed once the client has stopped writing there.
  t.after(() => rmSync(home, { recursive: true, force: true, maxRetries: 5 }));

  const loaded = await session.report("loaded");
  assert.equal(await session.report("still-here"), loaded, "the page stays where it was");
  for (let i = 0; i < 50 && !session.requested.includes("/files/attachment.bin"); i++) await sleep(100);
  assert.ok(session.requested.includes("/files/attachment.bin"), "the attachment was asked for");
  await sleep(1500);

  assert.deepEqual(readdirSync(join(home, "Downloads")), [], "nothing in the downloads folder");
  const saved = filesBelow(home).filter((path) => /report\.bin|attachment\.bin|made-by-page/.test(path));
  assert.deepEqual(saved, [], "no downloaded file anywhere in the home folder");
  assert.equal(session.client.exitCode, null, "the client still runs");
  assert.deepEqual(session.reports("failed"), []);
});

test("window.open and _blank links open nothing",
  { skip: skipReason() ?? x11Only("clicks into the page and counts windows with xdotool") }, async (t) => {
  const session = await start(t, {
    page: scenarioPage(
      `
      const button = document.getElementById("open");
      button.addEventListener("click", () => {
        const opened = window.open("/popup", "_blank");
        report("opened", opened === null ? null : typeof opened);
        // Next, a link with a _blank target in the same place.
        button.remove();
        const link = document.createElement("a");
        link.className = "full";
        link.href = "/popup";
        link.target = "_blank";
        link.textContent = "a new window";
        link.addEventListener("click", () => setTimeout(() => report("after-link", location.href), 1500));
        document.body.append(link);
        report("link-ready", null);
      });
      report("loaded", location.href);`,
      { body: `${fullPageStyle}<button id="open" class="full">open a window</button>` },
    ),
    routes: { "/popup": scenarioPage(`report("popup", location.href);`, { title: "Pelmora" }) },
  });

  const loaded = await session.report("loaded");
  assert.equal((await clientWindows(session)).length, 1);
  await clickMiddle(session);
  assert.equal(await session.report("opened"), null, "window.open gives nothing usable");
  await session.report("link-ready");
  await clickMiddle(session);
  assert.equal(await session.report("after-link"), loaded, "the page stays where it was");

  await sleep(500);
  assert.equal((await clientWindows(session)).length, 1, "still one window");
  assert.equal((await session.windowId("Pelmora")).length, 1, "one window titled for the client");
  assert.deepEqual(session.reports("popup"), []);
  assert.ok(!session.requested.includes("/popup"), "the new window's address was never asked for");
  assert.deepEqual(session.reports("failed"), []);
});

test("a link to another site navigates the window there, where the host commands are refused",
  { skip: skipReason() }, async (t) => {
    // The other site: another origin on the loopback address. Its page tells
    // this server what it got from the bridge.
    const seen = [];
    let wake;
    const other = createServer((request, response) => {
      if (request.method === "POST") {
        let body = "";
        request.on("data", (chunk) => (body += chunk));
        request.on("end", () => {
          seen.push(JSON.parse(body));
          wake?.();
          response.writeHead(204).end();
        });
        return;
      }
      response.writeHead(200, { "Content-Type": "text/html" }).end(`<!doctype html><title>other</title><script>
        addEventListener("load", async () => {
          let outcome;
          try {
            outcome = { answer: await window.__PELMORA_INTERNALS__.invoke("plugin:app|version") };
          } catch (error) {
            outcome = { refused: String(error) };
          }
          fetch("/seen", { method: "POST", body: JSON.stringify({ href: location.href, ...outcome }) });
        });
        </script>`);
    });
    await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
    t.after(() => new Promise((resolve) => { other.closeAllConnections(); other.close(resolve); }));
    const address = `http://127.0.0.1:${other.address().port}/elsewhere`;

    const session = await start(t, {
      page: scenarioPage(`
        await report("loaded", location.href);
        const link = document.createElement("a");
        link.href = ${JSON.stringify(address)};
        document.body.append(link);
        link.click();`),
    });
    await session.report("loaded");
    if (!seen.length) await Promise.race([new Promise((resolve) => (wake = resolve)), sleep(20000)]);
    assert.equal(seen.length, 1, "the other site's page loaded in the window");
    assert.equal(seen[0].href, address);
    assert.equal(seen[0].refused, "Command plugin:app|version not allowed by ACL");
    if (!onWayland) assert.equal((await clientWindows(session)).length, 1);
  });

// The page moves on from `/` by `move` (a script run once there), then the
// test kills its content process: the page must load again at the address it
// moved to, with the bridge installed again. `navigates` tells whether `move`
// loads a new document (which reports "loaded" itself) or only changes the
// address (and reports "moved").
async function reloadsWhereItWas(t, { move, path, navigates }) {
  const page = scenarioPage(`
    await report("loaded", { href: location.href, bridge: typeof window.__PELMORA_INTERNALS__?.invoke });
    if (location.pathname === "/") { ${move} }`);
  const session = await start(t, { page, routes: { [path]: page } });

  const first = await session.report("loaded");
  assert.equal(new URL(first.href).pathname, "/");
  const moved = navigates ? (await session.report("loaded", { count: 2 })).href : await session.report("moved");
  assert.equal(new URL(moved).pathname, path);
  await sleep(300);
  killWebProcesses(session);

  const again = await session.report("loaded", { count: navigates ? 3 : 2 });
  assert.equal(again.href, moved, "loaded again at its current address");
  assert.equal(again.bridge, "function", "with the bridge installed");
  assert.equal(session.client.exitCode, null, "the client still runs");
  if (!onWayland) assert.equal((await clientWindows(session)).length, 1);
  assert.deepEqual(session.reports("failed"), []);
}

const killsTheContentProcess = () => skipReason() ?? linuxOnly("it finds the content process in /proc");

test("a killed content process reloads the page after a history change", { skip: killsTheContentProcess() }, (t) =>
  reloadsWhereItWas(t, {
    move: `history.pushState({}, "", "/pushed?step=1#here"); report("moved", location.href);`,
    path: "/pushed",
    navigates: false,
  }));

test("a killed content process reloads the page after a navigation", { skip: killsTheContentProcess() }, (t) =>
  reloadsWhereItWas(t, { move: `location.href = "/second?step=2";`, path: "/second", navigates: true }));

test("files dragged onto the window become drag events, not a browser drop",
  {
    skip: skipReason() ?? x11Only("drags with xdotool from an X11 drag source")
      ?? (dragSourceBin ? undefined : "PELMORA_DRAG_SOURCE is not set"),
  }, async (t) => {
    const dir = mkdtempSync(join(tmpdir(), "pelmora-drop-"));
    t.after(() => rmSync(dir, { recursive: true, force: true }));
    const files = [join(dir, "a.txt"), join(dir, "b c.txt")];
    for (const file of files) writeFileSync(file, "dropped");

    const session = await start(t, {
      page: scenarioPage(`
        for (const name of ["drag-enter", "drag-over", "drag-drop", "drag-leave"])
          await listen("pelmora://" + name, { kind: "Window", label: "main" },
            (message) => report(name, message.payload));
        for (const type of ["dragenter", "dragover", "drop"])
          document.addEventListener(type, () => report("page-" + type, null), true);
        report("listening", null);`),
    });
    await session.report("listening");
    const [id] = await session.windowId("Pelmora");
    const window = await session.geometry(id);

    // The source sits right of the window, which spans 320..1600.
    const source = spawn(dragSourceBin, ["1680", "100", ...files.map((file) => `file://${encodeURI(file)}`)], {
      env: { ...process.env, DISPLAY: session.display },
      stdio: ["ignore", "pipe", "inherit"],
    });
    t.after(() => source.kill());
    await new Promise((resolve, reject) => {
      source.stdout.on("data", (chunk) => String(chunk).includes("ready") && resolve());
      source.on("exit", () => reject(new Error("the drag source ended early")));
    });
    await sleep(300);
    const xdo = (...args) => session.x("xdotool", ...args.map(String));
    const path = async (points) => {
      for (const [x, y] of points) {
        await xdo("mousemove", x, y);
        await sleep(100);
      }
    };

    // Into the window and dropped.
    await xdo("mousemove", 1780, 200);
    await xdo("mousedown", 1);
    await path([[1760, 210], [1700, 250], [1500, 400], [1100, 450], [950, 500], [900, 500]]);
    await sleep(300);
    await xdo("mouseup", 1);

    const entered = await session.report("drag-enter");
    assert.deepEqual(entered.paths, files);
    assert.equal(typeof entered.position.x, "number");
    const over = await session.report("drag-over");
    assert.deepEqual(Object.keys(over), ["position"]);
    const dropped = await session.report("drag-drop");
    assert.deepEqual(dropped.paths, files);
    // Physical pixels within the web view, which starts at the window's
    // content origin, or below it by whatever bar sits above the page.
    assert.equal(dropped.position.x, 900 - window.x);
    assert.ok(dropped.position.y <= 500 - window.y && dropped.position.y > 500 - window.y - 100,
      `drop at y ${dropped.position.y}`);
    await sleep(300);
    assert.deepEqual(session.reports("drag-leave"), [], "a drop is not a leave");

    // Into the window and back out, released over the source.
    await xdo("mousemove", 1780, 200);
    await xdo("mousedown", 1);
    await path([[1760, 210], [1700, 250], [1300, 400], [1000, 450], [1300, 400], [1700, 250], [1780, 200]]);
    await sleep(300);
    await xdo("mouseup", 1);
    assert.equal(await session.report("drag-leave", { count: 1 }), null);
    assert.equal(session.reports("drag-enter").length, 2);
    assert.equal(session.reports("drag-drop").length, 1, "leaving drops nothing");

    for (const type of ["dragenter", "dragover", "drop"])
      assert.deepEqual(session.reports(`page-${type}`), [], `the page got no ${type} of its own`);
    assert.deepEqual(session.reports("failed"), []);
  });
