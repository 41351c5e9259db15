// The client as shipped, plus one host listener that the benchmarks need: no
// command of the client answers raw bytes by itself, so the bench page asks for
// them through the channel-fetch command, and this listener puts them in the
// channel data store first.
//
// An emission of "pelmora-bench:stage" whose payload is a byte count stores that
// many raw bytes (byte i is i % 256) under the next data id. The page counts the
// ids itself: they start at 0 and nothing else in a bench run stores data.

#include "app/application.h"
#include "app/desktop_identity.h"
#include "app/startup.h"
#include "platform/gtk/gtk_shell.h"

#include <charconv>
#include <cstdint>
#include <iostream>

namespace {

using namespace pelmora;

constexpr std::string_view stage_event = "pelmora-bench:stage";

std::expected<void, std::string> listen_for_staging(app::Application& app)
{
    std::shared_ptr<bridge::ChannelStore> store = app.bridge().services().channel_store();
    auto listened = app.bridge().services().events().listen(
        stage_event, bridge::TargetDescriptor::any(), [store](const bridge::HostEvent& event) {
            size_t size = 0;
            auto [end, error] = std::from_chars(
                event.payload_json.data(), event.payload_json.data() + event.payload_json.size(), size);
            if (error != std::errc {}) {
                std::cerr << "bench_client: stage payload is not a byte count\n";
                return;
            }
            bridge::Bytes bytes(size);
            for (size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<uint8_t>(i);
            store->put(bridge::reply::Raw { std::move(bytes) });
        });
    if (!listened)
        return std::unexpected(listened.error());
    return {};
}

} // namespace

int main()
{
    app::StartupPieces pieces
        = app::production_pieces([] { return platform::gtk::create_shell(app::desktop_identity()); });
    pieces.setup_hook = listen_for_staging;
    return app::run(std::move(pieces));
}
