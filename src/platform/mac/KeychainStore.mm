#include "KeychainStore.h"

#import <Foundation/Foundation.h>
#import <Security/Security.h>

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

} // namespace

void KeychainStore::save(const QByteArray& bytes, const QString& account) {
    remove(account);
    @autoreleasepool {
        NSMutableDictionary* item = itemQuery(account);
        [item setObject:[NSData dataWithBytes:bytes.constData()
                                       length:static_cast<NSUInteger>(bytes.size())]
                 forKey:(__bridge id)kSecValueData];
        // A failed add leaves no item: the next launch finds none.
        SecItemAdd((__bridge CFDictionaryRef)item, nullptr);
    }
}

std::optional<QByteArray> KeychainStore::load(const QString& account) {
    @autoreleasepool {
        NSMutableDictionary* query = itemQuery(account);
        [query setObject:(__bridge id)kCFBooleanTrue forKey:(__bridge id)kSecReturnData];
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
