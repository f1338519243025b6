#include "SecretServiceCredentialStore.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"

#include <QTest>

#include <malloc.h>

using namespace KeyringTestSupport;
using Kind = CredentialStore::Error::Kind;
constexpr auto Allowed = CredentialStore::Interaction::Allowed;

class SecretServiceCredentialStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storesFindsReplacesAndRemoves_data();
    void storesFindsReplacesAndRemoves();
    void readsEveryItemOfItsLabelAtOnce();
    void readsManyItemsAgainAndAgain();
    void replacesAnItemStoredByAnotherTool();
    void tellsLockedItemsFromAbsentOnes();

private:
    QString label_;
    std::unique_ptr<CredentialStore> store_;
};

void SecretServiceCredentialStoreTest::init() {
    label_ = uniqueServiceLabel();
    store_ = CredentialStore::createForPlatform(label_);
}

void SecretServiceCredentialStoreTest::cleanup() {
    clearService(label_);
}

void SecretServiceCredentialStoreTest::storesFindsReplacesAndRemoves_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("secret");
    QTest::newRow("plain") << QStringLiteral("me@example.com") << QStringLiteral("pw-plain");
    QTest::newRow("empty secret") << QStringLiteral("me@example.com") << QString();
    QTest::newRow("non-Latin texts")
        << QStringLiteral("我的账户@example.com") << QStringLiteral("pw-密码-😀");
    QTest::newRow("quotes and line breaks")
        << QStringLiteral("a \"b\" c") << QStringLiteral("pw\"\\\n\tend");
}

void SecretServiceCredentialStoreTest::storesFindsReplacesAndRemoves() {
    QFETCH(QString, account);
    QFETCH(QString, secret);
    QVERIFY(store_->readAll().secrets.isEmpty());

    QCOMPARE(store_->store(account, QStringLiteral("pw-first"), Allowed).kind, Kind::None);
    QCOMPARE(store_->store(account, secret, Allowed).kind, Kind::None);
    const CredentialStore::Items items = store_->readAll();
    QCOMPARE(items.error.kind, Kind::None);
    QCOMPARE(items.secrets.size(), 1);
    QVERIFY(items.secrets.value(account) == secret);
    // The item is the system's own: its command-line tool finds it by label and account ID.
    QVERIFY(secretTool({QStringLiteral("lookup"), QStringLiteral("service"), label_,
                        QStringLiteral("account"), account}) == secret.toUtf8());

    QCOMPARE(store_->remove(account, Allowed).kind, Kind::None);
    QVERIFY(store_->readAll().secrets.isEmpty());
    QCOMPARE(store_->remove(account, Allowed).kind, Kind::None);
}

void SecretServiceCredentialStoreTest::readsEveryItemOfItsLabelAtOnce() {
    QCOMPARE(store_->readAll().error.kind, Kind::None);
    QVERIFY(store_->readAll().secrets.isEmpty());

    QHash<QString, QString> expected;
    for (int i = 0; i < 5; ++i) {
        const QString account = QStringLiteral("user%1@example.com").arg(i);
        expected.insert(account, QStringLiteral("pw-%1").arg(i));
        QCOMPARE(store_->store(account, expected.value(account), Allowed).kind, Kind::None);
    }
    // Items that another tool stored under the same attributes belong to the label too.
    secretTool({QStringLiteral("store"), QStringLiteral("--label=by hand"),
                QStringLiteral("service"), label_, QStringLiteral("account"),
                QStringLiteral("hand@example.com")},
               "pw-hand");
    expected.insert(QStringLiteral("hand@example.com"), QStringLiteral("pw-hand"));
    const auto other = CredentialStore::createForPlatform(uniqueServiceLabel());
    QCOMPARE(
        other->store(QStringLiteral("user0@example.com"), QStringLiteral("pw-other"), Allowed).kind,
        Kind::None);

    const CredentialStore::Items items = store_->readAll();
    QCOMPARE(items.error.kind, Kind::None);
    QVERIFY(items.locked.isEmpty());
    QCOMPARE(items.secrets.keys().size(), expected.size());
    QVERIFY(items.secrets == expected);
    QCOMPARE(other->remove(QStringLiteral("user0@example.com"), Allowed).kind, Kind::None);
}

// More items than the keyring is asked for at once, read as often as unlocks and restarts make
// the application read them: every item every time, and no memory kept from one read to the next.
void SecretServiceCredentialStoreTest::readsManyItemsAgainAndAgain() {
    QHash<QString, QString> expected;
    for (int i = 0; i < 150; ++i) {
        const QString account = QStringLiteral("user%1@example.com").arg(i);
        expected.insert(account, QStringLiteral("pw-%1").arg(i));
        QCOMPARE(store_->store(account, expected.value(account), Allowed).kind, Kind::None);
    }
    QVERIFY(store_->readAll().secrets == expected);

    const auto inUse = [] {
        return mallinfo2().uordblks;
    };
    const std::size_t before = inUse();
    for (int read = 0; read < 5; ++read) {
        const CredentialStore::Items items = store_->readAll();
        QCOMPARE(items.error.kind, Kind::None);
        QVERIFY(items.secrets == expected);
    }
    // A read that kept the keyring's replies would keep about 150 KiB each time.
    const std::size_t after = inUse();
    const std::size_t grown = after > before ? after - before : 0;
    QVERIFY2(grown < 128 * 1024, qPrintable(QStringLiteral("%1 bytes kept").arg(grown)));
}

void SecretServiceCredentialStoreTest::replacesAnItemStoredByAnotherTool() {
    const QString account = QStringLiteral("hand@example.com");
    secretTool({QStringLiteral("store"), QStringLiteral("--label=by hand"),
                QStringLiteral("service"), label_, QStringLiteral("account"), account},
               "pw-hand");
    QCOMPARE(store_->store(account, QStringLiteral("pw-new"), Allowed).kind, Kind::None);

    // One item is left, with the new secret, for this store and for the other tool.
    QCOMPARE(store_->readAll().secrets.value(account), QStringLiteral("pw-new"));
    QCOMPARE(secretTool({QStringLiteral("lookup"), QStringLiteral("service"), label_,
                         QStringLiteral("account"), account}),
             QByteArray("pw-new"));
    const QByteArray found = secretTool(
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), label_});
    QCOMPARE(found.count("[/"), 1);
}

void SecretServiceCredentialStoreTest::tellsLockedItemsFromAbsentOnes() {
    const QString account = QStringLiteral("locked@example.com");
    LockedCollection collection(label_, account, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    QCOMPARE(
        store_->store(QStringLiteral("open@example.com"), QStringLiteral("pw-open"), Allowed).kind,
        Kind::None);

    const CredentialStore::Items items = store_->readAll();
    QCOMPARE(items.error.kind, Kind::None);
    // gnome-keyring hides the attributes of a locked collection once it has loaded it from
    // disk (as after a restart): then the item is known to be there, not whose it is.
    QVERIFY(items.locked == QSet<QString>{account} ||
            (items.locked.isEmpty() && items.lockedUnnamed));
    QCOMPARE(items.secrets.keys(), QStringList{QStringLiteral("open@example.com")});
    // A plain clear would skip the locked item without a word.
    QCOMPARE(store_->remove(account, Allowed).kind, Kind::Locked);
    QVERIFY(collection.unlockAndRead(label_, account) == QStringLiteral("pw-locked"));
}

QTEST_GUILESS_MAIN(SecretServiceCredentialStoreTest)
#include "SecretServiceCredentialStoreTest.moc"
