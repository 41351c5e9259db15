import type { PhysicalSize, Theme } from "../core/geometry.js";

/** A point of a drag over the window, in physical pixels, with fractions. */
export interface DragPosition {
  /** Pixels from the window's left edge. */
  readonly x: number;
  /** Pixels from the window's top edge. */
  readonly y: number;
}

/** Payload of `pelmora://scale-change`. */
export interface ScaleChange {
  /** The new scale factor: physical pixels per logical pixel. */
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
  "pelmora://move": {
    /** The window's left edge on the desktop. */
    readonly x: number;
    /** The window's top edge on the desktop. */
    readonly y: number;
  };
  /** The user or the system asks the window to close. */
  "pelmora://close-requested": null;
  /** The window was destroyed. */
  "pelmora://destroyed": null;
  /** The window gained the keyboard focus. */
  "pelmora://focus": null;
  /** The window lost the keyboard focus. */
  "pelmora://blur": null;
  /** The window moved to a display with another scale factor. */
  "pelmora://scale-change": ScaleChange;
  /** The theme the window follows changed. */
  "pelmora://theme-changed": Theme;
  /** Files are dragged into the window. */
  "pelmora://drag-enter": {
    /** The dragged files. */
    readonly paths: readonly string[];
    /** Where the pointer is. */
    readonly position: DragPosition;
  };
  /** The dragged files moved over the window. */
  "pelmora://drag-over": {
    /** Where the pointer is. */
    readonly position: DragPosition;
  };
  /** The files were dropped on the window. */
  "pelmora://drag-drop": {
    /** The dropped files. */
    readonly paths: readonly string[];
    /** Where they were dropped. */
    readonly position: DragPosition;
  };
  /** The drag left the window without a drop. */
  "pelmora://drag-leave": null;
  /** A web view was created. */
  "pelmora://webview-created": {
    /** Its label. */
    readonly label: string;
  };
  /** A window was created. */
  "pelmora://window-created": {
    /** Its label. */
    readonly label: string;
  };
}
