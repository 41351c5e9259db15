// Used only by the compile check (scripts/macos_check.sh), never by a Mac build:
// the WebKit declarations the backend uses, written after the macOS SDK, for
// GNUstep, which has no WebKit. The check compares each one with the SDK's.

#pragma once

#import <AppKit/AppKit.h>

// Forward declarations let the interfaces and protocols below name one another in any order;
// WKWebView, for one, is declared last but appears in the delegate methods before it.
@class WKFrameInfo;
@class WKNavigation;
@class WKNavigationAction;
@class WKNavigationResponse;
@class WKOpenPanelParameters;
@class WKPreferences;
@class WKScriptMessage;
@class WKUserContentController;
@class WKUserScript;
@class WKWebView;
@class WKWebViewConfiguration;
@class WKWebpagePreferences;
@class WKWebsiteDataStore;
@class WKWindowFeatures;
// Needed early because WKWebViewConfiguration takes a handler before the protocol is defined. A
// handler answers a task in order: the response, then any data, then didFinish or
// didFailWithError:. Once stopURLSchemeTask: has been called for a task, any further call on it
// raises an exception.
@protocol WKURLSchemeHandler;

// At document start the script runs before the page's own scripts, so what it defines is there for
// them; at document end the document has been parsed, but images and other subresources may still
// be loading.
typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime) {
    WKUserScriptInjectionTimeAtDocumentStart = 0,
    WKUserScriptInjectionTimeAtDocumentEnd = 1,
};

// The delegate must call its decision handler exactly once, at once or later. WebKit raises an
// exception if the handler is released uncalled or called twice.
typedef NS_ENUM(NSInteger, WKNavigationActionPolicy) {
    WKNavigationActionPolicyCancel = 0,
    WKNavigationActionPolicyAllow = 1,
    WKNavigationActionPolicyDownload = 2,
};

// Same numbers as the action policy but a distinct type, so the compiler rejects a policy passed
// to the wrong decision handler.
typedef NS_ENUM(NSInteger, WKNavigationResponsePolicy) {
    WKNavigationResponsePolicyCancel = 0,
    WKNavigationResponsePolicyAllow = 1,
    WKNavigationResponsePolicyDownload = 2,
};

// An opaque token for one load, useful only for comparing identity.
@interface WKNavigation : NSObject
@end

@interface WKFrameInfo : NSObject <NSCopying>
@property (nonatomic, readonly, getter=isMainFrame) BOOL mainFrame;
@property (nonatomic, readonly, copy) NSURLRequest* request;
@end

@interface WKNavigationAction : NSObject
@property (nonatomic, readonly, copy) NSURLRequest* request;
// True when the page asked for a download, as with a link's download attribute; the action policy
// must then be Download for it to become one.
@property (nonatomic, readonly) BOOL shouldPerformDownload;
@end

@interface WKNavigationResponse : NSObject
@property (nonatomic, readonly, copy) NSURLResponse* response;
@end

@interface WKWindowFeatures : NSObject
@end

@interface WKOpenPanelParameters : NSObject
@property (nonatomic, readonly) BOOL allowsDirectories;
// When false, the file input takes one file, and the URLs handed back should hold no more than
// one. Nil URLs mean the user cancelled.
@property (nonatomic, readonly) BOOL allowsMultipleSelection;
@end

@interface WKScriptMessage : NSObject
@property (nonatomic, readonly, copy) id body;
// Subframes can post messages too, so a handler that serves only the main frame has to check this.
@property (nonatomic, readonly, copy) WKFrameInfo* frameInfo;
// The name the handler was registered under, which lets one object serve several names and tell
// them apart.
@property (nonatomic, readonly, copy) NSString* name;
@end

@interface WKUserScript : NSObject <NSCopying>
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly;
@end

@protocol WKScriptMessageHandler <NSObject>
@required
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message;
@end

@interface WKUserContentController : NSObject
- (void)addUserScript:(WKUserScript*)userScript;
- (void)addScriptMessageHandler:(id<WKScriptMessageHandler>)scriptMessageHandler name:(NSString*)name;
- (void)removeScriptMessageHandlerForName:(NSString*)name;
@end

