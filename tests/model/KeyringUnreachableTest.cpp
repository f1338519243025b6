#include "AccountList.h"
#include "AccountListStore.h"
#include "Await.h"
#include "CredentialStore.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"

#include <QTest>

using Kind = CredentialStore::Error::Kind;
constexpr auto Allowed = CredentialStore::Interaction::Allowed;

// Runs with the session bus forbidden: the Secret Service cannot be reached at all.
class KeyringUnreachableTest : public QObject {
    Q_OBJECT
private slots:
    // Run by hand outside its forbidden bus, it would reach the user's own keyring.
    void initTestCase() { TestCredentials::requireTestKeyring(); }
    void everyCallSaysWhy();
    void theListKeepsItsPasswordsAndSaysWhy();
};

void KeyringUnreachableTest::everyCallSaysWhy() {
    const auto keyring = CredentialStore::createForPlatform(QStringLiteral("VessoranTest"));
    const CredentialStore::Error stored = keyring->store(
        QStringLiteral("a@example.com"), Secret::fromText(QStringLiteral("pw-a")), Allowed);
    QCOMPARE(stored.kind, Kind::Unreachable);
    QVERIFY(!stored.message.isEmpty());
    QCOMPARE(keyring->remove(QStringLiteral("a@example.com"), Allowed).kind, Kind::Unreachable);
    const CredentialStore::Items items = keyring->readAll();
    QCOMPARE(items.error.kind, Kind::Unreachable);
    QVERIFY(!items.error.message.isEmpty());
}

void KeyringUnreachableTest::theListKeepsItsPasswordsAndSaysWhy() {
    const QString text = QStringLiteral(
        R"([{"customName":"A","account":"a@example.com"},{"customName":"B","account":"b@example.com"}])");
    TemporarySettings file;
    file.settings().setValue(QStringLiteral("accounts"), text);
    const auto keyring = CredentialStore::createForPlatform(QStringLiteral("VessoranTest"));
    AccountListStore store(file.settings());
    AccountList list(store, *keyring);
    QVERIFY(Await::settled(list));
    QCOMPARE(list.size(), 2);
    for (qsizetype row = 0; row < list.size(); ++row) {
        QCOMPARE(list.at(row).password, AccountRow::Password::KeptBack);
        QVERIFY(list.at(row).record.password.isEmpty());
    }

    const AccountList::Result added = Await::addAccount(
        list, {QStringLiteral("C"), QStringLiteral("c@example.com"), QStringLiteral("pw-c")});
    QCOMPARE(added.status, AccountList::Result::Status::Failed);
    QCOMPARE(added.failure.kind, WriteFailure::Kind::SecretRefused);
    QCOMPARE(added.failure.account, QStringLiteral("c@example.com"));
    QCOMPARE(added.failure.keyring.kind, Kind::Unreachable);
    QCOMPARE(file.storedValue(QStringLiteral("accounts")).toString(), text);

    // Nothing to put into the keyring: a reorder needs none, and leaves the passwords it could
    // not read as they are.
    QCOMPARE(Await::moveAccount(list, 0, 2).status, AccountList::Result::Status::Done);
    QCOMPARE(
        file.storedValue(QStringLiteral("accounts")).toString(),
        QStringLiteral(
            R"([{"customName":"B","account":"b@example.com"},{"customName":"A","account":"a@example.com"}])"));
    QCOMPARE(list.at(1).password, AccountRow::Password::KeptBack);
}

QTEST_GUILESS_MAIN(KeyringUnreachableTest)
#include "KeyringUnreachableTest.moc"
