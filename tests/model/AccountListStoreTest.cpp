/*
 * Checks how AccountListStore turns the stored "accounts" text into records and back, against a
 * preferences file on disk that each test creates for itself through TemporarySettings. The tests
 * put a value there with setValue or as raw bytes, run read or write, then compare the returned
 * contents, the printed lines, the file and any copies beside it. Text that can't be read must be
 * reported, copied aside and left in place until a write replaces it. The last tests break the
 * disk on purpose; there the fault has to come after the earlier write has settled and be lifted
 * before the retry.
 */
#include "AccountListStore.h"
#include "FullDisk.h"
#include "StandardOutputCapture.h"
#include "TemporarySettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// writesCompactTextWithoutPasswords has a data column of type QList<Account>, and Qt Test carries
// column values through the meta-type system.
Q_DECLARE_METATYPE(Account)

namespace {

// Keeps order and repeats, so comparing two results also catches records that were swapped, merged
// or lost. Two records with the account "same" give "same" twice.
QStringList idsOf(const QList<Account>& accounts) {
    QStringList ids;
    for (const Account& account : accounts)
        ids << account.account;
    return ids;
}

// Members are in the order custom name, account, password. Passwords in this file's write tests
// mostly begin with "pw-", which makes them easy to search for in the stored bytes.
const QList<Account> threeAccounts{
    {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")},
    {QStringLiteral("Work"), QStringLiteral("work@example.com"), QStringLiteral("pw-work")},
    {QStringLiteral("Kids"), QStringLiteral("kids@example.com"), QStringLiteral("pw-kids")}};
// What write must store for threeAccounts: same order, no spaces between tokens, no password
// member. aFailedSaveChangesNothing cuts off the closing bracket to append a fourth record, so the
// text has to end with it.
const QString threeAccountsText =
    QStringLiteral(R"([{"customName":"Home","account":"home@example.com"},)"
                   R"({"customName":"Work","account":"work@example.com"},)"
                   R"({"customName":"Kids","account":"kids@example.com"}])");

// A wildcard pattern for QDir's name filter, not a file name. For a preferences file called
// prefs.ini it gives "prefs-unreadable-*", which is matched in the folder of that file.
QString unreadableCopies(const TemporarySettings& file) {
    return QFileInfo(file.fileName()).completeBaseName() + QStringLiteral("-unreadable-*");
}

// QSettings syncs again on the event loop's next turn after a change. Made once a fault is in
// place, that sync finds no file and forgets the stored text in this process too; a fault comes
// long after the write before it.
void settle() {
    QCoreApplication::processEvents();
}

} // namespace

// The list's text in a real preferences file: what a start reads, and what a write leaves on
// disk for the next one.
class AccountListStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row it added, so the column names and types in both must agree.
    void readsStoredValue_data();
    void readsStoredValue();
    void printedLineNeverHoldsStoredText_data();
    void printedLineNeverHoldsStoredText();
    void writesCompactTextWithoutPasswords_data();
    void writesCompactTextWithoutPasswords();
    void olderRemovalsAreReadAndLeaveThePreferences();
    void valueOfAnotherTypeIsUnreadable_data();
    void valueOfAnotherTypeIsUnreadable();
    void unreadableTextIsCopiedBeforeItIsReplaced();
    void unreadableTextStaysWhenNoCopyCanBeKept();
    void aFailedSaveChangesNothing_data();
    void aFailedSaveChangesNothing();
};

