import { findBridge } from "../internal/bridge.js";
import type { Monitor } from "../core/geometry.js";
import { invoke } from "../core/invoke.js";
import { AppWindow } from "./app_window.js";

/** The mouse pointer on the desktop, physical pixels with fractions. */
export interface CursorPosition {
  /** Pixels from the desktop's left edge. */
  readonly x: number;
  /** Pixels from the desktop's top edge. */
  readonly y: number;
}

/**
 * The window that holds this page. Outside the client its label is empty and
 * every call rejects.
 */
export function getCurrentWindow(): AppWindow {
  return new AppWindow(findBridge()?.metadata?.currentWindow.label ?? "");
}

/** Every open window, in no set order. */
export async function getAllWindows(): Promise<AppWindow[]> {
  const labels = await invoke<string[]>("plugin:window|get_all_windows");
  return labels.map((label) => new AppWindow(label));
}

/** The primary display, or null when there is none. */
export function primaryMonitor(): Promise<Monitor | null> {
  return invoke("plugin:window|primary_monitor");
}

/** Every display. */
export function availableMonitors(): Promise<Monitor[]> {
  return invoke("plugin:window|available_monitors");
}

/** The display that holds the desktop point (physical pixels), or null. */
export function monitorFromPoint(x: number, y: number): Promise<Monitor | null> {
  return invoke("plugin:window|monitor_from_point", { x, y });
}

/** Where the mouse pointer is on the desktop. */
export function cursorPosition(): Promise<CursorPosition> {
  return invoke("plugin:window|cursor_position");
}
