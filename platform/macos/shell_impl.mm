#include "platform/macos/shell_impl.h"

#include "platform/macos/app_delegate.h"
#include "platform/macos/images.h"
#include "platform/macos/macos_shell.h"
#include "platform/macos/strings.h"
#include "platform/macos/webview_impl.h"
#include "platform/macos/webview_views.h"
#include "platform/macos/window_impl.h"

#include <algorithm>

namespace pelmora::platform::macos {

std::unique_ptr<Shell> create_shell(const AppIdentity& identity)
{
    return std::make_unique<ShellImpl>(identity);
}

ShellImpl::ShellImpl(AppIdentity identity)
    : identity_(std::move(identity))
    , queue_(std::make_shared<MainQueue>())
    , menu_bar_([this](uint64_t key) {
        if (menu_bar_window_)
            menu_picked(*menu_bar_window_, key);
    })
{
    waker_ = [[PelmoraQueueWaker alloc] initWithQueue:queue_];
    scheme_handlers_ = [NSMutableArray array];
}

ShellImpl::~ShellImpl()
{
    queue_->close();
    [app_delegate_ detach];
    if (NSApp.delegate == app_delegate_)
        NSApp.delegate = nil;
    // Windows closed here report nothing: the core is going away too.
    windows_.clear();
    destroyed_windows_.clear();
    retired_webviews_.clear();
    for (PelmoraSchemeHandler* handler in scheme_handlers_)
        [handler detach];
}

std::expected<void, std::string> ShellImpl::initialize()
{
    if (initialized_)
        return {};
    NSApplication* application = [NSApplication sharedApplication];
    if (!application)
        return std::unexpected("failed to initialize AppKit: no application object");
    if (NSScreen.screens.count == 0)
        return std::unexpected("failed to initialize AppKit: no display");
    [application setActivationPolicy:NSApplicationActivationPolicyRegular];
    app_delegate_ = [[PelmoraAppDelegate alloc] initWithShell:this];
    application.delegate = app_delegate_;
    initialized_ = true;
    return {};
}

int ShellImpl::run(std::function<void()> on_ready)
{
    on_ready_ = std::move(on_ready);
    running_ = true;
    [NSApp run]; // returns after stop:, see exit()
    running_ = false;
    queue_->close();
    return exit_code_;
}

void ShellImpl::finished_launching()
{
    auto on_ready = std::move(on_ready_);
    if (on_ready)
        on_ready();
    // Work posted before the loop ran.
    queue_->drain();
    if (exit_requested_)
        exit(exit_code_);
}

void ShellImpl::exit(int code)
{
    exit_code_ = code;
    if (!running_) {
        exit_requested_ = true;
        return;
    }
    [NSApp stop:nil];
    // stop: takes effect after the next event: send one.
    NSEvent* wake = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                       location:NSMakePoint(0, 0)
                                  modifierFlags:0
                                      timestamp:0
                                   windowNumber:0
                                        context:nil
                                        subtype:0
                                          data1:0
                                          data2:0];
    [NSApp postEvent:wake atStart:YES];
}

NSApplicationTerminateReply ShellImpl::termination_requested()
{
    // Quit from the Dock, logout and shutdown: the core ends the loop and cleans
    // up, then the process ends with the loop's status.
    if (!quit_request_handler_)
        return NSTerminateNow;
    quit_request_handler_("terminate");
    return NSTerminateCancel;
}

void ShellImpl::reopen_requested() { }

bool ShellImpl::post(std::function<void()> task)
{
    switch (queue_->post(std::move(task))) {
    case MainQueue::Posted::Closed:
        return false;
    case MainQueue::Posted::QueuedWake:
        [waker_ performSelectorOnMainThread:@selector(wake) withObject:nil waitUntilDone:NO];
        return true;
    case MainQueue::Posted::Queued:
        return true;
    }
    return true;
}

