#include "WindowChromeMac.h"

#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

#include <QWindow>

#include <utility>

#if defined(__APPLE__) && !__has_feature(objc_arc)
#error "Build the Mac layer with -fobjc-arc"
#endif

// The target of the menu item: runs the check it was given, and enables the item while
// the check can start.
@interface VTMenuAction : NSObject <NSMenuItemValidation> {
    void (^_action)(void);
    BOOL (^_enabled)(void);
}
- (instancetype)initWithAction:(void (^)(void))action enabled:(BOOL (^)(void))enabled;
- (void)perform:(id)sender;
// Declared again: a misspelt definition is then a compile error, not a method AppKit
// never calls.
- (BOOL)validateMenuItem:(NSMenuItem*)menuItem;
@end

@implementation VTMenuAction

- (instancetype)initWithAction:(void (^)(void))action enabled:(BOOL (^)(void))enabled {
    if ((self = [super init])) {
        _action = [action copy];
        _enabled = [enabled copy];
    }
    return self;
}

- (BOOL)validateMenuItem:(NSMenuItem*)menuItem {
    (void)menuItem;
    return _enabled ? _enabled() : YES;
}

- (void)perform:(id)sender {
    (void)sender;
    if (_action)
        _action();
}

@end

namespace vt::mac {

namespace {
// Menu items hold their targets weakly; this one lives as long as the app.
VTMenuAction* checkForUpdatesAction = nil;
} // namespace

void hideTitleBar(QWindow& window) {
    @autoreleasepool {
        NSView* view = (__bridge NSView*)reinterpret_cast<void*>(window.winId());
        NSWindow* nsWindow = view.window;
        if (!nsWindow)
            return;
        nsWindow.styleMask = nsWindow.styleMask | NSWindowStyleMaskFullSizeContentView;
        nsWindow.titlebarAppearsTransparent = YES;
        nsWindow.titleVisibility = NSWindowTitleHidden;
        NSApp.appearance = [NSAppearance appearanceNamed:NSAppearanceNameDarkAqua];
    }
}

void addCheckForUpdatesItem(std::function<void()> checkForUpdates,
                            std::function<bool()> canCheckForUpdates) {
    if (!checkForUpdates)
        return;
    @autoreleasepool {
        NSMenu* mainMenu = [NSApp mainMenu];
        if (!mainMenu || mainMenu.numberOfItems == 0)
            return;
        NSMenu* appMenu = [[mainMenu itemAtIndex:0] submenu];
        if (!appMenu)
            return;
        checkForUpdatesAction = [[VTMenuAction alloc]
            initWithAction:^{
              checkForUpdates();
            }
            enabled:^BOOL {
              return !canCheckForUpdates || canCheckForUpdates() ? YES : NO;
            }];
        NSMenuItem* item = [[NSMenuItem alloc] initWithTitle:@"Check for Updates…"
                                                      action:@selector(perform:)
                                               keyEquivalent:@""];
        item.target = checkForUpdatesAction;
        // The About group ends at the first separator.
        NSInteger index = 0;
        while (index < appMenu.numberOfItems && ![appMenu itemAtIndex:index].isSeparatorItem)
            ++index;
        [appMenu insertItem:item atIndex:index];
    }
}

} // namespace vt::mac
