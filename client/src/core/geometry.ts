// Geometry, monitor and theme shapes as the host reads and writes them.

/** A point in physical (device) pixels; integers. */
export interface PhysicalPosition {
  readonly x: number;
  readonly y: number;
}

/** A size in physical (device) pixels; unsigned integers. */
export interface PhysicalSize {
  readonly width: number;
  readonly height: number;
}

/** A point in logical pixels (physical pixels divided by the scale factor). */
export interface LogicalPosition {
  readonly x: number;
  readonly y: number;
}

/** A position argument, in one of the two units. */
export type Position = { readonly Physical: PhysicalPosition } | { readonly Logical: LogicalPosition };

/** A {@link Position} in physical pixels (integers). */
export function physicalPosition(x: number, y: number): Position {
  return { Physical: { x, y } };
}

/** A {@link Position} in logical pixels. */
export function logicalPosition(x: number, y: number): Position {
  return { Logical: { x, y } };
}

/** A window's or the system's theme. */
export type Theme = "light" | "dark";

/** A display, as the monitor queries describe it. */
export interface Monitor {
  /** The display's name, or null when it has none. */
  readonly name: string | null;
  /** Size of the whole display. */
  readonly size: PhysicalSize;
  /** Top-left corner of the display on the desktop. */
  readonly position: PhysicalPosition;
  /** The part of the display that windows may use (without panels and docks). */
  readonly workArea: { readonly position: PhysicalPosition; readonly size: PhysicalSize };
  readonly scaleFactor: number;
}
