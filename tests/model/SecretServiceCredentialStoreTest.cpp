#include "SecretServiceCredentialStore.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"

#include <QTest>

using namespace KeyringTestSupport;
using Status = CredentialStore::Lookup::Status;

class SecretServiceCredentialStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storesFindsReplacesAndRemoves_data();
    void storesFindsReplacesAndRemoves();
    void readsEveryItemOfItsLabelAtOnce();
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
    QCOMPARE(store_->find(account).status, Status::Absent);

    QCOMPARE(store_->store(account, QStringLiteral("pw-first")), QString());
    QCOMPARE(store_->store(account, secret), QString());
    const CredentialStore::Lookup found = store_->find(account);
    QCOMPARE(found.status, Status::Found);
    QVERIFY(found.secret == secret);
    // The item is the system's own: its command-line tool finds it by label and account ID.
    QVERIFY(secretTool({QStringLiteral("lookup"), QStringLiteral("service"), label_,
                        QStringLiteral("account"), account}) == secret.toUtf8());
    QCOMPARE(store_->readAll().secrets.size(), 1);

    QCOMPARE(store_->remove(account), QString());
    QCOMPARE(store_->find(account).status, Status::Absent);
    QCOMPARE(store_->remove(account), QString());
}

void SecretServiceCredentialStoreTest::readsEveryItemOfItsLabelAtOnce() {
    QVERIFY(store_->readAll().error.isEmpty());
    QVERIFY(store_->readAll().secrets.isEmpty());

    QHash<QString, QString> expected;
    for (int i = 0; i < 5; ++i) {
        const QString account = QStringLiteral("user%1@example.com").arg(i);
        expected.insert(account, QStringLiteral("pw-%1").arg(i));
        QCOMPARE(store_->store(account, expected.value(account)), QString());
    }
    // Items that another tool stored under the same attributes belong to the label too.
    secretTool({QStringLiteral("store"), QStringLiteral("--label=by hand"),
                QStringLiteral("service"), label_, QStringLiteral("account"),
                QStringLiteral("hand@example.com")},
               "pw-hand");
    expected.insert(QStringLiteral("hand@example.com"), QStringLiteral("pw-hand"));
    const auto other = CredentialStore::createForPlatform(uniqueServiceLabel());
    QCOMPARE(other->store(QStringLiteral("user0@example.com"), QStringLiteral("pw-other")),
             QString());

    const CredentialStore::Items items = store_->readAll();
    QCOMPARE(items.error, QString());
    QVERIFY(items.locked.isEmpty());
    QCOMPARE(items.secrets.keys().size(), expected.size());
    QVERIFY(items.secrets == expected);
    QCOMPARE(other->remove(QStringLiteral("user0@example.com")), QString());
}

void SecretServiceCredentialStoreTest::tellsLockedItemsFromAbsentOnes() {
    const QString account = QStringLiteral("locked@example.com");
    LockedCollection collection(label_, account, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    QCOMPARE(store_->store(QStringLiteral("open@example.com"), QStringLiteral("pw-open")),
             QString());

    const CredentialStore::Lookup lookup = store_->find(account);
    QCOMPARE(lookup.status, Status::Locked);
    QVERIFY(!lookup.error.isEmpty());
    QCOMPARE(store_->find(QStringLiteral("absent@example.com")).status, Status::Absent);

    const CredentialStore::Items items = store_->readAll();
    QCOMPARE(items.error, QString());
    QCOMPARE(items.locked, QSet<QString>{account});
    QCOMPARE(items.secrets.keys(), QStringList{QStringLiteral("open@example.com")});
    QVERIFY(!store_->remove(account).isEmpty());
    QVERIFY(collection.unlockAndRead(label_, account) == QStringLiteral("pw-locked"));
}

QTEST_GUILESS_MAIN(SecretServiceCredentialStoreTest)
#include "SecretServiceCredentialStoreTest.moc"
