// The bridge's `ipc`: where a call message goes under the document's pattern.
// With the brownfield pattern it goes to the transport unchanged.
(function () {
  "use strict";
  const bridge = window.__PELMORA_INTERNALS__;
  const pattern = bridge.__PELMORA_PATTERN__.pattern;
  function ipc(message) {
    if (pattern === "brownfield") {
      bridge.postMessage(message);
    }
  }
  Object.defineProperty(bridge, "ipc", { value: Object.freeze(ipc) });
})();
