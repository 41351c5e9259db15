// The web content process runs confined: namespaces of its own for mounts and
// process ids, and a file system in which the user's home folder is not there to
// list, while the page and the bridge work as ever.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from "node:fs";
import { homedir } from "node:os";
import { basename, join } from "node:path";
import { Session, descendants, scenarioPage, skipReason } from "./harness.mjs";

test("the web content process has its own mount and PID namespaces and no view of the home folder",
  { skip: skipReason() ?? (process.platform === "linux" ? undefined : "Linux only: the engine's sandbox") },
  async (t) => {
    // A file of the user's that the web process must not see, wherever the
    // engine binds parts of the home folder in (under Wayland it binds some).
    const home = homedir();
    const marker = join(home, `.pelmora-sandbox-probe-${process.pid}`);
    writeFileSync(marker, "private");
    t.after(() => rmSync(marker, { force: true }));
    const session = await Session.start({ page: scenarioPage(`
      report("answer", await invoke("plugin:path|join", { paths: ["x", "y"] }));`, { title: "sandboxed" }) });
    t.after(() => session.stop());
    assert.equal(await session.report("answer"), "x/y", session.reports("failed").join());

    const client = session.client.pid;
    const webProcesses = descendants(client).filter((process) => process.name.startsWith("WebKitWebProces")).map((process) => process.pid);
    assert.ok(webProcesses.length > 0, "the client runs a web content process");
    assert.ok(readdirSync(home).includes(basename(marker)), "the test itself sees the user's file");
    for (const web of webProcesses) {
      for (const kind of ["mnt", "pid"]) {
        assert.notEqual(readlinkSync(`/proc/${web}/ns/${kind}`), readlinkSync(`/proc/${client}/ns/${kind}`),
          `the web process ${web} has a ${kind} namespace of its own`);
      }
      // Its process id inside its namespace is not the one outside.
      const ids = readFileSync(`/proc/${web}/status`, "utf8").match(/^NSpid:\s+(.*)$/m)[1].split(/\s+/);
      assert.ok(ids.length > 1, `NSpid of ${web}: ${ids}`);
      // Its file system: the system's libraries are there, the home folder is not.
      const root = `/proc/${web}/root`;
      assert.ok(readdirSync(`${root}/usr`).includes("lib"), `${root}/usr holds the libraries`);
      assert.equal(existsSync(`${root}${marker}`), false, `the web process ${web} sees the user's files`);
      const seen = existsSync(`${root}${home}`) ? readdirSync(`${root}${home}`) : [];
      assert.ok(seen.length < readdirSync(home).length, `the web process ${web} sees ${home} whole: ${seen}`);
    }
    assert.doesNotMatch(session.stderr, /without the content sandbox/);
  });
