// gio before Qt: its "signals" members clash with Qt's keyword.
#include <gio/gio.h>

#include "LockedCollection.h"
#include "TestCredentials.h"

#include <QByteArray>

#include <memory>

namespace {

const char* const bus = "org.freedesktop.secrets";
const char* const servicePath = "/org/freedesktop/secrets";
const char* const collectionPassword = "locked-collection-test";

struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

GDBusConnection* connection() {
    static GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return shared;
}

VariantPtr call(const char* path, const char* interface, const char* method, GVariant* arguments,
                QString& error) {
    GError* rawError = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(connection(), bus, path, interface, method, arguments, nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &rawError);
    if (rawError) {
        error = QString::fromUtf8(rawError->message);
        g_error_free(rawError);
    }
    return VariantPtr(reply);
}

GVariant* plainSecret(const QByteArray& session, const QByteArray& secret) {
    return g_variant_new(
        "(o@ay@ays)", session.constData(), g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, secret.constData(), secret.size(), 1),
        "text/plain");
}

// The object path that a reply begins with, or the first of the array of paths it begins with.
QByteArray firstPath(GVariant* reply) {
    VariantPtr first(g_variant_get_child_value(reply, 0));
    if (g_variant_is_of_type(first.get(), G_VARIANT_TYPE_OBJECT_PATH))
        return QByteArray(g_variant_get_string(first.get(), nullptr));
    if (g_variant_n_children(first.get()) == 0)
        return {};
    VariantPtr path(g_variant_get_child_value(first.get(), 0));
    return QByteArray(g_variant_get_string(path.get(), nullptr));
}

GVariant* attributesOf(const QString& service, const QString& account) {
    GVariantBuilder attributes;
    g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&attributes, "{ss}", "service", service.toUtf8().constData());
    g_variant_builder_add(&attributes, "{ss}", "account", account.toUtf8().constData());
    return g_variant_builder_end(&attributes);
}

} // namespace

LockedCollection::LockedCollection(const QString& service, const QString& account,
                                   const QString& secret) {
    TestCredentials::requireTestKeyring();
    // Secrets travel unencrypted in a "plain" session; it lives as long as this connection.
    VariantPtr session = call(servicePath, "org.freedesktop.Secret.Service", "OpenSession",
                              g_variant_new("(sv)", "plain", g_variant_new_string("")), error_);
    if (!session)
        return;
    const gchar* sessionPath = nullptr;
    g_variant_get(session.get(), "(v&o)", nullptr, &sessionPath);
    sessionPath_ = sessionPath;

    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                          g_variant_new_string("Vessoran locked test"));
    VariantPtr collection =
        call(servicePath, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
             "CreateWithMasterPassword",
             g_variant_new("(a{sv}@(oayays))", &properties,
                           plainSecret(sessionPath_, collectionPassword)),
             error_);
    if (!collection)
        return;
    path_ = firstPath(collection.get());

    GVariantBuilder item;
    g_variant_builder_init(&item, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&item, "{sv}", "org.freedesktop.Secret.Item.Label",
                          g_variant_new_string("locked item"));
    g_variant_builder_add(&item, "{sv}", "org.freedesktop.Secret.Item.Attributes",
                          attributesOf(service, account));
    if (!call(path_.constData(), "org.freedesktop.Secret.Collection", "CreateItem",
              g_variant_new("(a{sv}@(oayays)b)", &item, plainSecret(sessionPath_, secret.toUtf8()),
                            TRUE),
              error_))
        return;

    const gchar* paths[] = {path_.constData(), nullptr};
    call(servicePath, "org.freedesktop.Secret.Service", "Lock", g_variant_new("(^ao)", paths),
         error_);
}

LockedCollection::~LockedCollection() {
    if (path_.isEmpty())
        return;
    QString ignored;
    if (!previousDefault_.isEmpty())
        call(servicePath, "org.freedesktop.Secret.Service", "SetAlias",
             g_variant_new("(so)", "default", previousDefault_.constData()), ignored);
    call(path_.constData(), "org.freedesktop.Secret.Collection", "Delete", nullptr, ignored);
}

QString LockedCollection::becomeDefault() {
    QString error;
    VariantPtr former = call(servicePath, "org.freedesktop.Secret.Service", "ReadAlias",
                             g_variant_new("(s)", "default"), error);
    if (!former)
        return error;
    const QByteArray formerPath = firstPath(former.get());
    if (!call(servicePath, "org.freedesktop.Secret.Service", "SetAlias",
              g_variant_new("(so)", "default", path_.constData()), error))
        return error;
    previousDefault_ = formerPath;
    return {};
}

QString LockedCollection::unlockAndRead(const QString& service, const QString& account) {
    QString error;
    if (!call(servicePath, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
              "UnlockWithMasterPassword",
              g_variant_new("(o@(oayays))", path_.constData(),
                            plainSecret(sessionPath_, collectionPassword)),
              error))
        return {};
    VariantPtr found = call(path_.constData(), "org.freedesktop.Secret.Collection", "SearchItems",
                            g_variant_new("(@a{ss})", attributesOf(service, account)), error);
    const QByteArray item = found ? firstPath(found.get()) : QByteArray();
    if (item.isEmpty())
        return {};
    VariantPtr reply = call(item.constData(), "org.freedesktop.Secret.Item", "GetSecret",
                            g_variant_new("(o)", sessionPath_.constData()), error);
    if (!reply)
        return {};
    VariantPtr secret(g_variant_get_child_value(reply.get(), 0));
    VariantPtr value(g_variant_get_child_value(secret.get(), 2));
    gsize length = 0;
    const auto* bytes =
        static_cast<const char*>(g_variant_get_fixed_array(value.get(), &length, 1));
    return QString::fromUtf8(bytes, qsizetype(length));
}
