#pragma once

// What a running command may use besides its own call: the shell (through the
// main thread), the pages, channels to a page callback, the resource tables,
// and events.

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/channel.h"
#include "bridge/events.h"
#include "bridge/pages.h"
#include "bridge/resource_tables.h"
#include "bridge/window_maker.h"
#include "platform/shell.h"

namespace pelmora::bridge {

class Services {
public:
    explicit Services(platform::Shell& shell)
        : shell_(shell)
        , pages_(shell)
        , channel_store_(std::make_shared<ChannelStore>())
        , resources_(std::make_unique<ResourceTables>())
        , events_(std::make_unique<Events>(shell))
    {
    }

    platform::Shell& shell() const { return shell_; }
    const Pages& pages() const { return pages_; }
    const std::shared_ptr<ChannelStore>& channel_store() const { return channel_store_; }
    // The listeners of pages and of the host, and delivery (bridge/events.h).
    Events& events() const { return *events_; }
    // What pages create (images, menus, menu items), by resource id.
    ResourceTables& resources() const { return *resources_; }
    // What the window-creating commands make windows with; null until the
    // application sets it, before the event loop runs.
    WindowMaker* window_maker() const { return window_maker_; }
    void set_window_maker(WindowMaker* maker) { window_maker_ = maker; }

    // A channel to the callback `id` of the page in the web view `webview_label`.
    // The page gets the end message when the last owner lets it go.
    std::shared_ptr<Channel> open_channel(ChannelId id, std::string webview_label) const
    {
        return std::make_shared<Channel>(
            id.callback, pages_.sink_for(std::move(webview_label)), channel_store_);
    }

private:
    platform::Shell& shell_;
    Pages pages_;
    std::shared_ptr<ChannelStore> channel_store_;
    std::unique_ptr<ResourceTables> resources_;
    std::unique_ptr<Events> events_;
    WindowMaker* window_maker_ { nullptr };
};

} // namespace pelmora::bridge
