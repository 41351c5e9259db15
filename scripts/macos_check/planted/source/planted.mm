// A fixture of the compile check's own test: uses with one planted mistake each,
// beside correct ones that must pass.

#import <AppKit/AppKit.h>

#import "PlantedDeclarations.h"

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
