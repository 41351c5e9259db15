/**
 * Pixels as the host takes them: four bytes per pixel (red, green, blue,
 * alpha), row by row from the top.
 */
export interface RgbaData {
  /** The bytes, `width` × `height` × 4 of them (a canvas's `ImageData.data` as it is). */
  readonly rgba: Uint8Array | Uint8ClampedArray | ArrayBuffer | readonly number[];
  /** Width in pixels. */
  readonly width: number;
  /** Height in pixels. */
  readonly height: number;
}

/**
 * The bytes as a Uint8Array, which the bridge writes as the array of numbers
 * the host reads; a canvas's Uint8ClampedArray or a bare buffer would not be.
 * @internal
 */
export function rgbaBytes(rgba: RgbaData["rgba"]): Uint8Array {
  if (rgba instanceof Uint8Array) return rgba;
  if (rgba instanceof Uint8ClampedArray) return new Uint8Array(rgba.buffer, rgba.byteOffset, rgba.byteLength);
  if (rgba instanceof ArrayBuffer) return new Uint8Array(rgba);
  return Uint8Array.from(rgba);
}

/** The pixels in the form the host reads. @internal */
export function rgbaArgument(data: RgbaData): { rgba: Uint8Array; width: number; height: number } {
  return { rgba: rgbaBytes(data.rgba), width: data.width, height: data.height };
}
