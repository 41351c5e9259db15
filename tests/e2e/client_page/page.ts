// The end-to-end page for @pelmora/client, built from the packed package as a
// web developer would install it (scripts/client.sh). It makes one call of
// every entry, an event round trip, a menu whose items act through channels,
// and a refused call, and reports what it saw to the test harness.
import { Channel, invoke, PelmoraError, isPelmora } from "@pelmora/client/core";
import { getName, getVersion } from "@pelmora/client/app";
import { emit, listen, once } from "@pelmora/client/event";
import { RgbaImage } from "@pelmora/client/image";
import { Menu, MenuItem } from "@pelmora/client/menu";
import { join } from "@pelmora/client/path";
import { closeResource } from "@pelmora/client/resources";
import { getAllWebviews } from "@pelmora/client/webview";
import { getCurrentWindow, type PhysicalSize } from "@pelmora/client/window";

declare module "@pelmora/client/event" {
  interface EventPayloads {
    "e2e:echo": { readonly text: string };
    "e2e:barrier": null;
  }
}

declare function report(name: string, value: unknown): Promise<Response>;

async function failureOf(call: () => Promise<unknown>): Promise<unknown> {
  try {
    await call();
    return "no failure";
  } catch (error) {
    return error instanceof PelmoraError
      ? { name: error.name, command: error.command, message: error.message }
      : String(error);
  }
}

// A promise and the function that settles it.
function signal(): { done: Promise<void>; fire: () => void } {
  let fire: () => void = () => undefined;
  const done = new Promise<void>((resolve) => (fire = resolve));
  return { done, fire };
}

async function calls(): Promise<Record<string, unknown>> {
  const win = getCurrentWindow();
  const echoes: unknown[] = [];
  const two = signal();
  const unlisten = await listen("e2e:echo", ({ payload, event }) => {
    echoes.push({ event, payload });
    if (echoes.length === 2) two.fire();
  });
  let onceCount = 0;
  await once("e2e:echo", () => onceCount++);
  await emit("e2e:echo", { text: "one" });
  await emit("e2e:echo", { text: "two" });
  await two.done;
  await unlisten();
  // A page gets its deliveries in emission order: once the barrier arrives,
  // an echo sent after unlistening would have arrived before it.
  const barrier = signal();
  await once("e2e:barrier", barrier.fire);
  await emit("e2e:echo", { text: "unheard" });
  await emit("e2e:barrier");
  await barrier.done;

  const image = await RgbaImage.create({ rgba: new Uint8ClampedArray([1, 2, 3, 4, 5, 6, 7, 8]), width: 2, height: 1 });
  const imageSize = await image.size();
  const pixels = Array.from(await image.rgba());
  await image.close();

  return {
    isPelmora: isPelmora(),
    app: [await getName(), await getVersion()],
    label: win.label,
    innerSize: await win.innerSize(),
    webviews: (await getAllWebviews()).map((w) => [w.windowLabel, w.label]),
    join: await join("a", "b/", "../c"),
    imageSize,
    pixels,
    closedAgain: await failureOf(() => closeResource(image.rid)),
    refused: await failureOf(() => invoke("plugin:window|set_title", { value: "x" })),
    echoes,
    onceCount,
  };
}

async function menus(): Promise<void> {
  let pings = 0;
  const menu = await Menu.create({
    items: [
      {
        text: "&Client",
        items: [
          { id: "ping", text: "Ping", accelerator: "CmdOrCtrl+Shift+P", action: (id) => report("ping", [id, ++pings]) },
        ],
      },
    ],
  });
  await menu.setAsWindowMenu();

  // An item wired by hand to a channel: each pick is one message, in order,
  // and the channel ends when another item takes over its menu id.
  const picks: string[] = [];
  const channel = new Channel<string>((id) => {
    picks.push(id);
    if (picks.length === 3) void MenuItem.create({ id: "solo", text: "Solo again" });
  });
  channel.onend = () => void report("channel", { picks, open: channel.isOpen });
  const [rid, id] = await invoke<[number, string]>("plugin:menu|new", {
    kind: "MenuItem",
    options: { id: "solo", text: "Solo", accelerator: "CmdOrCtrl+Shift+O" },
    handler: channel,
  });
  const [submenu] = await menu.items();
  if (submenu?.kind !== "Submenu") throw new Error("the Client submenu is missing");
  await submenu.append(new MenuItem(rid, id));
  report("menu", (await submenu.items()).map((item) => [item.kind, item.id]));
}

addEventListener("load", async () => {
  try {
    const win = getCurrentWindow();
    await win.onResized(async (size: PhysicalSize) => report("resized", { event: size, asked: await win.innerSize() }));
    report("calls", await calls());
    await menus();
  } catch (error) {
    report("failed", String(error));
  }
});
