// Misuse that must not compile: each line below is a mistake the library's
// types catch. `tsc --noEmit` fails if any of them compiles.
import { listen, emit, emitTo, nextEvent, Targets } from "@pelmora/client/event";
import { PelmoraError, type PelmoraErrorCode } from "@pelmora/client/core";
import { getCurrentWindow } from "@pelmora/client/window";
import { Menu, MenuItem, PredefinedMenuItem } from "@pelmora/client/menu";
import { BaseDirectory, resolveDirectory } from "@pelmora/client/path";
import { RgbaImage } from "@pelmora/client/image";

declare module "@pelmora/client/event" {
  interface EventPayloads {
    "misuse:count": number;
  }
}

export async function misuse(): Promise<void> {
  const win = getCurrentWindow();
  const size = await win.innerSize();
  // @ts-expect-error: sizes are read-only answers
  size.width = 3;
  // @ts-expect-error: the policy refuses set_title, so the window has no such method
  await win.setTitle("x");
  // @ts-expect-error: a resize payload has no x
  await win.onResized((next) => next.x);
  // @ts-expect-error: host events have typed payloads
  await listen("pelmora://theme-changed", ({ payload }) => payload.width);
  // @ts-expect-error: a typed application event takes its payload type
  await emit("misuse:count", "three");
  // @ts-expect-error: ... and needs its payload
  await emit("misuse:count");
  // @ts-expect-error: a Window target needs a label
  await emitTo({ kind: "Window" }, "x");
  await emitTo(Targets.window("main"), "misuse:count", 3);
  // @ts-expect-error: base directories are the host's numbers
  await resolveDirectory(24);
  await resolveDirectory(BaseDirectory.AppData);
  // @ts-expect-error: no such predefined item
  await PredefinedMenuItem.create({ item: "Print" });
  // @ts-expect-error: the About item carries its record in an object
  await PredefinedMenuItem.create({ item: "About" });
  // @ts-expect-error: a menu cannot hold a menu
  await (await Menu.create()).append(await Menu.create());
  // @ts-expect-error: an action hears the item's menu id, a string
  await MenuItem.create({ text: "x", action: (id: number) => id });
  // @ts-expect-error: unknown native icon
  await Menu.create({ items: [{ text: "x", icon: "Printer" }] });
  // @ts-expect-error: images are made from pixels, not files
  await RgbaImage.create("/tmp/a.png");

  // @ts-expect-error: the host's own events are not the page's to emit
  await emit("pelmora://resize", { width: 1, height: 1 });
  // @ts-expect-error: ... not even to one target
  await emitTo(Targets.any, "pelmora://close-requested");
  // @ts-expect-error: a window's listeners are typed by event name too
  await win.listen("pelmora://resize", ({ payload }) => payload.x);
  // @ts-expect-error: ... so a caller cannot claim another payload type
  await win.once("misuse:count", ({ payload }: { payload: string }) => payload);
  // @ts-expect-error: the awaited event carries its typed payload
  (await nextEvent("pelmora://move")).payload.width;
  // @ts-expect-error: entries come from the host, not from page code
  new MenuItem(12345, "forged");
  // @ts-expect-error: a check item is no submenu
  await Menu.create({ items: [{ text: "x", checked: true, items: [] }] });
  // @ts-expect-error: a predefined item's action is the system's
  await Menu.create({ items: [{ item: "Copy", action: () => undefined }] });
  // @ts-expect-error: a submenu does not act itself
  await Menu.create({ items: [{ text: "x", items: [], action: () => undefined }] });
  // @ts-expect-error: error codes are a closed set
  const code: PelmoraErrorCode = "no-such-code";
  // @ts-expect-error: a signal is an AbortSignal
  await listen("x", () => undefined, { signal: true });
  void code;
  void PelmoraError;
}
