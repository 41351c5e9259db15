#pragma once

#include <string_view>

namespace pelmora::platform {

// Both WebKit backends (GTK and macOS) inject it as the first script of every
// document: the global `ipc` object, whose `postMessage` hands one value to the
// native message handler named "ipc", and gives back what the handler returns
// (where the host answers a message directly, the promise of its reply). It takes hold of the handler and of
// its `postMessage` before any page script runs, so a page cannot swap either; the global is frozen,
// read-only and cannot be redefined.
inline constexpr std::string_view message_channel_script = R"js((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.ipc;
  if (!handler) return;
  var send = Function.prototype.call.bind(handler.postMessage, handler);
  var ipc = Object.freeze({
    postMessage: function (message) {
      return send(message);
    }
  });
  Object.defineProperty(window, 'ipc', { value: ipc, writable: false, configurable: false, enumerable: false });
})();
)js";

} // namespace pelmora::platform
