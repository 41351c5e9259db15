// Used only by the compile check (scripts/macos_check.sh), never by a Mac build:
// GNUstep's AppKit, then what the backend uses of the macOS SDK that GNUstep
// 0.29 lacks, written after the SDK. The check compares each one with the SDK's.

#pragma once

#include_next <AppKit/AppKit.h>

// Anonymous enums typed by an SDK enum's name add members to that enum.
enum : NSEventType {
    // These numbers double as bit positions in the event masks further down, so a type and its
    // mask have to agree: NSEventTypeLeftMouseDragged is 6, and its mask is 1 << 6.
    NSEventTypeLeftMouseDown = 1,
    NSEventTypeLeftMouseUp = 2,
    NSEventTypeRightMouseDown = 3,
    NSEventTypeRightMouseUp = 4,
    NSEventTypeLeftMouseDragged = 6,
    NSEventTypeRightMouseDragged = 7,
    NSEventTypeKeyDown = 10,
    NSEventTypeKeyUp = 11,
    NSEventTypeApplicationDefined = 15,
    NSEventTypeScrollWheel = 22,
    NSEventTypeOtherMouseDown = 25,
    NSEventTypeOtherMouseUp = 26,
    NSEventTypeOtherMouseDragged = 27,
};

// Each modifier is one bit, so flags combine with | and are tested with &: Shift with Command is
// 0x20000 | 0x100000 = 0x120000. Comparing the whole value with one flag fails as soon as another
// key is held.
enum : NSEventModifierFlags {
    NSEventModifierFlagShift = 1 << 17,
    NSEventModifierFlagControl = 1 << 18,
    NSEventModifierFlagOption = 1 << 19,
    NSEventModifierFlagCommand = 1 << 20,
};

// A constant whose type is an SDK enum's name is a member of that enum.
static const NSBitmapFormat NSBitmapFormatAlphaNonpremultiplied = static_cast<NSBitmapFormat>(2);

// A mask is 1 shifted by the event type's number: NSEventTypeLeftMouseUp is 2, which gives 4, and
// NSEventTypeLeftMouseDragged is 6, which gives 64. The two together, 68, select a drag and its
// end.
enum : NSEventMask {
    NSEventMaskLeftMouseUp = 1ULL << 2,
    NSEventMaskLeftMouseDragged = 1ULL << 6,
};

// C++ does not turn an integer into an enum implicitly, hence the cast.
static const NSProgressIndicatorStyle NSProgressIndicatorStyleBar = static_cast<NSProgressIndicatorStyle>(0);

// The numbering has gaps, so each member states its value. Left to count on from HUDWindow at 13,
// FullScreenUI would become 14 instead of 15.
enum : NSVisualEffectMaterial {
    NSVisualEffectMaterialSelection = 4,
    NSVisualEffectMaterialHeaderView = 10,
    NSVisualEffectMaterialSheet = 11,
    NSVisualEffectMaterialWindowBackground = 12,
    NSVisualEffectMaterialHUDWindow = 13,
    NSVisualEffectMaterialFullScreenUI = 15,
    NSVisualEffectMaterialToolTip = 17,
    NSVisualEffectMaterialContentBackground = 18,
    NSVisualEffectMaterialUnderWindowBackground = 21,
    NSVisualEffectMaterialUnderPageBackground = 22,
};

// NS_ENUM fixes the underlying type, which is unsigned here and signed for the tabbing mode below.
typedef NS_ENUM(NSUInteger, NSWindowSharingType) {
    // Zero keeps other processes from reading the window's content, so a zeroed value is the
    // restrictive choice, not the usual one.
    NSWindowSharingNone = 0,
    NSWindowSharingReadOnly = 1,
};

// Automatic, the zero value, leaves tabbing to the system and the user's settings; Disallowed
// keeps the window out of tab groups.
typedef NS_ENUM(NSInteger, NSWindowTabbingMode) {
    NSWindowTabbingModeAutomatic = 0,
    NSWindowTabbingModePreferred = 1,
    NSWindowTabbingModeDisallowed = 2,
};

// A plain alias: the compiler accepts any NSString where a key is expected, so a misspelt literal
// is not caught. The constants below avoid that.
typedef NSString* NSAboutPanelOptionKey;
// Declared but not defined, which is enough to compile; linking would need AppKit's own
// definitions.
extern "C" NSAboutPanelOptionKey const NSAboutPanelOptionCredits;
extern "C" NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName;
extern "C" NSAboutPanelOptionKey const NSAboutPanelOptionApplicationIcon;
// The build version, which the panel shows beside the application version; the two keys are not
// interchangeable.
extern "C" NSAboutPanelOptionKey const NSAboutPanelOptionVersion;
extern "C" NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion;

// A key for the options of readObjectsForClasses:options: below. With a true NSNumber as its
// value, reading NSURL objects yields file URLs only.
extern "C" NSString* const NSPasteboardURLReadingFileURLsOnlyKey;

