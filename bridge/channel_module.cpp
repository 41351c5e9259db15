#include "bridge/channel_module.h"

#include "bridge/header_fields.h"
#include "bridge/protocol.h"

namespace pelmora::bridge {

Module channel_module(std::shared_ptr<ChannelStore> store)
{
    auto fetch = [store = std::move(store)](Invocation call) {
        auto data_id = required_u32_header(call.headers, channel_id_header);
        if (!data_id)
            return std::move(call.resolver).reject("missing channel id header");
        auto message = store->take(*data_id);
        if (!message)
            return std::move(call.resolver).reject("data not found");
        std::move(call.resolver)
            .answer(std::visit([](auto& stored) { return CallReply { std::move(stored) }; }, *message));
    };
    // The store is in memory: the page gets its data in the handler that asked.
    return Module(
        std::string(channel_module_name), { Command { "fetch", RunsOn::main_thread, std::move(fetch) } });
}

} // namespace pelmora::bridge
