// libsecret pulls in gio, whose "signals" clashes with Qt's keyword: it must come first.
// The path-level calls (search by D-Bus path, secrets of many items in one call) are the only
// way to read a thousand secrets quickly; libsecret marks them as subject to change.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include "SecretServiceCredentialStore.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Items stored by other tools under the same attributes carry another schema name: searches
// find them too, unless they ask for this application's own items only.
enum class Match { AnyName, OwnName };

const SecretSchema* schema(Match match = Match::AnyName) {
    static const auto make = [](SecretSchemaFlags flags) {
        return SecretSchema{"dev.dorvath.Vessoran.Password",
                            flags,
                            {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                             {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                             {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                            0,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr};
    };
    static const SecretSchema any = make(SECRET_SCHEMA_DONT_MATCH_NAME);
    static const SecretSchema own = make(SECRET_SCHEMA_NONE);
    return match == Match::AnyName ? &any : &own;
}

template <auto release> struct Releaser {
    template <typename T> void operator()(T* pointer) const { release(pointer); }
};
using ErrorPtr = std::unique_ptr<GError, Releaser<g_error_free>>;
using ServicePtr = std::unique_ptr<SecretService, Releaser<g_object_unref>>;
using TablePtr = std::unique_ptr<GHashTable, Releaser<g_hash_table_unref>>;
using PathsPtr = std::unique_ptr<gchar*, Releaser<g_strfreev>>;
using ValuePtr = std::unique_ptr<SecretValue, Releaser<secret_value_unref>>;
using VariantPtr = std::unique_ptr<GVariant, Releaser<g_variant_unref>>;
using ContextPtr = std::unique_ptr<GMainContext, Releaser<g_main_context_unref>>;

using Error = CredentialStore::Error;

// Whether the error says that libsecret's shared connection to the service, or the session it
// opened there, belongs to a keyring that is no longer behind the name: the daemon restarted, or
// another provider took the name.
bool isLost(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_DISCONNECTED) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED) ||
           // gnome-keyring's "The session wrapping the secret does not exist" reaches libsecret
           // as a D-Bus error it has no code of its own for.
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_DBUS_ERROR);
}

const char* const secretsName = "org.freedesktop.secrets";

// The unique name of the keyring that owns the Secret Service's name now; empty when none does.
QByteArray keyringOwner(GDBusConnection* bus) {
    const VariantPtr reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", secretsName), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
    if (!reply)
        return {};
    const gchar* owner = nullptr;
    g_variant_get(reply.get(), "(&s)", &owner);
    return owner;
}

// D-Bus gave up waiting for the keyring: it never answered, so it neither refused nor is gone.
bool isUnanswered(const GError* error) {
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT);
}

// One attempt at a call, and whether an error it met calls for a new connection.
struct Attempt {
    bool lost = false;
    // The keyring that was behind the name when the attempt connected.
    GDBusConnection* bus = nullptr;
    QByteArray owner;

    // Another keyring has the name, or none: whatever the calls met (no reply from a daemon
    // that ended, objects a new one does not know, answers cut short), they met a keyring that
    // is gone.
    bool replaced() const { return bus && keyringOwner(bus) != owner; }

    Error fail(Error::Kind kind, const GError* error) {
        lost = lost || isLost(error) || replaced();
        // The user reads the message: without the D-Bus error's name before it.
        const ErrorPtr message(g_error_copy(error));
        g_dbus_error_strip_remote_error(message.get());
        return {isUnanswered(error) ? Error::Kind::NoAnswer : kind,
                QString::fromUtf8(message->message)};
    }
};

// Makes the call, and makes it once more on a new connection when the first attempt met the
// connection or session of a keyring that is gone.
template <typename Answer, typename Call> Answer reconnecting(Call call) {
    Attempt first;
    Answer answer = call(first);
    if (!first.lost)
        return answer;
    secret_service_disconnect();
    Attempt second;
    return call(second);
}

Error locked() {
    return {Error::Kind::Locked, {}};
}

