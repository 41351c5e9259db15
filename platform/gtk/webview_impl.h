#pragma once

#include "platform/gtk/file_drop.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/shell.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace pelmora::platform::gtk {

class ShellImpl;
class WindowImpl;

class WebViewImpl final : public WebView {
public:
    WebViewImpl(ShellImpl& shell, WindowImpl& window, const WebViewParams& options);
    ~WebViewImpl() override;

    // The web view object behind an engine view, or null when it is gone.
    static WebViewImpl* from(WebKitWebView* view);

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

    // Where the web view goes inside a content area of `width` x `height`
    // logical pixels: all of it while auto-resizing, else its own rectangle.
    GdkRectangle placement(int width, int height) const;
    // Now shown in `window` (after a reparent).
    void moved_to(WindowImpl& window) { window_ = &window; }

    GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
    // The address of the document now shown: the last committed one.
    const std::string& document_url() const { return document_url_; }

    // The engine view is being destroyed: stop every callback into this object.
    void detach();

private:
    static gboolean on_decide_policy(
        WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer);
    static void on_uri_changed(GObject*, GParamSpec*, gpointer);
    static gboolean on_script_message(
        WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
    static gboolean on_print_idle(gpointer);
    void placement_changed();

    ShellImpl& shell_;
    WindowImpl* window_;
    std::string label_;
    GObjectRef<WebKitUserContentManager> content_manager_;
    GObjectRef<WebKitWebView> view_;
    std::unique_ptr<FileDropTarget> file_drop_;
    std::string document_url_;
    bool provisional_ { false };
    bool detached_ { false };
    bool auto_resize_ { true };
    LogicalPosition position_;
    std::optional<LogicalSize> size_; // unset: the content area's size
    guint pending_print_ { 0 };
};

} // namespace pelmora::platform::gtk
