// The pattern descriptor, deep-frozen so that no page script can alter it.
(function () {
  "use strict";
  function deepFreeze(object) {
    for (const key of Reflect.ownKeys(object)) {
      const value = object[key];
      if (value !== null && (typeof value === "object" || typeof value === "function")) {
        deepFreeze(value);
      }
    }
    return Object.freeze(object);
  }
  Object.defineProperty(window.__PELMORA_INTERNALS__, "__PELMORA_PATTERN__", {
    value: deepFreeze(__TEMPLATE_pattern__),
  });
})();
