// Fetches one large channel message that the host stored, and hands it to the
// channel's callback.
(function () {
  "use strict";
  const bridge = window.__PELMORA_INTERNALS__;
  bridge
    .invoke("plugin:__PELMORA_CHANNEL__|fetch", null, { headers: { "Pelmora-Channel-Id": __TEMPLATE_data_id__ } })
    .then((message) => {
      bridge.runCallback(__TEMPLATE_callback_id__, { message, index: __TEMPLATE_index__ });
    })
    .catch((error) => {
      console.error(error);
    });
})();
