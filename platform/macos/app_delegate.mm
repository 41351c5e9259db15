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

// Reached only when the core takes no quit requests (see PelmoraApplication):
// never a cancel, which would cancel a logout or shutdown too.
- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender
{
    (void)sender;
    return NSTerminateNow;
}

// The store of windows decides when the application ends, not the system.
- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender
{
    (void)sender;
    return NO;
}

// A click on the Dock icon, or a second launch of the bundle: the core brings
// its window forward, as for a second launch on Linux.
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag
{
    (void)sender;
    if (_shell && _shell->reopen_requested())
        return NO;
    return flag;
}

- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app
{
    (void)app;
    return YES;
}

@end

@implementation PelmoraApplication {
    ShellImpl* _shell;
}

- (void)attachShell:(ShellImpl*)shell
{
    _shell = shell;
}

- (void)detach
{
    _shell = nullptr;
}

// Quit from the Dock or the menu, logout and shutdown all come here. AppKit's
// own way ends the process with exit() from inside the loop once the delegate
// agrees, so the core's exit event, which runs when the loop returns, would
// never run. The request goes to the core instead, which ends the loop; the
// process then ends with status 0. Nothing answers NSTerminateCancel, which
// would cancel the logout.
- (void)terminate:(id)sender
{
    if (_shell && _shell->quit_requested("terminate"))
        return;
    [super terminate:sender];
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
