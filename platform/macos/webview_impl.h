#pragma once

// Objective-C++ only. A web view: a WKWebView in its window's content view,
// with the page bridge's scripts at document start, the `ipc` message channel,
// the registered URL schemes, and no new windows, downloads or inspector.

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include "platform/shell.h"

#include <expected>
#include <memory>

@class PelmoraWebView;
@class PelmoraWebViewDelegate;

namespace pelmora::platform::macos {

class ShellImpl;
class WindowImpl;

class WebViewImpl final : public WebView {
public:
    static std::expected<std::unique_ptr<WebViewImpl>, std::string> create(
        ShellImpl& shell, WindowImpl& window, const WebViewParams& options);
    WebViewImpl(ShellImpl& shell, WindowImpl& window, const WebViewParams& options, PelmoraWebView* view);
    ~WebViewImpl() override;

    const std::string& label() const override { return label_; }
    Window& window() override;
    void evaluate_script(std::string script) override;
    void load_url(const std::string& url) override;
    std::string url() const override;
    void reload() override;

    PhysicalPosition position() const override;
    PhysicalSize size() const override;
    void set_position(LogicalPosition) override;
    void set_size(LogicalSize) override;
    void set_auto_resize(bool) override;
    void focus() override;
    void set_zoom(double factor) override;
    void set_background_color(std::optional<Rgba>) override;
    void show() override;
    void hide() override;
    void clear_browsing_data() override;
    void print() override;
    void reparent(Window& target) override;
    void close() override;

    // --- For the delegates ---
    void message_arrived(std::string body, std::string frame_url);
    void content_process_ended();
    bool drag_drop_enabled() const { return drag_drop_enabled_; }
    // Nothing of the engine reaches the core from here on: open panels end, the
    // message handler and the delegates let go, loading stops, scheme tasks are
    // dropped. For close(), the window's destroy() and the destructor.
    void detach_from_engine();
    // Files dragged over the web view, reported as events of its window.
    WindowImpl& window_impl() { return *window_; }

private:
    void place();

    ShellImpl& shell_;
    WindowImpl* window_;
    std::string label_;
    PelmoraWebView* view_;
    PelmoraWebViewDelegate* delegate_;
    bool drag_drop_enabled_;
    bool auto_resize_ { true };
    bool closed_ { false };
    bool detached_ { false };
};

} // namespace pelmora::platform::macos
