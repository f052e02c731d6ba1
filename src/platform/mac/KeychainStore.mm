#include "KeychainStore.h"

#import <Foundation/Foundation.h>
#import <Security/Security.h>

#include <QDebug>

#if defined(__APPLE__) && !__has_feature(objc_arc)
#error "Build the Mac layer with -fobjc-arc"
#endif

namespace vt::mac {

namespace {

// Class, service and account: what names one item.
NSMutableDictionary* itemQuery(const QString& account) {
    const QByteArray name = account.toUtf8();
    NSMutableDictionary* query = [NSMutableDictionary dictionary];
    [query setObject:(__bridge id)kSecClassGenericPassword forKey:(__bridge id)kSecClass];
    [query setObject:@(KeychainStore::kService) forKey:(__bridge id)kSecAttrService];
    [query setObject:[[NSString alloc] initWithBytes:name.constData()
                                              length:static_cast<NSUInteger>(name.size())
                                            encoding:NSUTF8StringEncoding]
              forKey:(__bridge id)kSecAttrAccount];
    return query;
}

// Switches the file keychain's prompts off for its lifetime and back to what they were:
// a read that would need the person's consent fails instead of waiting for an answer.
// The switch is deprecated but is the only one the file keychain reads.
class NoPrompt {
public:
    NoPrompt() {
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
        restore_ = SecKeychainGetUserInteractionAllowed(&allowed_) == errSecSuccess;
        SecKeychainSetUserInteractionAllowed(false);
#pragma clang diagnostic pop
    }
    ~NoPrompt() {
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
        SecKeychainSetUserInteractionAllowed(restore_ ? allowed_ : true);
#pragma clang diagnostic pop
    }
    NoPrompt(const NoPrompt&) = delete;
    NoPrompt& operator=(const NoPrompt&) = delete;

private:
    Boolean allowed_ = true;
    bool restore_ = false;
};

} // namespace

bool KeychainStore::save(const QByteArray& bytes, const QString& account) {
    const std::lock_guard<std::mutex> oneAtATime(calls_);
    @autoreleasepool {
        NSData* data = [NSData dataWithBytes:bytes.constData()
                                      length:static_cast<NSUInteger>(bytes.size())];
        // The item is changed in place, so a failure leaves the old one, never none; and
        // only an item that is not there at all is added.
        NSDictionary* change = [NSDictionary dictionaryWithObject:data
                                                           forKey:(__bridge id)kSecValueData];
        OSStatus status = SecItemUpdate((__bridge CFDictionaryRef)itemQuery(account),
                                        (__bridge CFDictionaryRef)change);
        if (status == errSecItemNotFound) {
            NSMutableDictionary* item = itemQuery(account);
            [item setObject:data forKey:(__bridge id)kSecValueData];
            status = SecItemAdd((__bridge CFDictionaryRef)item, nullptr);
        }
        if (status != errSecSuccess) {
            qWarning("Keychain: the item was not saved (status %d)", static_cast<int>(status));
            return false;
        }
        return true;
    }
}

std::optional<QByteArray> KeychainStore::load(const QString& account) {
    const std::lock_guard<std::mutex> oneAtATime(calls_);
    @autoreleasepool {
        NSMutableDictionary* query = itemQuery(account);
        [query setObject:(__bridge id)kCFBooleanTrue forKey:(__bridge id)kSecReturnData];
        CFTypeRef result = nullptr;
        OSStatus status = errSecSuccess;
        {
            const NoPrompt noPrompt;
            status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
        }
        // The result is ours to release whatever it turns out to be.
        const id owned = CFBridgingRelease(result);
        if (status != errSecSuccess || ![owned isKindOfClass:[NSData class]])
            return std::nullopt;
        NSData* data = static_cast<NSData*>(owned);
        // An empty item has no bytes at all; it still loads as an empty blob.
        const char* bytes = data.length ? static_cast<const char*>(data.bytes) : "";
        return QByteArray(bytes, static_cast<qsizetype>(data.length));
    }
}

void KeychainStore::remove(const QString& account) {
    const std::lock_guard<std::mutex> oneAtATime(calls_);
    @autoreleasepool {
        // A missing item is no error.
        SecItemDelete((__bridge CFDictionaryRef)itemQuery(account));
    }
}

} // namespace vt::mac
