/*
 * Exercises a platform-made CredentialStore against the session's real keyring and cross-checks it
 * from outside with the secretTool() helper. A test row works under the service label in label_
 * and through the store in store_, both set by init(), and cleanup() then clears the items of that
 * label. The items live in the keyring and not in the store object, so a test can write with one
 * program and read with the other. The last two tests place a LockedCollection beside the store to
 * see how locked items are told apart from missing ones and from failures.
 */
#include "SecretServiceCredentialStore.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"

#include <QTest>

#include <malloc.h>

using namespace KeyringTestSupport;
using Kind = CredentialStore::Error::Kind;
using State = CredentialStore::Item::State;
constexpr auto Allowed = CredentialStore::Interaction::Allowed;

namespace {

Secret text(const QString& password) {
    return Secret::fromText(password);
}

// Gives the expected passwords the type of Items::secrets, so that a single == covers accounts and
// secrets together, with missing and surplus entries both counting as a difference.
QHash<QString, Secret> texts(const QHash<QString, QString>& passwords) {
    QHash<QString, Secret> secrets;
    for (auto password = passwords.cbegin(); password != passwords.cend(); ++password)
        secrets.insert(password.key(), text(password.value()));
    return secrets;
}

} // namespace

// Slot names carry meaning for QtTest: init() and cleanup() run around each row of each test, and
// a slot ending in _data supplies the rows for the slot of the same name without that ending.
// Renaming one of a pair separates the test from its rows.
class SecretServiceCredentialStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storesFindsReplacesAndRemoves_data();
    void storesFindsReplacesAndRemoves();
    void keepsTheBytesAndTheirContentType_data();
    void keepsTheBytesAndTheirContentType();
    void readsEveryItemOfItsLabelAtOnce();
    void readsManyItemsAgainAndAgain();
    void replacesAnItemStoredByAnotherTool();
    void tellsLockedItemsFromAbsentOnes();
    void callsALockedCollectionLocked();

private:
    // cleanup() needs the label of the row that has just run, so a test must not change it.
    QString label_;
    std::unique_ptr<CredentialStore> store_;
};

void SecretServiceCredentialStoreTest::init() {
    // The label comes first because the store is created for it.
    label_ = uniqueServiceLabel();
    store_ = CredentialStore::createForPlatform(label_);
}

// Runs after a failed row too, since a failed QVERIFY or QCOMPARE merely returns from the test
// function. Tests therefore need not remove what they stored under label_, but they must remove
// what they stored under other labels.
void SecretServiceCredentialStoreTest::cleanup() {
    clearService(label_);
}

void SecretServiceCredentialStoreTest::storesFindsReplacesAndRemoves_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("secret");
    QTest::newRow("plain") << QStringLiteral("me@example.com") << QStringLiteral("pw-plain");
    // An empty secret must still give an item that is Found, not one that looks Absent.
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

    QCOMPARE(store_->read(account).state, State::Absent);

    // Stored twice under one account: the reads below must give the second secret, not "pw-first".
    QCOMPARE(store_->store(account, text(QStringLiteral("pw-first")), Allowed).kind, Kind::None);
    QCOMPARE(store_->store(account, text(secret), Allowed).kind, Kind::None);
    const CredentialStore::Items items = store_->readAll();
    QCOMPARE(items.error.kind, Kind::None);
    QCOMPARE(items.secrets.size(), 1);
    QVERIFY(items.secrets.value(account) == text(secret));
    // read() is checked as well as readAll(), as the two must agree on the same item.
    const CredentialStore::Item item = store_->read(account);
    QCOMPARE(item.state, State::Found);
    QVERIFY(item.secret == text(secret));
    // The item is the system's own: its command-line tool finds it by label and account ID.
    QVERIFY(secretTool({QStringLiteral("lookup"), QStringLiteral("service"), label_,
                        QStringLiteral("account"), account}) == secret.toUtf8());

    QCOMPARE(store_->remove(account, Allowed).kind, Kind::None);
    QVERIFY(store_->readAll().secrets.isEmpty());
    QCOMPARE(store_->read(account).state, State::Absent);
    // Removing an account that is already gone counts as success, so a removal can be repeated.
    QCOMPARE(store_->remove(account, Allowed).kind, Kind::None);
}

