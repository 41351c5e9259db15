import type { DragPosition } from "../event/host_events.js";

/** One step of a file drag over a window, as the drag helpers report it. */
export type DragDropEvent =
  | {
      /** Files are dragged into the window. */
      readonly type: "enter";
      /** The dragged files. */
      readonly paths: readonly string[];
      /** Where the pointer is. */
      readonly position: DragPosition;
    }
  | {
      /** The files moved over the window. */
      readonly type: "over";
      /** Where the pointer is. */
      readonly position: DragPosition;
    }
  | {
      /** The files were dropped. */
      readonly type: "drop";
      /** The dropped files. */
      readonly paths: readonly string[];
      /** Where they were dropped. */
      readonly position: DragPosition;
    }
  | {
      /** The drag left without a drop. */
      readonly type: "leave";
    };
