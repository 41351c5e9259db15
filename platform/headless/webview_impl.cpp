/*
 * Stands in for a browser engine by recording what it is asked to do: scripts and addresses go
 * into vectors, reloads and prints into counters, and nothing is loaded or run. Bounds are kept in
 * logical pixels and converted with the holding window's scale when read. While auto-resize is on,
 * the bounds are ignored and the view reports the window's content size. Focus, reparenting and
 * closing go through the window, which owns the view.
 */
#include "platform/headless/webview_impl.h"

#include "platform/headless/shell_impl.h"
#include "platform/headless/window_impl.h"

#include <algorithm>
#include <cmath>

namespace pelmora::platform::headless {

// The address is read from `spec_` because the parameter has been moved from. Storing it here
// keeps `navigations_` from being empty, which url() relies on when it calls back().
WebViewImpl::WebViewImpl(ShellImpl& shell, WindowImpl& window, WebViewParams spec)
    : shell_(shell)
    , window_(&window)
    , spec_(std::move(spec))
    , background_color_(spec_.background_color)
{
    navigations_.push_back(spec_.url);
}

Window& WebViewImpl::window()
{
    return *window_;
}

void WebViewImpl::evaluate_script(std::string script)
{
    shell_.check_main_thread("WebView::evaluate_script");
    evaluated_scripts_.push_back(std::move(script));
}

void WebViewImpl::load_url(const std::string& url)
{
    shell_.check_main_thread("WebView::load_url");
    navigations_.push_back(url);
}

std::string WebViewImpl::url() const
{
    shell_.check_main_thread("WebView::url");
    return navigations_.back();
}

void WebViewImpl::reload()
{
    shell_.check_main_thread("WebView::reload");
    ++reload_count_;
}

PhysicalPosition WebViewImpl::position() const
{
    if (auto_resize_)
        return {};
    double scale = window_->scale_factor();
    return { static_cast<int32_t>(std::lround(position_.x * scale)),
        static_cast<int32_t>(std::lround(position_.y * scale)) };
}

PhysicalSize WebViewImpl::size() const
{
    if (auto_resize_ || !size_)
        return window_->inner_size();
    // A negative extent counts as 0, since the result is unsigned: width -5 gives 0, and width
    // 100.5 at scale 1.5 gives 151.
    double scale = window_->scale_factor();
    return { static_cast<uint32_t>(std::lround(std::max(0.0, size_->width) * scale)),
        static_cast<uint32_t>(std::lround(std::max(0.0, size_->height) * scale)) };
}

// Placing the web view by hand ends its following the window; it keeps the
// size it had until one is given.
void WebViewImpl::set_position(LogicalPosition position)
{
    shell_.check_main_thread("WebView::set_position");
    if (!size_)
        size_ = window_->logical_inner_size();
    position_ = position;
    auto_resize_ = false;
}

void WebViewImpl::set_size(LogicalSize size)
{
    shell_.check_main_thread("WebView::set_size");
    size_ = size;
    // A position left from before the view followed the window must not come back into force.
    if (auto_resize_)
        position_ = {};
    auto_resize_ = false;
}

void WebViewImpl::set_auto_resize(bool auto_resize)
{
    shell_.check_main_thread("WebView::set_auto_resize");
    // Ending the following freezes the view where it is: at the origin, with the window's current
    // content size.
    if (auto_resize_ && !auto_resize) {
        position_ = {};
        size_ = window_->logical_inner_size();
    }
    auto_resize_ = auto_resize;
}

// The window does the work because it must also take the focus from the sibling views.
void WebViewImpl::focus()
{
    shell_.check_main_thread("WebView::focus");
    window_->focus_webview(*this);
}

void WebViewImpl::set_zoom(double factor)
{
    zoom_ = factor;
}

void WebViewImpl::set_background_color(std::optional<Rgba> color)
{
    background_color_ = color;
}

void WebViewImpl::show()
{
    visible_ = true;
}

void WebViewImpl::hide()
{
    visible_ = false;
    focused_ = false;
}

void WebViewImpl::clear_browsing_data()
{
    ++browsing_data_clears_;
}

void WebViewImpl::print()
{
    shell_.check_main_thread("WebView::print");
    ++print_count_;
}

void WebViewImpl::reparent(Window& target)
{
    shell_.check_main_thread("WebView::reparent");
    auto& into = static_cast<WindowImpl&>(target);
    if (&into == window_ || into.is_destroyed())
        return;
    focused_ = false;
    // The release goes through the old window, so it must precede the change of `window_`. The
    // event comes last, when window() already names the new holder.
    into.adopt_webview(window_->release_webview(*this));
    window_ = &into;
    shell_.report_webview_event(*this, webview_event::Moved {});
}

void WebViewImpl::close()
{
    shell_.check_main_thread("WebView::close");
    // The closed web view stays allocated as long as its window.
    if (window_->close_webview(*this))
        shell_.report_webview_event(*this, webview_event::Closed {});
}

} // namespace pelmora::platform::headless