// Core Graphics: the names the SDK gives AppKit's geometry, and the pointer.
typedef NSPoint CGPoint;
// Aliases, not structs of their own, so Core Graphics and AppKit geometry pass for each other
// without conversion.
typedef NSSize CGSize;
typedef NSRect CGRect;
typedef int32_t CGError;
typedef int boolean_t;
static inline CGPoint CGPointMake(CGFloat x, CGFloat y)
{
    return NSMakePoint(x, y);
}
// Takes global display coordinates with the origin at the top left and y growing downwards,
// whereas AppKit's screen coordinates grow upwards. A point taken from AppKit must be flipped
// first.
extern "C" CGError CGWarpMouseCursorPosition(CGPoint newCursorPosition);
// Zero detaches the pointer from the mouse, so it stays put while movement is still reported;
// non-zero attaches it again. The detached state lasts until that second call.
extern "C" CGError CGAssociateMouseAndMouseCursorPosition(boolean_t connected);

@interface CALayer : NSObject
@property CGFloat cornerRadius;
// Without this, cornerRadius rounds the layer's own background but does not clip its contents and
// sublayers.
@property BOOL masksToBounds;
@end

@interface NSApplication (PelmoraCheck)
@property (strong) NSMenu* helpMenu;
@end

@interface NSView (PelmoraCheck)
- (void)viewDidChangeEffectiveAppearance;
@end

@interface NSApplication (PelmoraCheckDock)
@property (readonly, strong) NSDockTile* dockTile;
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
@end

@interface NSWindow (PelmoraCheck)
- (void)setStyleMask:(NSWindowStyleMask)styleMask;
// Properties declared in a category bring no storage and no synthesized accessors, so these
// describe an interface to compile against and would not work at run time by themselves.
@property NSWindowTabbingMode tabbingMode;
@property NSWindowSharingType sharingType;
@property BOOL titlebarAppearsTransparent;
// Nil means the window inherits the application's appearance.
@property (strong) NSAppearance* appearance;
// The appearance in force after inheritance, hence read-only; it has a value even when the
// property above is nil.
@property (readonly, strong) NSAppearance* effectiveAppearance;
- (void)toggleFullScreen:(id)sender;
- (void)performWindowDragWithEvent:(NSEvent*)event;
@end

@interface NSView (PelmoraCheckLayer)
@property BOOL wantsLayer;
// Nil until the view has a layer, so wantsLayer is set first; messages to a nil layer are silently
// ignored.
@property (strong) CALayer* layer;
@end

@interface NSAlert (PelmoraCheck)
@property (strong) NSView* accessoryView;
- (void)beginSheetModalForWindow:(NSWindow*)sheetWindow
               completionHandler:(void (^)(NSModalResponse returnCode))handler;
@end

@interface NSScreen (PelmoraCheck)
@property (readonly, copy) NSString* localizedName;
@end

@interface NSImageView (PelmoraCheck)
+ (instancetype)imageViewWithImage:(NSImage*)image;
@end

@interface NSCursor (PelmoraCheck)
+ (NSCursor*)IBeamCursorForVerticalLayout;
@end

@interface NSMenu (PelmoraCheck)
- (BOOL)popUpMenuPositioningItem:(NSMenuItem*)item atLocation:(NSPoint)location inView:(NSView*)view;
@end

@interface NSPasteboard (PelmoraCheck)
- (NSArray*)readObjectsForClasses:(NSArray<Class>*)classArray options:(NSDictionary<NSString*, id>*)options;
@end

typedef NSString* NSImageName;
// Names to look images up by, not images. Those ending in Template name images of which AppKit
// uses only the shape, colouring it to suit the place it is drawn in.
extern "C" NSImageName const NSImageNameBookmarksTemplate;
extern "C" NSImageName const NSImageNameEveryone;
extern "C" NSImageName const NSImageNameHomeTemplate;
extern "C" NSImageName const NSImageNameMenuMixedStateTemplate;
extern "C" NSImageName const NSImageNameMenuOnStateTemplate;
extern "C" NSImageName const NSImageNameMobileMe;
extern "C" NSImageName const NSImageNameShareTemplate;
extern "C" NSImageName const NSImageNameStatusAvailable;
extern "C" NSImageName const NSImageNameStatusNone;
extern "C" NSImageName const NSImageNameStatusPartiallyAvailable;
extern "C" NSImageName const NSImageNameStatusUnavailable;
extern "C" NSImageName const NSImageNameUser;
extern "C" NSImageName const NSImageNameUserGroup;
extern "C" NSImageName const NSImageNameUserGuest;

// The return code given here is what the completion handler of the sheet's beginning receives.
@interface NSWindow (PelmoraCheckSheets)
- (void)endSheet:(NSWindow*)sheetWindow returnCode:(NSModalResponse)returnCode;
@end

@interface NSColorSpace (PelmoraCheck)
@property (class, readonly, strong) NSColorSpace* sRGBColorSpace;
@end

@interface NSBitmapImageRep (PelmoraCheck)
- (NSBitmapImageRep*)bitmapImageRepByRetaggingWithColorSpace:(NSColorSpace*)newSpace;
@end

@interface NSResponder (PelmoraCheckCursor)
- (void)cursorUpdate:(NSEvent*)event;
@end
