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

// Keychain calls that could show the system's access prompt fail instead: nobody asked
// for one while the app reads its stored session at launch.
void withoutPrompt(NSMutableDictionary* query) {
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    [query setObject:(__bridge id)kSecUseAuthenticationUIFail
              forKey:(__bridge id)kSecUseAuthenticationUI];
#pragma clang diagnostic pop
}

} // namespace

bool KeychainStore::save(const QByteArray& bytes, const QString& account) {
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
    @autoreleasepool {
        NSMutableDictionary* query = itemQuery(account);
        [query setObject:(__bridge id)kCFBooleanTrue forKey:(__bridge id)kSecReturnData];
        withoutPrompt(query);
        CFTypeRef result = nullptr;
        const OSStatus status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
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
    @autoreleasepool {
        // A missing item is no error.
        SecItemDelete((__bridge CFDictionaryRef)itemQuery(account));
    }
}

} // namespace vt::mac
