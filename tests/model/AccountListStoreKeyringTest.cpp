#include "AccountListStore.h"
#include "Await.h"
#include "CredentialStore.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"
#include "TemporarySettings.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(Account)

using namespace KeyringTestSupport;

namespace {

const QString precomposed = QStringLiteral("jos\u00e9@example.com");
const QString decomposed = QStringLiteral("jose\u0301@example.com");

QStringList idsOf(const QList<Account>& accounts) {
    QStringList ids;
    for (const Account& account : accounts)
        ids << account.account;
    return ids;
}

} // namespace

// The store over the real Secret Service, each test under a service label of its own.
class AccountListStoreKeyringTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keepsPasswordsInTheKeyringOnly();
    void keepsOneItemPerAccountId_data();
    void keepsOneItemPerAccountId();
    void readsAMissingItemAsEmptyPassword();
    void movesInlinePasswordsIntoTheKeyring();
    void leavesLockedSecretsAlone();
    void deletesALockedItemOnceItCan();

private:
    // A new process of the application: its own store and credential store on the same file.
    std::unique_ptr<AccountListStore> startProcess();
    // A write answers before the deletions that follow it are done. Each credential store works
    // through its calls in order: once a later call has answered, every earlier one is done.
    void finishKeyringCalls();
    QString lookUp(const QString& account);

    QString label_;
    std::unique_ptr<TemporarySettings> file_;
    std::vector<std::unique_ptr<CredentialStore>> keyrings_;
};

void AccountListStoreKeyringTest::init() {
    label_ = uniqueServiceLabel();
    file_ = std::make_unique<TemporarySettings>();
}

void AccountListStoreKeyringTest::cleanup() {
    finishKeyringCalls();
    keyrings_.clear();
    clearService(label_);
}

std::unique_ptr<AccountListStore> AccountListStoreKeyringTest::startProcess() {
    keyrings_.push_back(CredentialStore::createForPlatform(label_));
    return std::make_unique<AccountListStore>(file_->settings(), *keyrings_.back());
}

void AccountListStoreKeyringTest::finishKeyringCalls() {
    for (const auto& keyring : keyrings_)
        (void)Await::readAll(*keyring);
}

QString AccountListStoreKeyringTest::lookUp(const QString& account) {
    return QString::fromUtf8(secretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                                         label_, QStringLiteral("account"), account}));
}

void AccountListStoreKeyringTest::keepsPasswordsInTheKeyringOnly() {
    const QList<Account> accounts{
        {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")},
        {QStringLiteral("我的账户"), QStringLiteral("账户@example.com"),
         QStringLiteral("pw-密码 \"\\\n")},
        {QStringLiteral("Typed apart"), decomposed, QStringLiteral("pw-josé")},
        {QStringLiteral("Empty"), QStringLiteral("empty@example.com"), QString()}};
    QCOMPARE(Await::write(*startProcess(), accounts), QString());

    QFile file(file_->fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("pw-"));
    const QList<Account> read = Await::read(*startProcess());
    QCOMPARE(idsOf(read), idsOf(accounts));
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        QCOMPARE(read[i].customName, accounts[i].customName);
        QVERIFY(read[i].password == accounts[i].password);
    }
    // An ID is kept under its usual, precomposed spelling, as a keyboard types it.
    QVERIFY(lookUp(QStringLiteral("账户@example.com")) == accounts[1].password);
    QVERIFY(lookUp(precomposed) == accounts[2].password);
}

