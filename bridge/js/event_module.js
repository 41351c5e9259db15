// The event support object: lets page code drop the callback of a listener
// before it asks the host to unlisten.
"use strict";
Object.defineProperty(window, "__PELMORA_EVENT_INTERNALS__", {
  value: Object.freeze({ unregisterListener: __TEMPLATE_unregister_listener__ }),
});
