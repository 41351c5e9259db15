import { closeWhenDropped } from "../core/resource.js";
import type { MenuEntry } from "./entry.js";
import { Menu, Submenu } from "./holders.js";
import { CheckMenuItem, IconMenuItem, MenuItem, PredefinedMenuItem } from "./leaves.js";
import type { MenuKind } from "./names.js";

// The entry classes' constructors are protected, so that pages cannot forge an
// entry for an id the host never gave them; the library itself makes entries
// for the references the host answers.
type EntryClass = new (rid: number, id: string) => MenuEntry;

// Looked up at each call: the holders import this module, so their classes
// are not there yet while it loads.
function classOf(kind: MenuKind): EntryClass {
  const classes = { Menu, Submenu, MenuItem, Check: CheckMenuItem, Icon: IconMenuItem, Predefined: PredefinedMenuItem };
  return classes[kind] as unknown as EntryClass;
}

/**
 * The object for an item reference `[rid, menu id, kind]` that the host
 * answered. Each answer is a new resource in the page's table, closed when the
 * page drops the object without closing it.
 * @internal
 */
export function entryFromReference([rid, id, kind]: readonly [number, string, MenuKind]): MenuEntry {
  const Entry = classOf(kind);
  return closeWhenDropped(new Entry(rid, id));
}