void AccountListStoreKeyringTest::keepsOneItemPerAccountId_data() {
    QTest::addColumn<QList<Account>>("first");
    QTest::addColumn<QList<Account>>("second");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("passwords");
    const Account a{QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")};
    const Account b{QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("pw-b")};
    const Account aAgain{QStringLiteral("A again"), a.account, QStringLiteral("pw-a2")};
    const Account renamed{a.customName, QStringLiteral("new@example.com"), a.password};
    const Account josé{QStringLiteral("J1"), precomposed, QStringLiteral("pw-j1")};
    const Account jose{QStringLiteral("J2"), decomposed, QStringLiteral("pw-j2")};

    QTest::newRow("deleting a record deletes its item")
        << QList<Account>{a, b} << QList<Account>{b} << QStringList{b.account}
        << QStringList{b.password};
    QTest::newRow("a record that shares the ID keeps the item")
        << QList<Account>{a, aAgain} << QList<Account>{aAgain} << QStringList{a.account}
        << QStringList{aAgain.password};
    QTest::newRow("changing the ID moves the password")
        << QList<Account>{a, b} << QList<Account>{renamed, b}
        << QStringList{b.account, renamed.account} << QStringList{a.password, b.password};
    QTest::newRow("records sharing an ID: the last decides")
        << QList<Account>{} << QList<Account>{aAgain, b, a} << QStringList{a.account, b.account}
        << QStringList{a.password, b.password, a.password};
    QTest::newRow("canonically equivalent IDs share one item")
        << QList<Account>{josé} << QList<Account>{josé, jose} << QStringList{precomposed}
        << QStringList{jose.password, jose.password};
}

void AccountListStoreKeyringTest::keepsOneItemPerAccountId() {
    QFETCH(QList<Account>, first);
    QFETCH(QList<Account>, second);
    QFETCH(QStringList, items);
    QFETCH(QStringList, passwords);
    const auto store = startProcess();
    QCOMPARE(Await::write(*store, first), QString());
    QCOMPARE(Await::write(*store, second), QString());
    finishKeyringCalls();

    QStringList stored = Await::readAll(*CredentialStore::createForPlatform(label_)).secrets.keys();
    stored.sort();
    items.sort();
    QCOMPARE(stored, items);
    const QList<Account> read = Await::read(*startProcess());
    QCOMPARE(idsOf(read), idsOf(second));
    for (qsizetype i = 0; i < read.size(); ++i)
        QVERIFY(read[i].password == passwords[i]);
}

void AccountListStoreKeyringTest::readsAMissingItemAsEmptyPassword() {
    const QList<Account> accounts{
        {QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")},
        {QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("pw-b")}};
    QCOMPARE(Await::write(*startProcess(), accounts), QString());
    secretTool({QStringLiteral("clear"), QStringLiteral("service"), label_,
                QStringLiteral("account"), accounts[0].account});

    const QList<Account> read = Await::read(*startProcess());
    QCOMPARE(idsOf(read), idsOf(accounts));
    QVERIFY(read[0].password.isEmpty());
    QVERIFY(read[1].password == accounts[1].password);
}

void AccountListStoreKeyringTest::movesInlinePasswordsIntoTheKeyring() {
    QCOMPARE(Await::write(*startProcess(), {{QStringLiteral("C"), QStringLiteral("c@example.com"),
                                             QStringLiteral("pw-c")}}),
             QString());
    file_->settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"account":"a@example.com","customName":"A","password":"pw-a"},)"
                       R"({"customName":"C","account":"c@example.com"},)"
                       R"({"customName":"B","account":"b@example.com","password":"pw-b","x":1}])"));
    const auto store = startProcess();
    int notices = 0;
    const auto registration = store->observeAccounts([&] { ++notices; });

    const QList<Account> read = Await::read(*store);
    const QStringList ids{QStringLiteral("a@example.com"), QStringLiteral("c@example.com"),
                          QStringLiteral("b@example.com")};
    const QStringList passwords{QStringLiteral("pw-a"), QStringLiteral("pw-c"),
                                QStringLiteral("pw-b")};
    QCOMPARE(idsOf(read), ids);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QVERIFY(read[i].password == passwords[i]);
        QVERIFY(lookUp(ids[i]) == passwords[i]);
    }
    QCOMPARE(notices, 1);
    QCOMPARE(file_->storedValue(QStringLiteral("accounts")).toString(),
             QStringLiteral(R"([{"customName":"A","account":"a@example.com"},)"
                            R"({"customName":"C","account":"c@example.com"},)"
                            R"({"customName":"B","account":"b@example.com"}])"));

    const QList<Account> later = Await::read(*startProcess());
    QCOMPARE(idsOf(later), ids);
    for (qsizetype i = 0; i < ids.size(); ++i)
        QVERIFY(later[i].password == passwords[i]);
}

void AccountListStoreKeyringTest::leavesLockedSecretsAlone() {
    const QString lockedId = QStringLiteral("locked@example.com");
    LockedCollection collection(label_, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    file_->settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"customName":"L","account":"locked@example.com"}])"));

    const auto store = startProcess();
    QList<Account> read = Await::read(*store);
    QCOMPARE(idsOf(read), QStringList{lockedId});
    QVERIFY(read[0].password.isEmpty());
    read.prepend({QStringLiteral("N"), QStringLiteral("new@example.com"), QStringLiteral("pw-n")});
    QCOMPARE(Await::write(*store, read), QString());
    QCOMPARE(idsOf(store->readAccounts()),
             (QStringList{QStringLiteral("new@example.com"), lockedId}));
    QVERIFY(collection.unlockAndRead(label_, lockedId) == QStringLiteral("pw-locked"));
}

void AccountListStoreKeyringTest::deletesALockedItemOnceItCan() {
    const QString lockedId = QStringLiteral("locked@example.com");
    LockedCollection collection(label_, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    file_->settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"customName":"L","account":"locked@example.com"}])"));
    const auto store = startProcess();
    QCOMPARE(Await::read(*store).size(), 1);

    // The record goes at once; its item, when the keyring lets it.
    QCOMPARE(Await::write(*store, {}), QString());
    QVERIFY(store->readAccounts().isEmpty());
    finishKeyringCalls();
    QVERIFY(collection.unlockAndRead(label_, lockedId) == QStringLiteral("pw-locked"));
    QCOMPARE(Await::write(*store, {}), QString());
    finishKeyringCalls();
    QCOMPARE(Await::read(*startProcess()).size(), 0);
    QCOMPARE(Await::find(*CredentialStore::createForPlatform(label_), lockedId).status,
             CredentialStore::Lookup::Status::Absent);
}

QTEST_GUILESS_MAIN(AccountListStoreKeyringTest)
#include "AccountListStoreKeyringTest.moc"
