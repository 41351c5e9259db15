// Records one listener in the page's listener table.
(function () {
  "use strict";
  const tableName = "__internal_unstable_listeners_object_id__";
  if (window[tableName] === undefined) {
    Object.defineProperty(window, tableName, { __proto__: null, value: Object.create(null) });
  }
  const table = window[tableName];
  const event = __TEMPLATE_event__;
  if (table[event] === undefined) {
    Object.defineProperty(table, event, { __proto__: null, value: Object.create(null) });
  }
  Object.defineProperty(table[event], __TEMPLATE_listener_id__, {
    __proto__: null,
    value: { target: __TEMPLATE_target__, handlerId: __TEMPLATE_handler_id__ },
    configurable: true,
  });
})();
