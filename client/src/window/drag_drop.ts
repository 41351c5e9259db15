import type { DragPosition } from "../event/host_events.js";

/** One step of a file drag over a window, as the drag helpers report it. */
export type DragDropEvent =
  | { readonly type: "enter"; readonly paths: readonly string[]; readonly position: DragPosition }
  | { readonly type: "over"; readonly position: DragPosition }
  | { readonly type: "drop"; readonly paths: readonly string[]; readonly position: DragPosition }
  | { readonly type: "leave" };