void AccountListStoreTest::readsStoredValue_data() {
    // A QVariant rather than a QString, so that rows can hold an invalid value, meaning the key is
    // never set, and values that aren't text.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("nothing stored") << QVariant() << QStringList() << false;
    QTest::newRow("empty JSON array") << QVariant(QStringLiteral("[]")) << QStringList() << false;
    QTest::newRow("empty text") << QVariant(QString()) << QStringList() << false;
    QTest::newRow("white space") << QVariant(QStringLiteral(" \n\t")) << QStringList() << false;
    QTest::newRow("not JSON") << QVariant(QStringLiteral("hello")) << QStringList() << true;
    // One bad record makes the whole list unreadable. The valid first record "a" isn't returned
    // either, since a partial list written back would lose the rest.
    QTest::newRow("second object without account")
        << QVariant(QStringLiteral(R"([{"customName":"a","account":"a"},{"customName":"b"}])"))
        << QStringList() << true;
    QTest::newRow("object instead of array")
        << QVariant(QStringLiteral(R"({"customName":"a","account":"a"})")) << QStringList() << true;
    // Text after the first complete array doesn't count as an error: only "a" comes back and the
    // value stays readable.
    QTest::newRow("two arrays: the second is ignored")
        << QVariant(QStringLiteral(
               R"([{"customName":"a","account":"a"}],[{"customName":"b","account":"b"}])"))
        << QStringList{QStringLiteral("a")} << false;
    QTest::newRow("number") << QVariant(42) << QStringList() << true;
    QTest::newRow("list value") << QVariant(QStringList{QStringLiteral("[]"), QStringLiteral("x")})
                                << QStringList() << true;
    QTest::newRow("boolean value") << QVariant(true) << QStringList() << true;
    // A double ends near 1.8e308, so 1e999 doesn't fit. The text is unreadable although no record
    // would use the member "extra".
    QTest::newRow("number beyond any double in an ignored member")
        << QVariant(QStringLiteral(R"([{"customName":"a","account":"a","extra":1e999}])"))
        << QStringList() << true;
}

void AccountListStoreTest::readsStoredValue() {
    QFETCH(QVariant, stored);
    QFETCH(QStringList, ids);
    QFETCH(bool, unreadable);
    TemporarySettings file;
    // An invalid QVariant stands for a key that was never written, so nothing is set. The empty
    // text is a valid QVariant and does get stored.
    if (stored.isValid())
        file.settings().setValue(QStringLiteral("accounts"), stored);

    StandardOutputCapture output;
    // The second round uses a fresh store on the same settings. It gets the same answer only if
    // the first read left the value alone, and it prints its own line, hence two lines for an
    // unreadable value.
    for (int read = 0; read < 2; ++read) {
        AccountListStore store(file.settings());
        const AccountListStore::Contents contents = store.read();
        QCOMPARE(idsOf(contents.accounts), ids);
        QCOMPARE(contents.unreadable, unreadable);
    }
    // One line per read, and the stored value stays for the next write to replace.
    QCOMPARE(output.lines().size(), unreadable ? 2 : 0);
    QCOMPARE(file.settings().value(QStringLiteral("accounts")), stored);
}

void AccountListStoreTest::printedLineNeverHoldsStoredText_data() {
    QTest::addColumn<QString>("stored");
    // An ordinary literal, not a raw one: the \n is a real line break inside a JSON string, which
    // JSON forbids. Parsing thus fails right after the password has been passed, where an error
    // message might quote the nearby text.
    QTest::newRow("broken string after a password")
        << QStringLiteral("[{\"customName\":\"n\",\"account\":\"a\",\"password\":\"hunter2\n\"}]");
    QTest::newRow("password before a missing member")
        << QStringLiteral(R"([{"customName":"n","password":"hunter2"}])");
    // Here the secret sits in customName while the faulty member is password, so naming the fault
    // must not bring the neighbouring members along.
    QTest::newRow("password of the wrong kind beside one")
        << QStringLiteral(R"([{"customName":"hunter2","account":"a","password":7}])");
    QTest::newRow("bare word") << QStringLiteral("hunter2");
}

void AccountListStoreTest::printedLineNeverHoldsStoredText() {
    QFETCH(QString, stored);
    TemporarySettings file;
    file.settings().setValue(QStringLiteral("accounts"), stored);
    StandardOutputCapture output;
    AccountListStore store(file.settings());
    QVERIFY(store.read().accounts.isEmpty());
    const QStringList lines = output.lines();
    // Exactly one line that isn't empty is required first; otherwise a read that printed nothing
    // would pass the search for the password.
    QCOMPARE(lines.size(), 1);
    QVERIFY(!lines[0].isEmpty());
    QVERIFY2(!lines[0].contains(QStringLiteral("hunter2")), qPrintable(lines[0]));
}

