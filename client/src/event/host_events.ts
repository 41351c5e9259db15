import type { PhysicalSize, Theme } from "../core/geometry.js";

/** A point of a drag over the window, in physical pixels, with fractions. */
export interface DragPosition {
  readonly x: number;
  readonly y: number;
}

/** Payload of `pelmora://scale-change`. */
export interface ScaleChange {
  readonly scaleFactor: number;
  /** The window's content size at the new scale. */
  readonly size: PhysicalSize;
}

/**
 * The events the host raises itself, by name, with their payloads. Window
 * events go to listeners of that window (target `Window` or `WebviewWindow`
 * with its label) and to listeners with target `Any`.
 */
export interface HostEventPayloads {
  /** The size of the window's content area changed (physical pixels). */
  "pelmora://resize": PhysicalSize;
  /** The window moved (physical pixels). */
  "pelmora://move": { readonly x: number; readonly y: number };
  /** The user or the system asks the window to close. */
  "pelmora://close-requested": null;
  "pelmora://destroyed": null;
  "pelmora://focus": null;
  "pelmora://blur": null;
  "pelmora://scale-change": ScaleChange;
  "pelmora://theme-changed": Theme;
  /** Files are dragged into the window. */
  "pelmora://drag-enter": { readonly paths: readonly string[]; readonly position: DragPosition };
  "pelmora://drag-over": { readonly position: DragPosition };
  "pelmora://drag-drop": { readonly paths: readonly string[]; readonly position: DragPosition };
  "pelmora://drag-leave": null;
  "pelmora://webview-created": { readonly label: string };
  "pelmora://window-created": { readonly label: string };
}
