// A fixture of the compile check's own test: uses with one planted mistake each,
// beside correct ones that must pass.

#import <AppKit/AppKit.h>

#import "PlantedDeclarations.h"

#include <functional>

@interface PlantedDelegate : NSObject <NSWindowDelegate>
@end

@implementation PlantedDelegate

- (BOOL)windowShouldClose:(NSWindow*)sender // right
{
    (void)sender;
    return NO;
}

- (void)windowDidResizes:(NSNotification*)notification // misspelt: the system never calls it
{
    (void)notification;
}

@end

void planted(NSWindow* window, NSScreen* screen)
{
    window.titlebarAppearsTransparent = YES;
    [window setPlantedTitle:screen.localizedName];
    [window center]; // right
    [window orderFrontRegardless]; // right
}

// The rules a compile check cannot see (backend_rules.py).

@interface PlantedUIDelegate : NSObject <WKUIDelegate>
@end

static void answer_later(void (^handler)(BOOL))
{
    handler(NO);
}

@implementation PlantedUIDelegate

// Returns early, leaving the handler uncalled, when the view has no window.
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler
{
    (void)message;
    (void)frame;
    if (!webView.window)
        return;
    completionHandler();
}

// Right: every path calls the handler or hands it on.
- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL result))completionHandler
{
    (void)message;
    (void)frame;
    if (!webView.window)
        return completionHandler(NO);
    if (message.length == 0) {
        answer_later(completionHandler);
    } else {
        completionHandler(YES);
    }
}

@end

void planted_focus(NSWindow* window)
{
    [window resignKeyWindow]; // never to be called directly
    [window makeKeyWindow]; // right
}

void planted_drag()
{
    NSEvent* event = NSApp.currentEvent; // not the mouse-down that began the drag
    (void)event;
}

void planted_track()
{
    for (;;) { // waits for a click with the button already up
        NSEvent* event = [NSApp nextEventMatchingMask:NSUIntegerMax
                                            untilDate:[NSDate distantFuture]
                                               inMode:NSDefaultRunLoopMode
                                              dequeue:YES];
        if (!event)
            break;
    }
}

void planted_track_checked() // right
{
    if (([NSEvent pressedMouseButtons] & 1) == 0)
        return;
    for (;;) {
        NSEvent* event = [NSApp nextEventMatchingMask:NSUIntegerMax
                                            untilDate:[NSDate distantFuture]
                                               inMode:NSDefaultRunLoopMode
                                              dequeue:YES];
        if (!event)
            break;
    }
}

struct PlantedOwner {
    std::function<void()> later;
    int count { 0 };

    PlantedOwner()
        : later([this] { ++count; }) // right: the member goes with the object
    {
    }

    void arm()
    {
        later = [this] { ++count; }; // kept past the call
    }
};
