import { Menu, Submenu } from "./holders.js";
import type { MenuEntry } from "./entry.js";
import { CheckMenuItem, IconMenuItem, MenuItem, PredefinedMenuItem } from "./leaves.js";
import type { MenuKind } from "./names.js";

/** The object for an item reference `[rid, menu id, kind]` that the host answered. @internal */
export function entryFromReference([rid, id, kind]: readonly [number, string, MenuKind]): MenuEntry {
  switch (kind) {
    case "Menu":
      return new Menu(rid, id);
    case "Submenu":
      return new Submenu(rid, id);
    case "MenuItem":
      return new MenuItem(rid, id);
    case "Check":
      return new CheckMenuItem(rid, id);
    case "Icon":
      return new IconMenuItem(rid, id);
    case "Predefined":
      return new PredefinedMenuItem(rid, id);
  }
}
