// The path module's constants, for page code that builds file paths.
"use strict";
Object.defineProperty(window.__PELMORA_INTERNALS__.plugins, "path", {
  value: Object.freeze({ sep: __TEMPLATE_sep__, delimiter: __TEMPLATE_delimiter__ }),
});
