// Hands one event to the listeners the host names, through their page callbacks.
// Every listener receives the same object; only its `id` changes between calls.
(function () {
  "use strict";
  const bridge = window.__PELMORA_INTERNALS__;
  function dispatch(eventData, ids) {
    const table = window.__internal_unstable_listeners_object_id__;
    const listeners = (table && table[eventData.event]) || [];
    for (const id of ids) {
      const listener = listeners[id];
      if (listener) {
        eventData.id = id;
        bridge.runCallback(listener.handlerId, eventData);
      }
    }
  }
  Object.defineProperty(window, "__internal_unstable_listeners_function_id__", { value: dispatch });
})();
