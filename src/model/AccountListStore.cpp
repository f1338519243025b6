#include "AccountListStore.h"

#include "AccountListCodec.h"
#include "CredentialStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <unistd.h>

namespace {

QSet<QString> canonicalIds(const QList<Account>& accounts) {
    QSet<QString> ids;
    for (const Account& account : accounts)
        ids.insert(canonicalAccountId(account.account));
    return ids;
}

} // namespace

AccountListStore::AccountListStore(QSettings& settings, CredentialStore& credentials)
    : accounts_(settings, QStringLiteral("accounts"), QStringLiteral("[]"))
    , settings_(settings)
    , credentials_(credentials) {}

QList<Account> AccountListStore::readAccounts() {
    const std::optional<QString> text = accounts_.read();
    if (!text)
        return {};
    AccountListCodec::Decoded decoded = AccountListCodec::decode(*text);
    if (!decoded.error.isEmpty()) {
        std::printf("%s\n", qUtf8Printable(decoded.error));
        std::fflush(stdout);
        unreadableSeen_ = true;
        (void)keepUnreadableCopy(*text);
        return {};
    }
    QList<Account>& accounts = decoded.accounts;
    if (accounts.isEmpty())
        return accounts;
    const bool loaded = loadSecrets();

    // Lists stored with passwords inline move them into the credential store, then drop them
    // from the text; a refusal leaves the text as it is, to be tried again at the next read.
    bool converted = false;
    if (decoded.passwordInline.contains(true)) {
        QHash<QString, QString> inlineSecrets;
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            if (decoded.passwordInline[i])
                inlineSecrets.insert(canonicalAccountId(accounts[i].account), accounts[i].password);
        }
        QList<SecretChange> changes;
        converted = applySecrets(inlineSecrets, changes).isEmpty();
        if (!converted)
            undoSecrets(changes);
    }

    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (decoded.passwordInline[i])
            continue;
        const QString id = canonicalAccountId(accounts[i].account);
        if (loaded && !lockedIds_.contains(id)) {
            accounts[i].password = secrets_.value(id);
            notReadIds_.remove(id);
        } else {
            notReadIds_.insert(id);
        }
    }
    // A conversion whose write failed is not tried again until the stored text changes: each
    // write notifies the views, whose redraw reads again, and would convert again.
    if (converted && *text != unsavedConversion_) {
        if (!writeAccounts(accounts).isEmpty())
            unsavedConversion_ = *text;
    }
    unsavedConversionSeen_ = converted && *text == unsavedConversion_;
    return accounts;
}

QString AccountListStore::writeAccounts(const QList<Account>& accounts) {
    QSet<QString> leavingIds = staleIds_;
    if (const std::optional<QString> text = accounts_.read(); text && *text == writtenText_) {
        leavingIds.unite(writtenIds_);
    } else if (text) {
        const AccountListCodec::Decoded stored = AccountListCodec::decode(*text);
        if (!stored.error.isEmpty()) {
            if (QString reason = keepUnreadableCopy(*text); !reason.isEmpty())
                return reason;
        }
        leavingIds.unite(canonicalIds(stored.accounts));
    }
    accounts_.notifyObservers();

    loadSecrets();
    // The last record with an ID decides its secret. An empty password that a read gave out
    // because the secret could not be read leaves the stored secret alone.
    QHash<QString, QString> wanted;
    QSet<QString> ids;
    for (const Account& account : accounts) {
        const QString id = canonicalAccountId(account.account);
        ids.insert(id);
        if (account.password.isEmpty() && notReadIds_.contains(id))
            wanted.remove(id);
        else
            wanted.insert(id, account.password);
    }
    QList<SecretChange> changes;
    if (QString reason = applySecrets(wanted, changes); !reason.isEmpty()) {
        undoSecrets(changes);
        return reason;
    }
    const QString text = QString::fromUtf8(AccountListCodec::encode(accounts));
    if (QString reason = accounts_.write(text); !reason.isEmpty()) {
        undoSecrets(changes);
        return reason;
    }
    writtenText_ = text;
    writtenIds_ = ids;

    // The new list is in effect: a deletion that fails now is no failure of the write, and is
    // tried again at the next one.
    leavingIds.subtract(ids);
    for (const QString& id : std::as_const(leavingIds)) {
        const bool mayExist = !secretsLoaded_ || secrets_.contains(id) || lockedIds_.contains(id) ||
                              staleIds_.contains(id);
        if (mayExist && !credentials_.remove(id).isEmpty()) {
            staleIds_.insert(id);
            continue;
        }
        staleIds_.remove(id);
        secrets_.remove(id);
        lockedIds_.remove(id);
        notReadIds_.remove(id);
    }
    return {};
}

