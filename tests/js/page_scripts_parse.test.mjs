// Every page script is a real script: it parses as it stands, with its
// placeholders as plain identifiers. Needs nothing but the files themselves.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import vm from "node:vm";

const dir = new URL("../../bridge/js/", import.meta.url);
const files = readdirSync(dir).filter((name) => name.endsWith(".js"));

test("the page script directory holds the scripts", () => {
  assert.ok(files.includes("invocation.js") && files.includes("core.js"), files.join(", "));
});

for (const name of files) {
  test(`${name} parses`, () => {
    const text = readFileSync(new URL(name, dir), "utf8");
    assert.doesNotThrow(() => new vm.Script(text, { filename: name }));
    assert.ok(text.endsWith("\n"), "ends with a newline, so wrapping it cannot comment out the wrapper");
  });
}
