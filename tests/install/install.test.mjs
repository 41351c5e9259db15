// The .deb of the tree the test command built, installed with the system's own tools:
// what the package holds, what a user and the desktop see of the installed client
// (window class and title, window icon, website data under the identifier's
// directories), and that removing the package leaves nothing of it behind.
//
// Needs root (apt-get installs it) and runs the installed client under Xvfb on the
// hosted address, so it runs alone, as the end-to-end suite does.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { setTimeout as sleep } from "node:timers/promises";
import { Session, scenarioPage, skipReason } from "../e2e/harness.mjs";

const run = promisify(execFile);
const buildDir = process.env.PELMORA_BUILD_DIR;
const sourceDir = process.env.PELMORA_SOURCE_DIR;
const identifier = process.env.PELMORA_IDENTIFIER;
const installedBin = "/usr/bin/pelmora";

function reasonToSkip() {
  if (!buildDir || !sourceDir || !identifier) return "run through ctest (PELMORA_BUILD_DIR and the rest are not set)";
  if (process.getuid?.() !== 0) return "installing a package needs root";
  if (process.env.PELMORA_BIN !== installedBin) return `PELMORA_BIN must be ${installedBin}`;
  return skipReason();
}

async function sh(command, args, options = {}) {
  const { stdout } = await run(command, args, { maxBuffer: 64 << 20, ...options });
  return stdout;
}

async function apt(...args) {
  return sh("apt-get", ["-o", "DPkg::Lock::Timeout=300", "-y", ...args], {
    env: { ...process.env, DEBIAN_FRONTEND: "noninteractive" },
  });
}

// The window's _NET_WM_ICON as { width, height, rgba } (straight alpha).
async function windowIcon(session, id) {
  const out = await session.x("xprop", "-id", id, "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON");
  const numbers = out.slice(out.indexOf("=") + 1).split(",").map((text) => Number(text.trim()));
  const [width, height] = numbers;
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    const argb = numbers[2 + i];
    rgba.writeUInt8((argb >>> 16) & 0xff, i * 4);
    rgba.writeUInt8((argb >>> 8) & 0xff, i * 4 + 1);
    rgba.writeUInt8(argb & 0xff, i * 4 + 2);
    rgba.writeUInt8(argb >>> 24, i * 4 + 3);
  }
  return { width, height, rgba };
}

async function pngPixels(path) {
  const { stdout } = await run("convert", [path, "-alpha", "on", "-depth", "8", "rgba:-"],
    { encoding: "buffer", maxBuffer: 16 << 20 });
  return stdout;
}

// A page that reads back what an earlier run stored, then stores it.
const storagePage = scenarioPage(`
  const stored = localStorage.getItem("install-check");
  document.querySelector("p").textContent = "stored by an earlier run: " + stored;
  report("stored", stored);
  localStorage.setItem("install-check", "kept");
  report("written", true);`, { title: "storage",
    body: "<body style='background:#0b5d66;color:white;font:24px sans-serif'><h1>Pelmora, installed from its package</h1><p></p>" });

// Runs the installed client once with the given XDG directories, until its window closes.
async function runInstalled(dirs, inspect) {
  const session = await Session.start({
    page: storagePage,
    // A desktop session has a runtime folder; without one GLib falls back to the
    // cache folder, where the engine's sandbox would then put its sockets.
    env: { XDG_DATA_HOME: dirs.data, XDG_CACHE_HOME: dirs.cache, XDG_RUNTIME_DIR: dirs.runtime },
  });
  // A window manager draws the title and the icon, as a desktop would.
  const manager = spawn("openbox", ["--sm-disable"], { env: session.clientEnv(), stdio: "ignore" });
  try {
    const [id] = await session.windowId("Pelmora");
    const stored = await session.report("stored");
    await session.report("written");
    await inspect?.(session, id);
    await session.close(id);
    assert.deepEqual(await session.exitStatus(), { code: 0, signal: null }, session.stderr);
    return stored;
  } finally {
    await session.stop();
    manager.kill();
  }
}

