// The package as bundlers and pages meet it: importing an entry touches
// nothing of the page, and a page bundles only the parts it uses.
import { test } from "node:test";
import assert from "node:assert/strict";
import { build } from "esbuild";

const entries = ["index", "core", "app", "event", "image", "menu", "path", "resources", "webview", "window"];

test("importing every entry reads none of the host's globals", async () => {
  const reads = [];
  for (const name of ["isPelmora", "__PELMORA_INTERNALS__", "__PELMORA_EVENT_INTERNALS__", "window"]) {
    Object.defineProperty(globalThis, name, { configurable: true, get: () => void reads.push(name) });
  }
  for (const entry of entries) await import(`../../dist/${entry}.js`);
  assert.deepEqual(reads, []);
});

// What a page that imports `names` from the root entry bundles, minified.
async function bundleOf(names) {
  const result = await build({
    stdin: {
      contents: `import { ${names.join(", ")} } from "@pelmora/client"; console.log(${names.join(", ")});`,
      resolveDir: new URL("../../", import.meta.url).pathname,
    },
    bundle: true,
    write: false,
    minify: true,
    format: "esm",
    logLevel: "silent",
  });
  return result.outputFiles[0].text;
}

// [imported names, command strings the bundle must hold, command prefixes it must not]
const treeShakingCases = [
  [["getName"], ["plugin:app|name"], ["plugin:menu|", "plugin:window|", "plugin:event|"]],
  [["getCurrentWindow"], ["plugin:window|inner_size", "plugin:event|listen"], ["plugin:menu|", "plugin:path|"]],
  [["join", "basename"], ["plugin:path|join"], ["plugin:app|", "plugin:menu|", "plugin:image|"]],
];

for (const [names, kept, dropped] of treeShakingCases) {
  test(`a page that imports ${names.join(", ")} from the root bundles only that part`, async () => {
    const text = await bundleOf(names);
    for (const command of kept) assert.ok(text.includes(command), `${command} is in the bundle`);
    for (const prefix of dropped) assert.ok(!text.includes(prefix), `nothing of ${prefix} is in the bundle`);
  });
}
