// Geometry, monitor and theme shapes as the host reads and writes them.

/** A point in physical (device) pixels; integers. */
export interface PhysicalPosition {
  /** Pixels from the left. */
  readonly x: number;
  /** Pixels from the top. */
  readonly y: number;
}

/** A size in physical (device) pixels; unsigned integers. */
export interface PhysicalSize {
  /** Width in pixels. */
  readonly width: number;
  /** Height in pixels. */
  readonly height: number;
}

/** A point in logical pixels (physical pixels divided by the scale factor). */
export interface LogicalPosition {
  /** Logical pixels from the left. */
  readonly x: number;
  /** Logical pixels from the top. */
  readonly y: number;
}

/** A position argument, in one of the two units. */
export type Position =
  | {
      /** The position in physical pixels. */
      readonly Physical: PhysicalPosition;
    }
  | {
      /** The position in logical pixels. */
      readonly Logical: LogicalPosition;
    };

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
  readonly workArea: {
    /** Top-left corner of the work area on the desktop. */
    readonly position: PhysicalPosition;
    /** Size of the work area. */
    readonly size: PhysicalSize;
  };
  /** Physical pixels per logical pixel on this display. */
  readonly scaleFactor: number;
}
