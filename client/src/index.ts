/**
 * Everything in one entry. Each part also has an entry of its own
 * (`@pelmora/client/window`, `/menu`, ...), and bundlers keep only what is used.
 * @module @pelmora/client
 */
export * from "./core.js";
export * from "./app.js";
export * from "./event.js";
export * from "./image.js";
export * from "./menu.js";
export * from "./path.js";
export * from "./resources.js";
export * from "./webview.js";
export * from "./window.js";
