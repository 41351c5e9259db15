import { invoke } from "../core/invoke.js";
import { Resource } from "../core/resource.js";
import { rgbaArgument, type RgbaData } from "./rgba.js";

/** Width and height of an image, in pixels. */
export interface ImageSize {
  /** Width in pixels. */
  readonly width: number;
  /** Height in pixels. */
  readonly height: number;
}

/**
 * An RGBA image held by the host, usable as a menu icon. The host decodes no
 * image files: images are made from pixels.
 */
export class RgbaImage extends Resource {
  protected constructor(rid: number) {
    super(rid);
  }

  /**
   * A new image from pixels. The byte count is not checked here nor by the
   * host; an image whose bytes do not fill `width` × `height` × 4 fails where
   * it is used.
   */
  static async create(data: RgbaData): Promise<RgbaImage> {
    return new RgbaImage(await invoke<number>("plugin:image|new", rgbaArgument(data)));
  }

  /** A new image from a canvas's `ImageData` (or anything of its shape). */
  static fromImageData(imageData: { readonly data: Uint8ClampedArray; readonly width: number; readonly height: number }) {
    return RgbaImage.create({ rgba: imageData.data, width: imageData.width, height: imageData.height });
  }

  /** The image's pixels. */
  async rgba(): Promise<Uint8Array> {
    return Uint8Array.from(await invoke<number[]>("plugin:image|rgba", { rid: this.rid }));
  }

  /** The image's width and height. */
  size(): Promise<ImageSize> {
    return invoke("plugin:image|size", { rid: this.rid });
  }
}

/** An image argument: an image the host holds, or pixels. @internal */
export function imageArgument(image: RgbaImage | RgbaData): number | ReturnType<typeof rgbaArgument> {
  return image instanceof RgbaImage ? image.rid : rgbaArgument(image);
}