void AccountListStoreTest::writesCompactTextWithoutPasswords_data() {
    QTest::addColumn<QList<Account>>("accounts");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << QList<Account>() << QStringLiteral("[]");
    QTest::newRow("one record") << QList<Account>{{"Home", "me@example.com", "pw-1"}}
                                << QStringLiteral(
                                       R"([{"customName":"Home","account":"me@example.com"}])");
    // Quotes, backslashes and line breaks must be escaped, while Chinese text and joined emoji are
    // stored as they are. Null strings become "" rather than null, and two records with the same
    // account are both kept in order.
    QTest::newRow("tricky texts")
        << QList<Account>{{QStringLiteral("\"quoted\" \\ back\nline"), QStringLiteral("我的账户"),
                           QStringLiteral("pw-\"\\\n😀")},
                          {QString(), QString(), QString()},
                          {QStringLiteral("👩‍👩‍👧"), QStringLiteral("same"),
                           QStringLiteral("pw-a")},
                          {QStringLiteral("second"), QStringLiteral("same"),
                           QStringLiteral("pw-a")}}
        << QString::fromUtf8(
               R"([{"customName":"\"quoted\" \\ back\nline","account":"我的账户"},)"
               R"({"customName":"","account":""},)"
               R"({"customName":"👩‍👩‍👧","account":"same"},{"customName":"second","account":"same"}])");
}

void AccountListStoreTest::writesCompactTextWithoutPasswords() {
    QFETCH(QList<Account>, accounts);
    QFETCH(QString, text);
    TemporarySettings file;
    AccountListStore store(file.settings());
    // write returns an optional WriteFailure, so an empty result means the list was saved.
    QVERIFY(!store.write(accounts));

    // The file is complete on disk when the write returns: a second reader finds the text.
    QCOMPARE(file.storedValue(QStringLiteral("accounts")).toString(), text);
    QFile stored(file.fileName());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // Searches the bytes of the whole file, not just the "accounts" value, so a password stored
    // under another key would be found too.
    QVERIFY(!stored.readAll().contains("pw-"));

    // The next start reads the records back, none of them with a password.
    QSettings next(file.fileName(), QSettings::IniFormat);
    const AccountListStore::Contents contents = AccountListStore(next).read();
    QCOMPARE(idsOf(contents.accounts), idsOf(accounts));
    // Indexing is within range because the comparison of ids above ends the test if the lengths
    // differ. passwordInline runs parallel to accounts, with one entry per record.
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        QCOMPARE(contents.accounts[i].customName, accounts[i].customName);
        QVERIFY(contents.accounts[i].password.isEmpty());
        QVERIFY(!contents.passwordInline[i]);
    }
}

// What an earlier version kept under "pendingRemovals" in the preferences is read, in canonical
// spelling, and dropped from there once it is in the record of its own.
void AccountListStoreTest::olderRemovalsAreReadAndLeaveThePreferences() {
    TemporarySettings file;
    QFile written(file.fileName());
    QVERIFY(written.open(QIODevice::WriteOnly));
    // Written as raw bytes to control the spelling: "e" followed by the bytes cc 81 is an e with a
    // separate combining accent. The result below must hold the single character U+00E9 instead.
    // The unquoted comma makes QSettings read two entries.
    written.write(
        "[General]\naccounts=\"[]\"\npendingRemovals=a@example.com, jose\xcc\x81@example.com\n");
    written.close();
    QSettings settings(file.fileName(), QSettings::IniFormat);
    AccountListStore store(settings);
    QCOMPARE(store.olderRemovals(), (QSet<QString>{QStringLiteral("a@example.com"),
                                                   QStringLiteral("jos\u00e9@example.com")}));
    // Dropping comes after reading, as the names are gone from the preferences afterwards. Only
    // "pendingRemovals" may go: "accounts" must still hold "[]".
    QVERIFY(!store.dropOlderRemovals());
    QVERIFY(!file.storedValue(QStringLiteral("pendingRemovals")).isValid());
    QCOMPARE(file.storedValue(QStringLiteral("accounts")).toString(), QStringLiteral("[]"));
}

