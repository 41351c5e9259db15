// The labels of the window and web view that this document belongs to.
"use strict";
Object.defineProperty(window.__PELMORA_INTERNALS__, "metadata", {
  value: {
    currentWindow: { label: __TEMPLATE_window_label__ },
    currentWebview: { label: __TEMPLATE_webview_label__ },
  },
});
