/*
 * Runs the account list against a real keyring and a temporary settings file, then checks what
 * ended up in both. A test fills the two through StoredList::write, through the list itself or by
 * setting the raw text, acts on them, and then looks from outside: secretTool asks the keyring
 * directly, and NextStart reads the same file and label as a later start would. Records live in
 * the file without their passwords, and a password lives in an item named by the canonical
 * spelling of its account ID. An item that can't be removed at once is noted in the file as a
 * pending removal, which a later start carries out.
 */
#include "AccountList.h"
#include "AccountListStore.h"
#include "Await.h"
#include "CredentialStore.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"
#include "NextStart.h"
#include "SlowCredentialStore.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "UnlockRequests.h"

#include <QFile>
#include <QTest>

// The data-driven tests pass QList<Account> through QTest columns, which needs the element type
// known to Qt's meta-type system.
Q_DECLARE_METATYPE(Account)

using namespace KeyringTestSupport;

namespace {

// One code point for the accented letter here, a plain e with a combining accent in the next
// constant. The two are canonically equivalent, yet QString's == tells them apart, which the tests
// on spelling rely on.
const QString precomposed = QStringLiteral("jos\u00e9@example.com");
const QString decomposed = QStringLiteral("jose\u0301@example.com");
const QString lockedId = QStringLiteral("locked@example.com");
// The record has no password in the text, so a start can get it only from the keyring.
const QString lockedText = QStringLiteral(R"([{"customName":"L","account":"locked@example.com"}])");

// "a:pw-a b:pw-b", the records with their passwords, as NextStart prints them.
QString describe(const QList<Account>& accounts) {
    // An empty password leaves nothing after the colon, as in "a:pw-a b:", and an empty list gives
    // an empty string.
    QStringList records;
    for (const Account& account : accounts)
        records.append(account.account + QLatin1Char(':') + account.password);
    return records.join(QLatin1Char(' '));
}

} // namespace

// The stored list over the real Secret Service, each test under a service label of its own.
class AccountListStoreKeyringTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keepsPasswordsInTheKeyringOnly();
    void keepsOneItemPerAccountId_data();
    void keepsOneItemPerAccountId();
    void readsAMissingItemAsEmptyPassword();
    void readsItsOwnItemOverAnotherSpelling_data();
    void readsItsOwnItemOverAnotherSpelling();
    void movesInlinePasswordsIntoTheKeyring();
    void touchesTheKeyringOnlyForChangedSecrets();
    void leavesLockedSecretsAlone();
    void showsAKeptBackPasswordOnceTheKeyringIsUnlocked();
    void removesALockedItemAtTheNextStartOnceItCan();
    void aRemovalCutOffByTheEndOfTheProcessIsDoneAtTheNextStart();
    void anIdAddedAgainOverALockedItemIsRefused();
    void aLockedKeyringAtStartIsAskedNothing();

private:
    // A start of the application on the test's file and label, once its passwords are read.
    std::unique_ptr<AccountList> start(CredentialStore& credentials);
    // Works from the file and label alone, so it shows what was saved and not what a list in this
    // test holds in memory. It is not a mere read: a start also carries out the pending removals
    // it can, so calling it before or after a check of the items can change the outcome.
    QString nextStartReads() { return NextStart::reads(file_->fileName(), label_); }
    QString lookUp(const QString& account);

    QString label_;
    std::unique_ptr<TemporarySettings> file_;
    std::unique_ptr<CredentialStore> keyring_;
    // Made anew by start() and handed to the list by reference, so it is kept here to outlive the
    // list that start() returns.
    std::unique_ptr<AccountListStore> store_;
};

// QTest runs this before each test function and before each data row, so a row never sees items or
// records left by the one before.
void AccountListStoreKeyringTest::init() {
    label_ = uniqueServiceLabel();
    file_ = std::make_unique<TemporarySettings>();
    keyring_ = CredentialStore::createForPlatform(label_);
}