AccountListStore::Registration AccountListStore::observeAccounts(std::function<void()> handler) {
    return accounts_.observe(std::move(handler));
}

AccountListStore::Contents AccountListStore::readContents() {
    unreadableSeen_ = false;
    unsavedConversionSeen_ = false;
    Contents contents{readAccounts(), {}, {}};
    const QString file = QDir::toNativeSeparators(settings_.fileName());
    if (unreadableSeen_ && !keptCopyIn_.isEmpty())
        contents.unreadableNotice =
            tr("The saved account list could not be read, so Vessoran starts with an empty "
               "list. A copy of the saved list is kept in %1.")
                .arg(QDir::toNativeSeparators(keptCopyIn_));
    else if (unreadableSeen_)
        contents.unreadableNotice =
            tr("The saved account list could not be read, so Vessoran starts with an empty list. "
               "The saved list is still in %1, under “accounts”.")
                .arg(file);
    if (unsavedConversionSeen_)
        contents.unsavedConversionNotice =
            tr("The account list could not be saved in %1, so the passwords stored in that file "
               "stay there for now. Check that the file and its folder can be written to: "
               "Vessoran tries again when you change the list or start it again.")
                .arg(file);
    return contents;
}

bool AccountListStore::loadSecrets() {
    if (secretsLoaded_ && lockedIds_.isEmpty())
        return true;
    CredentialStore::Items items = credentials_.readAll();
    if (!items.error.isEmpty())
        return secretsLoaded_;
    secrets_.clear();
    for (auto item = items.secrets.cbegin(); item != items.secrets.cend(); ++item) {
        // Another tool may have stored a second spelling of an ID: ours, the canonical one, wins.
        const QString id = canonicalAccountId(item.key());
        if (item.key() == id || !secrets_.contains(id))
            secrets_.insert(id, item.value());
    }
    lockedIds_.clear();
    for (const QString& account : std::as_const(items.locked)) {
        if (const QString id = canonicalAccountId(account); !secrets_.contains(id))
            lockedIds_.insert(id);
    }
    secretsLoaded_ = true;
    return true;
}

QString AccountListStore::applySecrets(const QHash<QString, QString>& wanted,
                                       QList<SecretChange>& changes) {
    for (auto secret = wanted.cbegin(); secret != wanted.cend(); ++secret) {
        const QString& id = secret.key();
        const auto known = secrets_.constFind(id);
        if (secretsLoaded_ && known != secrets_.cend() && *known == secret.value())
            continue;
        if (QString reason = credentials_.store(id, secret.value()); !reason.isEmpty())
            return tr("The password for “%1” could not be saved: %2.").arg(id, reason);
        SecretChange change{id, {}, secretsLoaded_ && !lockedIds_.contains(id)};
        if (known != secrets_.cend())
            change.previous = *known;
        changes.append(change);
        secrets_.insert(id, secret.value());
        lockedIds_.remove(id);
        notReadIds_.remove(id);
    }
    return {};
}

void AccountListStore::undoSecrets(const QList<SecretChange>& changes) {
    for (auto change = changes.crbegin(); change != changes.crend(); ++change) {
        if (!change->previousKnown)
            continue;
        const QString reason = change->previous ? credentials_.store(change->id, *change->previous)
                                                : credentials_.remove(change->id);
        if (!reason.isEmpty())
            continue;
        if (change->previous)
            secrets_.insert(change->id, *change->previous);
        else
            secrets_.remove(change->id);
    }
}

QString AccountListStore::keepUnreadableCopy(const QString& text) {
    if (!keptCopyIn_.isEmpty() && text == keptText_)
        return {};
    const QFileInfo settingsFile(settings_.fileName());
    const QDir folder = settingsFile.absoluteDir();
    const QString prefix =
        settingsFile.completeBaseName() + QStringLiteral("-unreadable-accounts-");
    const QByteArray content = text.toUtf8();
    const QString failure =
        tr("The saved account list could not be read, and a copy of it could not be kept in %1, "
           "so it was left in place.")
            .arg(QDir::toNativeSeparators(folder.absolutePath()));

    // A copy made by an earlier run may hold the same text already.
    for (const QFileInfo& earlier :
         folder.entryInfoList({prefix + QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(earlier.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll() == content) {
            keptCopyIn_ = earlier.absoluteFilePath();
            keptText_ = text;
            return {};
        }
    }
    // The text may hold passwords (the inline form): only the user may read the copy.
    QFile copy(folder.filePath(
        prefix + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
        QStringLiteral(".txt")));
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath()))
        return failure;
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        copy.write(content) != content.size() || !copy.flush() || ::fsync(copy.handle()) != 0) {
        copy.remove();
        return failure;
    }
    copy.close();
    keptCopyIn_ = copy.fileName();
    keptText_ = text;
    return {};
}
