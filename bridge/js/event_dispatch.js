// Hands one event to the listeners the host names, through their page callbacks.
// Every listener receives the same object; only its `id` changes between calls.
//
// The host names the ids as runs, "5000-5999,6010": a fresh script with a
// literal array of a thousand ids costs the engine far more to compile than
// this function, which stays compiled, takes to expand the runs. An array of
// ids is taken as it is.
(function () {
  "use strict";
  const bridge = window.__PELMORA_INTERNALS__;
  function idsOf(runs) {
    const ids = [];
    if (runs === "") {
      return ids;
    }
    let at = 0;
    while (at <= runs.length) {
      let end = runs.indexOf(",", at);
      if (end === -1) {
        end = runs.length;
      }
      const dash = runs.indexOf("-", at);
      if (dash !== -1 && dash < end) {
        const last = +runs.slice(dash + 1, end);
        for (let id = +runs.slice(at, dash); id <= last; id++) {
          ids.push(id);
        }
      } else {
        ids.push(+runs.slice(at, end));
      }
      at = end + 1;
    }
    return ids;
  }
  function dispatch(eventData, ids) {
    const table = window.__internal_unstable_listeners_object_id__;
    const listeners = (table && table[eventData.event]) || [];
    for (const id of typeof ids === "string" ? idsOf(ids) : ids) {
      const listener = listeners[id];
      if (listener) {
        eventData.id = id;
        bridge.runCallback(listener.handlerId, eventData);
      }
    }
  }
  Object.defineProperty(window, "__internal_unstable_listeners_function_id__", { value: dispatch });
})();