// Runs even when a check failed and the test function returned early, so a failed test doesn't
// leave its items in the user's keyring.
void AccountListStoreKeyringTest::cleanup() {
    clearService(label_);
}

std::unique_ptr<AccountList> AccountListStoreKeyringTest::start(CredentialStore& credentials) {
    store_ = std::make_unique<AccountListStore>(file_->settings());
    auto list = std::make_unique<AccountList>(*store_, credentials);
    // QVERIFY would return without a value, which a function that returns a list can't do, so a
    // failed wait ends the whole test program instead. Callers may therefore use the list's
    // passwords right away.
    if (!Await::settled(*list))
        qFatal("the list's passwords were not read");
    return list;
}

QString AccountListStoreKeyringTest::lookUp(const QString& account) {
    // The account goes into the query as it is spelt, without being made canonical, so a hit tells
    // under which spelling the item is stored.
    return QString::fromUtf8(secretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                                         label_, QStringLiteral("account"), account}));
}

void AccountListStoreKeyringTest::keepsPasswordsInTheKeyringOnly() {
    // The non-empty passwords all begin with "pw-", so one search of the file covers them. The
    // second also has non-ASCII letters, a quote and a backslash, which must come back unchanged.
    const QList<Account> accounts{
        {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")},
        {QStringLiteral("我的账户"), QStringLiteral("账户@example.com"),
         QStringLiteral("pw-密码 \"\\")},
        {QStringLiteral("Typed apart"), decomposed, QStringLiteral("pw-josé")},
        {QStringLiteral("Empty"), QStringLiteral("empty@example.com"), QString()}};
    const auto list = start(*keyring_);
    for (const Account& account : accounts)
        QCOMPARE(Await::addAccount(*list, account).status, AccountList::Result::Status::Done);

    // Reads the raw bytes by file name and not through the settings object, whose cached values
    // could differ from what is on disk.
    QFile file(file_->fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("pw-"));
    // The expected text has the third ID in its decomposed spelling: the record keeps what was
    // typed, and only the keyring item is respelt.
    QCOMPARE(nextStartReads(), describe(accounts));
    // An ID is kept under its usual, precomposed spelling, as a keyboard types it.
    QVERIFY(lookUp(QStringLiteral("账户@example.com")) == accounts[1].password);
    QVERIFY(lookUp(precomposed) == accounts[2].password);
}

void AccountListStoreKeyringTest::keepsOneItemPerAccountId_data() {
    // A row saves "first", then saves "second" over it. "items" are the account IDs that must then
    // have an item, and "read" is what the next start must print.
    QTest::addColumn<QList<Account>>("first");
    QTest::addColumn<QList<Account>>("second");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("read");
    const Account a{QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")};
    const Account b{QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("pw-b")};
    // Shares its ID with a but not its password, so the rows can tell which of the two records
    // decided the item.
    const Account aAgain{QStringLiteral("A again"), a.account, QStringLiteral("pw-a2")};
    const Account renamed{a.customName, QStringLiteral("new@example.com"), a.password};
    const Account josé{QStringLiteral("J1"), precomposed, QStringLiteral("pw-j1")};
    const Account jose{QStringLiteral("J2"), decomposed, QStringLiteral("pw-j2")};

    // The item of a must go because no record in the second list names its ID any more.
    QTest::newRow("deleting a record deletes its item")
        << QList<Account>{a, b} << QList<Account>{b} << QStringList{b.account}
        << QStringLiteral("b@example.com:pw-b");
    // Record a goes, but aAgain still needs the item, so a removal has to look at the IDs left in
    // the list and not at the deleted record alone.
    QTest::newRow("a record that shares the ID keeps the item")
        << QList<Account>{a, aAgain} << QList<Account>{aAgain} << QStringList{a.account}
        << QStringLiteral("a@example.com:pw-a2");
    QTest::newRow("changing the ID moves the password")
        << QList<Account>{a, b} << QList<Account>{renamed, b}
        << QStringList{b.account, renamed.account}
        << QStringLiteral("new@example.com:pw-a b@example.com:pw-b");
    // Three records give two items. The ID of a comes first with pw-a2 and last with pw-a, so the
    // item holds pw-a and both records read it.
    QTest::newRow("records sharing an ID: the last decides")
        << QList<Account>{} << QList<Account>{aAgain, b, a} << QStringList{a.account, b.account}
        << QStringLiteral("a@example.com:pw-a b@example.com:pw-b a@example.com:pw-a");
    // The first save leaves pw-j1 under the precomposed ID. In the second the decomposed record
    // comes last, so pw-j2 replaces it in the same item and both records read pw-j2, each still
    // showing its own spelling.
    QTest::newRow("canonically equivalent IDs share one item")
        << QList<Account>{josé} << QList<Account>{josé, jose} << QStringList{precomposed}
        << precomposed + QStringLiteral(":pw-j2 ") + decomposed + QStringLiteral(":pw-j2");
}

void AccountListStoreKeyringTest::keepsOneItemPerAccountId() {
    QFETCH(QList<Account>, first);
    QFETCH(QList<Account>, second);
    QFETCH(QStringList, items);
    QFETCH(QString, read);
    // StoredList::write returns an error text, so an empty string means that the save worked.
    QCOMPARE(StoredList::write(file_->settings(), *keyring_, first), QString());
    QCOMPARE(StoredList::write(file_->settings(), *keyring_, second), QString());

    QStringList stored = keyring_->readAll().secrets.keys();
    // Both sides are sorted so that the comparison is of which items exist, not of the order in
    // which they are listed.
    stored.sort();
    items.sort();
    QCOMPARE(stored, items);
    QCOMPARE(nextStartReads(), read);
}

void AccountListStoreKeyringTest::readsAMissingItemAsEmptyPassword() {
    const QList<Account> accounts{
        {QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")},
        {QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("pw-b")}};
    QCOMPARE(StoredList::write(file_->settings(), *keyring_, accounts), QString());
    // Takes the item away behind the application's back, while the record stays in the file.
    secretTool({QStringLiteral("clear"), QStringLiteral("service"), label_,
                QStringLiteral("account"), accounts[0].account});

    const auto list = start(*keyring_);
    // Known with an empty text, not KeptBack: the keyring could answer, and the answer was that
    // there is no such item. KeptBack is for an item that exists but is locked.
    QCOMPARE(list->at(0).password, AccountRow::Password::Known);
    QVERIFY(list->at(0).record.password.isEmpty());
    QCOMPARE(nextStartReads(), QStringLiteral("a@example.com: b@example.com:pw-b"));
}

void AccountListStoreKeyringTest::readsItsOwnItemOverAnotherSpelling_data() {
    // "account" is the canonical, composed spelling. The others are different strings that
    // normalize to it, written as escapes so that an editor can't quietly compose them.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QStringList>("otherSpellings");
    QTest::newRow("base letter and combining mark") << precomposed << QStringList{decomposed};
    // The sign U+212B decomposes to the letter U+00C5 and is never composed back, so the canonical
    // spelling has the letter even where the sign was typed.
    QTest::newRow("a letter and a sign that decomposes to it")
        << QStringLiteral("\u00c5ngstr\u00f6m@example.com")
        << QStringList{QStringLiteral("A\u030angstro\u0308m@example.com"),
                       QStringLiteral("\u212bngstr\u00f6m@example.com")};
    // A mark below and a mark above don't interact, so their order carries no meaning and
    // normalization sorts them. For example, U+1E61 U+0323 becomes s U+0307 U+0323, is sorted to s
    // U+0323 U+0307 and composes to U+1E69.
    QTest::newRow("two marks in either order, in part precomposed")
        << QStringLiteral("\u1e69@example.com")
        << QStringList{QStringLiteral("s\u0323\u0307@example.com"),
                       QStringLiteral("s\u0307\u0323@example.com"),
                       QStringLiteral("\u1e61\u0323@example.com"),
                       QStringLiteral("\u1e63\u0307@example.com")};
    // The second spelling is composed halfway: U+D558 already joins the first two letters, and the
    // final U+11AB is still to be added.
    QTest::newRow("Hangul syllable as its letters")
        << QStringLiteral("\ud55c@example.com")
        << QStringList{QStringLiteral("\u1112\u1161\u11ab@example.com"),
                       QStringLiteral("\ud558\u11ab@example.com")};
}

void AccountListStoreKeyringTest::readsItsOwnItemOverAnotherSpelling() {
    // Another program stored items for the same account ID, spelt otherwise: the application's
    // own item, under the canonical spelling, is the one read, whichever the keyring lists first.
    QFETCH(QString, account);
    QFETCH(QStringList, otherSpellings);
    QCOMPARE(StoredList::write(file_->settings(), *keyring_,
                               {{QStringLiteral("Own"), account, QStringLiteral("pw-own")}}),
             QString());
    for (const QString& spelling : otherSpellings) {
        // Checks the row itself: a spelling equal to the account, or one with another canonical
        // form, would make the test pass without showing anything.
        QVERIFY(spelling != account && canonicalAccountId(spelling) == account);
        // Storing from outside keeps the spelling as given. Through the application it would be
        // made canonical and would overwrite the own item.
        secretTool({QStringLiteral("store"), QStringLiteral("--label=Other program"),
                    QStringLiteral("service"), label_, QStringLiteral("account"), spelling},
                   "pw-other");
    }
    // The items stand side by side, none replacing another: with four other spellings there are
    // five. The choice between them is thus made when a record's password is looked up.
    QCOMPARE(keyring_->readAll().secrets.size(), otherSpellings.size() + 1);

    QCOMPARE(nextStartReads(), account + QStringLiteral(":pw-own"));
    QCOMPARE(start(*keyring_)->at(0).record.password, QStringLiteral("pw-own"));
}

void AccountListStoreKeyringTest::movesInlinePasswordsIntoTheKeyring() {
    // Gives C an item beforehand. Its record below has no inline password, and the conversion must
    // not take that for an empty one and overwrite pw-c.
    QCOMPARE(StoredList::write(
                 file_->settings(), *keyring_,
                 {{QStringLiteral("C"), QStringLiteral("c@example.com"), QStringLiteral("pw-c")}}),
             QString());
    // Replaces the saved text with one in the older form, where A and B carry their passwords
    // inline. B also has a member "x" that the application doesn't know.
    file_->settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"account":"a@example.com","customName":"A","password":"pw-a"},)"
                       R"({"customName":"C","account":"c@example.com"},)"
                       R"({"customName":"B","account":"b@example.com","password":"pw-b","x":1}])"));
    const QString expected =
        QStringLiteral("a@example.com:pw-a c@example.com:pw-c b@example.com:pw-b");

    const auto list = start(*keyring_);
    QCOMPARE(list->conversionFailure(), std::nullopt);
    QCOMPARE(lookUp(QStringLiteral("a@example.com")), QStringLiteral("pw-a"));
    QCOMPARE(lookUp(QStringLiteral("b@example.com")), QStringLiteral("pw-b"));
    // The text is compared exactly: the order of the records is kept, the passwords are gone,
    // customName comes first and the unknown "x" is dropped.
    QCOMPARE(file_->storedValue(QStringLiteral("accounts")).toString(),
             QStringLiteral(R"([{"customName":"A","account":"a@example.com"},)"
                            R"({"customName":"C","account":"c@example.com"},)"
                            R"({"customName":"B","account":"b@example.com"}])"));
    QCOMPARE(nextStartReads(), expected);
}

