// The value of unregisterListener: drops the page callback of one listener; the
// table entry itself stays until the document goes away.
(event, eventId) => {
  const table = window.__internal_unstable_listeners_object_id__;
  const listeners = table === undefined ? undefined : table[event];
  const listener = listeners === undefined ? undefined : listeners[eventId];
  if (listener !== undefined) {
    window.__PELMORA_INTERNALS__.unregisterCallback(listener.handlerId);
  }
}
