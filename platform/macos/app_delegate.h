#pragma once

// Objective-C++ only. The application's delegate, reporting to the shell, and
// the object that wakes the main thread for posted work.

#import <AppKit/AppKit.h>

#include <memory>

namespace pelmora::platform::macos {
class MainQueue;
class ShellImpl;
}

@interface PelmoraAppDelegate : NSObject <NSApplicationDelegate>
- (instancetype)initWithShell:(pelmora::platform::macos::ShellImpl*)shell;
- (void)detach;
@end

// The shared application object: the system's requests to quit go to the core.
@interface PelmoraApplication : NSApplication
- (void)attachShell:(pelmora::platform::macos::ShellImpl*)shell;
- (void)detach;
@end

// Holds the queue, not the shell: a wake-up that arrives after the shell is
// gone finds a closed queue and runs nothing.
@interface PelmoraQueueWaker : NSObject
- (instancetype)initWithQueue:(std::shared_ptr<pelmora::platform::macos::MainQueue>)queue;
- (void)wake;
@end