void AccountListStoreKeyringTest::touchesTheKeyringOnlyForChangedSecrets() {
    QCOMPARE(StoredList::write(
                 file_->settings(), *keyring_,
                 {{QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")},
                  {QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("pw-b")},
                  {QStringLiteral("C"), QStringLiteral("c@example.com"), QStringLiteral("pw-c")}}),
             QString());
    // Passes the calls on to the real keyring and logs them, so the log from the start onwards can
    // be compared as a whole.
    SlowCredentialStore counted(*keyring_);
    // A start: one bulk read, nothing else.
    const auto list = start(counted);
    QCOMPARE(counted.calls(), QStringList{QStringLiteral("readAll")});

    // A move, and an edit of the name alone (its password left as it was, which the form sends
    // as none), need nothing of the keyring.
    QCOMPARE(Await::moveAccount(*list, 0, 3).status, AccountList::Result::Status::Done);
    Account renamed = list->at(0).record;
    renamed.customName = QStringLiteral("B renamed");
    renamed.password.clear();
    QCOMPARE(Await::saveAccount(*list, 0, renamed).status, AccountList::Result::Status::Done);
    // The log still holds just the readAll of the start.
    QCOMPARE(counted.calls().size(), 1);

    // A new password is one store, after a read of the one it replaces; a delete, one removal
    // once it can no longer be undone.
    Account changed = list->at(1).record;
    changed.password = QStringLiteral("pw-new");
    QCOMPARE(Await::saveAccount(*list, 1, changed).status, AccountList::Result::Status::Done);
    // Removes B from the list, but its item stays while the caller holds what the result carries
    // in "removed", so that the deletion can be undone.
    const AccountList::Result deleted = Await::deleteAccount(*list, 0);
    QVERIFY(deleted.removed);
    // Giving up the undo is what lets the item be removed. Without this call the log would have no
    // remove.
    list->release(*deleted.removed);
    QVERIFY(Await::settled(*list));
    QCOMPARE(counted.calls(),
             (QStringList{QStringLiteral("readAll"), QStringLiteral("read c@example.com"),
                          QStringLiteral("store c@example.com"),
                          QStringLiteral("remove b@example.com")}));
    QCOMPARE(nextStartReads(), QStringLiteral("c@example.com:pw-new a@example.com:pw-a"));
}

void AccountListStoreKeyringTest::leavesLockedSecretsAlone() {
    // Puts the item into a collection that is locked, where it can be found but its secret can't
    // be read.
    LockedCollection collection(label_, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    file_->settings().setValue(QStringLiteral("accounts"), lockedText);

    const auto list = start(*keyring_);
    // A locked item must not look like a missing one: shown as an empty password, it could later
    // be saved as such.
    QCOMPARE(list->at(0).password, AccountRow::Password::KeptBack);
    // Changes around it, and of its other fields, never store the password not read.
    QCOMPARE(Await::addAccount(*list, {QStringLiteral("N"), QStringLiteral("new@example.com"),
                                       QStringLiteral("pw-n")})
                 .status,
             AccountList::Result::Status::Done);
    // Brings the new record to the front, so the locked one is at 1 from here on.
    QCOMPARE(Await::moveAccount(*list, 1, 0).status, AccountList::Result::Status::Done);
    Account renamed = list->at(1).record;
    renamed.customName = QStringLiteral("Renamed");
    QCOMPARE(Await::saveAccount(*list, 1, renamed).status, AccountList::Result::Status::Done);
    QVERIFY(Await::settled(*list));
    QCOMPARE(list->at(1).password, AccountRow::Password::KeptBack);

    // Nothing of it in any unlocked collection, and the locked one still holds the secret.
    QCOMPARE(keyring_->readAll().secrets.keys(), QStringList{QStringLiteral("new@example.com")});
    QCOMPARE(nextStartReads(),
             QStringLiteral("new@example.com:pw-n locked@example.com:(kept back)"));
    // Comes last because it unlocks the collection, after which the checks above would no longer
    // test a locked item.
    QCOMPARE(collection.unlockAndRead(label_, lockedId), QStringLiteral("pw-locked"));
}

// The user unlocks the keyring and changes nothing: the password shows all the same.
void AccountListStoreKeyringTest::showsAKeptBackPasswordOnceTheKeyringIsUnlocked() {
    LockedCollection collection(label_, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    file_->settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"customName":"A","account":"a@example.com"},)"
                       R"({"customName":"L","account":"locked@example.com"}])"));
    // This item is in an unlocked collection, so at the start one password can be read and the
    // other is kept back.
    secretTool({QStringLiteral("store"), QStringLiteral("--label=A"), QStringLiteral("service"),
                label_, QStringLiteral("account"), QStringLiteral("a@example.com")},
               "pw-a");
    const auto list = start(*keyring_);
    QCOMPARE(list->at(1).password, AccountRow::Password::KeptBack);

    // The unlocking happens outside the list, and the test doesn't tell the list about it.
    QCOMPARE(collection.unlockAndRead(label_, lockedId), QStringLiteral("pw-locked"));
    // The event loop runs while this waits, up to ten seconds, since the list learns of the
    // unlocking only through events.
    QTRY_COMPARE_WITH_TIMEOUT(list->at(1).password, AccountRow::Password::Known, 10000);
    QCOMPARE(list->at(1).record.password, QStringLiteral("pw-locked"));
    QCOMPARE(list->at(0).record.password, QStringLiteral("pw-a"));
    // Lets the list finish its work before another start uses the same file and keyring.
    QVERIFY(Await::settled(*list));
    QCOMPARE(nextStartReads(), QStringLiteral("a@example.com:pw-a locked@example.com:pw-locked"));
}

