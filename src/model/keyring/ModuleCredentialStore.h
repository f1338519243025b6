#pragma once

#include "CredentialStore.h"

#include <functional>
#include <memory>
#include <mutex>

// The Secret Service store, built as a module of its own and loaded at the first call, on the
// thread that makes it. Linked into the program, libsecret and what it brings (gio, gobject,
// gcrypt) would be loaded and initialised before main, and the window would wait for a library
// that nothing needs until the worker first reads the passwords.
class ModuleCredentialStore : public CredentialStore {
public:
    explicit ModuleCredentialStore(QString serviceLabel);
    ~ModuleCredentialStore() override;

    Error store(const QString& account, const Secret& secret, Interaction interaction) override;
    Error remove(const QString& account, Interaction interaction) override;
    Item read(const QString& account) override;
    Items readAll() override;
    // Passed on once the module is loaded, at the first call.
    void onUnlockedOrReplaced(std::function<void()> changed) override;

private:
    // The store the module made; nullptr, with the reason in loadError_, when it could not be
    // loaded.
    CredentialStore* loaded();
    // With mutex_ held, once the module is loaded.
    void subscribe();

    const QString serviceLabel_;
    std::mutex mutex_;
    std::function<void()> changed_;
    std::once_flag loading_;
    std::shared_ptr<CredentialStore> store_;
    Error loadError_;
};
