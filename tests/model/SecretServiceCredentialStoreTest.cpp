#include "SecretServiceCredentialStore.h"
#include "Await.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"

#include <QTest>
#include <QThread>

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
    void replacesAnItemStoredByAnotherTool();
    void tellsLockedItemsFromAbsentOnes();
    void answersLaterInCallOrderOnTheCallingThread();
    void answersNoReceiverThatIsGone();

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
    QCOMPARE(Await::find(*store_, account).status, Status::Absent);

    QCOMPARE(Await::store(*store_, account, QStringLiteral("pw-first")), QString());
    QCOMPARE(Await::store(*store_, account, secret), QString());
    const CredentialStore::Lookup found = Await::find(*store_, account);
    QCOMPARE(found.status, Status::Found);
    QVERIFY(found.secret == secret);
    // The item is the system's own: its command-line tool finds it by label and account ID.
    QVERIFY(secretTool({QStringLiteral("lookup"), QStringLiteral("service"), label_,
                        QStringLiteral("account"), account}) == secret.toUtf8());
    QCOMPARE(Await::readAll(*store_).secrets.size(), 1);

    QCOMPARE(Await::remove(*store_, account), QString());
    QCOMPARE(Await::find(*store_, account).status, Status::Absent);
    QCOMPARE(Await::remove(*store_, account), QString());
}

void SecretServiceCredentialStoreTest::readsEveryItemOfItsLabelAtOnce() {
    QVERIFY(Await::readAll(*store_).error.isEmpty());
    QVERIFY(Await::readAll(*store_).secrets.isEmpty());

    QHash<QString, QString> expected;
    for (int i = 0; i < 5; ++i) {
        const QString account = QStringLiteral("user%1@example.com").arg(i);
        expected.insert(account, QStringLiteral("pw-%1").arg(i));
        QCOMPARE(Await::store(*store_, account, expected.value(account)), QString());
    }
    // Items that another tool stored under the same attributes belong to the label too.
    secretTool({QStringLiteral("store"), QStringLiteral("--label=by hand"),
                QStringLiteral("service"), label_, QStringLiteral("account"),
                QStringLiteral("hand@example.com")},
               "pw-hand");
    expected.insert(QStringLiteral("hand@example.com"), QStringLiteral("pw-hand"));
    const auto other = CredentialStore::createForPlatform(uniqueServiceLabel());
    QCOMPARE(Await::store(*other, QStringLiteral("user0@example.com"), QStringLiteral("pw-other")),
             QString());

    const CredentialStore::Items items = Await::readAll(*store_);
    QCOMPARE(items.error, QString());
    QVERIFY(items.locked.isEmpty());
    QCOMPARE(items.secrets.keys().size(), expected.size());
    QVERIFY(items.secrets == expected);
    QCOMPARE(Await::remove(*other, QStringLiteral("user0@example.com")), QString());
}

void SecretServiceCredentialStoreTest::replacesAnItemStoredByAnotherTool() {
    const QString account = QStringLiteral("hand@example.com");
    secretTool({QStringLiteral("store"), QStringLiteral("--label=by hand"),
                QStringLiteral("service"), label_, QStringLiteral("account"), account},
               "pw-hand");
    QCOMPARE(Await::store(*store_, account, QStringLiteral("pw-new")), QString());

    // One item is left, with the new secret, for this store and for the other tool.
    QCOMPARE(Await::readAll(*store_).secrets.value(account), QStringLiteral("pw-new"));
    QCOMPARE(Await::find(*store_, account).secret, QStringLiteral("pw-new"));
    const QByteArray found = secretTool(
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), label_});
    QCOMPARE(found.count("[/"), 1);
}

void SecretServiceCredentialStoreTest::tellsLockedItemsFromAbsentOnes() {
    const QString account = QStringLiteral("locked@example.com");
    LockedCollection collection(label_, account, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    QCOMPARE(Await::store(*store_, QStringLiteral("open@example.com"), QStringLiteral("pw-open")),
             QString());

    const CredentialStore::Lookup lookup = Await::find(*store_, account);
    QCOMPARE(lookup.status, Status::Locked);
    QVERIFY(!lookup.error.isEmpty());
    QCOMPARE(Await::find(*store_, QStringLiteral("absent@example.com")).status, Status::Absent);

    const CredentialStore::Items items = Await::readAll(*store_);
    QCOMPARE(items.error, QString());
    QCOMPARE(items.locked, QSet<QString>{account});
    QCOMPARE(items.secrets.keys(), QStringList{QStringLiteral("open@example.com")});
    QVERIFY(!Await::remove(*store_, account).isEmpty());
    QVERIFY(collection.unlockAndRead(label_, account) == QStringLiteral("pw-locked"));
}

void SecretServiceCredentialStoreTest::answersLaterInCallOrderOnTheCallingThread() {
    const QString account = QStringLiteral("order@example.com");
    QObject receiver;
    QStringList answers;
    QStringList secrets;
    QList<QThread*> threads;
    const auto answered = [&](const QString& answer) {
        answers << answer;
        threads << QThread::currentThread();
    };
    const auto lookedUp = [&](const CredentialStore::Lookup& lookup) {
        answered(lookup.status == Status::Found ? QStringLiteral("found")
                                                : QStringLiteral("not found"));
        if (lookup.status == Status::Found)
            secrets << lookup.secret;
    };
    store_->store(account, QStringLiteral("pw-1"), &receiver,
                  [&](const QString& reason) { answered(QStringLiteral("stored ") + reason); });
    store_->store(account, QStringLiteral("pw-2"), &receiver,
                  [&](const QString& reason) { answered(QStringLiteral("stored ") + reason); });
    store_->find(account, &receiver, lookedUp);
    store_->remove(account, &receiver,
                   [&](const QString& reason) { answered(QStringLiteral("removed ") + reason); });
    store_->find(account, &receiver, lookedUp);
    // Every call returned before its answer came.
    QVERIFY(answers.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 5, 30000);
    QCOMPARE(answers, (QStringList{QStringLiteral("stored "), QStringLiteral("stored "),
                                   QStringLiteral("found"), QStringLiteral("removed "),
                                   QStringLiteral("not found")}));
    QVERIFY(secrets == QStringList{QStringLiteral("pw-2")});
    QCOMPARE(threads, QList<QThread*>(5, QThread::currentThread()));
}

void SecretServiceCredentialStoreTest::answersNoReceiverThatIsGone() {
    const QString account = QStringLiteral("gone@example.com");
    bool answered = false;
    auto receiver = std::make_unique<QObject>();
    store_->store(account, QStringLiteral("pw-gone"), receiver.get(),
                  [&](const QString&) { answered = true; });
    receiver.reset();

    // The call is still made; a later call's answer comes after the one dropped would have.
    const CredentialStore::Lookup found = Await::find(*store_, account);
    QCOMPARE(found.status, Status::Found);
    QVERIFY(found.secret == QStringLiteral("pw-gone"));
    QVERIFY(!answered);
}

QTEST_GUILESS_MAIN(SecretServiceCredentialStoreTest)
#include "SecretServiceCredentialStoreTest.moc"
