// Delivers one event to the listed listeners of this page (their ids as runs),
// and where the host gives one, in its place among the page's deliveries.
(function () {
  "use strict";
  const dispatch = window.__internal_unstable_listeners_function_id__;
  if (dispatch) {
    dispatch({ event: __TEMPLATE_event__, payload: __TEMPLATE_payload__ }, __TEMPLATE_listeners__);
  }
})();
