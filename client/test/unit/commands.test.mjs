// The library, its command list and the client's access policy agree: every
// command the library sends is admitted, every admitted command is typed or
// listed as left out, and the refused list is exactly what the policy refuses.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";

const repo = new URL("../../../", import.meta.url);
const read = (path) => readFileSync(new URL(path, repo), "utf8");

// The policy and the catalogue come from the program's own tables, printed by
// the dump_policy tool of a test build: PELMORA_DUMP_POLICY (which must exist;
// the test command sets it), or else the test tree's, when it has been built.
const given = process.env.PELMORA_DUMP_POLICY;
const dumpPolicy = given ?? new URL("build/test/acl/dump_policy", repo).pathname;
const skip = given || existsSync(dumpPolicy) ? false : `${dumpPolicy} not found: build the test tree or set PELMORA_DUMP_POLICY`;
const policy = skip ? { admitted: [], catalogue: [] } : JSON.parse(execFileSync(dumpPolicy, { encoding: "utf8" }));
const admitted = new Set(policy.admitted);
const catalogue = new Set(policy.catalogue);

function commandsIn(text) {
  return new Set([...text.matchAll(/plugin:[a-z]+\\?\|[a-z_]+/g)].map((m) => m[0].replace("\\|", "|")));
}

function filesUnder(dir) {
  return readdirSync(new URL(dir, repo), { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile() && entry.name.endsWith(".js"))
    .map((entry) => new URL(`${entry.parentPath ?? entry.path}/${entry.name}`, "file://").pathname);
}

// Command strings in the code (string literals), not in its comments.
const sent = new Set();
for (const file of filesUnder("client/dist/")) {
  for (const [, command] of readFileSync(file, "utf8").matchAll(/"(plugin:[a-z]+\|[a-z_]+)"/g)) sent.add(command);
}

const doc = read("client/docs/commands.md");
const section = (title) => doc.split(`## ${title}\n`)[1].split("\n## ")[0];
const leftOut = commandsIn(section("Admitted but left out"));
const refused = commandsIn(section("Refused by the policy"));

test("the policy and the catalogue read as the client has them", { skip }, () => {
  assert.equal(admitted.size, 92);
  assert.equal(catalogue.size, 164);
});

test("every command the library sends is admitted", { skip }, () => {
  assert.deepEqual([...sent].filter((c) => !admitted.has(c)), []);
  assert.ok(sent.size > 60, `${sent.size} commands found in the built library`);
});

test("every admitted command is typed or listed as left out, never both", { skip }, () => {
  assert.deepEqual([...admitted].filter((c) => !sent.has(c) && !leftOut.has(c)), []);
  assert.deepEqual([...leftOut].filter((c) => sent.has(c) || !admitted.has(c)), []);
});

test("the refused list is every catalogue command the policy refuses", { skip }, () => {
  const expected = [...catalogue].filter((c) => !admitted.has(c)).sort();
  assert.deepEqual([...refused].sort(), expected);
});
