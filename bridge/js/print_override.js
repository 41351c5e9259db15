// Sends the page's print requests to the host's print command.
"use strict";
const bridge = window.__PELMORA_INTERNALS__;
window.print = function print() {
  return bridge.invoke("plugin:webview|print");
};
