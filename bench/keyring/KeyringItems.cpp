// libsecret pulls in gio, whose "signals" clashes with Qt's keyword: it must come first.
#include <libsecret/secret.h>

#include "KeyringItems.h"

namespace {

const SecretSchema* schema() {
    static const SecretSchema schema = {"dev.dorvath.Vessoran.Benchmark",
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

QString reason(GError* error) {
    if (!error)
        return {};
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

} // namespace

QString KeyringItems::store(const QString& service, const QString& account, const QString& secret) {
    GError* error = nullptr;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "Vessoran benchmark",
                               secret.toUtf8().constData(), nullptr, &error, "service",
                               service.toUtf8().constData(), "account",
                               account.toUtf8().constData(), nullptr);
    return reason(error);
}

QString KeyringItems::clear(const QString& service) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", service.toUtf8().constData(),
                               nullptr);
    return reason(error);
}
