/*
 * Turns the `options` of a window-creating command into a window settings record and passes it to
 * the window maker from the call's services. The record is read before the maker is required, so
 * bad options are reported even where no window can be made.
 */
#include "commands/window_record.h"

#include "base/try.h"
#include "bridge/arguments.h"
#include "bridge/services.h"
#include "commands/window_target.h"
#include "config/window_config_reader.h"

namespace pelmora::commands {

namespace {

// Only an application without its window factory (a bare test set-up) has no maker.
constexpr std::string_view no_window_maker_message = "runtime error: windows cannot be created here";

} // namespace

std::expected<config::WindowConfig, std::string> options_record(const Invocation& call)
{
    auto options = TRY(call.arg<json::Value>("options"));
    bridge::WindowMaker* maker = call.services.window_maker();
    // The maker is needed here only for its frontend address. Without one the reader still runs,
    // with null in its place, and the missing maker becomes an error later, in
    // create_from_options.
    auto record = config::read_window_config(options, maker ? maker->frontend() : nullptr);
    if (!record)
        return std::unexpected(bridge::invalid_args_message("options", call.command, record.error()));
    return record;
}

Outcome create_from_options(const Invocation& call, bool with_webview)
{
    auto record = TRY(options_record(call));
    bridge::WindowMaker* maker = call.services.window_maker();
    if (!maker)
        return std::unexpected(std::string(no_window_maker_message));
    if (with_webview) {
        if (auto webview = maker->create_webview_window(record); !webview)
            return std::unexpected(std::move(webview.error()));
    } else if (auto window = maker->create_window(record); !window) {
        return std::unexpected(std::move(window.error()));
    }
    return nullptr;
}

} // namespace pelmora::commands
