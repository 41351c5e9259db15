#pragma once

#include "platform/shell.h"

#include <string>
#include <vector>

namespace pelmora::platform::headless {

class ShellImpl;
class WindowImpl;

// A web view without an engine: it remembers what it was created with, the
// addresses it was sent to and every script it was asked to run.
class WebViewImpl final : public WebView {
public:
    WebViewImpl(ShellImpl& shell, WindowImpl& window, WebViewParams spec);

    const std::string& label() const override { return spec_.label; }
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

    // --- Inspection for tests ---
    const WebViewParams& spec() const { return spec_; }
    const std::vector<std::string>& init_scripts() const { return spec_.init_scripts; }
    const std::vector<std::string>& evaluated_scripts() const { return evaluated_scripts_; }
    // Every address loaded, the creation address first.
    const std::vector<std::string>& navigations() const { return navigations_; }
    int reload_count() const { return reload_count_; }
    bool auto_resize() const { return auto_resize_; }
    bool is_visible() const { return visible_; }
    bool is_focused() const { return focused_; }
    double zoom() const { return zoom_; }
    // The spec's color until one is set; null for the engine's own.
    std::optional<Rgba> background_color() const { return background_color_; }
    int browsing_data_clears() const { return browsing_data_clears_; }
    int print_count() const { return print_count_; }

    // --- Used by windows ---
    void set_focused_state(bool focused) { focused_ = focused; }

private:
    ShellImpl& shell_;
    WindowImpl* window_; // the window that holds it; changes when it is reparented
    WebViewParams spec_;
    // Logical pixels; the bounds apply while auto-resize is off.
    LogicalPosition position_;
    std::optional<LogicalSize> size_;
    bool auto_resize_ { true };
    bool visible_ { true };
    bool focused_ { false };
    double zoom_ { 1.0 };
    std::optional<Rgba> background_color_;
    int browsing_data_clears_ { 0 };
    int print_count_ { 0 };
    std::vector<std::string> evaluated_scripts_;
    std::vector<std::string> navigations_;
    int reload_count_ { 0 };
};

} // namespace pelmora::platform::headless
