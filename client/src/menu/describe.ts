import { Channel } from "../core/channel.js";
import { imageArgument } from "../image/rgba_image.js";
import { MenuEntry } from "./entry.js";
import type { MenuItemLike } from "./holders.js";
import type { AboutRecord, MenuAction, MenuIcon, PredefinedItem } from "./names.js";

/** A plain item: a label, and an action to run when the user picks it. */
export interface ItemDescriptionBase {
  /** The label; a single `&` is dropped, `&&` shows one `&`. */
  readonly text: string;
  /** The menu id; the host generates one when it is left out. */
  readonly id?: string;
  /** Defaults to true. */
  readonly enabled?: boolean;
  /** A shortcut such as `CmdOrCtrl+Shift+P` (Command is Ctrl on Linux). */
  readonly accelerator?: string;
  /** Runs with the item's menu id when the user picks it. */
  readonly action?: MenuAction;
}

/** An item with a check mark, which the host flips when the user picks it. */
export interface CheckItemDescription extends ItemDescriptionBase {
  readonly checked: boolean;
}

/** An item with an icon. */
export interface IconItemDescription extends ItemDescriptionBase {
  readonly icon: MenuIcon;
}

/** A submenu with its items. */
export interface SubmenuDescription {
  readonly text: string;
  readonly items: readonly ItemDescription[];
  readonly id?: string;
  readonly enabled?: boolean;
  readonly icon?: MenuIcon;
}

/** A predefined item, optionally with a label of its own. */
export interface PredefinedItemDescription {
  readonly item: PredefinedItem;
  readonly text?: string;
}

/**
 * One element of a menu, written as plain data, or an item object this page
 * already holds. The host takes an object by the keys it has, in this order:
 * `item` (predefined), `checked` (check item), `items` (submenu), `icon` (icon
 * item), else a plain item.
 */
export type ItemDescription =
  | MenuItemLike
  | PredefinedItemDescription
  | CheckItemDescription
  | SubmenuDescription
  | IconItemDescription
  | ItemDescriptionBase;

type Wire = Record<string, unknown>;

// The keys whose value is given; the host reads a null key as absent, and
// leaving it out keeps the shape the host chooses the one written here.
function given(fields: Wire): Wire {
  return Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined && value !== null));
}

/** The icon as the host reads it. @internal */
export function iconArgument(icon: MenuIcon): unknown {
  return typeof icon === "string" ? icon : imageArgument(icon);
}

function aboutArgument(record: AboutRecord): Wire {
  const { icon, ...fields } = record;
  return given({ ...fields, icon: icon === undefined ? undefined : imageArgument(icon) });
}

/** The predefined item as the host reads it. @internal */
export function predefinedArgument(item: PredefinedItem): unknown {
  if (typeof item === "string") return item;
  return { About: item.About === null ? null : aboutArgument(item.About) };
}

// A channel for the action, kept in `channels` so a failed command can close it.
function handlerFor(action: MenuAction | undefined, channels: Channel<string>[]): string | undefined {
  if (action === undefined) return undefined;
  const channel = new Channel<string>(action);
  channels.push(channel);
  return channel.toJSON();
}

function describe(description: ItemDescription, channels: Channel<string>[]): unknown {
  if (description instanceof MenuEntry) return [description.rid, description.kind];
  if ("item" in description && description.item != null) {
    return given({ item: predefinedArgument(description.item), text: description.text });
  }
  const d = description as Partial<CheckItemDescription & IconItemDescription & SubmenuDescription>;
  const common = { text: d.text, id: d.id, enabled: d.enabled };
  if (d.checked != null) {
    return given({ ...common, checked: d.checked, accelerator: d.accelerator, handler: handlerFor(d.action, channels) });
  }
  if (d.items != null) {
    return given({
      ...common,
      items: describeItems(d.items, channels),
      icon: d.icon == null ? undefined : iconArgument(d.icon),
    });
  }
  const icon = d.icon == null ? undefined : iconArgument(d.icon);
  return given({ ...common, icon, accelerator: d.accelerator, handler: handlerFor(d.action, channels) });
}

/**
 * The descriptions as the host reads them. Each action gets a channel of its
 * own (the host counts each item's messages apart), pushed onto `channels`.
 * @internal
 */
export function describeItems(items: readonly ItemDescription[], channels: Channel<string>[]): unknown[] {
  return items.map((item) => describe(item, channels));
}

/**
 * Runs `send` with the described items; when it fails, the channels made for
 * their actions are closed again.
 * @internal
 */
export async function withItems<T>(
  items: readonly ItemDescription[],
  send: (described: unknown[]) => Promise<T>,
): Promise<T> {
  const channels: Channel<string>[] = [];
  try {
    return await send(describeItems(items, channels));
  } catch (failure) {
    for (const channel of channels) channel.close();
    throw failure;
  }
}
