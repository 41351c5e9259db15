#include "platform/macos/webview_impl.h"

// The same first script as on WebKitGTK: both engines expose the named message
// handlers as window.webkit.messageHandlers.
#include "platform/message_channel_script.h"
#include "platform/macos/screen_geometry.h"
#include "platform/macos/shell_impl.h"
#include "platform/macos/strings.h"
#include "platform/macos/webview_views.h"
#include "platform/macos/window_impl.h"

namespace pelmora::platform::macos {

namespace {

WKUserScript* document_start_script(std::string_view source)
{
    return [[WKUserScript alloc] initWithSource:ns_string(source)
                                  injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                               forMainFrameOnly:YES];
}

} // namespace

std::expected<std::unique_ptr<WebViewImpl>, std::string> WebViewImpl::create(
    ShellImpl& shell, WindowImpl& window, const WebViewParams& options)
{
    WKWebViewConfiguration* configuration = shell.web_view_configuration(options.incognito);
    WKUserContentController* scripts = [[WKUserContentController alloc] init];
    [scripts addUserScript:document_start_script(message_channel_script)];
    for (const auto& script : options.init_scripts)
        if (!script.empty())
            [scripts addUserScript:document_start_script(script)];
    configuration.userContentController = scripts;
    configuration.defaultWebpagePreferences.allowsContentJavaScript = !options.javascript_disabled;
    // Tab moves the focus to links as well as to form fields.
    configuration.preferences.tabFocusesLinks = YES;

    PelmoraWebView* view = [[PelmoraWebView alloc] initWithFrame:window.content_view().bounds
                                                   configuration:configuration];
    if (!view)
        return std::unexpected("failed to create the web view");
    auto webview = std::make_unique<WebViewImpl>(shell, window, options, view);
    if (!options.url.empty())
        webview->load_url(options.url);
    return webview;
}

WebViewImpl::WebViewImpl(
    ShellImpl& shell, WindowImpl& window, const WebViewParams& options, PelmoraWebView* view)
    : shell_(shell)
    , window_(&window)
    , label_(options.label)
    , view_(view)
    , delegate_([[PelmoraWebViewDelegate alloc] initWithOwner:this])
    , drag_drop_enabled_(options.drag_drop_enabled)
{
    [view_ attachOwner:this];
    view_.navigationDelegate = delegate_;
    view_.UIDelegate = delegate_;
    view_.allowsLinkPreview = YES;
    if (options.user_agent)
        view_.customUserAgent = ns_string(*options.user_agent);
    // The controller keeps its handlers; close() lets this one go.
    [view_.configuration.userContentController addScriptMessageHandler:delegate_ name:@"ipc"];
    if (options.background_color)
        set_background_color(options.background_color);
    view_.autoresizingMask = NSViewWidthSizable | NSViewHeightSizable;
    [window.content_view() addSubview:view_];
    shell_.webview_added(view_, *this);
}

WebViewImpl::~WebViewImpl()
{
    detach_from_engine();
    [view_ removeFromSuperview];
}

void WebViewImpl::detach_from_engine()
{
    if (detached_)
        return;
    detached_ = true;
    // Open panels first: ending them calls WebKit's completion handlers.
    [delegate_ endSheets];
    [delegate_ detach];
    [view_ detach];
    [view_ stopLoading];
    view_.navigationDelegate = nil;
    view_.UIDelegate = nil;
    // The controller holds its handlers (and so the delegate) until they are removed.
    [view_.configuration.userContentController removeScriptMessageHandlerForName:@"ipc"];
    shell_.webview_gone(view_);
}

Window& WebViewImpl::window()
{
    return *window_;
}

void WebViewImpl::evaluate_script(std::string script)
{
    [view_ evaluateJavaScript:ns_string(script) completionHandler:nil];
}

void WebViewImpl::load_url(const std::string& url)
{
    NSURL* address = [NSURL URLWithString:ns_string(url)];
    if (address)
        [view_ loadRequest:[NSURLRequest requestWithURL:address]];
}

std::string WebViewImpl::url() const
{
    return std_string(view_.URL.absoluteString);
}

void WebViewImpl::reload()
{
    [view_ reload];
}

PhysicalPosition WebViewImpl::position() const
{
    NSPoint origin = view_.frame.origin; // the content view's origin is its top-left corner
    return to_physical(LogicalPosition { origin.x, origin.y }, view_.window.backingScaleFactor);
}

PhysicalSize WebViewImpl::size() const
{
    NSSize size = view_.frame.size;
    return to_physical(size.width, size.height, view_.window.backingScaleFactor);
}

void WebViewImpl::set_position(LogicalPosition position)
{
    set_auto_resize(false);
    [view_ setFrameOrigin:NSMakePoint(position.x, position.y)];
}

void WebViewImpl::set_size(LogicalSize size)
{
    set_auto_resize(false);
    [view_ setFrameSize:NSMakeSize(size.width, size.height)];
}

void WebViewImpl::set_auto_resize(bool on)
{
    auto_resize_ = on;
    view_.autoresizingMask = on ? (NSViewWidthSizable | NSViewHeightSizable) : NSViewNotSizable;
    if (on)
        place();
}

void WebViewImpl::place()
{
    view_.frame = window_->content_view().bounds;
}

void WebViewImpl::focus()
{
    [view_.window makeFirstResponder:view_];
}

void WebViewImpl::set_zoom(double factor)
{
    view_.pageZoom = factor;
}

void WebViewImpl::set_background_color(std::optional<Rgba> color)
{
    if (@available(macOS 12.0, *)) {
        view_.underPageBackgroundColor = color ? [NSColor colorWithSRGBRed:color->red / 255.0
                                                                     green:color->green / 255.0
                                                                      blue:color->blue / 255.0
                                                                     alpha:color->alpha / 255.0]
                                               : nil;
    }
    // Only a see-through colour needs the page's own background off. The key is
    // not public API: it is set only where the web view has a setter for it, and
    // an exception is caught, so a WebKit that drops it does not raise.
    BOOL settable = [view_ respondsToSelector:NSSelectorFromString(@"_setDrawsBackground:")]
        || [view_ respondsToSelector:NSSelectorFromString(@"setDrawsBackground:")];
    if (!settable)
        return;
    @try {
        [view_ setValue:@(!color || color->alpha == 255) forKey:@"drawsBackground"];
    } @catch (NSException* exception) {
        (void)exception;
    }
}

void WebViewImpl::show()
{
    view_.hidden = NO;
}

void WebViewImpl::hide()
{
    view_.hidden = YES;
}

void WebViewImpl::clear_browsing_data()
{
    WKWebsiteDataStore* store = view_.configuration.websiteDataStore;
    [store removeDataOfTypes:[WKWebsiteDataStore allWebsiteDataTypes]
               modifiedSince:[NSDate distantPast]
           completionHandler:^ {}];
}

void WebViewImpl::print()
{
    NSPrintOperation* operation = [view_ printOperationWithPrintInfo:[NSPrintInfo sharedPrintInfo]];
    operation.view.frame = view_.bounds;
    // A sheet over the window: this returns at once.
    [operation runOperationModalForWindow:view_.window delegate:nil didRunSelector:nil contextInfo:nullptr];
}

void WebViewImpl::reparent(Window& target)
{
    auto& destination = static_cast<WindowImpl&>(target);
    if (&destination == window_)
        return;
    std::unique_ptr<WebViewImpl> self = window_->release_webview(*this);
    if (!self)
        return;
    [view_ removeFromSuperview];
    window_ = &destination;
    [destination.content_view() addSubview:view_];
    if (auto_resize_)
        place();
    destination.adopt_webview(std::move(self));
    shell_.deliver_webview_event(*this, webview_event::Moved {});
}

void WebViewImpl::close()
{
    if (closed_)
        return;
    std::unique_ptr<WebViewImpl> self = window_->release_webview(*this);
    closed_ = true;
    detach_from_engine();
    [view_ removeFromSuperview];
    shell_.deliver_webview_event(*this, webview_event::Closed {});
    if (self)
        shell_.retire(std::move(self));
}

void WebViewImpl::message_arrived(std::string body, std::string frame_url)
{
    shell_.deliver_message(*this, std::move(body), std::move(frame_url));
}

void WebViewImpl::content_process_ended()
{
    shell_.deliver_webview_event(*this, webview_event::ContentProcessEnded {});
}

} // namespace pelmora::platform::macos