// Whether the default collection takes an item without asking the user. libsecret's store
// unlocks a locked collection (an unlock prompt where there is a display) and creates a missing
// one (a prompt for its new password): either way the answer is Locked, before any call that
// could ask.
Error defaultCollectionOpen(Attempt& attempt, SecretService* service) {
    GError* rawError = nullptr;
    const std::unique_ptr<gchar, Releaser<g_free>> path(secret_service_read_alias_dbus_path_sync(
        service, SECRET_COLLECTION_DEFAULT, nullptr, &rawError));
    if (ErrorPtr error(rawError); error)
        return attempt.fail(Error::Kind::Unreachable, error.get());
    if (!path)
        return locked();
    const std::unique_ptr<SecretCollection, Releaser<g_object_unref>> collection(
        secret_collection_new_for_dbus_path_sync(service, path.get(), SECRET_COLLECTION_NONE,
                                                 nullptr, &rawError));
    if (ErrorPtr error(rawError); error)
        return attempt.fail(Error::Kind::Unreachable, error.get());
    return secret_collection_get_locked(collection.get()) ? locked() : Error{};
}

TablePtr attributes(const QString& service, const QString* account = nullptr) {
    TablePtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(service.toUtf8().constData()));
    if (account)
        g_hash_table_insert(table.get(), g_strdup("account"),
                            g_strdup(account->toUtf8().constData()));
    return table;
}

Secret secretOf(SecretValue* value) {
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    return {QByteArray(bytes, qsizetype(length)), secret_value_get_content_type(value)};
}

struct Search {
    PathsPtr unlocked;
    PathsPtr locked;
};

ServicePtr connect(Attempt& attempt, Error& error) {
    GError* rawError = nullptr;
    ServicePtr service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &rawError));
    if (ErrorPtr failure(rawError); failure) {
        error = attempt.fail(Error::Kind::Unreachable, failure.get());
        return service;
    }
    attempt.bus = g_dbus_proxy_get_connection(G_DBUS_PROXY(service.get()));
    attempt.owner = keyringOwner(attempt.bus);
    return service;
}

// Finds the items without unlocking anything: a locked collection would otherwise prompt.
Error search(Attempt& attempt, SecretService* service, GHashTable* query, Search& found,
             Match match = Match::AnyName) {
    gchar** unlockedPaths = nullptr;
    gchar** lockedPaths = nullptr;
    GError* rawError = nullptr;
    secret_service_search_for_dbus_paths_sync(service, schema(match), query, nullptr,
                                              &unlockedPaths, &lockedPaths, &rawError);
    ErrorPtr error(rawError);
    found.unlocked.reset(unlockedPaths);
    found.locked.reset(lockedPaths);
    return error ? attempt.fail(Error::Kind::Unreachable, error.get()) : Error{};
}

// GetSecrets takes this many items at a time: its reply for a thousand is parsed into a tree
// several times its size, on GDBus's own thread, whose memory then stays with the process.
constexpr std::size_t secretsPerCall = 64;

// The secrets of the items that are unlocked, by path. GetSecrets is called here rather than
// through libsecret, whose own call (0.20.5) keeps every reply for good: a megabyte for every
// thousand passwords, at every read.
ErrorPtr getSecrets(SecretService* service, std::vector<const gchar*> paths,
                    QHash<QByteArray, Secret>& secrets) {
    paths.push_back(nullptr);
    GDBusProxy* proxy = G_DBUS_PROXY(service);
    GError* rawError = nullptr;
    const VariantPtr reply(g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy),
        g_dbus_proxy_get_object_path(proxy), g_dbus_proxy_get_interface_name(proxy), "GetSecrets",
        g_variant_new("(^aoo)", paths.data(), secret_service_get_session_dbus_path(service)),
        G_VARIANT_TYPE("(a{o(oayays)})"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &rawError));
    if (!reply)
        return ErrorPtr(rawError);
    GVariantIter* entries = nullptr;
    g_variant_get(reply.get(), "(a{o(oayays)})", &entries);
    const gchar* path = nullptr;
    GVariant* encoded = nullptr;
    while (g_variant_iter_next(entries, "{&o@(oayays)}", &path, &encoded)) {
        const VariantPtr secret(encoded);
        if (const ValuePtr value(secret_service_decode_dbus_secret(service, secret.get())); value)
            secrets.insert(path, secretOf(value.get()));
    }
    g_variant_iter_free(entries);
    return {};
}

// Whether the item is still there: GetSecrets leaves out an item deleted since the search as it
// leaves out a locked one.
bool itemExists(SecretService* service, const gchar* path) {
    GDBusProxy* proxy = G_DBUS_PROXY(service);
    GError* rawError = nullptr;
    const VariantPtr reply(g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), path,
        "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Item", "Locked"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &rawError));
    const ErrorPtr error(rawError);
    return !g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) &&
           !g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT);
}

