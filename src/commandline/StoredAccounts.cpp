#include "StoredAccounts.h"

#include "AccountListCodec.h"

#include <QSettings>

StoredAccounts::Read StoredAccounts::read() {
    // Not AccountListStore::read(): for text it can't read, that keeps a copy beside the
    // preferences. The preferences are opened as the application opens them, and nothing is set
    // on them, so that nothing is written: Qt writes a settings file only for a changed value.
    const QSettings settings;
    Read read{{}, false, settings.fileName()};
    if (settings.status() != QSettings::NoError) {
        read.unreadable = true;
        return read;
    }
    const QVariant stored = settings.value(QStringLiteral("accounts"));
    if (!stored.isValid())
        return read;
    // A value the preferences read as anything but text (a list, "@ByteArray(…)", a number in a
    // Mac's preferences) is not the list's text: the application can't read it either.
    if (stored.typeId() != QMetaType::QString) {
        read.unreadable = true;
        return read;
    }
    AccountListCodec::Decoded decoded = AccountListCodec::decode(stored.toString());
    read.unreadable = !decoded.error.isEmpty();
    read.accounts = std::move(decoded.accounts);
    return read;
}
