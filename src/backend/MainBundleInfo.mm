#include "MainBundleInfo.h"

#import <CoreFoundation/CoreFoundation.h>
#import <Foundation/Foundation.h>

#if defined(__APPLE__) && !__has_feature(objc_arc)
#error "Build the Mac layer with -fobjc-arc"
#endif

namespace vt {

namespace {

QString toQString(NSString* text) {
    const NSUInteger length = [text length];
    QString result(static_cast<qsizetype>(length), Qt::Uninitialized);
    [text getCharacters:reinterpret_cast<unichar*>(result.data()) range:NSMakeRange(0, length)];
    return result;
}

QJsonObject toJson(NSDictionary* dictionary) {
    QJsonObject info;
    for (id key in dictionary) {
        if (![key isKindOfClass:[NSString class]])
            continue;
        const id value = [dictionary objectForKey:key];
        const QString name = toQString(static_cast<NSString*>(key));
        if ([value isKindOfClass:[NSString class]])
            info.insert(name, toQString(static_cast<NSString*>(value)));
        else if ([value isKindOfClass:[NSNumber class]] &&
                 CFGetTypeID((__bridge CFTypeRef)value) == CFBooleanGetTypeID())
            info.insert(name, bool([static_cast<NSNumber*>(value) boolValue]));
        else if ([value isKindOfClass:[NSNumber class]])
            info.insert(name, [static_cast<NSNumber*>(value) doubleValue]);
    }
    return info;
}

} // namespace

QJsonObject mainBundleInfoDictionary() {
    @autoreleasepool {
        return toJson([[NSBundle mainBundle] infoDictionary]);
    }
}

QJsonObject bundleInfoDictionary(const QString& bundlePath) {
    @autoreleasepool {
        NSString* path =
            [NSString stringWithCharacters:reinterpret_cast<const unichar*>(bundlePath.utf16())
                                    length:static_cast<NSUInteger>(bundlePath.size())];
        NSBundle* bundle = [NSBundle bundleWithPath:path];
        return bundle ? toJson([bundle infoDictionary]) : QJsonObject();
    }
}

} // namespace vt
