#include "KeychainCredentialStore.h"

#include "KeychainStatus.h"

#include <QByteArray>

#include <mutex>
#include <optional>

#import <Foundation/Foundation.h>
#import <Security/Security.h>

static_assert(KeychainStatus::success == errSecSuccess);
static_assert(KeychainStatus::param == errSecParam);
static_assert(KeychainStatus::authFailed == errSecAuthFailed);
static_assert(KeychainStatus::itemNotFound == errSecItemNotFound);
static_assert(KeychainStatus::interactionNotAllowed == errSecInteractionNotAllowed);

namespace {

using Error = CredentialStore::Error;

QString describe(OSStatus status) {
    NSString* message = CFBridgingRelease(SecCopyErrorMessageString(status, nullptr));
    return message ? QString::fromNSString(message) : QString::number(status);
}

Error error(OSStatus status, Error::Kind kind) {
    return KeychainStatus::readStatus(status) == KeychainStatus::Read::Locked
               ? Error{Error::Kind::Locked, {}}
               : Error{kind, describe(status)};
}

NSMutableDictionary* itemQuery(const QString& service, const QString* account) {
    NSMutableDictionary* query = [NSMutableDictionary dictionary];
    query[(__bridge id)kSecClass] = (__bridge id)kSecClassGenericPassword;
    query[(__bridge id)kSecAttrService] = service.toNSString();
    // The items live in the file-based login keychain, where earlier versions put them; without
    // this, each call would also search the data-protection keychain.
    query[(__bridge id)kSecUseDataProtectionKeychain] = @NO;
    if (account)
        query[(__bridge id)kSecAttrAccount] = account->toNSString();
    return query;
}

// Reads, and the writes made before the user acted, never ask the user: a locked keychain, or an
// item whose access list names another build, is reported as locked instead. The file-based
// login keychain ignores a query's authentication option (which reads still give), so user
// interaction is turned off for the process while such a call runs: deprecated, but still the
// documented switch for file-based keychains. The switch is the process's, so calls on any
// number of stores and threads share it: the first to start turns interaction off, the last to
// end gives back what was there before.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
void failRatherThanAsk(NSMutableDictionary* query) {
    query[(__bridge id)kSecUseAuthenticationUI] = (__bridge id)kSecUseAuthenticationUIFail;
}

class Silent {
public:
    Silent() {
        Switch& shared = process();
        const std::lock_guard lock(shared.mutex);
        if (shared.readers++ == 0) {
            SecKeychainGetUserInteractionAllowed(&shared.wasAllowed);
            SecKeychainSetUserInteractionAllowed(false);
        }
    }
    ~Silent() {
        Switch& shared = process();
        const std::lock_guard lock(shared.mutex);
        if (--shared.readers == 0)
            SecKeychainSetUserInteractionAllowed(shared.wasAllowed);
    }
    Silent(const Silent&) = delete;
    Silent& operator=(const Silent&) = delete;

private:
    struct Switch {
        std::mutex mutex;
        int readers = 0;
        Boolean wasAllowed = true;
    };
    static Switch& process() {
        static Switch shared;
        return shared;
    }
};
#pragma clang diagnostic pop

// The keychain keeps the bytes alone, with no content type.
Secret secretOf(NSData* data) {
    return {QByteArray::fromNSData(data), {}};
}

// The secret of one item: Found, Absent, Locked or Unavailable.
struct Lookup {
    KeychainStatus::Read status;
    Secret secret;
    OSStatus code;
};

Lookup find(const QString& serviceLabel, const QString& account) {
    @autoreleasepool {
        NSMutableDictionary* query = itemQuery(serviceLabel, &account);
        query[(__bridge id)kSecReturnData] = @YES;
        query[(__bridge id)kSecMatchLimit] = (__bridge id)kSecMatchLimitOne;
        CFTypeRef result = nullptr;
        OSStatus status;
        {
            failRatherThanAsk(query);
            const Silent silent;
            status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
        }
        NSData* data = CFBridgingRelease(result);
        const KeychainStatus::Read read = KeychainStatus::readStatus(status);
        return {read, read == KeychainStatus::Read::Found ? secretOf(data) : Secret(), status};
    }
}

} // namespace

