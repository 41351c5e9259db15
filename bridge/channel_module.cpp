#include "bridge/channel_module.h"

#include "bridge/header_fields.h"
#include "bridge/protocol.h"

namespace pelmora::bridge {

commands::Module channel_module(std::shared_ptr<ChannelStore> store)
{
    auto fetch = [store = std::move(store)](commands::Invocation call) {
        auto data_id = required_u32_header(call.headers, channel_id_header);
        if (!data_id)
            return std::move(call.resolver).reject("missing channel id header");
        auto message = store->take(*data_id);
        if (!message)
            return std::move(call.resolver).reject("data not found");
        std::move(call.resolver)
            .answer(std::visit([](auto& stored) { return CallReply { std::move(stored) }; }, *message));
    };
    return commands::Module(
        std::string(channel_module_name), { commands::Command { "fetch", std::move(fetch) } });
}

} // namespace pelmora::bridge
