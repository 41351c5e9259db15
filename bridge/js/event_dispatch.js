// Hands one event to the listeners the host names, through their page callbacks,
// at once or in its place among this page's deliveries.
// Every listener receives the same object; only its `id` changes between calls.
//
// The host names the ids as runs, "5000-5999,6010": a fresh script with a
// literal array of a thousand ids costs the engine far more to compile than
// this function, which stays compiled, takes to expand the runs. An array of
// ids is taken as it is.
(function () {
  "use strict";
  const bridge = window.__PELMORA_INTERNALS__;
  // Calls `each` with every id of the runs, without building the list.
  function forEachIdOf(runs, each) {
    if (runs === "") {
      return;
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
          each(id);
        }
      } else {
        each(+runs.slice(at, end));
      }
      at = end + 1;
    }
  }
  function callListeners(eventData, ids) {
    const table = window.__internal_unstable_listeners_object_id__;
    const listeners = (table && table[eventData.event]) || [];
    const callbacks = bridge.callbacks;
    const callListener = (id) => {
      const listener = listeners[id];
      if (!listener) {
        return;
      }
      eventData.id = id;
      const handlerId = listener.handlerId;
      // The registry's own callback, as runCallback would call it; runCallback
      // itself only for a missing one, which it reports.
      const callback = callbacks.get(handlerId);
      // As with the platform's EventTarget: a listener's exception is
      // reported as uncaught and stops none of the listeners after it.
      try {
        if (callback) {
          callback(eventData);
        } else {
          bridge.runCallback(handlerId, eventData);
        }
      } catch (error) {
        if (typeof reportError === "function") {
          reportError(error);
        } else {
          setTimeout(() => {
            throw error;
          });
        }
      }
    };
    if (typeof ids === "string") {
      forEachIdOf(ids, callListener);
    } else {
      for (const id of ids) {
        callListener(id);
      }
    }
  }
  // Deliveries that wait for their turn. An emit's deliveries to the emitting
  // page come with its answer, which the page reads only after the engine has
  // handed it over, possibly after later deliveries have arrived as scripts.
  // So once the host has sent this page such a delivery, it numbers every
  // delivery to it and names the callbacks of the answers that carried earlier
  // ones; a delivery runs when none of those is still registered (their
  // deliveries have run, or their calls were answered another way), and held
  // ones run in the host's order.
  const held = [];
  const schedule = setTimeout;
  const recheckMs = 50;
  let recheck = null;
  const isWaiting = (entry) => entry.after.some((id) => bridge.callbacks.has(id));

  function runHeld() {
    while (held.length > 0 && !isWaiting(held[0])) {
      const entry = held.shift();
      try {
        entry.run();
      } catch (error) {
        // Reported as uncaught, as a listener's exception is; the deliveries
        // behind it still run.
        schedule(() => {
          throw error;
        });
      }
    }
    // A call whose carried answer never arrived (the scheme failed and the
    // call went again as a message) is answered without a delivery here.
    if (held.length > 0 && recheck === null) {
      recheck = schedule(() => {
        recheck = null;
        runHeld();
      }, recheckMs);
    }
  }

  function deliverInOrder(sequence, after, run) {
    let at = held.length;
    while (at > 0 && held[at - 1].sequence > sequence) {
      at--;
    }
    held.splice(at, 0, { sequence, after, run });
    runHeld();
  }

  // With a place (`sequence`, `after`), the delivery waits for its turn; `then`
  // runs after the listeners, whatever they throw (a carried delivery's answer).
  function dispatch(eventData, ids, sequence, after, then) {
    const run = () => {
      try {
        callListeners(eventData, ids);
      } finally {
        if (then) {
          then();
        }
      }
    };
    if (sequence === undefined) {
      run();
    } else {
      deliverInOrder(sequence, after, run);
    }
  }
  Object.defineProperty(window, "__internal_unstable_listeners_function_id__", { value: dispatch });
})();
