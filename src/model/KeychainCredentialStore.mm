#include "KeychainCredentialStore.h"

#include <QByteArray>
#include <QCoreApplication>

#import <Foundation/Foundation.h>
#import <Security/Security.h>

namespace {

QString describe(OSStatus status) {
    NSString* message = CFBridgingRelease(SecCopyErrorMessageString(status, nullptr));
    return QCoreApplication::translate("KeychainCredentialStore", "the keychain refused: %1")
        .arg(message ? QString::fromNSString(message) : QString::number(status));
}

QString lockedReason() {
    return QCoreApplication::translate("KeychainCredentialStore", "the keychain is locked");
}

NSMutableDictionary* itemQuery(const QString& service, const QString* account) {
    NSMutableDictionary* query = [NSMutableDictionary dictionary];
    query[(__bridge id)kSecClass] = (__bridge id)kSecClassGenericPassword;
    query[(__bridge id)kSecAttrService] = service.toNSString();
    if (account)
        query[(__bridge id)kSecAttrAccount] = account->toNSString();
    return query;
}

// Reads never ask the user: a locked keychain is reported instead, as on the other platforms.
void neverPrompt(NSMutableDictionary* query) {
    query[(__bridge id)kSecUseAuthenticationUI] = (__bridge id)kSecUseAuthenticationUIFail;
}

QString text(NSData* data) {
    return QString::fromUtf8(QByteArray::fromNSData(data));
}

} // namespace

std::unique_ptr<CredentialStore> CredentialStore::createForPlatform(const QString& serviceLabel) {
    return std::make_unique<KeychainCredentialStore>(serviceLabel);
}

KeychainCredentialStore::KeychainCredentialStore(QString serviceLabel)
    : serviceLabel_(std::move(serviceLabel)) {}

CredentialStore::Lookup KeychainCredentialStore::find(const QString& account) {
    @autoreleasepool {
        NSMutableDictionary* query = itemQuery(serviceLabel_, &account);
        query[(__bridge id)kSecReturnData] = @YES;
        query[(__bridge id)kSecMatchLimit] = (__bridge id)kSecMatchLimitOne;
        neverPrompt(query);
        CFTypeRef result = nullptr;
        const OSStatus status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
        NSData* data = CFBridgingRelease(result);
        switch (status) {
        case errSecSuccess:
            return {Lookup::Status::Found, text(data), {}};
        case errSecItemNotFound:
            return {Lookup::Status::Absent, {}, {}};
        case errSecInteractionNotAllowed:
            return {Lookup::Status::Locked, {}, lockedReason()};
        default:
            return {Lookup::Status::Unavailable, {}, describe(status)};
        }
    }
}

QString KeychainCredentialStore::store(const QString& account, const QString& secret) {
    @autoreleasepool {
        NSData* data = secret.toUtf8().toNSData();
        NSMutableDictionary* query = itemQuery(serviceLabel_, &account);
        OSStatus status =
            SecItemUpdate((__bridge CFDictionaryRef)query,
                          (__bridge CFDictionaryRef) @{(__bridge id)kSecValueData : data});
        if (status == errSecItemNotFound) {
            query[(__bridge id)kSecValueData] = data;
            status = SecItemAdd((__bridge CFDictionaryRef)query, nullptr);
        }
        return status == errSecSuccess ? QString() : describe(status);
    }
}

QString KeychainCredentialStore::remove(const QString& account) {
    @autoreleasepool {
        const OSStatus status =
            SecItemDelete((__bridge CFDictionaryRef)itemQuery(serviceLabel_, &account));
        return status == errSecSuccess || status == errSecItemNotFound ? QString()
                                                                       : describe(status);
    }
}

CredentialStore::Items KeychainCredentialStore::readAll() {
    @autoreleasepool {
        Items items;
        NSMutableDictionary* query = itemQuery(serviceLabel_, nullptr);
        query[(__bridge id)kSecReturnAttributes] = @YES;
        query[(__bridge id)kSecReturnData] = @YES;
        query[(__bridge id)kSecMatchLimit] = (__bridge id)kSecMatchLimitAll;
        neverPrompt(query);
        CFTypeRef result = nullptr;
        OSStatus status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
        NSArray* found = CFBridgingRelease(result);
        if (status == errSecParam) {
            // The file-based keychain gives no secrets for more than one item at a time: take
            // the accounts in one call, then each secret.
            [query removeObjectForKey:(__bridge id)kSecReturnData];
            status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
            found = CFBridgingRelease(result);
        }
        if (status == errSecItemNotFound)
            return items;
        if (status == errSecInteractionNotAllowed) {
            items.error = lockedReason();
            return items;
        }
        if (status != errSecSuccess) {
            items.error = describe(status);
            return items;
        }
        for (NSDictionary* attributes in found) {
            const QString account = QString::fromNSString(attributes[(__bridge id)kSecAttrAccount]);
            if (NSData* data = attributes[(__bridge id)kSecValueData]) {
                items.secrets.insert(account, text(data));
                continue;
            }
            const Lookup lookup = find(account);
            // An item whose secret could not be read must not pass for an absent one.
            if (lookup.status == Lookup::Status::Found)
                items.secrets.insert(account, lookup.secret);
            else if (lookup.status != Lookup::Status::Absent)
                items.locked.insert(account);
        }
        return items;
    }
}