std::unique_ptr<CredentialStore> CredentialStore::createForPlatform(const QString& serviceLabel) {
    return std::make_unique<KeychainCredentialStore>(serviceLabel);
}

KeychainCredentialStore::KeychainCredentialStore(QString serviceLabel)
    : serviceLabel_(std::move(serviceLabel)) {}

Error KeychainCredentialStore::store(const QString& account, const Secret& secret,
                                     Interaction interaction) {
    @autoreleasepool {
        NSData* data = secret.bytes.toNSData();
        NSMutableDictionary* query = itemQuery(serviceLabel_, &account);
        std::optional<Silent> silent;
        if (interaction == Interaction::Forbidden)
            silent.emplace();
        OSStatus status =
            SecItemUpdate((__bridge CFDictionaryRef)query,
                          (__bridge CFDictionaryRef) @{(__bridge id)kSecValueData : data});
        if (status == errSecItemNotFound) {
            query[(__bridge id)kSecValueData] = data;
            status = SecItemAdd((__bridge CFDictionaryRef)query, nullptr);
        }
        return status == errSecSuccess ? Error{} : error(status, Error::Kind::Refused);
    }
}

Error KeychainCredentialStore::remove(const QString& account, Interaction interaction) {
    @autoreleasepool {
        NSMutableDictionary* query = itemQuery(serviceLabel_, &account);
        std::optional<Silent> silent;
        if (interaction == Interaction::Forbidden)
            silent.emplace();
        const OSStatus status = SecItemDelete((__bridge CFDictionaryRef)query);
        return status == errSecSuccess || status == errSecItemNotFound
                   ? Error{}
                   : error(status, Error::Kind::Refused);
    }
}

CredentialStore::Item KeychainCredentialStore::read(const QString& account) {
    const Lookup lookup = find(serviceLabel_, account);
    Item item;
    switch (lookup.status) {
    case KeychainStatus::Read::Found:
        item.state = Item::State::Found;
        item.secret = lookup.secret;
        break;
    case KeychainStatus::Read::Absent:
        break;
    case KeychainStatus::Read::Locked:
        item.state = Item::State::Locked;
        break;
    case KeychainStatus::Read::Unavailable:
        item.error = error(lookup.code, Error::Kind::Unreachable);
        break;
    }
    return item;
}

// The keychain gives no secrets for more than one password item at a time (kSecReturnData
// with kSecMatchLimitAll), so this takes the account names in one call, then one call per
// account for its secret: a read of n accounts is n + 1 round trips to the security daemon.
CredentialStore::Items KeychainCredentialStore::readAll() {
    @autoreleasepool {
        Items items;
        NSMutableDictionary* query = itemQuery(serviceLabel_, nullptr);
        query[(__bridge id)kSecReturnAttributes] = @YES;
        query[(__bridge id)kSecMatchLimit] = (__bridge id)kSecMatchLimitAll;
        CFTypeRef result = nullptr;
        OSStatus status;
        {
            failRatherThanAsk(query);
            const Silent silent;
            status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
        }
        NSArray* found = CFBridgingRelease(result);
        const KeychainStatus::Read read = KeychainStatus::readStatus(status);
        if (read == KeychainStatus::Read::Absent)
            return items;
        if (read != KeychainStatus::Read::Found) {
            items.error = error(status, Error::Kind::Unreachable);
            return items;
        }
        for (NSDictionary* attributes in found) {
            const QString account = QString::fromNSString(attributes[(__bridge id)kSecAttrAccount]);
            const Lookup lookup = find(serviceLabel_, account);
            // An item whose secret could not be read must not pass for an absent one.
            if (lookup.status == KeychainStatus::Read::Found)
                items.secrets.insert(account, lookup.secret);
            else if (lookup.status != KeychainStatus::Read::Absent)
                items.locked.insert(account);
        }
        return items;
    }
}
