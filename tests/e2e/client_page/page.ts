// The end-to-end page for @pelmora/client, built from the packed package as a
// web developer would install it (scripts/client.sh). It makes one call of
// every entry, an event round trip, a menu whose items act through channels,
// refused calls with their kinds, a throwing listener, listeners ended by a
// signal and by `using`, and reports what it saw to the test harness.
import { Channel, invoke, PelmoraError, isPelmora } from "@pelmora/client/core";
import { getName, getVersion } from "@pelmora/client/app";
import { emit, listen, nextEvent, once } from "@pelmora/client/event";
import { RgbaImage } from "@pelmora/client/image";
import { Menu, MenuItem } from "@pelmora/client/menu";
import { BaseDirectory, dirname, join, resolveDirectory } from "@pelmora/client/path";
import { closeResource } from "@pelmora/client/resources";
import { getAllWebviews } from "@pelmora/client/webview";
import { AppWindow, getCurrentWindow, type PhysicalSize } from "@pelmora/client/window";

declare module "@pelmora/client/event" {
  interface EventPayloads {
    "e2e:echo": { readonly text: string };
    "e2e:barrier": null;
    "e2e:spill": number;
  }
}

declare function report(name: string, value: unknown): Promise<Response>;

async function failureOf(call: () => Promise<unknown>): Promise<unknown> {
  try {
    await call();
    return "no failure";
  } catch (error) {
    return error instanceof PelmoraError
      ? { name: error.name, code: error.code, command: error.command, message: error.message }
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

  // A throwing listener is reported as uncaught and stops none of the others.
  const reported: string[] = [];
  const onError = (event: ErrorEvent) => {
    reported.push(String(event.error?.message));
    event.preventDefault();
  };
  addEventListener("error", onError);
  const spilled: number[] = [];
  // The first registered through the bridge directly, without the library.
  const bridge = (globalThis as { __PELMORA_INTERNALS__?: { transformCallback(f: () => void): number } })
    .__PELMORA_INTERNALS__;
  const raw = bridge?.transformCallback(() => {
    throw new Error("bridge listener failed");
  });
  const rawId = await invoke<number>("plugin:event|listen", { event: "e2e:spill", target: { kind: "Any" }, handler: raw });
  const stopThrowing = await listen("e2e:spill", () => {
    throw new Error("listener failed");
  });
  const stopHearing = await listen("e2e:spill", ({ payload }) => spilled.push(payload));
  const spill = nextEvent("e2e:spill");
  await emit("e2e:spill", 7);
  const nextSpill = (await spill).payload;
  await stopThrowing();
  await stopHearing();
  await invoke("plugin:event|unlisten", { event: "e2e:spill", eventId: rawId });
  removeEventListener("error", onError);

  // Listeners ended by a signal and by the end of a `using` block hear nothing more.
  const controller = new AbortController();
  const ended: string[] = [];
  await listen("e2e:echo", () => ended.push("signal"), { signal: controller.signal });
  {
    using stop = await listen("e2e:echo", () => ended.push("using"));
    void stop;
  }
  controller.abort();
  const aborted = await nextEvent("e2e:echo", { signal: controller.signal }).catch((e: unknown) => String(e));
  const after = signal();
  await once("e2e:barrier", after.fire);
  await emit("e2e:echo", { text: "after the ends" });
  await emit("e2e:barrier");
  await after.done;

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
    spill: { heard: spilled, reported, nextSpill },
    ended,
    aborted,
    codes: await failureCodes(),
  };
}

// The kind of each of these failures, as the real client words them.
async function failureCodes(): Promise<Record<string, unknown>> {
  const codeOf = async (call: () => Promise<unknown>) => {
    const failure = await failureOf(call);
    return typeof failure === "object" && failure !== null && "code" in failure ? failure.code : failure;
  };
  const badAccelerator = { text: "x", accelerator: "Ctrl+Nope" };
  return {
    refused: await codeOf(() => invoke("plugin:window|set_title", { value: "x" })),
    closedTwice: await codeOf(async () => {
      const image = await RgbaImage.create({ rgba: [0, 0, 0, 0], width: 1, height: 1 });
      await image.close();
      await closeResource(image.rid);
    }),
    noWindow: await codeOf(() => new AppWindow("nowhere").innerSize()),
    badEventName: await codeOf(() => listen("no spaces", () => undefined)),
    badAccelerator: await codeOf(() => Menu.create({ items: [badAccelerator] })),
    noParent: await codeOf(() => dirname("/")),
    traversal: await codeOf(() => resolveDirectory(BaseDirectory.AppData, "../x")),
    noTray: await codeOf(() => invoke("plugin:tray|new", {})),
    noDecoding: await codeOf(() => invoke("plugin:image|from_bytes", { bytes: [] })),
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
  const [rid] = await invoke<[number, string]>("plugin:menu|new", {
    kind: "MenuItem",
    options: { id: "solo", text: "Solo", accelerator: "CmdOrCtrl+Shift+O" },
    handler: channel,
  });
  const [submenu] = await menu.items();
  if (submenu?.kind !== "Submenu") throw new Error("the Client submenu is missing");
  // Entries are the host's to make: the page appends the hand-made item by its reference.
  await invoke("plugin:menu|append", { rid: submenu.rid, kind: submenu.kind, items: [[rid, "MenuItem"]] });
  report("menu", (await submenu.items()).map((item) => [item.kind, item.id]));
}

addEventListener("load", async () => {
  try {
    const win = getCurrentWindow();
    await win.onResized(async (size: PhysicalSize) => report("resized", { event: size, asked: await win.innerSize() }));
    // Typed by name: the window's own listener hears the same payload type.
    await win.listen("pelmora://resize", ({ payload }) => report("resized-as-window", payload));
    report("calls", await calls());
    await menus();
  } catch (error) {
    report("failed", String(error));
  }
});
