#pragma once

// The channel module (reserved name `__PELMORA_CHANNEL__`): its one command,
// `fetch`, hands a page a large channel message from the data store. The access
// policy never examines it.

#include <memory>

#include "bridge/channel.h"
#include "bridge/module.h"

namespace pelmora::bridge {

// `fetch` reads the Pelmora-Channel-Id header ("missing channel id header" when
// it is absent or not a decimal u32), and answers with the stored message (JSON
// or raw bytes) once; then "data not found".
Module channel_module(std::shared_ptr<ChannelStore> store);

} // namespace pelmora::bridge
