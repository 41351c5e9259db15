#include "app/application.h"

#include "app/core_modules.h"

namespace pelmora::app {

Application::Application(platform::Shell& shell, const config::AppContext& context, std::string invoke_key)
    : shell_(shell)
    , context_(context)
    , bridge_(shell, context, std::move(invoke_key))
    , lifecycle_(shell, bridge_.services().events(), bridge_.services().resources())
    // Quit ends the loop at once: no window is asked, no close request is
    // raised, and the exit event follows when the loop has stopped.
    , menus_(std::make_shared<commands::menu::MenuState>(bridge_.services(), [&shell] { shell.exit(0); }))
    , windows_(
          shell, context.default_icon,
          [this](std::string_view window_label, std::string_view webview_label) {
              return bridge_.init_scripts(window_label, webview_label);
          },
          [this](platform::Window& window, const platform::WindowEvent& event) {
              on_window_event(window, event);
          },
          [this](platform::Window& window, platform::WebView* webview) {
              menus_->show_menu_of(window);
              lifecycle_.on_created(window, webview);
          })
{
    bridge_.set_window_maker(*this);
    shell_.set_webview_event_handler([this](platform::WebView& webview, const platform::WebViewEvent& event) {
        lifecycle_.on_webview_event(webview, event);
    });
    // The system ending the session (or a terminal, or a service manager) is
    // a Quit: no window is asked, and the exit event follows.
    shell_.set_quit_request_handler([this](std::string_view cause) {
        if (!quit_request_)
            quit_request_ = std::string(cause);
        shell_.exit(0);
    });
}

Application::~Application()
{
    shell_.set_quit_request_handler({});
    shell_.set_webview_event_handler({});
}

std::expected<void, std::string> Application::register_modules()
{
    return bridge_.register_modules(core_modules(menus_));
}

void Application::on_window_event(platform::Window& window, const platform::WindowEvent& event)
{
    if (std::holds_alternative<platform::window_event::Destroyed>(event))
        menus_->window_destroyed(window.label());
    lifecycle_.on_window_event(window, event);
}

size_t Application::on_exit()
{
    return lifecycle_.on_exit();
}

const url::Url* Application::frontend() const
{
    return &context_.frontend();
}

std::expected<platform::Window*, std::string> Application::create_window(const config::WindowConfig& config)
{
    return windows_.create_window(config);
}

std::expected<platform::WebView*, std::string> Application::create_webview_window(
    const config::WindowConfig& config)
{
    return windows_.create_webview_window(config);
}

} // namespace pelmora::app