void SecretServiceCredentialStoreTest::keepsTheBytesAndTheirContentType_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("contentType");
    // The byte e9 followed by a space is not valid UTF-8, so a detour through QString::fromUtf8()
    // would replace it and the comparison of bytes would fail.
    QTest::newRow("Latin-1 text") << QByteArray("caf\xe9 cr\xe8me") << QByteArray("text/plain");
    // The length is given because the constructor would otherwise stop at the first NUL, which is
    // the very first byte here, and the row would test an empty secret.
    QTest::newRow("binary, with NUL bytes")
        << QByteArray("\x00\x01\xfe\xff\x00", 5) << QByteArray("application/octet-stream");
    QTest::newRow("UTF-8 with its content type's charset")
        << QByteArray("pw-\xc3\xa9") << QByteArray("text/plain; charset=utf8");
}

// Whatever another program stored is read, and written back, exactly: the bytes, and the content
// type as the keyring keeps it (gnome-keyring keeps none, and says "text/plain" of every secret).
void SecretServiceCredentialStoreTest::keepsTheBytesAndTheirContentType() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, contentType);
    const QString account = QStringLiteral("bytes@example.com");
    QCOMPARE(store_->store(account, {bytes, contentType}, Allowed).kind, Kind::None);
    // Only the bytes are compared with the row's own; the content type that comes back depends on
    // the keyring.
    const Secret held = store_->readAll().secrets.value(account);
    QVERIFY(held.bytes == bytes);
    QVERIFY(store_->read(account).secret == held);
    QVERIFY(secretTool({QStringLiteral("lookup"), QStringLiteral("service"), label_,
                        QStringLiteral("account"), account}) == bytes);

    // Stores the Secret as it was read, not the one built from the row, which is what copying an
    // item from one account to another does.
    const QString moved = QStringLiteral("moved@example.com");
    QCOMPARE(store_->store(moved, held, Allowed).kind, Kind::None);
    QVERIFY(store_->read(moved).secret == held);
}

void SecretServiceCredentialStoreTest::readsEveryItemOfItsLabelAtOnce() {
    // An empty hash alone would not tell a label without items from a read that failed, so the
    // error is checked too.
    QCOMPARE(store_->readAll().error.kind, Kind::None);
    QVERIFY(store_->readAll().secrets.isEmpty());

    QHash<QString, QString> expected;
    for (int i = 0; i < 5; ++i) {
        const QString account = QStringLiteral("user%1@example.com").arg(i);
        expected.insert(account, QStringLiteral("pw-%1").arg(i));
        QCOMPARE(store_->store(account, text(expected.value(account)), Allowed).kind, Kind::None);
    }
    // Items that another tool stored under the same attributes belong to the label too.
    secretTool({QStringLiteral("store"), QStringLiteral("--label=by hand"),
                QStringLiteral("service"), label_, QStringLiteral("account"),
                QStringLiteral("hand@example.com")},
               "pw-hand");
    expected.insert(QStringLiteral("hand@example.com"), QStringLiteral("pw-hand"));
    // A second label holds the same account ID with another password. If labels were mixed up,
    // user0 could come back as "pw-other" instead of "pw-0", or the comparison of the hashes would
    // fail otherwise.
    const auto other = CredentialStore::createForPlatform(uniqueServiceLabel());
    QCOMPARE(
        other->store(QStringLiteral("user0@example.com"), text(QStringLiteral("pw-other")), Allowed)
            .kind,
        Kind::None);

    const CredentialStore::Items items = store_->readAll();
    QCOMPARE(items.error.kind, Kind::None);
    QVERIFY(items.locked.isEmpty());
    // Six entries: user0 to user4 and the one stored by hand. QCOMPARE prints both counts on a
    // mismatch, which the QVERIFY after it cannot do.
    QCOMPARE(items.secrets.keys().size(), expected.size());
    QVERIFY(items.secrets == texts(expected));
    // cleanup() clears label_ only, so the item under the second label is removed here.
    QCOMPARE(other->remove(QStringLiteral("user0@example.com"), Allowed).kind, Kind::None);
}