@interface WKPreferences : NSObject
@property (nonatomic) BOOL tabFocusesLinks;
@end

@interface WKWebpagePreferences : NSObject
@property (nonatomic) BOOL allowsContentJavaScript;
@end

@interface WKWebsiteDataStore : NSObject
+ (WKWebsiteDataStore*)defaultDataStore;
+ (WKWebsiteDataStore*)nonPersistentDataStore;
+ (NSSet<NSString*>*)allWebsiteDataTypes;
- (void)removeDataOfTypes:(NSSet<NSString*>*)dataTypes
            modifiedSince:(NSDate*)date
        completionHandler:(void (^)(void))completionHandler;
@end

@interface WKWebViewConfiguration : NSObject <NSCopying>
@property (nonatomic, strong) WKPreferences* preferences;
// The controller keeps strong references to its message handlers. A handler that in turn owns the
// web view forms a cycle, which lasts until removeScriptMessageHandlerForName: is called.
// Registering the same name twice raises an exception.
@property (nonatomic, strong) WKUserContentController* userContentController;
// Chosen before the web view is created, since the view copies its configuration. The default
// store persists on disk; a non-persistent one keeps website data in memory, and each call for one
// returns a separate store.
@property (nonatomic, strong) WKWebsiteDataStore* websiteDataStore;
// Turning off allowsContentJavaScript here stops the page's own scripts, while scripts the
// application evaluates still run.
@property (nonatomic, copy) WKWebpagePreferences* defaultWebpagePreferences;
- (void)setURLSchemeHandler:(id<WKURLSchemeHandler>)urlSchemeHandler forURLScheme:(NSString*)urlScheme;
@end

@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler;
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView;
@end

@protocol WKUIDelegate <NSObject>
@optional
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures;
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler;
- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL result))completionHandler;
- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString* result))completionHandler;
- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* URLs))completionHandler;
@end

@protocol WKURLSchemeTask <NSObject>
@property (nonatomic, readonly, copy) NSURLRequest* request;
- (void)didReceiveResponse:(NSURLResponse*)response;
- (void)didReceiveData:(NSData*)data;
- (void)didFinish;
- (void)didFailWithError:(NSError*)error;
@end

@protocol WKURLSchemeHandler <NSObject>
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
@end

@interface WKWebView : NSView
- (instancetype)initWithFrame:(CGRect)frame configuration:(WKWebViewConfiguration*)configuration;
// Returns a copy: setting its properties does not change the running view. The user content
// controller in it is the shared object, though, so scripts added through that do take effect.
@property (nonatomic, readonly, copy) WKWebViewConfiguration* configuration;
// Weak, so something else must own the delegate; once it is gone this becomes nil and navigations
// proceed without being asked about.
@property (nonatomic, weak) id<WKNavigationDelegate> navigationDelegate;
// Weak as well. The panel methods receive completion handlers that must be called on every path,
// since the page's script waits for the answer.
@property (nonatomic, weak) id<WKUIDelegate> UIDelegate;
// Nil until something has been loaded, and it changes as the view navigates.
@property (nonatomic, readonly, copy) NSURL* URL;
// Replaces the whole user agent string; nil brings back WebKit's own.
@property (nonatomic, copy) NSString* customUserAgent;
@property (nonatomic) BOOL allowsLinkPreview;
// A factor, not a percentage: 1.0 is the normal size and 1.5 shows the page at 150%.
@property (nonatomic) CGFloat pageZoom;
// Seen where scrolling goes past the page's edges; nil returns to the colour WebKit derives from
// the page.
@property (nonatomic, copy) NSColor* underPageBackgroundColor;
- (WKNavigation*)loadRequest:(NSURLRequest*)request;
- (WKNavigation*)reload;
- (void)stopLoading;
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:(void (^)(id result, NSError* error))completionHandler;
- (NSPrintOperation*)printOperationWithPrintInfo:(NSPrintInfo*)printInfo;
@end
