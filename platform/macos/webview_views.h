#pragma once

// Objective-C++ only. The engine-facing objects of a web view: the WKWebView
// subclass that takes dragged files before the page sees them, the delegate
// that answers the engine's navigation, window and dialog requests and carries
// the `ipc` messages, and the handler of a registered URL scheme.

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <string>

namespace pelmora::platform::macos {
class ShellImpl;
class WebViewImpl;
}

@interface PelmoraWebView : WKWebView
- (void)attachOwner:(pelmora::platform::macos::WebViewImpl*)owner;
- (void)detach;
@end

@interface PelmoraWebViewDelegate : NSObject <WKNavigationDelegate, WKUIDelegate, WKScriptMessageHandler>
- (instancetype)initWithOwner:(pelmora::platform::macos::WebViewImpl*)owner;
- (void)detach;
// Ends the page's open alert, confirm, prompt and file panels as cancelled.
- (void)endSheets;
@end

@interface PelmoraSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithShell:(pelmora::platform::macos::ShellImpl*)shell scheme:(std::string)scheme;
- (void)detach;
@end
