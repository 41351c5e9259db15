// A fixture of the compile check's own test: declarations "of ours" with one
// planted mistake each, beside correct ones that must pass.

#pragma once

#import <AppKit/AppKit.h>

typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime) {
    WKUserScriptInjectionTimeAtDocumentStart = 0, // right
    WKUserScriptInjectionTimeAtDocumentEnd = 2, // wrong value: 1 in the SDK
};

typedef NS_ENUM(NSInteger, NSWindowTabbingMode) {
    NSWindowTabbingModeAutomatic = 0, // right
};

@interface NSWindow (Planted)
@property BOOL titlebarAppearsTransparent; // right
@property (readonly) NSWindowTabbingMode tabbingMode; // writable in the SDK
- (void)performWindowDragWithEvent:(NSInteger)event; // takes an NSEvent
- (void)setPlantedTitle:(NSString*)title; // no such method
@end

@interface NSScreen (Planted)
@property (readonly, copy) NSString* localizedName; // right
@end

@interface WKWebView : NSView // right
@end

@interface WKFrameInfo : NSObject // right
@end

@protocol WKUIDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler; // right
- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL result))completionHandler; // right
@end
