#include "platform/macos/window_impl.h"

#include "platform/macos/cursor_names.h"
#include "platform/macos/menu_bar.h"
#include "platform/macos/screen_geometry.h"
#include "platform/macos/shell_impl.h"
#include "platform/macos/strings.h"
#include "platform/macos/webview_impl.h"
#include "platform/macos/window_views.h"

#include <algorithm>
#include <cfloat>

using namespace pelmora::platform;
using pelmora::platform::macos::WindowImpl;

namespace pelmora::platform::macos {

namespace {

double primary_height()
{
    NSScreen* primary = NSScreen.screens.firstObject;
    return primary ? primary.frame.size.height : 0;
}

AppKitRect appkit_rect(NSRect rect)
{
    return { rect.origin.x, rect.origin.y, rect.size.width, rect.size.height };
}

NSRect ns_rect(const AppKitRect& rect)
{
    return NSMakeRect(rect.x, rect.y, rect.width, rect.height);
}

NSWindowStyleMask style_mask(const WindowParams& options)
{
    NSWindowStyleMask mask = options.decorations ? NSWindowStyleMaskTitled : NSWindowStyleMaskBorderless;
    if (options.closable)
        mask |= NSWindowStyleMaskClosable;
    if (options.minimizable)
        mask |= NSWindowStyleMaskMiniaturizable;
    if (options.resizable)
        mask |= NSWindowStyleMaskResizable;
    return mask;
}

NSColor* ns_color(const Rgba& color)
{
    return [NSColor colorWithSRGBRed:color.red / 255.0
                               green:color.green / 255.0
                                blue:color.blue / 255.0
                               alpha:color.alpha / 255.0];
}

NSCursor* ns_cursor(SystemCursor cursor)
{
    switch (cursor) {
    case SystemCursor::Arrow:
        return [NSCursor arrowCursor];
    case SystemCursor::IBeam:
        return [NSCursor IBeamCursor];
    case SystemCursor::IBeamVertical:
        return [NSCursor IBeamCursorForVerticalLayout];
    case SystemCursor::PointingHand:
        return [NSCursor pointingHandCursor];
    case SystemCursor::OpenHand:
        return [NSCursor openHandCursor];
    case SystemCursor::ClosedHand:
        return [NSCursor closedHandCursor];
    case SystemCursor::Crosshair:
        return [NSCursor crosshairCursor];
    case SystemCursor::OperationNotAllowed:
        return [NSCursor operationNotAllowedCursor];
    case SystemCursor::ContextualMenu:
        return [NSCursor contextualMenuCursor];
    case SystemCursor::DragCopy:
        return [NSCursor dragCopyCursor];
    case SystemCursor::DragLink:
        return [NSCursor dragLinkCursor];
    case SystemCursor::ResizeLeft:
        return [NSCursor resizeLeftCursor];
    case SystemCursor::ResizeRight:
        return [NSCursor resizeRightCursor];
    case SystemCursor::ResizeUp:
        return [NSCursor resizeUpCursor];
    case SystemCursor::ResizeDown:
        return [NSCursor resizeDownCursor];
    case SystemCursor::ResizeLeftRight:
        return [NSCursor resizeLeftRightCursor];
    case SystemCursor::ResizeUpDown:
        return [NSCursor resizeUpDownCursor];
    }
    return [NSCursor arrowCursor];
}

NSVisualEffectMaterial ns_material(Material material)
{
    switch (material) {
    case Material::AppearanceBased:
        return NSVisualEffectMaterialAppearanceBased;
    case Material::Light:
        return NSVisualEffectMaterialLight;
    case Material::Dark:
        return NSVisualEffectMaterialDark;
    case Material::MediumLight:
        return NSVisualEffectMaterialMediumLight;
    case Material::UltraDark:
        return NSVisualEffectMaterialUltraDark;
    case Material::Titlebar:
        return NSVisualEffectMaterialTitlebar;
    case Material::Selection:
        return NSVisualEffectMaterialSelection;
    case Material::Menu:
        return NSVisualEffectMaterialMenu;
    case Material::Popover:
        return NSVisualEffectMaterialPopover;
    case Material::Sidebar:
        return NSVisualEffectMaterialSidebar;
    case Material::HeaderView:
        return NSVisualEffectMaterialHeaderView;
    case Material::Sheet:
        return NSVisualEffectMaterialSheet;
    case Material::WindowBackground:
        return NSVisualEffectMaterialWindowBackground;
    case Material::HudWindow:
        return NSVisualEffectMaterialHUDWindow;
    case Material::FullScreenUI:
        return NSVisualEffectMaterialFullScreenUI;
    case Material::Tooltip:
        return NSVisualEffectMaterialToolTip;
    case Material::ContentBackground:
        return NSVisualEffectMaterialContentBackground;
    case Material::UnderWindowBackground:
        return NSVisualEffectMaterialUnderWindowBackground;
    case Material::UnderPageBackground:
        return NSVisualEffectMaterialUnderPageBackground;
    }
    return NSVisualEffectMaterialWindowBackground;
}

NSVisualEffectState ns_material_state(std::optional<MaterialState> state)
{
    if (!state)
        return NSVisualEffectStateFollowsWindowActiveState;
    switch (*state) {
    case MaterialState::Active:
        return NSVisualEffectStateActive;
    case MaterialState::Inactive:
        return NSVisualEffectStateInactive;
    case MaterialState::FollowsWindowActiveState:
        break;
    }
    return NSVisualEffectStateFollowsWindowActiveState;
}

SEL editing_selector(EditingCommand command)
{
    switch (command) {
    case EditingCommand::Undo:
        return @selector(undo:);
    case EditingCommand::Redo:
        return @selector(redo:);
    case EditingCommand::Cut:
        return @selector(cut:);
    case EditingCommand::Copy:
        return @selector(copy:);
    case EditingCommand::Paste:
        return @selector(paste:);
    case EditingCommand::SelectAll:
        return @selector(selectAll:);
    }
    return @selector(copy:);
}

Theme theme_of(NSAppearance* appearance)
{
    NSAppearanceName match =
        [appearance bestMatchFromAppearancesWithNames:@[ NSAppearanceNameAqua, NSAppearanceNameDarkAqua ]];
    return [match isEqualToString:NSAppearanceNameDarkAqua] ? Theme::Dark : Theme::Light;
}

} // namespace

WindowImpl::WindowImpl(ShellImpl& shell, const WindowParams& options, WindowEventHandler handler)
    : shell_(shell)
    , label_(options.label)
    , handler_(std::move(handler))
    , min_inner_size_(options.min_inner_size)
    , maximizable_(options.maximizable)
{
    NSRect content_rect = NSMakeRect(0, 0, options.inner_size.width, options.inner_size.height);
    window_ = [[PelmoraWindow alloc] initWithContentRect:content_rect
                                               styleMask:style_mask(options)
                                                 backing:NSBackingStoreBuffered
                                                   defer:NO];
    // The window object is ours: closing it must not free it under us.
    window_.releasedWhenClosed = NO;
    window_.focusable = options.focusable;
    window_.title = ns_string(options.title);
    // Web pages decide their own tabs; no system tab bar.
    window_.tabbingMode = NSWindowTabbingModeDisallowed;
    content_ = [[PelmoraContentView alloc] initWithFrame:content_rect owner:this];
    window_.contentView = content_;
    window_.acceptsMouseMovedEvents = YES;

    set_min_inner_size(options.min_inner_size);
    set_max_inner_size(options.max_inner_size);
    if (options.position)
        set_outer_position(*options.position);
    else
        [window_ center];
    if (options.always_on_top)
        set_always_on_top(true);
    else if (options.always_on_bottom)
        set_always_on_bottom(true);
    window_.hasShadow = options.shadow;
    if (options.transparent) {
        window_.opaque = NO;
        window_.backgroundColor = [NSColor clearColor];
    }
    if (options.background_color)
        set_background_color(options.background_color);
    if (options.visible_on_all_workspaces)
        set_visible_on_all_workspaces(true);
    if (options.content_protected)
        set_content_protected(true);
    if (options.theme)
        set_theme(options.theme);
    apply_zoom_button();

    reported_scale_ = window_.backingScaleFactor;
    reported_theme_ = theme();

    if (options.maximized)
        maximize();
    if (options.visible) {
        if (options.focus && options.focusable) {
            [NSApp activateIgnoringOtherApps:YES];
            [window_ makeKeyAndOrderFront:nil];
        } else {
            [window_ orderFront:nil];
        }
    }
    if (options.fullscreen)
        set_fullscreen(true);
    // Last: what the lines above make AppKit report (moved, resized, key) is
    // not for the core, which does not know this window until it is returned.
    // The GTK backend too reports a new window's state only later.
    delegate_ = [[PelmoraWindowDelegate alloc] initWithOwner:this];
    window_.delegate = delegate_;
}

WindowImpl::~WindowImpl()
{
    detach();
    if (!destroyed_)
        [window_ close];
    if (cursor_hidden_)
        [NSCursor unhide];
    if (cursor_grabbed_)
        CGAssociateMouseAndMouseCursorPosition(1);
}

void WindowImpl::detach()
{
    // Callbacks from here on would reach a freed object or a core that is gone.
    handler_ = nullptr;
    for (auto& webview : webviews_)
        webview->detach_from_engine();
    [delegate_ detach];
    [content_ detach];
    window_.delegate = nil;
}

NSWindow* WindowImpl::ns_window() const
{
    return window_;
}

NSView* WindowImpl::content_view() const
{
    return content_;
}

void WindowImpl::emit(const WindowEvent& event)
{
    if (destroyed_ || !handler_)
        return;
    handler_(*this, event);
}

std::expected<WebView*, std::string> WindowImpl::create_webview(const WebViewParams& options)
{
    auto created = WebViewImpl::create(shell_, *this, options);
    if (!created)
        return std::unexpected(created.error());
    WebViewImpl* webview = created->get();
    webviews_.push_back(std::move(*created));
    return webview;
}

std::vector<WebView*> WindowImpl::webviews()
{
    std::vector<WebView*> out;
    for (auto& webview : webviews_)
        out.push_back(webview.get());
    return out;
}

std::unique_ptr<WebViewImpl> WindowImpl::release_webview(WebViewImpl& webview)
{
    auto found = std::find_if(
        webviews_.begin(), webviews_.end(), [&webview](const auto& each) { return each.get() == &webview; });
    if (found == webviews_.end())
        return nullptr;
    std::unique_ptr<WebViewImpl> released = std::move(*found);
    webviews_.erase(found);
    return released;
}

void WindowImpl::adopt_webview(std::unique_ptr<WebViewImpl> webview)
{
    webviews_.push_back(std::move(webview));
}

std::string WindowImpl::title() const
{
    return std_string(window_.title);
}

void WindowImpl::set_title(const std::string& title)
{
    window_.title = ns_string(title);
}

LogicalSize WindowImpl::logical_inner_size() const
{
    NSSize size = content_.frame.size;
    return { size.width, size.height };
}

PhysicalPosition WindowImpl::physical_top_left(NSRect frame) const
{
    return to_physical(top_left(appkit_rect(frame), primary_height()), scale_factor());
}

PhysicalSize WindowImpl::inner_size() const
{
    NSSize size = content_.frame.size;
    return to_physical(size.width, size.height, scale_factor());
}

PhysicalSize WindowImpl::outer_size() const
{
    NSSize size = window_.frame.size;
    return to_physical(size.width, size.height, scale_factor());
}

PhysicalPosition WindowImpl::inner_position() const
{
    return physical_top_left([window_ contentRectForFrameRect:window_.frame]);
}

PhysicalPosition WindowImpl::outer_position() const
{
    return physical_top_left(window_.frame);
}

double WindowImpl::scale_factor() const
{
    return window_.backingScaleFactor;
}

std::optional<MonitorInfo> WindowImpl::current_monitor() const
{
    NSScreen* screen = window_.screen;
    if (!screen)
        return std::nullopt;
    auto screens = shell_.screens();
    AppKitRect frame = appkit_rect(screen.frame);
    for (const auto& each : screens)
        if (each.frame == frame)
            return monitor_info(each, primary_height());
    return std::nullopt;
}

void WindowImpl::set_inner_size(LogicalSize size)
{
    // Not setContentSize:, which keeps the bottom-left corner: the title bar would move.
    NSSize frame_size = [window_ frameRectForContentRect:NSMakeRect(0, 0, size.width, size.height)].size;
    AppKitRect frame = resized_keeping_top_left(appkit_rect(window_.frame), frame_size.width, frame_size.height);
    [window_ setFrame:ns_rect(frame) display:YES];
}

void WindowImpl::set_min_inner_size(std::optional<LogicalSize> size)
{
    min_inner_size_ = size;
    window_.contentMinSize = size ? NSMakeSize(size->width, size->height) : NSMakeSize(0, 0);
}

void WindowImpl::set_max_inner_size(std::optional<LogicalSize> size)
{
    window_.contentMaxSize = size ? NSMakeSize(size->width, size->height) : NSMakeSize(FLT_MAX, FLT_MAX);
}

void WindowImpl::set_outer_position(LogicalPosition position)
{
    [window_ setFrameTopLeftPoint:NSMakePoint(position.x, primary_height() - position.y)];
}

bool WindowImpl::is_visible() const
{
    return [window_ isVisible];
}

bool WindowImpl::is_focused() const
{
    return [window_ isKeyWindow];
}

bool WindowImpl::is_maximized() const
{
    return [window_ isZoomed];
}

bool WindowImpl::is_minimized() const
{
    return [window_ isMiniaturized];
}

bool WindowImpl::is_fullscreen() const
{
    return simple_fullscreen_ || (window_.styleMask & NSWindowStyleMaskFullScreen) != 0;
}

bool WindowImpl::is_resizable() const
{
    return (window_.styleMask & NSWindowStyleMaskResizable) != 0;
}

bool WindowImpl::is_minimizable() const
{
    return (window_.styleMask & NSWindowStyleMaskMiniaturizable) != 0;
}

bool WindowImpl::is_closable() const
{
    return (window_.styleMask & NSWindowStyleMaskClosable) != 0;
}

bool WindowImpl::is_decorated() const
{
    return (window_.styleMask & NSWindowStyleMaskTitled) != 0;
}

bool WindowImpl::is_always_on_top() const
{
    return window_.level == NSFloatingWindowLevel;
}

Theme WindowImpl::theme() const
{
    return theme_of(window_.effectiveAppearance);
}

void WindowImpl::show()
{
    if (window_.focusable)
        [window_ makeKeyAndOrderFront:nil];
    else
        [window_ orderFront:nil];
}

void WindowImpl::hide()
{
    [window_ orderOut:nil];
}

void WindowImpl::set_focus()
{
    [NSApp activateIgnoringOtherApps:YES];
    if ([window_ isMiniaturized])
        [window_ deminiaturize:nil];
    [window_ makeKeyAndOrderFront:nil];
}

void WindowImpl::maximize()
{
    if (![window_ isZoomed])
        [window_ zoom:nil];
}

void WindowImpl::unmaximize()
{
    if ([window_ isZoomed])
        [window_ zoom:nil];
}

void WindowImpl::minimize()
{
    [window_ miniaturize:nil];
}

void WindowImpl::unminimize()
{
    [window_ deminiaturize:nil];
}

void WindowImpl::set_fullscreen(bool on)
{
    if (simple_fullscreen_)
        set_simple_fullscreen(false);
    bool now = (window_.styleMask & NSWindowStyleMaskFullScreen) != 0;
    // A second toggle during the animation would be taken as a request to go back.
    if (now == on || fullscreen_transition_)
        return;
    // A window that is not resizable enters full screen only with this behaviour.
    if (on)
        window_.collectionBehavior = window_.collectionBehavior | NSWindowCollectionBehaviorFullScreenPrimary;
    fullscreen_transition_ = true;
    [window_ toggleFullScreen:nil];
}

void WindowImpl::fullscreen_transition_ended()
{
    fullscreen_transition_ = false;
}

void WindowImpl::set_style_flag(NSWindowStyleMask flag, bool on)
{
    NSWindowStyleMask mask = window_.styleMask;
    [window_ setStyleMask:on ? (mask | flag) : (mask & ~flag)];
}

// The green button zooms; with maximizing off (or a fixed size) it does nothing.
void WindowImpl::apply_zoom_button()
{
    [window_ standardWindowButton:NSWindowZoomButton].enabled = maximizable_ && is_resizable();
}

void WindowImpl::set_resizable(bool on)
{
    set_style_flag(NSWindowStyleMaskResizable, on);
    apply_zoom_button();
}

void WindowImpl::set_maximizable(bool on)
{
    maximizable_ = on;
    apply_zoom_button();
}

void WindowImpl::set_minimizable(bool on)
{
    set_style_flag(NSWindowStyleMaskMiniaturizable, on);
}

void WindowImpl::set_closable(bool on)
{
    set_style_flag(NSWindowStyleMaskClosable, on);
}

void WindowImpl::set_decorations(bool on)
{
    // A borderless window keeps its other abilities; the content size stays.
    NSRect content = [window_ contentRectForFrameRect:window_.frame];
    set_style_flag(NSWindowStyleMaskTitled, on);
    [window_ setFrame:[window_ frameRectForContentRect:content] display:YES];
    apply_zoom_button();
}

void WindowImpl::set_always_on_top(bool on)
{
    window_.level = on ? NSFloatingWindowLevel : NSNormalWindowLevel;
}

void WindowImpl::set_always_on_bottom(bool on)
{
    window_.level = on ? NSNormalWindowLevel - 1 : NSNormalWindowLevel;
}

void WindowImpl::set_theme(std::optional<Theme> theme)
{
    if (!theme)
        window_.appearance = nil;
    else
        window_.appearance = [NSAppearance
            appearanceNamed:*theme == Theme::Dark ? NSAppearanceNameDarkAqua : NSAppearanceNameAqua];
    theme_may_have_changed();
}

// macOS windows show no icon of their own (the Dock shows the application's).
void WindowImpl::set_icon(ImageView) { }

void WindowImpl::set_enabled(bool on)
{
    enabled_ = on;
    window_.inputEnabled = on;
}

void WindowImpl::set_focusable(bool on)
{
    window_.focusable = on;
    // AppKit says never to call resignKeyWindow: another window is made key
    // instead; with none, this one keeps the keyboard until the user moves it
    // (canBecomeKeyWindow answers NO from now on).
    if (!on && [window_ isKeyWindow]) {
        for (NSWindow* other in NSApp.orderedWindows) {
            if (other != window_ && [other isVisible] && [other canBecomeKeyWindow]) {
                [other makeKeyWindow];
                return;
            }
        }
    }
}

void WindowImpl::set_shadow(bool on)
{
    window_.hasShadow = on;
}

void WindowImpl::set_visible_on_all_workspaces(bool on)
{
    NSWindowCollectionBehavior behavior = window_.collectionBehavior;
    if (on)
        behavior |= NSWindowCollectionBehaviorCanJoinAllSpaces;
    else
        behavior &= ~NSWindowCollectionBehaviorCanJoinAllSpaces;
    window_.collectionBehavior = behavior;
}

void WindowImpl::set_content_protected(bool on)
{
    window_.sharingType = on ? NSWindowSharingNone : NSWindowSharingReadOnly;
}

// macOS has no task bar: the Dock lists applications, not windows.
void WindowImpl::set_skip_taskbar(bool) { }

void WindowImpl::set_simple_fullscreen(bool on)
{
    if (on == simple_fullscreen_)
        return;
    NSScreen* screen = window_.screen ?: NSScreen.mainScreen;
    if (on) {
        if ((window_.styleMask & NSWindowStyleMaskFullScreen) != 0)
            return; // already in full screen with a space of its own
        frame_before_simple_fullscreen_ = window_.frame;
        style_before_simple_fullscreen_ = window_.styleMask;
        simple_fullscreen_ = true;
        NSApp.presentationOptions = static_cast<NSApplicationPresentationOptions>(
            NSApplicationPresentationAutoHideDock | NSApplicationPresentationAutoHideMenuBar);
        [window_ setStyleMask:NSWindowStyleMaskBorderless];
        [window_ setFrame:screen.frame display:YES];
    } else {
        simple_fullscreen_ = false;
        NSApp.presentationOptions = NSApplicationPresentationDefault;
        [window_ setStyleMask:style_before_simple_fullscreen_];
        [window_ setFrame:frame_before_simple_fullscreen_ display:YES];
    }
}

void WindowImpl::set_background_color(std::optional<Rgba> color)
{
    window_.backgroundColor = color ? ns_color(*color) : [NSColor windowBackgroundColor];
    window_.opaque = !color || color->alpha == 255;
}

void WindowImpl::set_title_bar_style(TitleBarStyle style)
{
    window_.titlebarAppearsTransparent = style != TitleBarStyle::Visible;
    set_style_flag(NSWindowStyleMaskFullSizeContentView, style == TitleBarStyle::Overlay);
}

void WindowImpl::set_material(const WindowMaterial& material)
{
    if (!material_view_) {
        material_view_ = [[NSVisualEffectView alloc] initWithFrame:content_.bounds];
        material_view_.autoresizingMask = NSViewWidthSizable | NSViewHeightSizable;
        material_view_.blendingMode = NSVisualEffectBlendingModeBehindWindow;
        // Below every web view.
        [content_ addSubview:material_view_ positioned:NSWindowBelow relativeTo:nil];
    }
    material_view_.material = ns_material(material.material);
    material_view_.state = ns_material_state(material.state);
    material_view_.wantsLayer = YES;
    material_view_.layer.cornerRadius = material.radius.value_or(0);
    material_view_.layer.masksToBounds = material.radius.has_value();
}

void WindowImpl::request_user_attention(UserAttention attention)
{
    [NSApp requestUserAttention:attention == UserAttention::Critical ? NSCriticalRequest
                                                                     : NSInformationalRequest];
}

void WindowImpl::apply_cursor() const
{
    [ns_cursor(system_cursor(cursor_icon_)) set];
}

void WindowImpl::set_cursor_icon(const std::string& css_name)
{
    cursor_icon_ = css_name;
    cursor_requested_ = true;
    apply_cursor();
}

void WindowImpl::reapply_cursor() const
{
    if (cursor_requested_)
        apply_cursor();
}

void WindowImpl::set_cursor_visible(bool visible)
{
    // The system counts hides and unhides: keep them paired.
    if (visible == !cursor_hidden_)
        return;
    cursor_hidden_ = !visible;
    if (visible)
        [NSCursor unhide];
    else
        [NSCursor hide];
}

void WindowImpl::set_cursor_grab(bool grab)
{
    // The pointer stays where it is while the mouse still reports movement.
    cursor_grabbed_ = grab;
    CGAssociateMouseAndMouseCursorPosition(grab ? 0 : 1);
}

void WindowImpl::set_ignore_cursor_events(bool ignore)
{
    window_.ignoresMouseEvents = ignore;
}

void WindowImpl::set_cursor_position(LogicalPosition position)
{
    // Display coordinates have their origin at the primary display's top-left, as ours do.
    NSRect content = [window_ contentRectForFrameRect:window_.frame];
    LogicalPosition corner = top_left(appkit_rect(content), primary_height());
    CGWarpMouseCursorPosition(CGPointMake(corner.x + position.x, corner.y + position.y));
}

void WindowImpl::mouse_went_down(NSEvent* event)
{
    last_mouse_down_ = event;
}

void WindowImpl::start_dragging()
{
    // The drag wants the mouse-down that began it, which the page's call follows;
    // with the button already up there is nothing to follow.
    if (last_mouse_down_ && ([NSEvent pressedMouseButtons] & 1) != 0)
        [window_ performWindowDragWithEvent:last_mouse_down_];
}

void WindowImpl::start_resize_dragging(ResizeEdge edge)
{
    // AppKit starts no resize on request: follow the mouse until its button is
    // released. The page's call may come after the button went up: then there
    // is no mouse-up to wait for.
    if (([NSEvent pressedMouseButtons] & 1) == 0)
        return;
    NSRect start = window_.frame;
    NSPoint origin = [NSEvent mouseLocation];
    NSSize min_frame = [window_
        frameRectForContentRect:NSMakeRect(0, 0, window_.contentMinSize.width, window_.contentMinSize.height)]
                           .size;
    NSSize max_content = window_.contentMaxSize;
    std::optional<LogicalSize> max_frame;
    if (max_content.width < FLT_MAX && max_content.height < FLT_MAX) {
        NSSize frame =
            [window_ frameRectForContentRect:NSMakeRect(0, 0, max_content.width, max_content.height)].size;
        max_frame = LogicalSize { frame.width, frame.height };
    }
    for (;;) {
        NSEvent* event = [NSApp nextEventMatchingMask:NSEventMaskLeftMouseDragged | NSEventMaskLeftMouseUp
                                            untilDate:[NSDate distantFuture]
                                               inMode:NSEventTrackingRunLoopMode
                                              dequeue:YES];
        if (!event)
            break;
        if (event.type == NSEventTypeLeftMouseUp) {
            // The web view saw the mouse-down: it gets its mouse-up too.
            [NSApp postEvent:event atStart:YES];
            break;
        }
        NSPoint now = [NSEvent mouseLocation];
        AppKitRect frame = resized_frame(appkit_rect(start), edge, now.x - origin.x, now.y - origin.y,
            { min_frame.width, min_frame.height }, max_frame);
        [window_ setFrame:ns_rect(frame) display:YES];
    }
}

void WindowImpl::set_menu_bar(const MenuBar& bar)
{
    menu_bar_ = bar;
    shell_.menu_bar_changed(*this);
}

void WindowImpl::popup_menu(const std::vector<MenuNode>& items, std::optional<LogicalPosition> at)
{
    ShellImpl* shell = &shell_;
    std::string label = label_;
    auto pick = [shell, label](uint64_t key) {
        for (Window* window : shell->windows())
            if (window->label() == label)
                return shell->menu_picked(static_cast<WindowImpl&>(*window), key);
    };
    PelmoraMenuTarget* target = menu_target(pick);
    NSMenu* menu = build_menu(items, @"", target);
    NSView* view = content_;
    NSPoint point = at ? NSMakePoint(at->x, at->y)
                       : [view convertPoint:window_.mouseLocationOutsideOfEventStream fromView:nil];
    // The menu runs its own loop until it closes; the caller goes on at once.
    shell_.post([menu, target, view, point] {
        (void)target; // kept alive while the menu is open
        [menu popUpMenuPositioningItem:nil atLocation:point inView:view];
    });
}

void WindowImpl::run_editing_command(EditingCommand command)
{
    // To this window's responder chain, not the key window's.
    NSResponder* responder = window_.firstResponder ?: content_;
    [responder tryToPerform:editing_selector(command) with:nil];
}

void WindowImpl::request_close()
{
    emit(window_event::CloseRequested {});
}

void WindowImpl::destroy()
{
    if (destroyed_)
        return;
    // Nothing of this window or its web views (messages, scheme tasks, the end of
    // a content process, focus moving on) reaches the core once it is told the
    // window is gone.
    WindowEventHandler handler = handler_;
    detach();
    destroyed_ = true;
    if (cursor_grabbed_)
        set_cursor_grab(false);
    [window_ orderOut:nil];
    [window_ close];
    shell_.window_destroyed(*this); // frees this object later
    if (handler)
        handler(*this, window_event::Destroyed {});
}

void WindowImpl::theme_may_have_changed()
{
    Theme now = theme();
    if (now == reported_theme_)
        return;
    reported_theme_ = now;
    emit(window_event::ThemeChanged { now });
}

void WindowImpl::scale_may_have_changed()
{
    double now = scale_factor();
    if (now == reported_scale_)
        return;
    reported_scale_ = now;
    emit(window_event::ScaleChanged { now, inner_size() });
}

void WindowImpl::became_key()
{
    shell_.window_became_key(*this);
    emit(window_event::Focused {});
}

} // namespace pelmora::platform::macos
