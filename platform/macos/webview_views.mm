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
}

- (instancetype)initWithOwner:(WebViewImpl*)owner
{
    if ((self = [super init]))
        _owner = owner;
    return self;
}

- (void)detach
{
    _owner = nullptr;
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
    NSAlert* alert = [[NSAlert alloc] init];
    alert.messageText = message;
    [alert beginSheetModalForWindow:webView.window
                  completionHandler:^(NSModalResponse response) {
                      (void)response;
                      completionHandler();
                  }];
}

- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL))completionHandler
{
    (void)frame;
    NSAlert* alert = [[NSAlert alloc] init];
    alert.messageText = message;
    [alert addButtonWithTitle:@"OK"];
    [alert addButtonWithTitle:@"Cancel"];
    [alert beginSheetModalForWindow:webView.window
                  completionHandler:^(
                      NSModalResponse response) { completionHandler(response == NSAlertFirstButtonReturn); }];
}

- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString*))completionHandler
{
    (void)frame;
    NSAlert* alert = [[NSAlert alloc] init];
    alert.messageText = prompt;
    [alert addButtonWithTitle:@"OK"];
    [alert addButtonWithTitle:@"Cancel"];
    NSTextField* field = [[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 260, 24)];
    field.stringValue = defaultText ?: @"";
    alert.accessoryView = field;
    [alert beginSheetModalForWindow:webView.window
                  completionHandler:^(NSModalResponse response) {
                      completionHandler(response == NSAlertFirstButtonReturn ? field.stringValue : nil);
                  }];
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>*))completionHandler
{
    (void)frame;
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    panel.allowsMultipleSelection = parameters.allowsMultipleSelection;
    panel.canChooseDirectories = parameters.allowsDirectories;
    panel.canChooseFiles = YES;
    [panel beginSheetModalForWindow:webView.window
                  completionHandler:^(NSModalResponse response) {
                      completionHandler(response == NSModalResponseOK ? panel.URLs : nil);
                  }];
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