test("the .deb installs, runs as the desktop expects, and leaves nothing when removed",
  { skip: reasonToSkip(), timeout: 600000 }, async (t) => {
    const work = mkdtempSync(join(tmpdir(), "pelmora-install-"));
    t.after(() => rmSync(work, { recursive: true, force: true }));

    // The package of the tree that is already built.
    await sh("cpack", ["-G", "DEB", "-B", work, "--config", join(buildDir, "CPackConfig.cmake")]);
    const [deb] = readdirSync(work).filter((name) => name.endsWith(".deb"));
    assert.ok(deb, "cpack made no .deb");
    const debPath = join(work, deb);
    const control = await sh("dpkg-deb", ["--field", debPath, "Package", "Depends", "Maintainer"]);
    assert.match(control, /^Package: pelmora$/m);
    assert.match(control, /^Depends: .*libwebkit2gtk-4\.1-0/m, "dpkg-shlibdeps found the engine");
    for (const sandboxTool of ["bubblewrap", "xdg-dbus-proxy"])
      assert.match(control, new RegExp(`^Depends: (.*, )?${sandboxTool}(,|$)`, "m"), `the package needs ${sandboxTool}`);

    const lintian = await run("lintian", ["--no-tag-display-limit", debPath]).catch((error) => error);
    const tags = `${lintian.stdout ?? ""}`;
    assert.equal(tags.split("\n").filter((line) => line.startsWith("E: ")).join("\n"), "", "lintian errors");

    // Directories that exist before the install are not the package's to remove.
    const listed = (await sh("sh", ["-c", 'dpkg-deb --fsys-tarfile "$1" | tar -t', "sh", debPath]))
      .split("\n").filter(Boolean).map((entry) => entry.replace(/^\.\//, "/").replace(/\/$/, ""))
      .filter((path) => path !== "");
    const existedBefore = new Set(listed.filter((path) => existsSync(path)));
    assert.ok(!existedBefore.has(installedBin), `${installedBin} exists before the install`);

    await apt("install", debPath);
    let installed = true;
    t.after(async () => {
      if (installed) await apt("purge", "pelmora").catch(() => {});
    });

    const desktopEntry = `/usr/share/applications/${identifier}.desktop`;
    const metainfo = `/usr/share/metainfo/${identifier}.metainfo.xml`;
    for (const path of [installedBin, desktopEntry, metainfo, "/usr/share/pelmora/apparmor-profile", `/usr/share/icons/hicolor/32x32/apps/${identifier}.png`,
      `/usr/share/icons/hicolor/128x128/apps/${identifier}.png`,
      `/usr/share/icons/hicolor/128x128@2/apps/${identifier}.png`]) {
      assert.ok(existsSync(path), `${path} is installed`);
    }
    await sh("desktop-file-validate", [desktopEntry]);
    await sh("appstreamcli", ["validate", "--no-net", metainfo]);

    // The installed client, twice over one store: the second run finds what the first stored.
    const dirs = { data: join(work, "data"), cache: join(work, "cache"), runtime: join(work, "runtime") };
    mkdirSync(dirs.runtime, { mode: 0o700 });
    const first = await runInstalled(dirs, async (session, id) => {
      const wmClass = await session.x("xprop", "-id", id, "WM_CLASS");
      assert.equal(wmClass.trim(), `WM_CLASS(STRING) = "${identifier}", "${identifier}"`);
      const title = await session.x("xprop", "-id", id, "_NET_WM_NAME");
      assert.equal(title.trim(), '_NET_WM_NAME(UTF8_STRING) = "Pelmora"');
      const icon = await windowIcon(session, id);
      assert.deepEqual([icon.width, icon.height], [32, 32]);
      assert.ok(icon.rgba.equals(await pngPixels(join(sourceDir, "icons/32x32.png"))),
        "the window icon is icons/32x32.png");
      for (let i = 0; i < 50 && !(await session.x("xprop", "-id", id, "_NET_FRAME_EXTENTS")).includes("="); i++)
        await sleep(100);
      await sleep(1500); // the engine's first paint, for the person who looks at the picture
      await session.screenshot("installed-client");
    });
    assert.equal(first, null);
    assert.equal(await runInstalled(dirs), "kept");
    // The engine's data and caches live under the identifier, not under the executable's
    // name or the engine's default (other libraries may keep caches of their own there).
    for (const dir of [dirs.data, dirs.cache]) {
      const entries = readdirSync(dir);
      assert.ok(entries.includes(identifier), `${dir} holds ${entries}`);
      assert.deepEqual(entries.filter((name) => ["pelmora", "webkitgtk"].includes(name)), [], `${dir} holds ${entries}`);
    }
    assert.ok(readdirSync(join(dirs.data, identifier)).length > 0, "website data was written");

    // Removal leaves nothing but the user's data.
    await apt("purge", "pelmora");
    installed = false;
    const left = listed.filter((path) => !existedBefore.has(path) && existsSync(path));
    assert.deepEqual(left, [], "paths of the package left after removal");
    await assert.rejects(sh("dpkg-query", ["-W", "pelmora"]), "the package is still known to dpkg");
    assert.ok(statSync(join(dirs.data, identifier)).isDirectory(), "the user's data stays");
  });
