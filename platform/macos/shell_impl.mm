#include "platform/macos/shell_impl.h"

#include "platform/macos/app_delegate.h"
#include "platform/macos/images.h"
#include "platform/macos/macos_shell.h"
#include "platform/macos/strings.h"
#include "platform/macos/webview_impl.h"
#include "platform/macos/webview_views.h"
#include "platform/macos/window_impl.h"

#import <dispatch/dispatch.h>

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
    scheme_handlers_ = [NSMutableDictionary dictionary];
    signal_sources_ = [NSMutableArray array];
}

ShellImpl::~ShellImpl()
{
    queue_->close();
    for (dispatch_source_t source in signal_sources_)
        dispatch_source_cancel(source);
    signal_defaults_.reset();
    [app_delegate_ detach];
    if (NSApp.delegate == app_delegate_)
        NSApp.delegate = nil;
    if ([NSApp isKindOfClass:[PelmoraApplication class]])
        [(PelmoraApplication*)NSApp detach];
    // Every window lets go of the core before any is closed: closing the key
    // window makes another one key, whose delegate would otherwise report the
    // focus to an application that is gone.
    for (auto& window : windows_)
        window->detach();
    for (auto& window : retired_->windows)
        window->detach();
    for (auto& webview : retired_->webviews)
        webview->detach_from_engine();
    windows_.clear();
    retired_->windows.clear();
    retired_->webviews.clear();
    for (NSString* scheme in scheme_handlers_)
        [scheme_handlers_[scheme] detach];
}

std::expected<void, std::string> ShellImpl::initialize()
{
    if (initialized_)
        return {};
    // Ours, so that the system's requests to quit reach the core (see PelmoraApplication).
    NSApplication* application = [PelmoraApplication sharedApplication];
    if (!application)
        return std::unexpected("failed to initialize AppKit: no application object");
    if (NSScreen.screens.count == 0)
        return std::unexpected("failed to initialize AppKit: no display");
    [application setActivationPolicy:NSApplicationActivationPolicyRegular];
    app_delegate_ = [[PelmoraAppDelegate alloc] initWithShell:this];
    application.delegate = app_delegate_;
    if ([application isKindOfClass:[PelmoraApplication class]])
        [(PelmoraApplication*)application attachShell:this];
    watch_quit_signals();
    initialized_ = true;
    return {};
}

