#include "platform/macos/window_views.h"

#include "platform/macos/window_impl.h"

using pelmora::platform::macos::WindowImpl;
namespace window_event = pelmora::platform::window_event;

@implementation PelmoraWindow

- (instancetype)initWithContentRect:(NSRect)contentRect
                          styleMask:(NSWindowStyleMask)style
                            backing:(NSBackingStoreType)backingStoreType
                              defer:(BOOL)flag
{
    if ((self = [super initWithContentRect:contentRect
                                 styleMask:style
                                   backing:backingStoreType
                                     defer:flag])) {
        _focusable = YES;
        _inputEnabled = YES;
    }
    return self;
}

// A borderless window takes the focus too, unless told not to.
- (BOOL)canBecomeKeyWindow
{
    return self.focusable;
}

- (BOOL)canBecomeMainWindow
{
    return self.focusable;
}

- (void)sendEvent:(NSEvent*)event
{
    if (!self.inputEnabled) {
        switch (event.type) {
        case NSEventTypeLeftMouseDown:
        case NSEventTypeLeftMouseUp:
        case NSEventTypeRightMouseDown:
        case NSEventTypeRightMouseUp:
        case NSEventTypeOtherMouseDown:
        case NSEventTypeOtherMouseUp:
        case NSEventTypeLeftMouseDragged:
        case NSEventTypeRightMouseDragged:
        case NSEventTypeOtherMouseDragged:
        case NSEventTypeScrollWheel:
        case NSEventTypeKeyDown:
        case NSEventTypeKeyUp:
            return;
        default:
            break;
        }
    }
    [super sendEvent:event];
}

@end

@implementation PelmoraContentView {
    WindowImpl* _owner;
}

- (instancetype)initWithFrame:(NSRect)frame owner:(WindowImpl*)owner
{
    if ((self = [super initWithFrame:frame]))
        _owner = owner;
    return self;
}

- (void)detach
{
    _owner = nullptr;
}

- (BOOL)isFlipped
{
    return YES;
}

- (void)viewDidChangeEffectiveAppearance
{
    [super viewDidChangeEffectiveAppearance];
    if (_owner)
        _owner->theme_may_have_changed();
}

@end

@implementation PelmoraWindowDelegate {
    WindowImpl* _owner;
}

- (instancetype)initWithOwner:(WindowImpl*)owner
{
    if ((self = [super init]))
        _owner = owner;
    return self;
}

- (void)detach
{
    _owner = nullptr;
}

// The system never closes a window by itself: the core decides.
- (BOOL)windowShouldClose:(NSWindow*)sender
{
    (void)sender;
    if (_owner)
        _owner->emit(window_event::CloseRequested {});
    return NO;
}

- (void)windowDidResize:(NSNotification*)notification
{
    (void)notification;
    if (_owner)
        _owner->emit(window_event::Resized { _owner->inner_size() });
}

- (void)windowDidMove:(NSNotification*)notification
{
    (void)notification;
    if (_owner)
        _owner->emit(window_event::Moved { _owner->outer_position() });
}

- (void)windowDidBecomeKey:(NSNotification*)notification
{
    (void)notification;
    if (_owner)
        _owner->became_key();
}

- (void)windowDidResignKey:(NSNotification*)notification
{
    (void)notification;
    if (_owner)
        _owner->emit(window_event::Blurred {});
}

- (void)windowDidChangeBackingProperties:(NSNotification*)notification
{
    (void)notification;
    if (_owner)
        _owner->scale_may_have_changed();
}

// The full-screen animation is over (or never began): a toggle is taken again.
- (void)windowDidEnterFullScreen:(NSNotification*)notification
{
    (void)notification;
    if (_owner)
        _owner->fullscreen_transition_ended();
}

- (void)windowDidExitFullScreen:(NSNotification*)notification
{
    (void)notification;
    if (_owner)
        _owner->fullscreen_transition_ended();
}

- (void)windowDidFailToEnterFullScreen:(NSWindow*)window
{
    (void)window;
    if (_owner)
        _owner->fullscreen_transition_ended();
}

- (void)windowDidFailToExitFullScreen:(NSWindow*)window
{
    (void)window;
    if (_owner)
        _owner->fullscreen_transition_ended();
}

- (void)windowDidChangeScreen:(NSNotification*)notification
{
    (void)notification;
    if (_owner)
        _owner->scale_may_have_changed();
}

@end
