// The web views a window hosts: made in it, placed on its content area one
// above the other, moved to another window, closed.

#include "platform/gtk/window_impl.h"

#include "platform/gtk/shell_impl.h"

#include <fmt/format.h>

#include <algorithm>

namespace pelmora::platform::gtk {

std::expected<WebView*, std::string> WindowImpl::create_webview(const WebViewParams& options)
{
    if (destroyed_)
        return std::unexpected(fmt::format("window `{}` is destroyed", label_));
    WebViewParams view_options = options;
    if (transparent_ && !view_options.background_color)
        view_options.background_color = Rgba { 0, 0, 0, 0 }; // let the see-through window show
    auto webview = std::make_unique<WebViewImpl>(shell_, *this, view_options);
    add_webview_widget(*webview);
    if (webviews_.empty())
        webview->focus(); // keys typed into the window reach the page
    webviews_.push_back(std::move(webview));
    return webviews_.back().get();
}

std::vector<WebView*> WindowImpl::webviews()
{
    std::vector<WebView*> views;
    for (auto& webview : webviews_)
        views.push_back(webview.get());
    return views;
}

void WindowImpl::add_webview_widget(WebViewImpl& webview)
{
    gtk_overlay_add_overlay(GTK_OVERLAY(content_.get()), webview.widget());
    gtk_widget_show(webview.widget());
}

std::unique_ptr<WebViewImpl> WindowImpl::release_webview(WebViewImpl& webview)
{
    auto found = std::ranges::find_if(webviews_, [&](const auto& owned) { return owned.get() == &webview; });
    if (found == webviews_.end())
        return nullptr;
    std::unique_ptr<WebViewImpl> released = std::move(*found);
    webviews_.erase(found);
    // The web view keeps its own reference: taking it out does not destroy it.
    gtk_container_remove(GTK_CONTAINER(content_.get()), webview.widget());
    return released;
}

void WindowImpl::adopt_webview(std::unique_ptr<WebViewImpl> webview)
{
    if (!webview)
        return;
    webview->moved_to(*this);
    add_webview_widget(*webview);
    webviews_.push_back(std::move(webview));
}

void WindowImpl::close_webview(WebViewImpl& webview)
{
    std::unique_ptr<WebViewImpl> closing = release_webview(webview);
    if (!closing)
        return;
    closing->detach();
    gtk_widget_destroy(closing->widget());
    shell_.deliver_webview_event(*closing, webview_event::Closed {});
    // Freed from the main loop: the caller may still be inside the web view.
    shell_.retire(std::move(closing));
}

gboolean WindowImpl::on_place_webview(
    GtkOverlay* overlay, GtkWidget* widget, GdkRectangle* allocation, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    for (auto& webview : self->webviews_) {
        if (webview->widget() == widget) {
            *allocation = webview->placement(gtk_widget_get_allocated_width(GTK_WIDGET(overlay)),
                gtk_widget_get_allocated_height(GTK_WIDGET(overlay)));
            return TRUE;
        }
    }
    return FALSE;
}

void WindowImpl::run_editing_command(EditingCommand command)
{
    if (destroyed_ || webviews_.empty())
        return;
    // The page with the keyboard focus; else the window's first.
    GtkWidget* focus = gtk_window_get_focus(native());
    GtkWidget* target = webviews_.front()->widget();
    for (auto& webview : webviews_)
        if (webview->widget() == focus)
            target = focus;
    gtk::run_editing_command(target, command);
}

} // namespace pelmora::platform::gtk
