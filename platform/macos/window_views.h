#pragma once

// Objective-C++ only. The AppKit objects of a window: the window itself (which
// may refuse the keyboard focus or all input), its content view (top-left
// origin, like the shell's coordinates) and its delegate, which reports to the
// WindowImpl that owns them until that detaches them.

#import <AppKit/AppKit.h>

namespace pelmora::platform::macos {
class WindowImpl;
}

@interface PelmoraWindow : NSWindow
@property (nonatomic) BOOL focusable;
@property (nonatomic) BOOL inputEnabled;
@end

@interface PelmoraContentView : NSView
- (instancetype)initWithFrame:(NSRect)frame owner:(pelmora::platform::macos::WindowImpl*)owner;
- (void)detach;
@end

@interface PelmoraWindowDelegate : NSObject <NSWindowDelegate>
- (instancetype)initWithOwner:(pelmora::platform::macos::WindowImpl*)owner;
- (void)detach;
@end
