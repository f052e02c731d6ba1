// What the Mac layer uses from Apple's SDK that Debian's GNUstep headers lack, restated
// from Apple's documentation for the syntax-and-type gate: declarations only, each line
// naming the SDK header it restates. Force-included before every .mm the gate checks.
#pragma once
// One declaration a line, each with the SDK header it restates.
// clang-format off

#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

#include <stdint.h>

#if defined(__cplusplus)
extern "C" {
#endif

typedef unsigned char Boolean;                                    // MacTypes.h
typedef int32_t OSStatus;                                         // MacTypes.h
typedef uint32_t FourCharCode;                                    // MacTypes.h
typedef const void* CFTypeRef;                                    // CoreFoundation/CFBase.h
typedef unsigned long CFTypeID;                                   // CoreFoundation/CFBase.h
typedef const struct __CFString* CFStringRef;                     // CoreFoundation/CFBase.h
typedef const struct __CFDictionary* CFDictionaryRef;             // CoreFoundation/CFDictionary.h
CFTypeID CFGetTypeID(CFTypeRef cf);                               // CoreFoundation/CFBase.h
CFTypeID CFBooleanGetTypeID(void);                                // CoreFoundation/CFNumber.h
typedef const struct __CFBoolean* CFBooleanRef;                   // CoreFoundation/CFNumber.h
extern const CFBooleanRef kCFBooleanTrue;                         // CoreFoundation/CFNumber.h

typedef FourCharCode DescType;                                    // AE/AEDataModel.h
typedef FourCharCode AEEventClass;                                // AE/AEDataModel.h
typedef FourCharCode AEEventID;                                   // AE/AEDataModel.h
typedef struct OpaqueAEDataStorageType* AEDataStorage;            // AE/AEDataModel.h
typedef struct AEDesc { DescType descriptorType; AEDataStorage dataHandle; } AEDesc; // AE/AEDataModel.h
typedef AEDesc AEAddressDesc;                                     // AE/AEDataModel.h
enum { typeWildCard = 0x2A2A2A2A /* '****' */ };                  // AE/AEDataModel.h
OSStatus AEDeterminePermissionToAutomateTarget(const AEAddressDesc* target, AEEventClass theAEEventClass, AEEventID theAEEventID, Boolean askUserIfNeeded); // AE/AppleEvents.h

Boolean AXIsProcessTrusted(void);                                 // HIServices/AXUIElement.h
Boolean AXIsProcessTrustedWithOptions(CFDictionaryRef options);   // HIServices/AXUIElement.h
extern CFStringRef kAXTrustedCheckOptionPrompt;                   // HIServices/AXUIElement.h

enum { errSecSuccess = 0 };                                       // Security/SecBase.h
enum { errSecItemNotFound = -25300 };                             // Security/SecBase.h
extern const CFStringRef kSecClass;                               // Security/SecItem.h
extern const CFStringRef kSecClassGenericPassword;                // Security/SecItem.h
extern const CFStringRef kSecAttrService;                         // Security/SecItem.h
extern const CFStringRef kSecAttrAccount;                         // Security/SecItem.h
extern const CFStringRef kSecValueData;                           // Security/SecItem.h
extern const CFStringRef kSecReturnData;                          // Security/SecItem.h
OSStatus SecKeychainGetUserInteractionAllowed(Boolean* state);    // Security/SecKeychain.h
OSStatus SecKeychainSetUserInteractionAllowed(Boolean state);     // Security/SecKeychain.h
OSStatus SecItemAdd(CFDictionaryRef attributes, CFTypeRef* result);        // Security/SecItem.h
OSStatus SecItemCopyMatching(CFDictionaryRef query, CFTypeRef* result);    // Security/SecItem.h
OSStatus SecItemUpdate(CFDictionaryRef query, CFDictionaryRef attributesToUpdate); // Security/SecItem.h
OSStatus SecItemDelete(CFDictionaryRef query);                             // Security/SecItem.h

#if defined(__cplusplus)
}
#endif

id CFBridgingRelease(CFTypeRef X);                                // Foundation/NSObject.h
typedef NSString* NSKeyValueChangeKey;                            // Foundation/NSKeyValueObserving.h
extern NSString* const NSAppleScriptErrorMessage;                 // Foundation/NSAppleScript.h
extern NSString* const NSAppleScriptErrorNumber;                  // Foundation/NSAppleScript.h
@interface NSAppleScript (AppleSDK)                               // Foundation/NSAppleScript.h
- (instancetype)initWithSource:(NSString*)source;                 // Foundation/NSAppleScript.h
- (NSAppleEventDescriptor*)executeAndReturnError:(NSDictionary<NSString*, id>**)errorInfo; // Foundation/NSAppleScript.h
@end                                                              // Foundation/NSAppleScript.h
@interface NSAppleEventDescriptor (AppleSDK)                      // Foundation/NSAppleEventDescriptor.h
+ (NSAppleEventDescriptor*)descriptorWithBundleIdentifier:(NSString*)bundleIdentifier; // Foundation/NSAppleEventDescriptor.h
@property (readonly) const AEDesc* aeDesc;                        // Foundation/NSAppleEventDescriptor.h
@end                                                              // Foundation/NSAppleEventDescriptor.h

@interface NSWorkspaceOpenConfiguration : NSObject <NSCopying>    // AppKit/NSWorkspace.h
+ (instancetype)configuration;                                    // AppKit/NSWorkspace.h
@property BOOL activates;                                         // AppKit/NSWorkspace.h
@end                                                              // AppKit/NSWorkspace.h
@interface NSWorkspace (AppleSDK)                                 // AppKit/NSWorkspace.h
- (NSURL*)URLForApplicationWithBundleIdentifier:(NSString*)bundleIdentifier; // AppKit/NSWorkspace.h
- (void)openApplicationAtURL:(NSURL*)applicationURL configuration:(NSWorkspaceOpenConfiguration*)configuration completionHandler:(void (^)(NSRunningApplication* app, NSError* error))completionHandler; // AppKit/NSWorkspace.h
@end                                                              // AppKit/NSWorkspace.h
typedef NS_ENUM(NSInteger, NSWindowTitleVisibility) { NSWindowTitleVisible = 0, NSWindowTitleHidden = 1 }; // AppKit/NSWindow.h
@interface NSWindow (AppleSDK)                                    // AppKit/NSWindow.h
@property NSWindowTitleVisibility titleVisibility;                // AppKit/NSWindow.h
@property BOOL titlebarAppearsTransparent;                        // AppKit/NSWindow.h
- (void)setStyleMask:(NSWindowStyleMask)styleMask;                // AppKit/NSWindow.h (styleMask is read-write)
@end                                                              // AppKit/NSWindow.h
@protocol NSMenuItemValidation <NSObject>                         // AppKit/NSMenu.h
- (BOOL)validateMenuItem:(NSMenuItem*)menuItem;                   // AppKit/NSMenu.h
@end                                                              // AppKit/NSMenu.h
@interface NSApplication (AppleSDK)                               // AppKit/NSApplication.h
@property (strong) NSAppearance* appearance;                      // AppKit/NSAppearance.h (NSAppearanceCustomization)
@end                                                              // AppKit/NSApplication.h
