// The demo hosted app, written on @pelmora/client: it shows what the host
// tells it, follows its window's size, builds a window menu whose items act on
// the page, and shows a refused call's message. It uses every entry of the
// package, so its type check covers the whole public surface.
import { isPelmora, invoke, PelmoraError, Channel } from "@pelmora/client/core";
import { getName, getVersion, getPelmoraVersion, getIdentifier } from "@pelmora/client/app";
import { emit, listen, once } from "@pelmora/client/event";
import { RgbaImage } from "@pelmora/client/image";
import { Menu, type MenuItemLike } from "@pelmora/client/menu";
import { BaseDirectory, join, resolveDirectory } from "@pelmora/client/path";
import { closeResource } from "@pelmora/client/resources";
import { getAllWebviews } from "@pelmora/client/webview";
import { getCurrentWindow, primaryMonitor, type PhysicalSize } from "@pelmora/client/window";

// The page's own events, typed for listen and emit.
declare module "@pelmora/client/event" {
  interface EventPayloads {
    "demo:greeting": { readonly from: string; readonly count: number };
  }
}

const status = document.getElementById("status") as HTMLElement;
const facts = document.getElementById("facts") as HTMLElement;

function show(name: string, value: unknown, isError = false): HTMLElement {
  const dt = document.createElement("dt");
  const dd = document.createElement("dd");
  dt.textContent = name;
  dd.textContent = typeof value === "string" ? value : JSON.stringify(value);
  if (isError) dd.className = "error";
  facts.append(dt, dd);
  return dd;
}

async function ask(name: string, question: () => Promise<unknown>): Promise<void> {
  try {
    show(name, await question());
  } catch (error) {
    show(name, error instanceof Error ? `${error.name}: ${error.message}` : String(error), true);
  }
}

// A small blue square, made from pixels, for the menu.
function square(size: number): Uint8Array {
  const pixels = new Uint8Array(size * size * 4);
  for (let i = 0; i < pixels.length; i += 4) pixels.set([42, 157, 143, 255], i);
  return pixels;
}

async function buildMenu(greet: () => void): Promise<void> {
  const icon = await RgbaImage.create({ rgba: square(16), width: 16, height: 16 });
  const menu = await Menu.create({
    items: [
      {
        text: "&Demo",
        items: [
          { text: "Say Hello", accelerator: "CmdOrCtrl+Shift+H", action: greet },
          { text: "Toggle Maximize", icon, action: () => void getCurrentWindow().toggleMaximize() },
          { text: "Compact Facts", checked: false, action: () => facts.classList.toggle("compact") },
          { item: "Separator" },
          { item: { About: { name: "Pelmora demo", version: "1.0" } } },
        ],
      },
      { text: "&Edit", items: [{ item: "Copy" }, { item: "Paste" }, { item: "SelectAll" }] },
    ],
  });
  await menu.setAsWindowMenu(getCurrentWindow());
  const [demo] = await menu.items();
  const entries: MenuItemLike[] = demo !== undefined && demo.kind === "Submenu" ? await demo.items() : [];
  show("menu", `Demo menu with ${entries.length} items (try Ctrl+Shift+H)`);
  for (const entry of entries) await entry.close();
  await closeResource(icon.rid);
}

async function main(): Promise<void> {
  if (!isPelmora()) {
    status.textContent = "Running in an ordinary browser";
    return;
  }
  status.textContent = "Running inside Pelmora";
  status.classList.add("ok");

  const win = getCurrentWindow();
  show("window label", win.label);
  await ask("app", async () => `${await getName()} ${await getVersion()} (shell ${await getPelmoraVersion()})`);
  await ask("identifier", getIdentifier);

  const size = show("inner size", await win.innerSize());
  await win.onResized((next: PhysicalSize) => (size.textContent = JSON.stringify(next)));
  await ask("primary monitor", async () => (await primaryMonitor())?.name ?? "unnamed");
  await ask("web views", async () => (await getAllWebviews()).map((w) => `${w.windowLabel}/${w.label}`));
  await ask("app data file", () => resolveDirectory(BaseDirectory.AppData, "db/main.sqlite"));
  await ask("join a, b/, ../c", () => join("a", "b/", "../c"));

  const greetings = show("greetings", 0);
  await listen("demo:greeting", ({ payload }) => (greetings.textContent = `${payload.count} from ${payload.from}`));
  let count = 0;
  const greet = () => void emit("demo:greeting", { from: "the menu", count: ++count });
  await once("demo:greeting", () => show("first greeting", "arrived"));
  await buildMenu(greet);

  // A channel is what menu actions ride on; its id is all a command sees.
  using channel = new Channel<string>();
  show("a channel argument", channel.toJSON().replace(/\d+$/, "…"));

  try {
    await invoke("plugin:window|set_title", { value: "renamed" });
  } catch (error) {
    if (error instanceof PelmoraError) show("set title (refused by policy)", error.message, true);
  }
}

void main();
