// Runs the host's own script assembly (the dump_bridge_scripts program built
// with the host) so that these tests exercise exactly the text a web view gets.
//
// The program is found through PELMORA_DUMP_BRIDGE_SCRIPTS, or else in the
// build tree that ctest runs the tests from. Without it the tests that need it
// are skipped with a note saying so.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";

function findProgram() {
  const fromEnvironment = process.env.PELMORA_DUMP_BRIDGE_SCRIPTS;
  if (fromEnvironment) {
    return existsSync(fromEnvironment) ? fromEnvironment : null;
  }
  for (let dir = process.cwd(); ; dir = path.dirname(dir)) {
    if (existsSync(path.join(dir, "CMakeCache.txt"))) {
      const candidate = path.join(dir, "bridge", "dump_bridge_scripts");
      return existsSync(candidate) ? candidate : null;
    }
    if (path.dirname(dir) === dir) {
      return null;
    }
  }
}

const program = findProgram();

export const skipReason = program
  ? false
  : "dump_bridge_scripts not found: build it and set PELMORA_DUMP_BRIDGE_SCRIPTS, or run under ctest";

export function request(requests) {
  const output = execFileSync(program, [], { input: JSON.stringify(requests), encoding: "utf8" });
  return JSON.parse(output);
}

export function requestOne(single) {
  return request([single])[0];
}

export const defaultValues = { os: "linux", key: "Qm7.y]Ex2?wU<ZbE&a0!", window: "main", webview: "main" };

const assembled = new Map();

export function initScripts(values = {}) {
  const request = { kind: "init", ...defaultValues, ...values };
  const cacheKey = JSON.stringify(request);
  if (!assembled.has(cacheKey)) {
    assembled.set(cacheKey, requestOne(request));
  }
  return assembled.get(cacheKey);
}

export function initPieces(values = {}) {
  return requestOne({ kind: "pieces", ...defaultValues, ...values });
}
