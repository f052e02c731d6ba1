#include "SparkleUpdateFramework.h"

#import <Foundation/Foundation.h>
#import <Sparkle/Sparkle.h>

#include <QPointer>

#if defined(__APPLE__) && !__has_feature(objc_arc)
#error "Build the Mac layer with -fobjc-arc"
#endif

namespace vt::mac {
class SparkleController;
}

namespace {
QString toQString(NSString* text) {
    const NSUInteger length = [text length];
    QString result(static_cast<qsizetype>(length), Qt::Uninitialized);
    [text getCharacters:reinterpret_cast<unichar*>(result.data()) range:NSMakeRange(0, length)];
    return result;
}

NSString* toNSString(const QString& text) {
    return [NSString stringWithCharacters:reinterpret_cast<const unichar*>(text.utf16())
                                   length:static_cast<NSUInteger>(text.size())];
}
} // namespace

// The updater's delegate: the feed address from the build, and the app's answer to
// whether a check may run, a refusal becoming the error Sparkle shows.
@interface VTSparkleDelegate : NSObject <SPUUpdaterDelegate> {
    vt::UpdateCheckDelegate* _delegate;
    NSString* _feedURL;
}
- (instancetype)initWithDelegate:(vt::UpdateCheckDelegate*)delegate feedURL:(NSString*)feedURL;
// The protocol's methods are optional: declared again here, a misspelt definition below
// is a compile error instead of a method Sparkle never calls.
- (nullable NSString*)feedURLStringForUpdater:(SPUUpdater*)updater;
- (BOOL)updater:(SPUUpdater*)updater
    mayPerformUpdateCheck:(SPUUpdateCheck)updateCheck
                    error:(NSError* __autoreleasing*)error;
@end

@implementation VTSparkleDelegate

- (instancetype)initWithDelegate:(vt::UpdateCheckDelegate*)delegate feedURL:(NSString*)feedURL {
    if ((self = [super init])) {
        _delegate = delegate;
        _feedURL = [feedURL copy];
    }
    return self;
}

- (nullable NSString*)feedURLStringForUpdater:(SPUUpdater*)updater {
    (void)updater;
    return _feedURL;
}

- (BOOL)updater:(SPUUpdater*)updater
    mayPerformUpdateCheck:(SPUUpdateCheck)updateCheck
                    error:(NSError* __autoreleasing*)error {
    (void)updater;
    (void)updateCheck; // every kind of check gets the same answer
    const std::optional<vt::UpdateRefusal> refusal = _delegate->mayPerformUpdateCheck();
    if (!refusal)
        return YES;
    if (error)
        *error = [NSError
            errorWithDomain:toNSString(refusal->domain)
                       code:refusal->code
                   userInfo:@{NSLocalizedDescriptionKey : toNSString(refusal->description)}];
    return NO;
}

@end

// Watches the updater's canCheckForUpdates, its current value first.
@interface VTCanCheckObserver : NSObject {
    void (^_handler)(BOOL);
}
- (instancetype)initWithHandler:(void (^)(BOOL canCheck))handler;
@end

@implementation VTCanCheckObserver

- (instancetype)initWithHandler:(void (^)(BOOL canCheck))handler {
    if ((self = [super init]))
        _handler = [handler copy];
    return self;
}

- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(void*)context {
    (void)keyPath;
    (void)change;
    (void)context;
    _handler([static_cast<SPUUpdater*>(object) canCheckForUpdates]);
}

@end

namespace vt::mac {

namespace {
NSString* const kCanCheckKey = @"canCheckForUpdates";
}

class SparkleController final : public UpdateController {
public:
    SparkleController(UpdateCheckDelegate& delegate, NSString* feedURL)
        : delegate_([[VTSparkleDelegate alloc] initWithDelegate:&delegate feedURL:feedURL]) {
        controller_ = [[SPUStandardUpdaterController alloc] initWithStartingUpdater:YES
                                                                    updaterDelegate:delegate_
                                                                 userDriverDelegate:nil];
        QPointer<SparkleController> guard(this);
        observer_ = [[VTCanCheckObserver alloc] initWithHandler:^(BOOL canCheck) {
          if (guard)
              guard->setCanCheck(canCheck);
        }];
        [controller_.updater
            addObserver:observer_
             forKeyPath:kCanCheckKey
                options:NSKeyValueObservingOptionInitial | NSKeyValueObservingOptionNew
                context:nullptr];
    }

    ~SparkleController() override {
        [controller_.updater removeObserver:observer_ forKeyPath:kCanCheckKey];
    }

    [[nodiscard]] bool canCheckForUpdates() const override { return canCheck_; }

    // The user-initiated check; Sparkle's own windows report what it finds.
    void checkForUpdates() override { [controller_ checkForUpdates:nil]; }

private:
    void setCanCheck(bool canCheck) {
        if (canCheck_ == canCheck)
            return;
        canCheck_ = canCheck;
        emit canCheckForUpdatesChanged(canCheck);
    }

    VTSparkleDelegate* delegate_;
    SPUStandardUpdaterController* controller_ = nil;
    VTCanCheckObserver* observer_ = nil;
    bool canCheck_ = false;
};

SparkleUpdateFramework::SparkleUpdateFramework(QString feedURL) : feedURL_(std::move(feedURL)) {}

std::unique_ptr<UpdateController>
SparkleUpdateFramework::startController(UpdateCheckDelegate& delegate) {
    if (feedURL_.isEmpty())
        return nullptr;
    return std::make_unique<SparkleController>(delegate, toNSString(feedURL_));
}

std::optional<UpdateRefusal>
SparkleUpdateFramework::answerForSparkle(UpdateCheckDelegate& delegate) {
    @autoreleasepool {
        VTSparkleDelegate* bridge = [[VTSparkleDelegate alloc] initWithDelegate:&delegate
                                                                        feedURL:@""];
        SPUUpdater* noUpdater = nil;
        NSError* error = nil;
        if ([bridge updater:noUpdater mayPerformUpdateCheck:SPUUpdateCheckUpdates error:&error])
            return std::nullopt;
        if (!error)
            return UpdateRefusal{};
        NSString* description = error.localizedDescription;
        return UpdateRefusal{toQString(error.domain), static_cast<int>(error.code),
                             toQString(description)};
    }
}

} // namespace vt::mac