void AccountListStoreTest::valueOfAnotherTypeIsUnreadable_data() {
    // As a hand-edited or foreign preferences file holds it, after "accounts=".
    QTest::addColumn<QByteArray>("value");
    // Without quotes around the value, QSettings splits it at the commas and returns a list of
    // strings instead of one text.
    QTest::newRow("a list written without quotes: a list of texts")
        << QByteArray(R"([{"customName":"Home","account":"home@example.com"},)"
                      R"({"customName":"Work","account":"work@example.com"}])");
    QTest::newRow("texts separated by commas") << QByteArray("home@example.com, work@example.com");
    // Turned into text, these bytes would be "[]", a perfectly good empty list. The type has to be
    // checked before any conversion.
    QTest::newRow("byte array") << QByteArray("@ByteArray([])");
    QTest::newRow("byte array of an account") << QByteArray("@ByteArray(home@example.com)");
    QTest::newRow("rectangle") << QByteArray("@Rect(0 0 10 10)");
    QTest::newRow("point") << QByteArray("@Point(1 2)");
    QTest::newRow("variant holding a date") << QByteArray(R"(@Variant(\0\0\0\xe\0\0%\x8aW))");
    // The key exists but its value is an invalid QVariant, so looking at the value alone can't
    // tell this from a key that was never set.
    QTest::newRow("no value at all") << QByteArray("@Invalid()");
}

// Nothing of another type reads as the empty list, which the next change would write over, and
// whose recorded removals would take the passwords of the accounts in that text.
void AccountListStoreTest::valueOfAnotherTypeIsUnreadable() {
    QFETCH(QByteArray, value);
    TemporarySettings file;
    const QByteArray text = "[General]\naccounts=" + value + "\npendingRemovals=home@example.com\n";
    {
        // The inner block closes the file, which flushes the bytes to disk before QSettings opens
        // it.
        QFile written(file.fileName());
        QVERIFY(written.open(QIODevice::WriteOnly));
        QCOMPARE(written.write(text), text.size());
    }
    QSettings next(file.fileName(), QSettings::IniFormat);
    // Confirms that the row tests what it claims: the key is present and QSettings didn't deliver
    // a string.
    QVERIFY(next.contains(QStringLiteral("accounts")));
    QVERIFY(next.value(QStringLiteral("accounts")).typeId() != QMetaType::QString);

    StandardOutputCapture output;
    const AccountListStore::Contents contents = AccountListStore(next).read();
    QVERIFY(contents.unreadable);
    QVERIFY(contents.accounts.isEmpty());
    QCOMPARE(output.lines().size(), 1);
    QFile copy(contents.keptCopy);
    QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(contents.keptCopy));
    // The copy must hold the characters as they stand after "accounts=", such as "@ByteArray([])",
    // not a converted form of the value.
    QCOMPARE(copy.readAll(), value);
    QFile stored(file.fileName());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), text);
}

void AccountListStoreTest::unreadableTextIsCopiedBeforeItIsReplaced() {
    // Cut off after a comma, like a text whose end was lost, so it isn't valid JSON.
    const QString unreadable = QStringLiteral(R"([{"customName":"Old","account":"old@x",)");
    TemporarySettings file;
    file.settings().setValue(QStringLiteral("accounts"), unreadable);
    AccountListStore store(file.settings());
    AccountListStore::Contents contents;
    {
        StandardOutputCapture quiet;
        contents = store.read();
    }
    QVERIFY(contents.unreadable);
    QVERIFY(contents.accounts.isEmpty());

    const QDir folder = QFileInfo(file.fileName()).absoluteDir();
    const QFileInfoList copies = folder.entryInfoList({unreadableCopies(file)});
    QCOMPARE(copies.size(), 1);
    QCOMPARE(contents.keptCopy, copies[0].absoluteFilePath());
    QFile copy(copies[0].absoluteFilePath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(copy.readAll()), unreadable);
    // The text may hold passwords: only its owner may read the copy.
    QCOMPARE(copy.permissions() &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());

    QVERIFY(!store.write(threeAccounts));
    QCOMPARE(file.storedValue(QStringLiteral("accounts")).toString(), threeAccountsText);
    // The first readAll left the position at the end, so without going back the second would
    // return nothing.
    QVERIFY(copy.seek(0));
    QCOMPARE(QString::fromUtf8(copy.readAll()), unreadable);

    // A later start that meets the same text keeps no second copy; other text gets its own.
    for (const QString& text : {unreadable, unreadable, QStringLiteral("other")}) {
        file.settings().setValue(QStringLiteral("accounts"), text);
        StandardOutputCapture quiet;
        QVERIFY(AccountListStore(file.settings()).read().unreadable);
    }
    QCOMPARE(folder.entryInfoList({unreadableCopies(file)}).size(), 2);
}

