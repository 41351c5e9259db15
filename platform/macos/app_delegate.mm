#include "platform/macos/app_delegate.h"

#include "platform/macos/main_queue.h"
#include "platform/macos/shell_impl.h"

using pelmora::platform::macos::MainQueue;
using pelmora::platform::macos::ShellImpl;

@implementation PelmoraAppDelegate {
    ShellImpl* _shell;
}

- (instancetype)initWithShell:(ShellImpl*)shell
{
    if ((self = [super init]))
        _shell = shell;
    return self;
}

- (void)detach
{
    _shell = nullptr;
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification
{
    (void)notification;
    if (_shell)
        _shell->finished_launching();
}

- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender
{
    (void)sender;
    return _shell ? _shell->termination_requested() : NSTerminateNow;
}

// The store of windows decides when the application ends, not the system.
- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender
{
    (void)sender;
    return NO;
}

- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag
{
    (void)sender;
    return flag;
}

- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app
{
    (void)app;
    return YES;
}

@end

@implementation PelmoraQueueWaker {
    std::shared_ptr<MainQueue> _queue;
}

- (instancetype)initWithQueue:(std::shared_ptr<MainQueue>)queue
{
    if ((self = [super init]))
        _queue = std::move(queue);
    return self;
}

- (void)wake
{
    _queue->drain();
}

@end