void AccountListStoreKeyringTest::removesALockedItemAtTheNextStartOnceItCan() {
    LockedCollection collection(label_, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    file_->settings().setValue(QStringLiteral("accounts"), lockedText);
    {
        // The scope ends the list before the next starts, so what they find comes from the file
        // and the keyring and not from work this list still does.
        const auto list = start(*keyring_);
        // The record goes at once; its item, when the keyring lets it.
        QCOMPARE(Await::deleteAccount(*list, 0).status, AccountList::Result::Status::Done);
        QVERIFY(Await::settled(*list));
        QCOMPARE(list->size(), 0);
    }
    // With the record gone, this note is the only thing that still names the item.
    QCOMPARE(file_->pendingRemovals(), QStringList{lockedId});
    // A start while the item is still locked: the record doesn't come back, and the failed removal
    // is not forgotten, as the following start shows.
    QCOMPARE(nextStartReads(), QString());
    QCOMPARE(collection.unlockAndRead(label_, lockedId), QStringLiteral("pw-locked"));

    // The same call as before, but the collection is unlocked now, so this start removes the item
    // and then drops the note.
    QCOMPARE(nextStartReads(), QString());
    QVERIFY(keyring_->readAll().secrets.isEmpty());
    QCOMPARE(file_->pendingRemovals(), QStringList());
}

void AccountListStoreKeyringTest::aRemovalCutOffByTheEndOfTheProcessIsDoneAtTheNextStart() {
    QCOMPARE(StoredList::write(
                 file_->settings(), *keyring_,
                 {{QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")},
                  {QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("pw-b")}}),
             QString());
    QVERIFY(
        NextStart::killedAfterDeleting(file_->fileName(), label_, QStringLiteral("b@example.com")));
    // The process ended with the record deleted and both items still there. The pending removal
    // must therefore be in the file before the keyring has done its part, or the item of b would
    // stay with nothing to name it.
    QStringList items = keyring_->readAll().secrets.keys();
    items.sort();
    QCOMPARE(items,
             (QStringList{QStringLiteral("a@example.com"), QStringLiteral("b@example.com")}));
    QCOMPARE(file_->pendingRemovals(), QStringList{QStringLiteral("b@example.com")});

    // This start does the removal, so the checks of the items and of the pending list have to come
    // after it.
    QCOMPARE(nextStartReads(), QStringLiteral("a@example.com:pw-a"));
    QCOMPARE(keyring_->readAll().secrets.keys(), QStringList{QStringLiteral("a@example.com")});
    QCOMPARE(file_->pendingRemovals(), QStringList());
}

void AccountListStoreKeyringTest::anIdAddedAgainOverALockedItemIsRefused() {
    LockedCollection collection(label_, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    file_->settings().setValue(QStringLiteral("accounts"), lockedText);
    {
        const auto list = start(*keyring_);
        // Done although the item is locked: deleting a record doesn't wait for the keyring.
        QCOMPARE(Await::deleteAccount(*list, 0).status, AccountList::Result::Status::Done);
        // The old item waits for its removal, and its secret can't be read: a new password
        // that failed could not put it back.
        QCOMPARE(Await::addAccount(*list,
                                   {QStringLiteral("L again"), lockedId, QStringLiteral("pw-new")})
                     .status,
                 AccountList::Result::Status::Failed);
        QVERIFY(Await::settled(*list));
    }
    // Still the old secret and not pw-new, so the refused addition left the item as it was.
    QCOMPARE(collection.unlockAndRead(label_, lockedId), QStringLiteral("pw-locked"));
}

// Before the user did anything, nothing may bring up the keyring's unlock prompt: a locked
// default collection leaves the passwords of the old stored form in the text, and the removals
// pending, for the next start.
void AccountListStoreKeyringTest::aLockedKeyringAtStartIsAskedNothing() {
    LockedCollection collection(label_, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    // New items go to the default collection, so with a locked one as default even storing an
    // unrelated password would need an unlock.
    const QString madeDefault = collection.becomeDefault();
    QVERIFY2(madeDefault.isEmpty(), qPrintable(madeDefault));
    const QString inlineText =
        QStringLiteral(R"([{"customName":"A","account":"a@example.com","password":"pw-a"}])");
    file_->settings().setValue(QStringLiteral("accounts"), inlineText);
    file_->settings().sync();
    // Set by hand, as an earlier start that couldn't remove the item would leave it. The start
    // below thus has two reasons to go to the keyring: this removal and the inline password.
    file_->setPendingRemovals({lockedId});

    UnlockRequests requests;
    // An empty list of requests means something only if the watcher was running before the first
    // call to the keyring.
    QVERIFY(requests.watching());
    // Confirms the premise: with interaction forbidden, a store into the locked default fails with
    // Locked instead of asking the user.
    QCOMPARE(keyring_
                 ->store(QStringLiteral("b@example.com"), Secret::fromText(QStringLiteral("pw-b")),
                         CredentialStore::Interaction::Forbidden)
                 .kind,
             CredentialStore::Error::Kind::Locked);
    const auto list = start(*keyring_);

    QCOMPARE(requests.seen(), QStringList());
    // The password is still usable, because it is read from the inline text that was left in
    // place.
    QCOMPARE(list->at(0).record.password, QStringLiteral("pw-a"));
    // Putting the conversion off is not reported as a failure.
    QCOMPARE(list->conversionFailure(), std::nullopt);
    QCOMPARE(file_->storedValue(QStringLiteral("accounts")).toString(), inlineText);
    QCOMPARE(file_->pendingRemovals(), QStringList{lockedId});
    // Unlocks the collection itself, so it has to come after the check that no unlock request was
    // seen.
    QCOMPARE(collection.unlockAndRead(label_, lockedId), QStringLiteral("pw-locked"));
}

// Runs on a QCoreApplication, which gives the waits an event loop without needing a display. The
// moc file is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(AccountListStoreKeyringTest)
#include "AccountListStoreKeyringTest.moc"
