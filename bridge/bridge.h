#pragma once

// The page bridge on the host side: the `ipc` scheme and the post-message
// channel, both turned into calls that go through one common handling to the
// registered modules. One Bridge per process; it must outlive the event loop.

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/task_pool.h"
#include "bridge/call_handler.h"
#include "bridge/module.h"
#include "bridge/services.h"
#include "config/context.h"
#include "platform/shell.h"

namespace pelmora::bridge {

class Bridge {
public:
    // `context` (whose frontend address classifies calling pages) outlives the bridge.
    Bridge(platform::Shell& shell, const config::AppContext& context, std::string invoke_key);
    ~Bridge();

    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Registers `modules` in their order, then the bridge's own channel module.
    // Once only: fails with "modules are already registered" after that, and with
    // the registry's message for two modules of one name.
    std::expected<void, std::string> register_modules(std::vector<Module> modules);

    // Registers the `ipc` scheme (as secure: the hosted app is https) and the
    // post-message handler on the shell. Before the first web view exists.
    void install();

    // The scripts to inject into a new web view, in order.
    std::vector<std::string> init_scripts(
        std::string_view window_label, std::string_view webview_label) const;

    // The registered module names, in registration order.
    const std::vector<std::string>& module_names() const { return module_names_; }

    const Services& services() const { return services_; }
    // Where the window-creating commands make windows; `maker` outlives the bridge.
    void set_window_maker(WindowMaker& maker) { services_.set_window_maker(&maker); }

private:
    void on_scheme_request(
        platform::WebView* webview, platform::SchemeRequest request, platform::SchemeResponder respond);
    void on_post_message(
        platform::WebView& webview, std::string body, std::string frame_url, platform::MessageReply reply);

    platform::Shell& shell_;
    Services services_;
    CallHandler handler_;
    std::unique_ptr<CommandRouter> router_;
    std::vector<std::string> module_names_;
    // Last, so it is destroyed first: its workers run commands that use the rest.
    tasks::TaskPool pool_;
};

} // namespace pelmora::bridge