InstanceClaim ShellImpl::claim_instance(ActivationHandler on_activate)
{
    // Launch Services opens an application bundle once per user: a second launch
    // brings the running instance forward itself and starts no process.
    activation_handler_ = std::move(on_activate);
    return InstanceClaim::Owner;
}

void ShellImpl::alert(const std::string& text)
{
    NSAlert* alert = [[NSAlert alloc] init];
    alert.messageText = ns_string(identity_.display_name);
    alert.informativeText = ns_string(text);
    [alert runModal];
}

void ShellImpl::register_scheme(const std::string& scheme, SchemeHandler handler, bool secure)
{
    // WKWebView lets https pages call app-registered schemes; `secure` needs no
    // registration of its own there.
    schemes_[scheme] = SchemeEntry { std::move(handler), secure };
}

WKWebViewConfiguration* ShellImpl::web_view_configuration(bool incognito)
{
    WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
    configuration.websiteDataStore
        = incognito ? [WKWebsiteDataStore nonPersistentDataStore] : [WKWebsiteDataStore defaultDataStore];
    for (const auto& [scheme, entry] : schemes_) {
        PelmoraSchemeHandler* handler = [[PelmoraSchemeHandler alloc] initWithShell:this scheme:scheme];
        [scheme_handlers_ addObject:handler];
        [configuration setURLSchemeHandler:handler forURLScheme:ns_string(scheme)];
    }
    return configuration;
}

WebViewImpl* ShellImpl::webview_for(WKWebView* view) const
{
    auto found = webviews_by_view_.find((__bridge void*)view);
    return found == webviews_by_view_.end() ? nullptr : found->second;
}

void ShellImpl::webview_added(WKWebView* view, WebViewImpl& webview)
{
    webviews_by_view_[(__bridge void*)view] = &webview;
}

void ShellImpl::webview_gone(WKWebView* view)
{
    webviews_by_view_.erase((__bridge void*)view);
    scheme_tasks_.release_view((__bridge void*)view);
}

void ShellImpl::deliver_message(WebViewImpl& webview, std::string body, std::string frame_url)
{
    if (message_handler_)
        message_handler_(webview, std::move(body), std::move(frame_url), {});
}

void ShellImpl::deliver_webview_event(WebViewImpl& webview, const WebViewEvent& event)
{
    if (webview_event_handler_)
        webview_event_handler_(webview, event);
}

