import { Channel } from "../core/channel.js";
import { invoke, requireBridge } from "../core/invoke.js";
import { describeItems, iconArgument, predefinedArgument, type ItemDescription } from "./describe.js";
import type { MenuAction, MenuIcon, MenuKind, PredefinedItem } from "./names.js";

/** Everything `plugin:menu|new` may take; each kind reads its own part. @internal */
export interface NewEntryOptions {
  readonly id?: string | undefined;
  readonly text?: string | undefined;
  readonly enabled?: boolean | undefined;
  readonly checked?: boolean | undefined;
  readonly accelerator?: string | undefined;
  readonly item?: PredefinedItem | undefined;
  readonly icon?: MenuIcon | undefined;
  readonly items?: readonly ItemDescription[] | undefined;
}

// Kinds whose picks reach their handler; the others never send to it.
const reportingKinds: ReadonlySet<MenuKind> = new Set(["MenuItem", "Check", "Icon"]);

/**
 * Creates one menu or item of `kind`. The host wants a handler channel for
 * every new entry; it stays open only for the kinds that report picks.
 * Channels of a failed call are closed again.
 * @internal
 */
export async function createEntry(
  kind: MenuKind,
  options: NewEntryOptions,
  action?: MenuAction,
): Promise<[rid: number, id: string]> {
  requireBridge("plugin:menu|new");
  const own = new Channel<string>(action);
  const channels: Channel<string>[] = [];
  try {
    const wire: Record<string, unknown> = {};
    for (const [key, value] of Object.entries(options)) {
      if (value === undefined || value === null) continue;
      if (key === "items") wire[key] = describeItems(value as ItemDescription[], channels);
      else if (key === "icon") wire[key] = iconArgument(value as MenuIcon);
      else if (key === "item") wire[key] = predefinedArgument(value as PredefinedItem);
      else wire[key] = value;
    }
    const created = await invoke<[number, string]>("plugin:menu|new", { kind, options: wire, handler: own.toJSON() });
    if (!reportingKinds.has(kind)) own.close();
    return created;
  } catch (failure) {
    own.close();
    for (const channel of channels) channel.close();
    throw failure;
  }
}
