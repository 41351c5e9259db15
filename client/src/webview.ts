/**
 * Web views: the page's own, the list of all, their positions and sizes.
 * @module webview
 */
import type { PhysicalPosition, PhysicalSize } from "./core/geometry.js";
import { invoke } from "./core/invoke.js";
import { findBridge } from "./internal/bridge.js";

export type { PhysicalPosition, PhysicalSize } from "./core/geometry.js";

/** A web view of the client, named by its label. */
export class Webview {
  /** The web view's label (`main` for the client's). */
  readonly label: string;
  /** The label of the window that holds it. */
  readonly windowLabel: string;

  constructor(label: string, windowLabel: string) {
    this.label = label;
    this.windowLabel = windowLabel;
  }

  /** Top-left corner of the web view inside its window, physical pixels. */
  position(): Promise<PhysicalPosition> {
    return invoke("plugin:webview|webview_position", { label: this.label });
  }

  /** Size of the web view, physical pixels. */
  size(): Promise<PhysicalSize> {
    return invoke("plugin:webview|webview_size", { label: this.label });
  }
}

/** The web view that shows this page. Outside the client its labels are empty and every call rejects. */
export function getCurrentWebview(): Webview {
  const metadata = findBridge()?.metadata;
  return new Webview(metadata?.currentWebview.label ?? "", metadata?.currentWindow.label ?? "");
}

/** Every web view of every window. */
export async function getAllWebviews(): Promise<Webview[]> {
  const entries = await invoke<Array<{ label: string; window_label: string }>>("plugin:webview|get_all_webviews");
  return entries.map((entry) => new Webview(entry.label, entry.window_label));
}
