#pragma once

// The running application: what the build step assembles from the context and
// the event loop works with. Main thread only, except where the bridge says otherwise.

#include "bridge/bridge.h"
#include "commands/menu/state.h"
#include "config/context.h"
#include "platform/shell.h"
#include "shell/lifecycle.h"
#include "shell/window_factory.h"

#include <memory>
#include <optional>
#include <string>

namespace pelmora::app {

class Application : private bridge::WindowMaker {
public:
    // The shell and the context must outlive the application.
    Application(platform::Shell& shell, const config::AppContext& context, std::string invoke_key);

    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    platform::Shell& shell() { return shell_; }
    const config::AppContext& context() const { return context_; }
    bridge::Bridge& bridge() { return bridge_; }
    shell::WindowFactory& windows() { return windows_; }
    commands::menu::MenuState& menus() { return *menus_; }

    // Registers the core modules with the bridge, in their fixed order.
    std::expected<void, std::string> register_modules();
    // Every window's events come here first.
    void on_window_event(platform::Window& window, const platform::WindowEvent& event);

    // The event loop has stopped: the exit event. Main thread. Answers how
    // many resources the tables released.
    size_t on_exit();
    // What the system's request to end was called, when one ended the loop.
    const std::optional<std::string>& quit_request() const { return quit_request_; }

private:
    // What the window-creating commands make windows with: the factory, and
    // the frontend address for app paths in their records.
    const url::Url* frontend() const override;
    std::expected<platform::Window*, std::string> create_window(const config::WindowConfig& config) override;
    std::expected<platform::WebView*, std::string> create_webview_window(
        const config::WindowConfig& config) override;

    platform::Shell& shell_;
    const config::AppContext& context_;
    bridge::Bridge bridge_;
    shell::Lifecycle lifecycle_;
    std::shared_ptr<commands::menu::MenuState> menus_;
    shell::WindowFactory windows_;
    std::optional<std::string> quit_request_;
};

} // namespace pelmora::app
