/**
 * Windows: the page's own window and its state, displays, the pointer, and
 * the host's window events as typed helpers.
 *
 * @example
 * ```ts
 * const win = getCurrentWindow();
 * const { width, height } = await win.innerSize();
 * const unlisten = await win.onResized((size) => layout(size));
 * ```
 * @module window
 */
export { AppWindow, type CloseRequestOptions } from "./window/app_window.js";
export type { DragDropEvent } from "./window/drag_drop.js";
export {
  getCurrentWindow,
  getAllWindows,
  primaryMonitor,
  availableMonitors,
  monitorFromPoint,
  cursorPosition,
  type CursorPosition,
} from "./window/queries.js";
export type { PhysicalPosition, PhysicalSize, Monitor, Theme } from "./core/geometry.js";
export type { ScaleChange, DragPosition } from "./event/host_events.js";
export type { UnlistenFn, EventHandler, EventMessage, SignalOptions } from "./event/listen.js";
