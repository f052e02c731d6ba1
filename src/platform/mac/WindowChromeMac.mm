#include "WindowChromeMac.h"

#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

#include <QWindow>

#include <utility>

#if defined(__APPLE__) && !__has_feature(objc_arc)
#error "Build the Mac layer with -fobjc-arc"
#endif

// The target of the menu item: runs the check it was given.
@interface VTMenuAction : NSObject {
    void (^_action)(void);
}
- (instancetype)initWithAction:(void (^)(void))action;
- (void)perform:(id)sender;
@end

@implementation VTMenuAction

- (instancetype)initWithAction:(void (^)(void))action {
    if ((self = [super init]))
        _action = [action copy];
    return self;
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

void addCheckForUpdatesItem(std::function<void()> checkForUpdates) {
    if (!checkForUpdates)
        return;
    @autoreleasepool {
        NSMenu* appMenu = [[[NSApp mainMenu] itemAtIndex:0] submenu];
        if (!appMenu)
            return;
        checkForUpdatesAction = [[VTMenuAction alloc] initWithAction:^{
          checkForUpdates();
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
