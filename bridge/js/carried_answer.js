// An answer by evaluation that carries deliveries to this page's listeners:
// the listeners run in the delivery's place among the page's deliveries, then
// the answer settles the call, as when the answer comes through the scheme or
// a message's reply.
(function () {
  "use strict";
  const bridge = window.__PELMORA_INTERNALS__;
  const dispatch = window.__internal_unstable_listeners_function_id__;
  const answer = () => bridge.runCallback(__TEMPLATE_callback__, __TEMPLATE_answer__);
  if (dispatch) {
    dispatch({ event: __TEMPLATE_event__, payload: __TEMPLATE_payload__ }, __TEMPLATE_listeners__, answer);
  } else {
    answer();
  }
})();
