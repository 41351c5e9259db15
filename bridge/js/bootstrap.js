// Marks the document as running inside the host and creates the bridge object
// that the later scripts fill in. Runs before any script of the page.
"use strict";
Object.defineProperty(window, "isPelmora", { value: true });
if (!("__PELMORA_INTERNALS__" in window)) {
  const bridge = {};
  Object.defineProperty(bridge, "plugins", { value: {} });
  Object.defineProperty(window, "__PELMORA_INTERNALS__", { value: bridge });
}
