// What the Mac layer uses from Sparkle 2.6, restated from its public headers for the
// syntax-and-type gate: declarations only, each line naming the header it restates.
#pragma once
// One declaration a line, each with the SDK header it restates.
// clang-format off

#import <Foundation/Foundation.h>

NS_ASSUME_NONNULL_BEGIN                                                 // Sparkle/SPUUpdater.h (each header)

typedef NS_ENUM(NSInteger, SPUUpdateCheck) { SPUUpdateCheckUpdates = 0, SPUUpdateCheckUpdatesInBackground = 1, SPUUpdateCheckUpdateInformation = 2 }; // Sparkle/SPUUpdateCheck.h

@protocol SPUStandardUserDriverDelegate;                                // Sparkle/SPUStandardUpdaterController.h
@class SPUUpdater;                                                      // Sparkle/SPUUpdaterDelegate.h

@protocol SPUUpdaterDelegate <NSObject>                                 // Sparkle/SPUUpdaterDelegate.h
@optional                                                               // Sparkle/SPUUpdaterDelegate.h
- (BOOL)updater:(SPUUpdater*)updater mayPerformUpdateCheck:(SPUUpdateCheck)updateCheck error:(NSError* __autoreleasing*)error; // Sparkle/SPUUpdaterDelegate.h
- (nullable NSString*)feedURLStringForUpdater:(SPUUpdater*)updater;    // Sparkle/SPUUpdaterDelegate.h
@end                                                                    // Sparkle/SPUUpdaterDelegate.h

@interface SPUUpdater : NSObject                                        // Sparkle/SPUUpdater.h
@property (nonatomic, readonly) BOOL canCheckForUpdates;                // Sparkle/SPUUpdater.h
- (void)checkForUpdates;                                                // Sparkle/SPUUpdater.h
@end                                                                    // Sparkle/SPUUpdater.h

@interface SPUStandardUpdaterController : NSObject                      // Sparkle/SPUStandardUpdaterController.h
@property (nonatomic, readonly) SPUUpdater* updater;                    // Sparkle/SPUStandardUpdaterController.h
- (instancetype)init NS_UNAVAILABLE;                                    // Sparkle/SPUStandardUpdaterController.h
- (instancetype)initWithStartingUpdater:(BOOL)startUpdater updaterDelegate:(nullable id<SPUUpdaterDelegate>)updaterDelegate userDriverDelegate:(nullable id<SPUStandardUserDriverDelegate>)userDriverDelegate; // Sparkle/SPUStandardUpdaterController.h
- (IBAction)checkForUpdates:(nullable id)sender;                        // Sparkle/SPUStandardUpdaterController.h
@end                                                                    // Sparkle/SPUStandardUpdaterController.h

NS_ASSUME_NONNULL_END                                                   // Sparkle/SPUUpdater.h (each header)
