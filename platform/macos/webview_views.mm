#include "platform/macos/webview_views.h"

#include "platform/macos/shell_impl.h"
#include "platform/macos/strings.h"
#include "platform/macos/webview_impl.h"
#include "platform/macos/window_impl.h"

#include <vector>

using pelmora::platform::PhysicalPositionF;
using pelmora::platform::macos::ShellImpl;
using pelmora::platform::macos::std_string;
using pelmora::platform::macos::WebViewImpl;
namespace window_event = pelmora::platform::window_event;

@interface PelmoraWebView ()
- (std::vector<std::string>)filePathsOf:(id<NSDraggingInfo>)info;
- (PhysicalPositionF)positionOf:(id<NSDraggingInfo>)info;
@end

@interface PelmoraWebViewDelegate ()
- (NSWindow*)sheetParentFor:(WKWebView*)webView;
- (void)sheet:(NSWindow*)sheet openedOver:(NSWindow*)parent;
- (void)sheetClosed:(NSWindow*)sheet;
@end

@implementation PelmoraWebView {
    WebViewImpl* _owner;
    BOOL _taking; // a drag of files that the host reports instead of the page
}

- (void)attachOwner:(WebViewImpl*)owner
{
    _owner = owner;
}

- (void)detach
{
    _owner = nullptr;
}

// Kept for a window drag the page may ask for, which AppKit starts from the
// mouse-down that began it.
- (void)mouseDown:(NSEvent*)event
{
    if (_owner)
        _owner->window_impl().mouse_went_down(event);
    [super mouseDown:event];
}

// The web view sets the page's cursor as the pointer moves: the one the core
// asked for goes back on after it.
- (void)mouseMoved:(NSEvent*)event
{
    [super mouseMoved:event];
    if (_owner)
        _owner->window_impl().reapply_cursor();
}

- (void)cursorUpdate:(NSEvent*)event
{
    [super cursorUpdate:event];
    if (_owner)
        _owner->window_impl().reapply_cursor();
}

- (std::vector<std::string>)filePathsOf:(id<NSDraggingInfo>)info
{
    NSArray* urls =
        [info.draggingPasteboard readObjectsForClasses:@[ [NSURL class] ]
                                               options:@{ NSPasteboardURLReadingFileURLsOnlyKey : @YES }];
    std::vector<std::string> paths;
    for (NSURL* url in urls)
        if (url.fileURL)
            paths.push_back(std_string(url.path));
    return paths;
}

// Relative to the window's content area, in physical pixels.
- (PhysicalPositionF)positionOf:(id<NSDraggingInfo>)info
{
    NSView* content = self.window.contentView;
    NSPoint point = [content convertPoint:info.draggingLocation fromView:nil];
    double scale = self.window.backingScaleFactor;
    return { point.x * scale, point.y * scale };
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)info
{
    if (!_owner || !_owner->drag_drop_enabled())
        return [super draggingEntered:info];
    auto paths = [self filePathsOf:info];
    if (paths.empty())
        return [super draggingEntered:info];
    _taking = YES;
    _owner->window_impl().emit(window_event::DragEnter { std::move(paths), [self positionOf:info] });
    return NSDragOperationCopy;
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)info
{
    if (!_taking)
        return [super draggingUpdated:info];
    if (_owner)
        _owner->window_impl().emit(window_event::DragOver { [self positionOf:info] });
    return NSDragOperationCopy;
}

- (void)draggingExited:(id<NSDraggingInfo>)info
{
    if (!_taking)
        return [super draggingExited:info];
    _taking = NO;
    if (_owner)
        _owner->window_impl().emit(window_event::DragLeave {});
}

- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)info
{
    return _taking ? YES : [super prepareForDragOperation:info];
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)info
{
    if (!_taking)
        return [super performDragOperation:info];
    _taking = NO;
    if (_owner)
        _owner->window_impl().emit(
            window_event::DragDrop { [self filePathsOf:info], [self positionOf:info] });
    return YES;
}

@end

@implementation PelmoraWebViewDelegate {
    WebViewImpl* _owner;
    // The sheets open over the web view's window, each as @[ parent, sheet ].
    NSMutableArray<NSArray<NSWindow*>*>* _sheets;
}

- (instancetype)initWithOwner:(WebViewImpl*)owner
{
    if ((self = [super init])) {
        _owner = owner;
        _sheets = [NSMutableArray array];
    }
    return self;
}

- (void)detach
{
    _owner = nullptr;
}

// WebKit raises when a panel's completion handler is released uncalled: a
// sheet still open when the web view or its window goes is ended, which runs
// its completion handler (as a cancel).
- (void)endSheets
{
    NSArray<NSArray<NSWindow*>*>* open = [_sheets copy];
    [_sheets removeAllObjects];
    for (NSArray<NSWindow*>* pair in open)
        [pair[0] endSheet:pair[1] returnCode:NSModalResponseAbort];
}

// Where a panel can be shown: nil when the web view is in no window, or is
// going away, and the panel is answered at once instead.
- (NSWindow*)sheetParentFor:(WKWebView*)webView
{
    return _owner ? webView.window : nil;
}

- (void)sheet:(NSWindow*)sheet openedOver:(NSWindow*)parent
{
    [_sheets addObject:@[ parent, sheet ]];
}

