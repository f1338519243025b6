// libsecret pulls in gio, whose "signals" clashes with Qt's keyword: it must come first.
#include <libsecret/secret.h>

#include "SecretServiceCredentialStore.h"

#include <memory>

namespace {

const SecretSchema* schema() {
    // Items stored by other tools under the same attributes carry another schema name.
    static const SecretSchema schema = {"dev.dorvath.Vessoran.Password",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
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
    return &schema;
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

QString describe(const GError* error) {
    return QString::fromUtf8(error->message);
}

} // namespace

std::unique_ptr<CredentialStore> CredentialStore::createForPlatform(const QString& serviceLabel) {
    return std::make_unique<SecretServiceCredentialStore>(serviceLabel);
}

SecretServiceCredentialStore::SecretServiceCredentialStore(QString serviceLabel)
    : serviceLabel_(std::move(serviceLabel)) {}

CredentialStore::Lookup SecretServiceCredentialStore::find(const QString& account) {
    GError* rawError = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &rawError, "service",
                                                serviceLabel_.toUtf8().constData(), "account",
                                                account.toUtf8().constData(), nullptr);
    ErrorPtr error(rawError);
    if (error)
        return {Lookup::Status::Unavailable, {}, describe(error.get())};
    if (!secret)
        return {Lookup::Status::Absent, {}, {}};
    Lookup found{Lookup::Status::Found, QString::fromUtf8(secret), {}};
    secret_password_free(secret);
    return found;
}

QString SecretServiceCredentialStore::store(const QString& account, const QString& secret) {
    const QByteArray label = (serviceLabel_ + QLatin1Char('/') + account).toUtf8();
    GError* rawError = nullptr;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                               secret.toUtf8().constData(), nullptr, &rawError, "service",
                               serviceLabel_.toUtf8().constData(), "account",
                               account.toUtf8().constData(), nullptr);
    ErrorPtr error(rawError);
    return error ? describe(error.get()) : QString();
}

QString SecretServiceCredentialStore::remove(const QString& account) {
    GError* rawError = nullptr;
    secret_password_clear_sync(schema(), nullptr, &rawError, "service",
                               serviceLabel_.toUtf8().constData(), "account",
                               account.toUtf8().constData(), nullptr);
    ErrorPtr error(rawError);
    return error ? describe(error.get()) : QString();
}

CredentialStore::Items SecretServiceCredentialStore::readAll() {
    GError* rawError = nullptr;
    GList* found = secret_password_search_sync(
        schema(), static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
        nullptr, &rawError, "service", serviceLabel_.toUtf8().constData(), nullptr);
    ErrorPtr error(rawError);
    Items items;
    if (error) {
        items.error = describe(error.get());
        return items;
    }
    for (GList* entry = found; entry; entry = entry->next) {
        auto* retrievable = SECRET_RETRIEVABLE(entry->data);
        GHashTable* attributes = secret_retrievable_get_attributes(retrievable);
        const QString account =
            QString::fromUtf8(static_cast<const char*>(g_hash_table_lookup(attributes, "account")));
        g_hash_table_unref(attributes);
        SecretValue* value = secret_retrievable_retrieve_secret_sync(retrievable, nullptr, nullptr);
        if (value) {
            items.secrets.insert(account, QString::fromUtf8(secret_value_get_text(value)));
            secret_value_unref(value);
        } else {
            items.locked.insert(account);
        }
    }
    g_list_free_full(found, g_object_unref);
    return items;
}
