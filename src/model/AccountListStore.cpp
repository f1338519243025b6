#include "AccountListStore.h"

#include "AccountListCodec.h"
#include "CredentialStore.h"

#include <cstdio>

AccountListStore::AccountListStore(QSettings& settings, CredentialStore& credentials)
    : accounts_(settings, QStringLiteral("accounts"), QStringLiteral("[]"))
    , credentials_(credentials) {}

QList<Account> AccountListStore::readAccounts() {
    const std::optional<QString> text = accounts_.read();
    if (!text)
        return {};
    AccountListCodec::Decoded decoded = AccountListCodec::decode(*text);
    if (!decoded.error.isEmpty()) {
        std::printf("%s\n", qUtf8Printable(decoded.error));
        std::fflush(stdout);
        return {};
    }
    if (!decoded.passwordInline.contains(false)) {
        // Every record carries its password: no keyring call needed.
    } else {
        loadSecrets();
    }
    QList<Account>& accounts = decoded.accounts;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (decoded.passwordInline[i])
            continue;
        Account& account = accounts[i];
        if (!secretsLoaded_ || secretsNotRead_.contains(account.account))
            secretsNotRead_.insert(account.account);
        else
            account.password = secrets_.value(account.account);
    }
    if (decoded.passwordInline.contains(true)) {
        QList<Account> inlined;
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            if (decoded.passwordInline[i])
                inlined.append(accounts[i]);
        }
        if (storeSecrets(inlined).isEmpty())
            (void)writeAccounts(accounts);
    }
    return accounts;
}

QString AccountListStore::writeAccounts(const QList<Account>& accounts) {
    const std::optional<QString> storedText = accounts_.read();
    QSet<QString> storedIds;
    if (storedText) {
        for (const Account& account : AccountListCodec::decode(*storedText).accounts)
            storedIds.insert(account.account);
    }
    if (QString error = storeSecrets(accounts); !error.isEmpty())
        return error;
    if (QString error = accounts_.write(QString::fromUtf8(AccountListCodec::encode(accounts)));
        !error.isEmpty())
        return error;
    QSet<QString> keptIds;
    for (const Account& account : accounts)
        keptIds.insert(account.account);
    for (const QString& id : std::as_const(storedIds)) {
        if (keptIds.contains(id))
            continue;
        if (QString error = credentials_.remove(id); !error.isEmpty())
            return error;
        secrets_.remove(id);
        secretsNotRead_.remove(id);
    }
    return {};
}

AccountListStore::Registration AccountListStore::observeAccounts(std::function<void()> handler) {
    return accounts_.observe(std::move(handler));
}

void AccountListStore::loadSecrets() {
    if (secretsLoaded_)
        return;
    CredentialStore::Items items = credentials_.readAll();
    if (!items.error.isEmpty())
        return;
    secrets_ = std::move(items.secrets);
    secretsNotRead_.unite(items.locked);
    secretsLoaded_ = true;
}

QString AccountListStore::storeSecrets(const QList<Account>& accounts) {
    // The last record with an ID decides its secret.
    QHash<QString, QString> wanted;
    for (const Account& account : accounts)
        wanted.insert(account.account, account.password);
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const bool neverRead = secretsNotRead_.contains(it.key()) && it.value().isEmpty();
        if (neverRead || (secretsLoaded_ && secrets_.value(it.key()) == it.value() &&
                          secrets_.contains(it.key())))
            continue;
        if (QString error = credentials_.store(it.key(), it.value()); !error.isEmpty())
            return error;
        secrets_.insert(it.key(), it.value());
        secretsNotRead_.remove(it.key());
    }
    return {};
}
