#include "MacServicesMac.h"

#import <AppKit/AppKit.h>
#import <ApplicationServices/ApplicationServices.h>
#import <CoreServices/CoreServices.h>
#import <Foundation/Foundation.h>

#include <thread>

#if defined(__APPLE__) && !__has_feature(objc_arc)
#error "Build the Mac layer with -fobjc-arc"
#endif

namespace vt::mac {

namespace {

NSString* toNSString(const QString& text) {
    return [NSString stringWithCharacters:reinterpret_cast<const unichar*>(text.utf16())
                                   length:static_cast<NSUInteger>(text.size())];
}

std::optional<QString> fromNSString(NSString* text) {
    if (!text)
        return std::nullopt;
    const NSUInteger length = [text length];
    QString result(static_cast<qsizetype>(length), Qt::Uninitialized);
    [text getCharacters:reinterpret_cast<unichar*>(result.data()) range:NSMakeRange(0, length)];
    return result;
}

NSURL* toNSURL(const QUrl& url) {
    return [NSURL URLWithString:toNSString(url.toString(QUrl::FullyEncoded))];
}

bool onMainThread() {
    return [NSThread isMainThread];
}

// One NSAppleScript object; it is made and run on the main thread, as AppleScript asks.
class MacAppleScript final : public AppleScript {
public:
    explicit MacAppleScript(NSAppleScript* script) : script_(script) {}

    std::optional<ScriptError> execute() override {
        if (!onMainThread())
            qFatal("AppleScript run off the main thread");
        @autoreleasepool {
            NSDictionary<NSString*, id>* errorInfo = nil;
            [script_ executeAndReturnError:&errorInfo];
            if (!errorInfo)
                return std::nullopt;
            ScriptError error;
            const id message = [errorInfo objectForKey:NSAppleScriptErrorMessage];
            if ([message isKindOfClass:[NSString class]])
                error.message = fromNSString(static_cast<NSString*>(message));
            const id number = [errorInfo objectForKey:NSAppleScriptErrorNumber];
            if ([number isKindOfClass:[NSNumber class]])
                error.number = [static_cast<NSNumber*>(number) intValue];
            return error;
        }
    }

private:
    NSAppleScript* script_;
};

} // namespace

std::vector<RunningApplication>
MacServicesMac::runningApplications(const QString& bundleIdentifier) {
    std::vector<RunningApplication> found;
    @autoreleasepool {
        NSArray<NSRunningApplication*>* running = [NSRunningApplication
            runningApplicationsWithBundleIdentifier:toNSString(bundleIdentifier)];
        for (NSRunningApplication* application in running)
            found.push_back({fromNSString(application.bundleIdentifier).value_or(QString()),
                             static_cast<qint64>(application.processIdentifier)});
    }
    return found;
}

void MacServicesMac::activate(const RunningApplication& application) {
    @autoreleasepool {
        NSRunningApplication* running = [NSRunningApplication
            runningApplicationWithProcessIdentifier:static_cast<pid_t>(
                                                        application.processIdentifier)];
        // A process number taken over by another application is not the one asked for.
        if (!running || fromNSString(running.bundleIdentifier) != application.bundleIdentifier)
            return;
        [running activateWithOptions:0];
    }
}

std::optional<QString> MacServicesMac::frontmostBundleIdentifier() {
    @autoreleasepool {
        NSRunningApplication* front = [[NSWorkspace sharedWorkspace] frontmostApplication];
        return front ? fromNSString(front.bundleIdentifier) : std::nullopt;
    }
}

std::optional<QUrl> MacServicesMac::applicationLocation(const QString& bundleIdentifier) {
    @autoreleasepool {
        NSURL* location = [[NSWorkspace sharedWorkspace]
            URLForApplicationWithBundleIdentifier:toNSString(bundleIdentifier)];
        if (!location)
            return std::nullopt;
        return QUrl(fromNSString(location.absoluteString).value_or(QString()));
    }
}

void MacServicesMac::openInBackground(const QUrl& location, std::function<void()> completion) {
    @autoreleasepool {
        NSURL* url = toNSURL(location);
        if (!url) {
            // Nothing to start; the completion still comes, once and later.
            if (completion)
                std::thread(std::move(completion)).detach();
            return;
        }
        NSWorkspaceOpenConfiguration* configuration = [NSWorkspaceOpenConfiguration configuration];
        configuration.activates = NO;
        // The block keeps its own copy of the completion; AppKit calls it once, on a queue
        // of its own.
        __block std::function<void()> done = std::move(completion);
        [[NSWorkspace sharedWorkspace]
            openApplicationAtURL:url
                   configuration:configuration
               completionHandler:^(NSRunningApplication* application, NSError* error) {
                 (void)application;
                 (void)error;
                 if (done)
                     done();
               }];
    }
}

void MacServicesMac::openAddress(const QUrl& address) {
    @autoreleasepool {
        NSURL* url = toNSURL(address);
        if (url)
            [[NSWorkspace sharedWorkspace] openURL:url];
    }
}

std::unique_ptr<AppleScript> MacServicesMac::makeScript(const QString& source) {
    if (!onMainThread())
        qFatal("AppleScript made off the main thread");
    @autoreleasepool {
        NSAppleScript* script = [[NSAppleScript alloc] initWithSource:toNSString(source)];
        if (!script)
            return nullptr;
        return std::make_unique<MacAppleScript>(script);
    }
}

bool MacServicesMac::isAccessibilityTrusted() {
    return AXIsProcessTrusted();
}

bool MacServicesMac::promptForAccessibility() {
    @autoreleasepool {
        NSDictionary* options =
            [NSDictionary dictionaryWithObject:(__bridge id)kCFBooleanTrue
                                        forKey:(__bridge id)kAXTrustedCheckOptionPrompt];
        return AXIsProcessTrustedWithOptions((__bridge CFDictionaryRef)options);
    }
}

std::optional<int> MacServicesMac::automationStatus(const QString& bundleIdentifier, bool askUser) {
    // The query may take arbitrarily long (and asking waits for the person's answer):
    // never on the main thread, as Apple's header says.
    if (onMainThread())
        qFatal("Automation permission queried on the main thread");
    @autoreleasepool {
        NSAppleEventDescriptor* target =
            [NSAppleEventDescriptor descriptorWithBundleIdentifier:toNSString(bundleIdentifier)];
        if (!target || !target.aeDesc)
            return std::nullopt;
        const OSStatus status = AEDeterminePermissionToAutomateTarget(
            target.aeDesc, typeWildCard, typeWildCard, askUser ? true : false);
        return static_cast<int>(status);
    }
}

} // namespace vt::mac