// The "account" attribute of each item, and which of an account's items is its own. One D-Bus
// call per item, a few dozen in flight at a time: item proxies (what libsecret's own search
// builds) cost ten times more, and all at once a thousand replies would be held in memory
// together.
class ItemProperties {
public:
    // collection: where this application stores, whose item of an account comes first.
    ItemProperties(SecretService* service, gchar** paths, const QByteArray& collection) {
        for (gchar** path = paths; path && *path; ++path)
            slots_.push_back({*path, {}, 0});
        if (slots_.empty())
            return;
        GDBusProxy* proxy = G_DBUS_PROXY(service);
        connection_ = g_dbus_proxy_get_connection(proxy);
        name_ = g_dbus_proxy_get_name(proxy);
        ContextPtr context(g_main_context_new());
        g_main_context_push_thread_default(context.get());
        QList<Slot*> all;
        for (Slot& slot : slots_)
            all.append(&slot);
        get("Attributes", all);
        // An account with more than one item (one left in a collection that was locked when the
        // account was stored again): its own item, else its most recently changed one.
        QHash<QString, QList<Slot*>> byAccount;
        for (Slot& slot : slots_) {
            if (!slot.account.isNull())
                byAccount[slot.account].append(&slot);
        }
        QList<Slot*> shared;
        for (const QList<Slot*>& items : std::as_const(byAccount)) {
            if (items.size() > 1)
                shared.append(items);
        }
        if (!error_)
            get("Modified", shared);
        g_main_context_pop_thread_default(context.get());
        for (auto items = byAccount.cbegin(); items != byAccount.cend(); ++items) {
            const auto rank = [&collection](const Slot* item) {
                return std::pair(item->path.startsWith(collection + '/'), item->modified);
            };
            newest_.append(*std::max_element(
                items->cbegin(), items->cend(),
                [&](const Slot* left, const Slot* right) { return rank(left) < rank(right); }));
        }
    }

    // The first error met, if any.
    const GError* error() const { return error_.get(); }
    // Some item did not tell its account: gnome-keyring shows a locked collection that it loaded
    // from disk with its attributes hashed.
    bool someUnnamed() const {
        return std::any_of(slots_.cbegin(), slots_.cend(),
                           [](const Slot& slot) { return slot.account.isNull(); });
    }
    // Each account once, with its own item.
    template <typename Visit> void forEachNewest(Visit visit) const {
        for (const Slot* slot : newest_)
            visit(slot->path, slot->account);
    }

private:
    static constexpr qsizetype callsInFlight = 64;

    struct Slot {
        QByteArray path;
        QString account;
        guint64 modified;
    };

    // Reads the property of each of the items, in the thread's own main context.
    void get(const char* property, const QList<Slot*>& items) {
        property_ = property;
        asking_ = items;
        asked_ = 0;
        answered_ = 0;
        while (asked_ < asking_.size() && asked_ < callsInFlight)
            askNext();
        while (answered_ < asking_.size())
            g_main_context_iteration(g_main_context_get_thread_default(), TRUE);
    }

    void askNext() {
        Slot* slot = asking_[asked_++];
        g_dbus_connection_call(
            connection_, name_, slot->path.constData(), "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.freedesktop.Secret.Item", property_), G_VARIANT_TYPE("(v)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &answered, new Call{this, slot});
    }

    struct Call {
        ItemProperties* owner;
        Slot* slot;
    };

    static void answered(GObject* connection, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Call> call(static_cast<Call*>(data));
        ItemProperties& owner = *call->owner;
        GError* rawError = nullptr;
        VariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &rawError));
        ErrorPtr error(rawError);
        if (reply) {
            GVariant* boxed = nullptr;
            g_variant_get(reply.get(), "(v)", &boxed);
            VariantPtr value(boxed);
            const gchar* account = nullptr;
            if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT64))
                call->slot->modified = g_variant_get_uint64(value.get());
            else if (g_variant_lookup(value.get(), "account", "&s", &account))
                call->slot->account = QString::fromUtf8(account);
        } else if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                   g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT)) {
            // Deleted since the search (by another program): it is no longer one of the items.
        } else if (!owner.error_) {
            owner.error_ = std::move(error);
        }
        ++owner.answered_;
        if (owner.asked_ < owner.asking_.size())
            owner.askNext();
    }

    GDBusConnection* connection_ = nullptr;
    const gchar* name_ = nullptr;
    std::vector<Slot> slots_;
    const char* property_ = nullptr;
    QList<Slot*> asking_;
    qsizetype asked_ = 0;
    qsizetype answered_ = 0;
    ErrorPtr error_;
    QList<const Slot*> newest_;
};

} // namespace