- (void)sheetClosed:(NSWindow*)sheet
{
    NSUInteger index = [_sheets indexOfObjectPassingTest:^BOOL(id each, NSUInteger at, BOOL* stop) {
        (void)at;
        (void)stop;
        NSArray<NSWindow*>* pair = each;
        return pair[1] == sheet;
    }];
    if (index != NSNotFound)
        [_sheets removeObjectAtIndex:index];
}

// Every navigation is allowed; one the page marks as a download is cancelled.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler
{
    (void)webView;
    if (@available(macOS 11.3, *)) {
        if (navigationAction.shouldPerformDownload)
            return decisionHandler(WKNavigationActionPolicyCancel);
    }
    decisionHandler(WKNavigationActionPolicyAllow);
}

// A response the view cannot show is still shown as it can, never saved.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler
{
    (void)webView;
    (void)navigationResponse;
    decisionHandler(WKNavigationResponsePolicyAllow);
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView
{
    (void)webView;
    if (_owner)
        _owner->content_process_ended();
}

// New windows are refused: no view is made for them.
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures
{
    (void)webView;
    (void)configuration;
    (void)navigationAction;
    (void)windowFeatures;
    return nil;
}

// The page's alert, confirm, prompt and file chooser, as sheets over its window
// (WKWebView shows none of them by itself).
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler
{
    (void)frame;
    NSWindow* parent = [self sheetParentFor:webView];
    if (!parent)
        return completionHandler();
    NSAlert* alert = [[NSAlert alloc] init];
    alert.messageText = message;
    __weak PelmoraWebViewDelegate* weakSelf = self;
    NSWindow* sheet = alert.window;
    [alert beginSheetModalForWindow:parent
                  completionHandler:^(NSModalResponse response) {
                      (void)response;
                      [weakSelf sheetClosed:sheet];
                      completionHandler();
                  }];
    [self sheet:sheet openedOver:parent];
}

- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL))completionHandler
{
    (void)frame;
    NSWindow* parent = [self sheetParentFor:webView];
    if (!parent)
        return completionHandler(NO);
    NSAlert* alert = [[NSAlert alloc] init];
    alert.messageText = message;
    [alert addButtonWithTitle:@"OK"];
    [alert addButtonWithTitle:@"Cancel"];
    __weak PelmoraWebViewDelegate* weakSelf = self;
    NSWindow* sheet = alert.window;
    [alert beginSheetModalForWindow:parent
                  completionHandler:^(NSModalResponse response) {
                      [weakSelf sheetClosed:sheet];
                      completionHandler(response == NSAlertFirstButtonReturn);
                  }];
    [self sheet:sheet openedOver:parent];
}

- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString*))completionHandler
{
    (void)frame;
    NSWindow* parent = [self sheetParentFor:webView];
    if (!parent)
        return completionHandler(nil);
    NSAlert* alert = [[NSAlert alloc] init];
    alert.messageText = prompt;
    [alert addButtonWithTitle:@"OK"];
    [alert addButtonWithTitle:@"Cancel"];
    NSTextField* field = [[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 260, 24)];
    field.stringValue = defaultText ?: @"";
    alert.accessoryView = field;
    __weak PelmoraWebViewDelegate* weakSelf = self;
    NSWindow* sheet = alert.window;
    [alert beginSheetModalForWindow:parent
                  completionHandler:^(NSModalResponse response) {
                      [weakSelf sheetClosed:sheet];
                      completionHandler(response == NSAlertFirstButtonReturn ? field.stringValue : nil);
                  }];
    [self sheet:sheet openedOver:parent];
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>*))completionHandler
{
    (void)frame;
    NSWindow* parent = [self sheetParentFor:webView];
    if (!parent)
        return completionHandler(nil);
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    panel.allowsMultipleSelection = parameters.allowsMultipleSelection;
    panel.canChooseDirectories = parameters.allowsDirectories;
    panel.canChooseFiles = YES;
    __weak PelmoraWebViewDelegate* weakSelf = self;
    [panel beginSheetModalForWindow:parent
                  completionHandler:^(NSModalResponse response) {
                      [weakSelf sheetClosed:panel];
                      completionHandler(response == NSModalResponseOK ? panel.URLs : nil);
                  }];
    [self sheet:panel openedOver:parent];
}

// Strings from the main frame only; other values and frames are ignored.
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message
{
    (void)userContentController;
    if (!_owner || !message.frameInfo.mainFrame || ![message.body isKindOfClass:[NSString class]])
        return;
    NSString* body = message.body;
    _owner->message_arrived(std_string(body), std_string(message.frameInfo.request.URL.absoluteString));
}

@end

@implementation PelmoraSchemeHandler {
    ShellImpl* _shell;
    std::string _scheme;
}

- (instancetype)initWithShell:(ShellImpl*)shell scheme:(std::string)scheme
{
    if ((self = [super init])) {
        _shell = shell;
        _scheme = std::move(scheme);
    }
    return self;
}

- (void)detach
{
    _shell = nullptr;
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask
{
    if (!_shell) {
        [urlSchemeTask didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                                            code:NSURLErrorCancelled
                                                        userInfo:nil]];
        return;
    }
    _shell->scheme_task_started(_scheme, webView, urlSchemeTask);
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask
{
    (void)webView;
    if (_shell)
        _shell->scheme_task_stopped(urlSchemeTask);
}

@end
