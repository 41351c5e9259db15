/**
 * Images made from RGBA pixels.
 * @module image
 */
export { RgbaImage, type ImageSize } from "./image/rgba_image.js";
export type { RgbaData } from "./image/rgba.js";