// The module's one entry point (see ModuleCredentialStore).
extern "C" Q_DECL_EXPORT CredentialStore*
vessoranCreateCredentialStore(const QString& serviceLabel) {
    return new SecretServiceCredentialStore(serviceLabel);
}

// The bus is reached here, on the thread that makes the store (the worker), not by the
// subscription to its announcements, which the main thread makes.
SecretServiceCredentialStore::SecretServiceCredentialStore(QString serviceLabel)
    : serviceLabel_(std::move(serviceLabel))
    , bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}

Error SecretServiceCredentialStore::store(const QString& account, const Secret& secret,
                                          Interaction interaction) {
    return reconnecting<Error>([&](Attempt& attempt) {
        Error failure;
        const ServicePtr service = connect(attempt, failure);
        if (failure.failed())
            return failure;
        if (interaction == Interaction::Forbidden) {
            if (failure = defaultCollectionOpen(attempt, service.get()); failure.failed())
                return failure;
        }
        const QByteArray label = (serviceLabel_ + QLatin1Char('/') + account).toUtf8();
        // The bytes and their content type exactly, whatever they hold.
        const ValuePtr value(secret_value_new(
            secret.bytes.constData(), secret.bytes.size(),
            secret.contentType.isEmpty() ? "text/plain" : secret.contentType.constData()));
        GError* rawError = nullptr;
        secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                          value.get(), nullptr, &rawError, "service",
                                          serviceLabel_.toUtf8().constData(), "account",
                                          account.toUtf8().constData(), nullptr);
        if (ErrorPtr error(rawError); error) {
            Error refused = attempt.fail(Error::Kind::Refused, error.get());
            // A locked collection refuses the item as any other failure would: say which it is.
            if (refused.kind == Error::Kind::Refused &&
                defaultCollectionOpen(attempt, service.get()).kind == Error::Kind::Locked)
                refused.kind = Error::Kind::Locked;
            return refused;
        }

        // An item that another tool stored under the same attributes is not replaced but joined
        // by a second one, and a read could give either: the others go once this one is in.
        const TablePtr query = attributes(serviceLabel_, &account);
        Search all;
        Search own;
        if (failure = search(attempt, service.get(), query.get(), all); failure.failed())
            return failure;
        if (failure = search(attempt, service.get(), query.get(), own, Match::OwnName);
            failure.failed())
            return failure;
        for (gchar** path = all.unlocked.get(); path && *path; ++path) {
            if (own.unlocked && g_strv_contains(own.unlocked.get(), *path))
                continue;
            secret_service_delete_item_dbus_path_sync(service.get(), *path, nullptr, &rawError);
            if (ErrorPtr error(rawError); error)
                return attempt.fail(Error::Kind::Refused, error.get());
        }
        return Error{};
    });
}

// Never asks the user: it unlocks nothing.
Error SecretServiceCredentialStore::remove(const QString& account, Interaction) {
    return reconnecting<Error>([&](Attempt& attempt) {
        Error failure;
        const ServicePtr service = connect(attempt, failure);
        if (failure.failed())
            return failure;
        Search found;
        if (failure =
                search(attempt, service.get(), attributes(serviceLabel_, &account).get(), found);
            failure.failed())
            return failure;
        // A plain clear skips locked items without a word, and the item would outlive its
        // record.
        if (found.locked && *found.locked)
            return locked();
        for (gchar** path = found.unlocked.get(); path && *path; ++path) {
            GError* rawError = nullptr;
            secret_service_delete_item_dbus_path_sync(service.get(), *path, nullptr, &rawError);
            if (ErrorPtr error(rawError); error)
                return attempt.fail(Error::Kind::Refused, error.get());
        }
        return Error{};
    });
}

CredentialStore::Items SecretServiceCredentialStore::readAll() {
    return readItems(nullptr);
}

CredentialStore::Item SecretServiceCredentialStore::read(const QString& account) {
    const Items items = readItems(&account);
    Item item;
    item.error = items.error;
    if (const auto found = items.secrets.constFind(account); found != items.secrets.cend()) {
        item.state = Item::State::Found;
        item.secret = *found;
    } else if (!items.locked.isEmpty() || items.lockedUnnamed) {
        item.state = Item::State::Locked;
    }
    return item;
}