namespace {

HeaderList request_headers(NSURLRequest* request)
{
    HeaderList headers;
    NSDictionary<NSString*, NSString*>* fields = request.allHTTPHeaderFields;
    for (NSString* name in fields)
        headers.emplace_back(std_string(name), std_string(fields[name]));
    return headers;
}

RequestBody read_request_body(NSURLRequest* request)
{
    if (NSData* body = request.HTTPBody) {
        auto* bytes = static_cast<const uint8_t*>(body.bytes);
        return std::vector<uint8_t>(bytes, bytes + body.length);
    }
    NSInputStream* stream = request.HTTPBodyStream;
    if (!stream)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    [stream open];
    for (;;) {
        NSInteger read = [stream read:buffer maxLength:sizeof buffer];
        if (read < 0) {
            std::string reason = std_string(stream.streamError.localizedDescription);
            [stream close];
            return std::unexpected(reason.empty() ? std::string("the body stream failed") : reason);
        }
        if (read == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    [stream close];
    return bytes;
}

NSDictionary<NSString*, NSString*>* header_dictionary(const HeaderList& fields)
{
    NSMutableDictionary<NSString*, NSString*>* dictionary = [NSMutableDictionary dictionary];
    for (const auto& [name, value] : fields)
        dictionary[ns_string(name)] = ns_string(value);
    return dictionary;
}

} // namespace

void ShellImpl::scheme_task_started(const std::string& scheme, WKWebView* view, id<WKURLSchemeTask> task)
{
    auto entry = schemes_.find(scheme);
    if (entry == schemes_.end() || !entry->second.handler) {
        [task didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                                   code:NSURLErrorUnsupportedURL
                                               userInfo:nil]];
        return;
    }
    uint64_t id = scheme_tasks_.add(task, (__bridge void*)view);
    NSURLRequest* request = task.request;
    SchemeRequest core_request {
        .method = std_string(request.HTTPMethod),
        .uri = std_string(request.URL.absoluteString),
        .headers = request_headers(request),
        .read_body = [request, taken = std::make_shared<bool>(false)]() -> RequestBody {
            if (std::exchange(*taken, true))
                return std::nullopt;
            return read_request_body(request);
        },
    };
    SchemeResponder responder
        = answer_once([this](std::function<void()> work) { return post(std::move(work)); },
            [this, id](SchemeResponse response) { finish_scheme_task(id, std::move(response)); });
    SchemeHandler handler = entry->second.handler; // the handler may register the scheme anew
    handler(webview_for(view), std::move(core_request), std::move(responder));
}

void ShellImpl::scheme_task_stopped(id<WKURLSchemeTask> task)
{
    scheme_tasks_.stop(task);
}

void ShellImpl::finish_scheme_task(uint64_t id, SchemeResponse response)
{
    auto task = scheme_tasks_.take(id);
    if (!task)
        return; // stopped by the engine, or its web view is gone
    NSHTTPURLResponse* head =
        [[NSHTTPURLResponse alloc] initWithURL:(*task).request.URL
                                    statusCode:response.status
                                   HTTPVersion:@"HTTP/1.1"
                                  headerFields:header_dictionary(response_header_fields(response))];
    [*task didReceiveResponse:head];
    [*task didReceiveData:[NSData dataWithBytes:response.body.data() length:response.body.size()]];
    [*task didFinish];
}

std::vector<ScreenFrame> ShellImpl::screens() const
{
    std::vector<ScreenFrame> out;
    for (NSScreen* screen in NSScreen.screens) {
        NSRect frame = screen.frame;
        NSRect visible = screen.visibleFrame;
        out.push_back(ScreenFrame {
            .name = std_string(screen.localizedName),
            .frame = { frame.origin.x, frame.origin.y, frame.size.width, frame.size.height },
            .visible_frame = { visible.origin.x, visible.origin.y, visible.size.width, visible.size.height },
            .scale_factor = screen.backingScaleFactor,
        });
    }
    return out;
}

std::vector<MonitorInfo> ShellImpl::monitors() const
{
    auto all = screens();
    std::vector<MonitorInfo> out;
    if (all.empty())
        return out;
    double primary_height = all.front().frame.height;
    for (const auto& screen : all)
        out.push_back(monitor_info(screen, primary_height));
    return out;
}

std::optional<MonitorInfo> ShellImpl::primary_monitor() const
{
    auto all = screens();
    if (all.empty())
        return std::nullopt;
    return monitor_info(all.front(), all.front().frame.height);
}

std::optional<PhysicalPositionF> ShellImpl::cursor_position() const
{
    auto all = screens();
    if (all.empty())
        return std::nullopt;
    NSPoint point = [NSEvent mouseLocation];
    auto index = screen_index_at(all, point.x, point.y);
    double scale = index ? all[*index].scale_factor : 1.0;
    double primary_height = all.front().frame.height;
    return PhysicalPositionF { point.x * scale, (primary_height - point.y) * scale };
}

void ShellImpl::set_badge_count(std::optional<int64_t> count)
{
    NSApp.dockTile.badgeLabel = count ? ns_string(std::to_string(*count)) : nil;
}

void ShellImpl::set_badge_label(std::optional<std::string> label)
{
    NSApp.dockTile.badgeLabel = label ? ns_string(*label) : nil;
}

void ShellImpl::set_progress_bar(const ProgressBar& progress)
{
    DockProgressView view = dock_progress_.apply(progress);
    NSDockTile* tile = NSApp.dockTile;
    if (!view.shown) {
        tile.contentView = nil;
        [tile display];
        return;
    }
    // The application's icon with a bar along its bottom edge.
    NSImageView* icon = [NSImageView imageViewWithImage:NSApp.applicationIconImage];
    NSSize size = tile.size;
    icon.frame = NSMakeRect(0, 0, size.width, size.height);
    NSProgressIndicator* bar = [[NSProgressIndicator alloc]
        initWithFrame:NSMakeRect(size.width * 0.1, size.height * 0.05, size.width * 0.8, size.height * 0.12)];
    bar.style = NSProgressIndicatorStyleBar;
    bar.indeterminate = view.indeterminate;
    bar.minValue = 0;
    bar.maxValue = 1;
    bar.doubleValue = view.fraction;
    [icon addSubview:bar];
    tile.contentView = icon;
    [tile display];
}

std::expected<Window*, std::string> ShellImpl::create_window(
    const WindowParams& options, WindowEventHandler handler)
{
    auto window = std::make_unique<WindowImpl>(*this, options, std::move(handler));
    Window* created = window.get();
    windows_.push_back(std::move(window));
    return created;
}

std::vector<Window*> ShellImpl::windows()
{
    std::vector<Window*> out;
    for (auto& window : windows_)
        out.push_back(window.get());
    return out;
}

void ShellImpl::window_destroyed(WindowImpl& window)
{
    if (menu_bar_window_ == &window)
        menu_bar_window_ = nullptr;
    auto found = std::find_if(
        windows_.begin(), windows_.end(), [&window](const auto& each) { return each.get() == &window; });
    if (found == windows_.end())
        return;
    destroyed_windows_.push_back(std::move(*found));
    windows_.erase(found);
    collect_retired();
}

void ShellImpl::retire(std::unique_ptr<WebViewImpl> webview)
{
    retired_webviews_.push_back(std::move(webview));
    collect_retired();
}

// Objects whose callbacks may still be on the stack are freed on the next turn.
void ShellImpl::collect_retired()
{
    if (collection_posted_)
        return;
    collection_posted_ = true;
    post([this] {
        collection_posted_ = false;
        auto windows = std::move(destroyed_windows_);
        auto webviews = std::move(retired_webviews_);
    });
}

void ShellImpl::window_became_key(WindowImpl& window)
{
    if (menu_bar_window_ == &window)
        return;
    menu_bar_window_ = &window;
    menu_bar_.show(window.menu_bar());
}

void ShellImpl::menu_bar_changed(WindowImpl& window)
{
    // The first window shows its menu bar before any window is key.
    if (!menu_bar_window_ || menu_bar_window_ == &window) {
        menu_bar_window_ = &window;
        menu_bar_.show(window.menu_bar());
    }
}

void ShellImpl::menu_picked(WindowImpl& window, uint64_t key)
{
    if (menu_handler_)
        menu_handler_(window, key);
}

void ShellImpl::show_about_panel(const AboutPanel& panel, Window* parent)
{
    (void)parent; // the standard panel is a window of its own
    NSMutableDictionary<NSAboutPanelOptionKey, id>* options = [NSMutableDictionary dictionary];
    options[NSAboutPanelOptionApplicationName] = ns_string(panel.name);
    if (panel.version)
        options[NSAboutPanelOptionApplicationVersion] = ns_string(*panel.version);
    if (panel.short_version)
        options[NSAboutPanelOptionVersion] = ns_string(*panel.short_version);
    if (panel.credits)
        options[NSAboutPanelOptionCredits] =
            [[NSAttributedString alloc] initWithString:ns_string(*panel.credits)];
    if (panel.copyright)
        options[@"Copyright"] = ns_string(*panel.copyright); // the key the panel documents for it
    if (NSImage* icon = ns_image(panel.icon))
        options[NSAboutPanelOptionApplicationIcon] = icon;
    [NSApp orderFrontStandardAboutPanelWithOptions:options];
    [NSApp activateIgnoringOtherApps:YES];
}

} // namespace pelmora::platform::macos
