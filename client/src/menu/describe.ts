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

/** A plain item, with none of the keys that make another kind. */
export interface PlainItemDescription extends ItemDescriptionBase {
  /** Not for a plain item (it makes a check item). */
  readonly checked?: never;
  /** Not for a plain item (it makes a submenu). */
  readonly items?: never;
  /** Not for a plain item (it makes an icon item). */
  readonly icon?: never;
  /** Not for a plain item (it makes a predefined item). */
  readonly item?: never;
}

/** An item with a check mark, which the host flips when the user picks it. */
export interface CheckItemDescription extends ItemDescriptionBase {
  /** Whether the mark shows at first. */
  readonly checked: boolean;
  /** Not for a check item. */
  readonly items?: never;
  /** Not for a check item. */
  readonly icon?: never;
  /** Not for a check item. */
  readonly item?: never;
}

/** An item with an icon. */
export interface IconItemDescription extends ItemDescriptionBase {
  /** A native icon name, an image the host holds, or pixels. */
  readonly icon: MenuIcon;
  /** Not for an icon item. */
  readonly checked?: never;
  /** Not for an icon item. */
  readonly items?: never;
  /** Not for an icon item. */
  readonly item?: never;
}

/** A submenu with its items. */
export interface SubmenuDescription {
  /** The label. */
  readonly text: string;
  /** The submenu's items. */
  readonly items: readonly ItemDescription[];
  /** The menu id; the host generates one when it is left out. */
  readonly id?: string;
  /** Defaults to true. */
  readonly enabled?: boolean;
  /** An icon shown with the label. */
  readonly icon?: MenuIcon;
  /** Not for a submenu: its items act, it does not. */
  readonly action?: never;
  /** Not for a submenu. */
  readonly accelerator?: never;
  /** Not for a submenu. */
  readonly checked?: never;
  /** Not for a submenu. */
  readonly item?: never;
}

/** A predefined item, optionally with a label of its own. */
export interface PredefinedItemDescription {
  /** Which item; the system carries out its action. */
  readonly item: PredefinedItem;
  /** A label in place of the system's. */
  readonly text?: string;
  /** Not for a predefined item: the system carries out its action. */
  readonly action?: never;
  /** Not for a predefined item: its shortcut is the system's. */
  readonly accelerator?: never;
  /** Not for a predefined item. */
  readonly checked?: never;
  /** Not for a predefined item. */
  readonly items?: never;
  /** Not for a predefined item. */
  readonly icon?: never;
  /** Not for a predefined item. */
  readonly id?: never;
  /** Not for a predefined item. */
  readonly enabled?: never;
}

/**
 * One element of a menu, written as plain data, or an item object this page
 * already holds. The key that makes the kind: `item` (predefined), `checked`
 * (check item), `items` (submenu), `icon` (icon item), none (a plain item).
 * A description with keys of two kinds does not type-check, and is refused
 * with a `TypeError` at run time.
 */
export type ItemDescription =
  | MenuItemLike
  | PredefinedItemDescription
  | CheckItemDescription
  | SubmenuDescription
  | IconItemDescription
  | PlainItemDescription;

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

// Every key of every kind, for reading a description whose kind is not known yet.
interface AnyKeys {
  readonly text?: string;
  readonly id?: string;
  readonly enabled?: boolean;
  readonly accelerator?: string;
  readonly action?: MenuAction;
  readonly checked?: boolean;
  readonly items?: readonly ItemDescription[];
  readonly icon?: MenuIcon;
}

// The keys each kind takes, in the host's order of telling the kinds apart.
const plainKeys = ["text", "id", "enabled", "accelerator", "action"];
const kindKeys: ReadonlyArray<readonly [key: string, kind: string, keys: readonly string[]]> = [
  ["item", "predefined item", ["item", "text"]],
  ["checked", "check item", [...plainKeys, "checked"]],
  ["items", "submenu", ["text", "id", "enabled", "icon", "items"]],
  ["icon", "icon item", [...plainKeys, "icon"]],
];

// A key given with another kind's key would be dropped by the host without a word.
function checkKeys(description: Wire): void {
  const present = Object.keys(description).filter((key) => description[key] != null);
  const [, kind, keys] = kindKeys.find(([key]) => present.includes(key)) ?? ["", "plain item", plainKeys];
  const stray = present.filter((key) => !keys.includes(key));
  if (stray.length > 0) throw new TypeError(`a ${kind} description does not take ${stray.join(", ")}`);
}

function describe(description: ItemDescription, channels: Channel<string>[]): unknown {
  if (description instanceof MenuEntry) return [description.rid, description.kind];
  checkKeys(description as unknown as Wire);
  if ("item" in description && description.item != null) {
    return given({ item: predefinedArgument(description.item), text: description.text });
  }
  const d = description as AnyKeys;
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