void AccountListStoreTest::unreadableTextStaysWhenNoCopyCanBeKept() {
    const QString unreadable = QStringLiteral("not a list");
    TemporarySettings file;
    file.settings().setValue(QStringLiteral("accounts"), unreadable);
    settle();
    AccountListStore store(file.settings());
    AccountListStore::Contents contents;
    {
        // No file can grow: neither the copy nor the preferences.
        FullDisk full;
        StandardOutputCapture quiet;
        contents = store.read();
        QVERIFY(contents.unreadable);
        // An empty path tells the caller that the text is unreadable and no copy exists.
        QCOMPARE(contents.keptCopy, QString());
        // With no copy, the write must refuse and report CopyNotKept rather than ListNotWritten,
        // since replacing the value would destroy the only text there is.
        const std::optional<WriteFailure> failure = store.write(threeAccounts);
        QVERIFY(failure);
        QCOMPARE(failure->kind, WriteFailure::Kind::CopyNotKept);
    }
    QCOMPARE(file.storedValue(QStringLiteral("accounts")).toString(), unreadable);

    // Once a copy can be made, it is made before the text is replaced.
    QVERIFY(!store.write(threeAccounts));
    const QFileInfoList copies =
        QFileInfo(file.fileName()).absoluteDir().entryInfoList({unreadableCopies(file)});
    QCOMPARE(copies.size(), 1);
    QCOMPARE(file.storedValue(QStringLiteral("accounts")).toString(), threeAccountsText);
}

void AccountListStoreTest::aFailedSaveChangesNothing_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("a full disk") << QStringLiteral("full disk");
    QTest::newRow("a folder in place of the preferences file") << QStringLiteral("folder");
    QTest::newRow("a file in place of the preferences folder") << QStringLiteral("file");
}

void AccountListStoreTest::aFailedSaveChangesNothing() {
    QFETCH(QString, fault);
    TemporarySettings file;
    AccountListStore store(file.settings());
    QVERIFY(!store.write(threeAccounts));
    const QString fileName = file.fileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    const QString movedFolder = folder + QStringLiteral("-moved");

    settle();
    // Faults that stop root too, who may write wherever permissions say otherwise.
    std::optional<FullDisk> fullDisk;
    if (fault == QStringLiteral("full disk")) {
        fullDisk.emplace();
    } else if (fault == QStringLiteral("file")) {
        // The folder is moved away with the preferences inside, and a plain file takes its name,
        // so the path of the preferences leads through something that isn't a folder.
        QVERIFY(QDir().rename(folder, movedFolder));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QFile::remove(fileName));
        // Creates a folder under the preferences file's own name with another inside it, so the
        // path can neither be opened for writing nor replaced like an empty folder.
        QVERIFY(QDir().mkpath(fileName + QStringLiteral("/blocked")));
    }
    // One record more than the saved list, so the checks below can tell the old state from the new
    // one.
    QList<Account> added = threeAccounts;
    added.append({QStringLiteral("New"), QStringLiteral("new@example.com"), QStringLiteral("p")});
    const std::optional<WriteFailure> failure = store.write(added);
    // Ends the test when the write unexpectedly succeeded, before the empty optional is
    // dereferenced.
    QVERIFY(failure);
    QCOMPARE(failure->kind, WriteFailure::Kind::ListNotWritten);
    QCOMPARE(failure->path, fileName);

    // What could not be saved does not seem saved to this process either.
    QCOMPARE(file.settings().value(QStringLiteral("accounts")).toString(), threeAccountsText);

    if (fault == QStringLiteral("full disk")) {
        fullDisk.reset();
    } else if (fault == QStringLiteral("file")) {
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(movedFolder, folder));
    } else {
        // Only the obstacle goes. The preferences file was deleted earlier, so the next write has
        // to create it anew.
        QVERIFY(QDir(fileName).removeRecursively());
    }
    QVERIFY(!store.write(added));
    // chopped(1) removes the closing "]" of the three-record text; the literal then adds a comma,
    // the fourth record without its password "p", and a new "]".
    QCOMPARE(file.storedValue(QStringLiteral("accounts")).toString(),
             QString(threeAccountsText).chopped(1) +
                 QStringLiteral(R"(,{"customName":"New","account":"new@example.com"}])"));
}

// Creates a QCoreApplication, whose event loop settle() needs, without requiring a display.
QTEST_GUILESS_MAIN(AccountListStoreTest)
#include "AccountListStoreTest.moc"
