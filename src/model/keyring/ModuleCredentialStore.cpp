#include "ModuleCredentialStore.h"

#include <QCoreApplication>

#include <dlfcn.h>

namespace {

using Create = CredentialStore* (*)(const QString& serviceLabel);

// The module's entry point; the module stays loaded for the life of the process, as the stores
// it makes may. Found by dlopen() from the program's own code, through the program's run path
// (beside the program in the build, in the library folder where it is installed): Qt's
// QLibrary would look from Qt's own library, whose run path does not name that folder.
Create loadModule(QString* reason) {
    static const auto [create, error] = [] {
        void* module = dlopen(SECRET_SERVICE_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return std::pair<Create, QString>(nullptr, QString::fromLocal8Bit(dlerror()));
        auto* entry = reinterpret_cast<Create>(dlsym(module, "vessoranCreateCredentialStore"));
        return std::pair<Create, QString>(entry,
                                          entry ? QString() : QString::fromLocal8Bit(dlerror()));
    }();
    *reason = error;
    return create;
}

} // namespace

std::unique_ptr<CredentialStore> CredentialStore::createForPlatform(const QString& serviceLabel) {
    return std::make_unique<ModuleCredentialStore>(serviceLabel);
}

ModuleCredentialStore::ModuleCredentialStore(QString serviceLabel)
    : serviceLabel_(std::move(serviceLabel)) {}

ModuleCredentialStore::~ModuleCredentialStore() = default;

CredentialStore* ModuleCredentialStore::loaded() {
    std::call_once(loading_, [this] {
        QString reason;
        if (const Create create = loadModule(&reason)) {
            const std::lock_guard lock(mutex_);
            store_.reset(create(serviceLabel_));
            if (changed_)
                subscribe();
        } else
            loadError_ = {
                Error::Kind::Unreachable,
                QStringLiteral("The Secret Service module could not be loaded: %1").arg(reason)};
    });
    return store_.get();
}

CredentialStore::Error ModuleCredentialStore::store(const QString& account, const Secret& secret,
                                                    Interaction interaction) {
    CredentialStore* store = loaded();
    return store ? store->store(account, secret, interaction) : loadError_;
}

CredentialStore::Error ModuleCredentialStore::remove(const QString& account,
                                                     Interaction interaction) {
    CredentialStore* store = loaded();
    return store ? store->remove(account, interaction) : loadError_;
}

void ModuleCredentialStore::onUnlockedOrReplaced(std::function<void()> changed) {
    const std::lock_guard lock(mutex_);
    changed_ = std::move(changed);
    if (store_)
        subscribe();
}

void ModuleCredentialStore::subscribe() {
    // The announcements come through the event loop of the thread that subscribes, which must be
    // the main one: the module is loaded by the first call, on the worker, which has none.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [store = std::weak_ptr<CredentialStore>(store_), changed = changed_] {
            if (const auto loaded = store.lock())
                loaded->onUnlockedOrReplaced(changed);
        },
        Qt::QueuedConnection);
}

CredentialStore::Item ModuleCredentialStore::read(const QString& account) {
    if (CredentialStore* store = loaded())
        return store->read(account);
    Item item;
    item.error = loadError_;
    return item;
}

CredentialStore::Items ModuleCredentialStore::readAll() {
    if (CredentialStore* store = loaded())
        return store->readAll();
    Items items;
    items.error = loadError_;
    return items;
}