// More items than the keyring is asked for at once, read as often as unlocks and restarts make
// the application read them: every item every time, and no memory kept from one read to the next.
void SecretServiceCredentialStoreTest::readsManyItemsAgainAndAgain() {
    QHash<QString, QString> expected;
    for (int i = 0; i < 150; ++i) {
        const QString account = QStringLiteral("user%1@example.com").arg(i);
        expected.insert(account, QStringLiteral("pw-%1").arg(i));
        QCOMPARE(store_->store(account, text(expected.value(account)), Allowed).kind, Kind::None);
    }
    // This read comes before the measurement so that memory allocated once, on first use, is part
    // of the starting figure and not taken for growth.
    QVERIFY(store_->readAll().secrets == texts(expected));

    const auto inUse = [] {
        // Counts the bytes in use by allocations rather than the size of the heap, which can stay
        // large after memory has been freed.
        return mallinfo2().uordblks;
    };
    const std::size_t before = inUse();
    for (int read = 0; read < 5; ++read) {
        // Declared inside the loop, so each result is destroyed before the next read and before
        // the final measurement.
        const CredentialStore::Items items = store_->readAll();
        QCOMPARE(items.error.kind, Kind::None);
        QVERIFY(items.secrets == texts(expected));
    }
    // A read that kept the keyring's replies would keep about 150 KiB each time.
    const std::size_t after = inUse();
    // The figures are unsigned: if less were in use after than before, a plain subtraction would
    // wrap round to a huge number.
    const std::size_t grown = after > before ? after - before : 0;
    // The limit covers all five reads together and lies below the cost of keeping even one: about
    // 150 KiB against 128 KiB.
    QVERIFY2(grown < 128 * 1024, qPrintable(QStringLiteral("%1 bytes kept").arg(grown)));
}

void SecretServiceCredentialStoreTest::replacesAnItemStoredByAnotherTool() {
    const QString account = QStringLiteral("hand@example.com");
    secretTool({QStringLiteral("store"), QStringLiteral("--label=by hand"),
                QStringLiteral("service"), label_, QStringLiteral("account"), account},
               "pw-hand");
    QCOMPARE(store_->store(account, text(QStringLiteral("pw-new")), Allowed).kind, Kind::None);

    // One item is left, with the new secret, for this store and for the other tool.
    QVERIFY(store_->readAll().secrets.value(account) == text(QStringLiteral("pw-new")));
    QCOMPARE(secretTool({QStringLiteral("lookup"), QStringLiteral("service"), label_,
                         QStringLiteral("account"), account}),
             QByteArray("pw-new"));
    // secret-tool heads each item it finds with its path in brackets, so "[/" appears once per
    // item. readAll() could not reveal a duplicate, as its hash has one entry per account, and
    // without --all the search would stop at the first match.
    const QByteArray found = secretTool(
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), label_});
    QCOMPARE(found.count("[/"), 1);
}

void SecretServiceCredentialStoreTest::tellsLockedItemsFromAbsentOnes() {
    const QString account = QStringLiteral("locked@example.com");
    // Must stay alive for the whole test, which asks it at the end to unlock the item.
    LockedCollection collection(label_, account, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    QCOMPARE(
        store_->store(QStringLiteral("open@example.com"), text(QStringLiteral("pw-open")), Allowed)
            .kind,
        Kind::None);

    const CredentialStore::Items items = store_->readAll();
    // A locked item is no error of the read as a whole: the open item beside it is still
    // delivered.
    QCOMPARE(items.error.kind, Kind::None);
    // gnome-keyring hides the attributes of a locked collection once it has loaded it from
    // disk (as after a restart): then the item is known to be there, not whose it is.
    QVERIFY(items.locked == QSet<QString>{account} ||
            (items.locked.isEmpty() && items.lockedUnnamed));
    QCOMPARE(items.secrets.keys(), QStringList{QStringLiteral("open@example.com")});
    QCOMPARE(store_->read(account).state, State::Locked);
    QCOMPARE(store_->read(QStringLiteral("open@example.com")).state, State::Found);
    // A plain clear would skip the locked item without a word.
    QCOMPARE(store_->remove(account, Allowed).kind, Kind::Locked);
    // Reading the secret after the refused removal proves that the item is still there and
    // unchanged.
    QVERIFY(collection.unlockAndRead(label_, account) == QStringLiteral("pw-locked"));
}

// A new item for a locked default collection: locked, which the user can do something about, not
// a refusal.
void SecretServiceCredentialStoreTest::callsALockedCollectionLocked() {
    // The locked item has a different account from the one stored below, so the error concerns the
    // place for a new item, not an existing item that cannot be replaced.
    LockedCollection collection(label_, QStringLiteral("locked@example.com"),
                                QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    // Returns a message on failure and an empty string on success. Without this step the new item
    // would go to whichever collection was the default before.
    const QString madeDefault = collection.becomeDefault();
    QVERIFY2(madeDefault.isEmpty(), qPrintable(madeDefault));
    const CredentialStore::Error error =
        store_->store(QStringLiteral("new@example.com"), text(QStringLiteral("pw")), Allowed);
    QCOMPARE(error.kind, Kind::Locked);
}

// Runs the tests with a QCoreApplication, so they need no display. The .moc file is included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SecretServiceCredentialStoreTest)
#include "SecretServiceCredentialStoreTest.moc"
