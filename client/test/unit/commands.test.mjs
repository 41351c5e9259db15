// The library, its command list and the client's access policy agree: every
// command the library sends is admitted, every admitted command is typed or
// listed as left out, and the refused list is exactly what the policy refuses.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";

const repo = new URL("../../../", import.meta.url);
const read = (path) => readFileSync(new URL(path, repo), "utf8");

const admitted = new Set([...read("acl/resolved_policy.h").matchAll(/\{ "(plugin:[^"]+)", main_window_grants \}/g)]
  .map((m) => m[1]));

const catalogue = new Set();
for (const [, module, body] of read("acl/catalogue_data.h")
  .matchAll(/std::array<PermissionDef, \d+> (\w+)_permissions \{ \{(.*?)\} \};/gs)) {
  for (const [, command] of body.matchAll(/\{ "allow-[^"]+", "([^"]+)", Effect::allow \}/g)) {
    catalogue.add(`plugin:${module}|${command}`);
  }
}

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

test("the policy and the catalogue read as the client has them", () => {
  assert.equal(admitted.size, 92);
  assert.equal(catalogue.size, 164);
});

test("every command the library sends is admitted", () => {
  assert.deepEqual([...sent].filter((c) => !admitted.has(c)), []);
  assert.ok(sent.size > 60, `${sent.size} commands found in the built library`);
});

test("every admitted command is typed or listed as left out, never both", () => {
  assert.deepEqual([...admitted].filter((c) => !sent.has(c) && !leftOut.has(c)), []);
  assert.deepEqual([...leftOut].filter((c) => sent.has(c) || !admitted.has(c)), []);
});

test("the refused list is every catalogue command the policy refuses", () => {
  const expected = [...catalogue].filter((c) => !admitted.has(c)).sort();
  assert.deepEqual([...refused].sort(), expected);
});