// As the GTK backend: each quit signal is a quit request on the main thread,
// named as the core reports it. The source holds only the handler's slot, so a
// signal after the shell is gone finds nothing to call.
void ShellImpl::watch_quit_signals()
{
    signal_defaults_ = std::make_unique<QuitSignalDefaults>();
    std::weak_ptr<QuitRequestHandler> slot = quit_request_handler_;
    for (const QuitSignal& quit_signal : quit_signals()) {
        dispatch_source_t source = dispatch_source_create(DISPATCH_SOURCE_TYPE_SIGNAL,
            static_cast<uintptr_t>(quit_signal.number), 0, dispatch_get_main_queue());
        const char* name = quit_signal.name;
        dispatch_source_set_event_handler(source, ^{
            std::shared_ptr<QuitRequestHandler> handler = slot.lock();
            if (!handler || !*handler)
                return;
            QuitRequestHandler copy = *handler; // the handler may drop the shell
            copy(name);
        });
        dispatch_resume(source);
        [signal_sources_ addObject:source];
    }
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

bool ShellImpl::quit_requested(const char* cause)
{
    if (!*quit_request_handler_)
        return false;
    QuitRequestHandler handler = *quit_request_handler_; // it may drop the shell
    handler(cause);
    return true;
}

bool ShellImpl::reopen_requested()
{
    if (!activation_handler_)
        return false;
    ActivationHandler handler = activation_handler_;
    handler();
    return true;
}

bool ShellImpl::post(std::function<void()> task)
{
    return post_to(*queue_, waker_, std::move(task));
}

// performSelectorOnMainThread: runs in the common modes, so a wake-up is served
// inside nested loops (menus, sheets, resize tracking) too.
bool ShellImpl::post_to(MainQueue& queue, PelmoraQueueWaker* waker, std::function<void()> task)
{
    switch (queue.post(std::move(task))) {
    case MainQueue::Posted::Closed:
        return false;
    case MainQueue::Posted::QueuedWake:
        [waker performSelectorOnMainThread:@selector(wake) withObject:nil waitUntilDone:NO];
        return true;
    case MainQueue::Posted::Queued:
        return true;
    }
    return true;
}

InstanceClaim ShellImpl::claim_instance(ActivationHandler on_activate)
{
    // Launch Services opens an application bundle once per user and brings the
    // running instance forward itself (a reopen, which calls `on_activate`). The
    // executable run directly starts another process, which the store lock keeps
    // off the website data, as on Linux; a lock that cannot be had at all keeps
    // nobody out.
    activation_handler_ = std::move(on_activate);
    std::string store = website_store_directory(std_string(NSHomeDirectory()), identity_.application_id);
    if (store_lock_.take(store) == StoreLock::Result::HeldElsewhere)
        return InstanceClaim::Refused;
    return InstanceClaim::Owner;
}

void ShellImpl::alert(const std::string& text)
{
    // Before the first window: without this the alert may open behind other applications.
    [NSApp activateIgnoringOtherApps:YES];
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
    // One handler a scheme, shared by every web view; each task names its web view.
    for (const auto& [scheme, entry] : schemes_) {
        NSString* name = ns_string(scheme);
        PelmoraSchemeHandler* handler = scheme_handlers_[name];
        if (!handler) {
            handler = [[PelmoraSchemeHandler alloc] initWithShell:this scheme:scheme];
            scheme_handlers_[name] = handler;
        }
        [configuration setURLSchemeHandler:handler forURLScheme:name];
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
    scheme_tasks_->release_view((__bridge void*)view);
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
    uint64_t id = scheme_tasks_->add(task, (__bridge void*)view);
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
    // A responder may be called from any thread, after the shell is gone: it
    // holds the queue, its waker and the task table, never the shell.
    std::shared_ptr<MainQueue> queue = queue_;
    PelmoraQueueWaker* waker = waker_;
    std::weak_ptr<SchemeTasks> table = scheme_tasks_;
    SchemeResponder responder = answer_once(
        [queue, waker](std::function<void()> work) { return post_to(*queue, waker, std::move(work)); },
        [table, id](SchemeResponse response) {
            if (auto tasks = table.lock())
                finish_scheme_task(*tasks, id, std::move(response));
        });
    SchemeHandler handler = entry->second.handler; // the handler may register the scheme anew
    handler(webview_for(view), std::move(core_request), std::move(responder));
}

void ShellImpl::scheme_task_stopped(id<WKURLSchemeTask> task)
{
    scheme_tasks_->stop(task);
}

void ShellImpl::finish_scheme_task(SchemeTasks& tasks, uint64_t id, SchemeResponse response)
{
    auto task = tasks.take(id);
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
    retired_->windows.push_back(std::move(*found));
    windows_.erase(found);
    collect_retired();
}

void ShellImpl::retire(std::unique_ptr<WebViewImpl> webview)
{
    retired_->webviews.push_back(std::move(webview));
    collect_retired();
}

// Objects whose callbacks may still be on the stack are freed on the next turn.
// The task holds the list weakly, not the shell.
void ShellImpl::collect_retired()
{
    if (retired_->collection_posted)
        return;
    retired_->collection_posted = true;
    post([retired = std::weak_ptr<Retired>(retired_)] {
        auto list = retired.lock();
        if (!list)
            return;
        list->collection_posted = false;
        auto windows = std::move(list->windows);
        auto webviews = std::move(list->webviews);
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