CredentialStore::Items SecretServiceCredentialStore::readItems(const QString* account) {
    return reconnecting<Items>([&](Attempt& attempt) {
        Items items;
        const ServicePtr service = connect(attempt, items.error);
        if (items.error.failed())
            return items;
        Search found;
        if (items.error =
                search(attempt, service.get(), attributes(serviceLabel_, account).get(), found);
            items.error.failed())
            return items;

        GError* rawError = nullptr;
        const std::unique_ptr<gchar, Releaser<g_free>> collection(
            secret_service_read_alias_dbus_path_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                     nullptr, &rawError));
        if (ErrorPtr error(rawError); error) {
            items.error = attempt.fail(Error::Kind::Unreachable, error.get());
            return items;
        }
        const QByteArray own(collection ? collection.get() : "");
        const ItemProperties unlocked(service.get(), found.unlocked.get(), own);
        const ItemProperties lockedItems(service.get(), found.locked.get(), own);
        for (const GError* error : {unlocked.error(), lockedItems.error()}) {
            if (error) {
                items.error = attempt.fail(Error::Kind::Unreachable, error);
                return items;
            }
        }
        lockedItems.forEachNewest(
            [&](const QByteArray&, const QString& account) { items.locked.insert(account); });
        items.lockedUnnamed = lockedItems.someUnnamed();
        // Only the items still there: one deleted since the search would fail the whole call.
        std::vector<std::pair<const gchar*, const QString*>> wanted;
        unlocked.forEachNewest([&](const QByteArray& path, const QString& account) {
            wanted.emplace_back(path.constData(), &account);
        });
        if (wanted.empty())
            return items;
        if (!secret_service_ensure_session_sync(service.get(), nullptr, &rawError)) {
            const ErrorPtr error(rawError);
            items.error = attempt.fail(Error::Kind::Unreachable, error.get());
            return items;
        }
        for (std::size_t first = 0; first < wanted.size(); first += secretsPerCall) {
            const std::size_t end = std::min(wanted.size(), first + secretsPerCall);
            std::vector<const gchar*> paths;
            for (std::size_t index = first; index < end; ++index)
                paths.push_back(wanted[index].first);
            QHash<QByteArray, Secret> secrets;
            if (const ErrorPtr error = getSecrets(service.get(), std::move(paths), secrets);
                error) {
                items.error = attempt.fail(Error::Kind::Unreachable, error.get());
                return items;
            }
            for (std::size_t index = first; index < end; ++index) {
                const auto [path, account] = wanted[index];
                if (const auto found = secrets.constFind(path); found != secrets.cend())
                    items.secrets.insert(*account, *found);
                else if (itemExists(service.get(), path))
                    items.locked.insert(*account);
            }
        }
        // Items a new keyring does not know read as deleted since the search: not an answer.
        if (attempt.replaced()) {
            attempt.lost = true;
            items = {};
            items.error = {Error::Kind::Unreachable,
                           QStringLiteral("Another keyring took over while the items were read.")};
        }
        return items;
    });
}

namespace {

void announced(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
               gpointer changed) {
    (*static_cast<std::function<void()>*>(changed))();
}

} // namespace

SecretServiceCredentialStore::~SecretServiceCredentialStore() {
    auto* bus = static_cast<GDBusConnection*>(bus_);
    for (const unsigned subscription : std::as_const(subscriptions_))
        g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (bus)
        g_object_unref(bus);
}

// GDBus calls back through the main context of the thread that subscribes; on the main thread
// that is the process's default one, which Qt's event loop turns.
void SecretServiceCredentialStore::onUnlockedOrReplaced(std::function<void()> changed) {
    auto* bus = static_cast<GDBusConnection*>(bus_);
    if (!bus)
        return;
    const auto subscribe = [&](const char* sender, const char* interface, const char* member,
                               const char* firstArgument) {
        subscriptions_.append(g_dbus_connection_signal_subscribe(
            bus, sender, interface, member, nullptr, firstArgument, G_DBUS_SIGNAL_FLAGS_NONE,
            &announced, new std::function<void()>(changed),
            [](gpointer function) { delete static_cast<std::function<void()>*>(function); }));
    };
    // Another keyring takes the name (a restart, another provider), or a collection is unlocked:
    // gnome-keyring announces the collection's Locked property, others the collection's change.
    subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", secretsName);
    subscribe(secretsName, "org.freedesktop.DBus.Properties", "PropertiesChanged",
              "org.freedesktop.Secret.Collection");
    subscribe(secretsName, "org.freedesktop.Secret.Service", "CollectionChanged", nullptr);
}
