#include "AccountListStore.h"
#include "AccountListCodec.h"
#include "Await.h"
#include "FullDisk.h"
#include "MemoryCredentialStore.h"
#include "SlowCredentialStore.h"
#include "StandardOutputCapture.h"
#include "TemporarySettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

Q_DECLARE_METATYPE(Account)

namespace {

// What a process of the application holds: its preferences file and its credential store.
struct Fixture {
    // QSettings syncs again on the event loop's next turn after a change. Made once a fault is
    // in place, that sync finds no file and forgets the stored text in this process too; a fault
    // comes long after the write before it.
    void settle() { QCoreApplication::processEvents(); }

    TemporarySettings file;
    MemoryCredentialStore keyring;
    AccountListStore store{file.settings(), keyring};
};

QStringList idsOf(const QList<Account>& accounts) {
    QStringList ids;
    for (const Account& account : accounts)
        ids << account.account;
    return ids;
}

bool samePasswords(const QList<Account>& left, const QList<Account>& right) {
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].password != right[i].password)
            return false;
    }
    return true;
}

const QList<Account> threeAccounts{
    {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")},
    {QStringLiteral("Work"), QStringLiteral("work@example.com"), QStringLiteral("pw-work")},
    {QStringLiteral("Kids"), QStringLiteral("kids@example.com"), QStringLiteral("pw-kids")}};

QString unreadableCopies(const TemporarySettings& file) {
    return QFileInfo(file.fileName()).completeBaseName() + QStringLiteral("-unreadable-*");
}

} // namespace

class AccountListStoreTest : public QObject {
    Q_OBJECT
private slots:
    void readsStoredValue_data();
    void readsStoredValue();
    void printedLineNeverHoldsStoredText_data();
    void printedLineNeverHoldsStoredText();
    void writesCompactTextThatAnotherReaderSees_data();
    void writesCompactTextThatAnotherReaderSees();
    void touchesTheKeyringOnlyForChangedSecrets();
    void notifiesEveryRegistrationBeforeEachWrite();
    void deliversNoticesOnTheMainThread();
    void registrationEndsWithItsOwner();
    void unreadableTextSurvivesTheNextWrite();
    void failedWriteLeavesEverythingAsItWas_data();
    void failedWriteLeavesEverythingAsItWas();
    void unreadSecretsAreNeverReplaced_data();
    void unreadSecretsAreNeverReplaced();
    void refusedConversionIsTriedAgain();
    void unsavedConversionIsNotRetriedByTheRedraw();
    void writeSucceedsOnceTheFaultIsGone_data();
    void writeSucceedsOnceTheFaultIsGone();
    void writesTheSecretsThenTheTextThenTheDeletions();
    void writesAskedForTogetherLandInTheOrderAsked();
};

void AccountListStoreTest::readsStoredValue_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("printed");
    QTest::newRow("nothing stored") << QVariant() << QStringList() << false;
    QTest::newRow("empty JSON array") << QVariant(QStringLiteral("[]")) << QStringList() << false;
    QTest::newRow("empty text") << QVariant(QString()) << QStringList() << false;
    QTest::newRow("white space") << QVariant(QStringLiteral(" \n\t")) << QStringList() << false;
    QTest::newRow("not JSON") << QVariant(QStringLiteral("hello")) << QStringList() << true;
    QTest::newRow("second object without account")
        << QVariant(QStringLiteral(R"([{"customName":"a","account":"a"},{"customName":"b"}])"))
        << QStringList() << true;
    QTest::newRow("object instead of array")
        << QVariant(QStringLiteral(R"({"customName":"a","account":"a"})")) << QStringList() << true;
    QTest::newRow("two arrays: the second is ignored")
        << QVariant(QStringLiteral(
               R"([{"customName":"a","account":"a"}],[{"customName":"b","account":"b"}])"))
        << QStringList{QStringLiteral("a")} << false;
    QTest::newRow("number") << QVariant(42) << QStringList() << true;
    QTest::newRow("list value") << QVariant(QStringList{QStringLiteral("[]"), QStringLiteral("x")})
                                << QStringList() << false;
    QTest::newRow("boolean value") << QVariant(true) << QStringList() << false;
    QTest::newRow("number beyond any double in an ignored member")
        << QVariant(QStringLiteral(R"([{"customName":"a","account":"a","extra":1e999}])"))
        << QStringList() << true;
}

void AccountListStoreTest::readsStoredValue() {
    QFETCH(QVariant, stored);
    QFETCH(QStringList, ids);
    QFETCH(bool, printed);
    Fixture process;
    if (stored.isValid())
        process.file.settings().setValue(QStringLiteral("accounts"), stored);

    StandardOutputCapture output;
    QCOMPARE(idsOf(process.store.readAccounts()), ids);
    QCOMPARE(idsOf(process.store.readAccounts()), ids);
    // One line per read, and the stored value stays for the next write to replace.
    QCOMPARE(output.lines().size(), printed ? 2 : 0);
    QCOMPARE(process.file.settings().value(QStringLiteral("accounts")), stored);
}

void AccountListStoreTest::printedLineNeverHoldsStoredText_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("broken string after a password")
        << QStringLiteral("[{\"customName\":\"n\",\"account\":\"a\",\"password\":\"hunter2\n\"}]");
    QTest::newRow("password before a missing member")
        << QStringLiteral(R"([{"customName":"n","password":"hunter2"}])");
    QTest::newRow("password of the wrong kind beside one")
        << QStringLiteral(R"([{"customName":"hunter2","account":"a","password":7}])");
    QTest::newRow("bare word") << QStringLiteral("hunter2");
}

void AccountListStoreTest::printedLineNeverHoldsStoredText() {
    QFETCH(QString, stored);
    Fixture process;
    process.file.settings().setValue(QStringLiteral("accounts"), stored);
    StandardOutputCapture output;
    QVERIFY(process.store.readAccounts().isEmpty());
    const QStringList lines = output.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(!lines[0].isEmpty());
    QVERIFY2(!lines[0].contains(QStringLiteral("hunter2")), qPrintable(lines[0]));
}

void AccountListStoreTest::writesCompactTextThatAnotherReaderSees_data() {
    QTest::addColumn<QList<Account>>("accounts");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << QList<Account>() << QStringLiteral("[]");
    QTest::newRow("one record") << QList<Account>{{"Home", "me@example.com", "pw-1"}}
                                << QStringLiteral(
                                       R"([{"customName":"Home","account":"me@example.com"}])");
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

void AccountListStoreTest::writesCompactTextThatAnotherReaderSees() {
    QFETCH(QList<Account>, accounts);
    QFETCH(QString, text);
    Fixture process;
    QCOMPARE(Await::write(process.store, accounts), QString());

    // The file is complete on disk when the write returns: a second reader finds the text.
    QCOMPARE(process.file.storedValue(QStringLiteral("accounts")).toString(), text);
    QFile file(process.file.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("pw-"));

    // This process, and the next one on the same file.
    AccountListStore next(process.file.settings(), process.keyring);
    for (AccountListStore* store : {&process.store, &next}) {
        const QList<Account> read = Await::read(*store);
        QCOMPARE(idsOf(read), idsOf(accounts));
        for (qsizetype i = 0; i < read.size(); ++i)
            QCOMPARE(read[i].customName, accounts[i].customName);
        QVERIFY(samePasswords(read, accounts));
    }
}

void AccountListStoreTest::touchesTheKeyringOnlyForChangedSecrets() {
    Fixture earlier;
    QCOMPARE(Await::write(earlier.store, threeAccounts), QString());

    // A new process: the list alone asks nothing of the keyring; then one bulk read, then
    // nothing but the changes.
    AccountListStore store(earlier.file.settings(), earlier.keyring);
    earlier.keyring.calls = 0;
    QCOMPARE(idsOf(store.readAccounts()), idsOf(threeAccounts));
    QCOMPARE(earlier.keyring.calls, 0);
    QList<Account> accounts = Await::read(store);
    QCOMPARE(earlier.keyring.calls, 1);
    accounts = Await::read(store);
    QCOMPARE(earlier.keyring.calls, 1);

    accounts.move(0, 2);
    QCOMPARE(Await::write(store, accounts), QString());
    QCOMPARE(Await::write(store, store.readAccounts()), QString());
    QCOMPARE(earlier.keyring.calls, 1);

    accounts[1].password = QStringLiteral("pw-new");
    QCOMPARE(Await::write(store, accounts), QString());
    QCOMPARE(earlier.keyring.calls, 2);
    QVERIFY(earlier.keyring.items.value(accounts[1].account) == QStringLiteral("pw-new"));

    accounts.removeFirst();
    QCOMPARE(Await::write(store, accounts), QString());
    QCOMPARE(earlier.keyring.calls, 3);
    QCOMPARE(earlier.keyring.items.size(), 2);
}

void AccountListStoreTest::notifiesEveryRegistrationBeforeEachWrite() {
    Fixture process;
    QCOMPARE(Await::write(process.store, threeAccounts), QString());

    int listNotices = 0;
    int rowNotices = 0;
    QList<Account> seenDuringNotice;
    const auto list = process.store.observeAccounts([&] {
        ++listNotices;
        seenDuringNotice = process.store.readAccounts();
    });
    const auto row = process.store.observeAccounts([&] { ++rowNotices; });
    QCOMPARE(listNotices + rowNotices, 0);

    // A password-only change leaves the text as it was, and still tells everyone. The secrets
    // are stored before the notice, the text after it.
    const QString textBefore = process.file.storedValue(QStringLiteral("accounts")).toString();
    QList<Account> changed = threeAccounts;
    changed[0].password = QStringLiteral("pw-changed");
    QCOMPARE(Await::write(process.store, changed), QString());
    QCOMPARE(listNotices, 1);
    QCOMPARE(rowNotices, 1);
    QVERIFY(samePasswords(seenDuringNotice, changed));
    QCOMPARE(process.file.storedValue(QStringLiteral("accounts")).toString(), textBefore);
    QVERIFY(samePasswords(process.store.readAccounts(), changed));

    // A handler reading during the notice still gets the old list.
    changed.removeLast();
    QCOMPARE(Await::write(process.store, changed), QString());
    QCOMPARE(listNotices, 2);
    QCOMPARE(rowNotices, 2);
    QCOMPARE(idsOf(seenDuringNotice), idsOf(threeAccounts));
    QCOMPARE(idsOf(process.store.readAccounts()), idsOf(changed));
}

void AccountListStoreTest::deliversNoticesOnTheMainThread() {
    Fixture process;
    QCOMPARE(Await::write(process.store, threeAccounts), QString());
    QList<QThread*> threads;
    const auto registration =
        process.store.observeAccounts([&] { threads << QThread::currentThread(); });
    // A reorder needs nothing of the keyring: the whole write runs on the writer's thread.
    QList<Account> reordered = threeAccounts;
    reordered.move(0, 2);
    std::unique_ptr<QThread> writer(QThread::create(
        [&] { process.store.writeAccounts(reordered, nullptr, [](const QString&) {}); }));
    writer->start();
    QVERIFY(writer->wait(10000));
    QVERIFY(threads.isEmpty());
    QTRY_COMPARE(threads, QList<QThread*>{QThread::currentThread()});
}

void AccountListStoreTest::registrationEndsWithItsOwner() {
    Fixture process;
    int ended = 0;
    int selfEnding = 0;
    int kept = 0;
    {
        const auto gone = process.store.observeAccounts([&] { ++ended; });
    }
    std::optional<AccountListStore::Registration> once;
    once = process.store.observeAccounts([&] {
        ++selfEnding;
        once.reset();
    });
    const auto stays = process.store.observeAccounts([&] { ++kept; });
    QCOMPARE(Await::write(process.store, threeAccounts), QString());
    QCOMPARE(Await::write(process.store, {}), QString());
    QCOMPARE(ended, 0);
    QCOMPARE(selfEnding, 1);
    QCOMPARE(kept, 2);

    // A notice queued from another thread is dropped when its registration ended meanwhile.
    std::optional<AccountListStore::Registration> late =
        process.store.observeAccounts([&] { ++ended; });
    std::unique_ptr<QThread> writer(
        QThread::create([&] { process.store.writeAccounts({}, nullptr, [](const QString&) {}); }));
    writer->start();
    QVERIFY(writer->wait(10000));
    late.reset();
    QTRY_COMPARE(kept, 3);
    QCoreApplication::processEvents();
    QCOMPARE(ended, 0);
}

void AccountListStoreTest::unreadableTextSurvivesTheNextWrite() {
    const QString unreadable = QStringLiteral(R"([{"customName":"Old","account":"old@x",)");
    Fixture process;
    QCOMPARE(process.store.readContents().unreadableNotice, QString());
    process.file.settings().setValue(QStringLiteral("accounts"), unreadable);
    QString notice;
    {
        StandardOutputCapture quiet;
        QVERIFY(process.store.readAccounts().isEmpty());
        const AccountListStore::Contents contents = process.store.readContents();
        QVERIFY(contents.accounts.isEmpty());
        notice = contents.unreadableNotice;
    }

    const QDir folder = QFileInfo(process.file.fileName()).absoluteDir();
    const QFileInfoList copies = folder.entryInfoList({unreadableCopies(process.file)});
    QCOMPARE(copies.size(), 1);
    QFile copy(copies[0].absoluteFilePath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(copy.readAll()), unreadable);
    QCOMPARE(copy.permissions() &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());

    // The read tells where the copy is.
    QVERIFY2(notice.contains(QDir::toNativeSeparators(copies[0].absoluteFilePath())),
             qPrintable(notice));

    QCOMPARE(Await::write(process.store, threeAccounts), QString());
    QCOMPARE(process.store.readContents().unreadableNotice, QString());
    QCOMPARE(idsOf(process.store.readAccounts()), idsOf(threeAccounts));
    QVERIFY(copy.seek(0));
    QCOMPARE(QString::fromUtf8(copy.readAll()), unreadable);

    // A later process that meets the same text keeps no second copy; other text gets its own,
    // also when a write comes before any read.
    process.file.settings().setValue(QStringLiteral("accounts"), unreadable);
    AccountListStore later(process.file.settings(), process.keyring);
    {
        StandardOutputCapture quiet;
        QVERIFY(later.readAccounts().isEmpty());
    }
    QCOMPARE(folder.entryInfoList({unreadableCopies(process.file)}).size(), 1);
    process.file.settings().setValue(QStringLiteral("accounts"), QStringLiteral("other"));
    QCOMPARE(Await::write(later, threeAccounts), QString());
    QCOMPARE(folder.entryInfoList({unreadableCopies(process.file)}).size(), 2);
}

void AccountListStoreTest::failedWriteLeavesEverythingAsItWas_data() {
    QTest::addColumn<QString>("fault");
    // The notice comes between the secrets and the text: a write whose secrets fail tells
    // nobody.
    QTest::addColumn<int>("notices");
    QTest::newRow("keyring refuses") << QStringLiteral("refusal") << 0;
    QTest::newRow("one item is locked") << QStringLiteral("locked") << 0;
    QTest::newRow("preferences file cannot be replaced") << QStringLiteral("file") << 1;
}

void AccountListStoreTest::failedWriteLeavesEverythingAsItWas() {
    QFETCH(QString, fault);
    QFETCH(int, notices);
    Fixture process;
    QCOMPARE(Await::write(process.store, threeAccounts), QString());
    int told = 0;
    const auto registration = process.store.observeAccounts([&] { ++told; });
    const QString textBefore = process.file.storedValue(QStringLiteral("accounts")).toString();
    const QHash<QString, QString> itemsBefore = process.keyring.items;

    QList<Account> changed = threeAccounts;
    for (Account& account : changed)
        account.password += QStringLiteral("-changed");
    changed.append({QStringLiteral("New"), QStringLiteral("new@example.com"), QStringLiteral("p")});
    if (fault == QStringLiteral("refusal")) {
        process.keyring.refusal = QStringLiteral("the keyring is not there");
    } else if (fault == QStringLiteral("locked")) {
        process.keyring.locked.insert(changed[1].account);
    } else {
        // A folder where the file should be: the file cannot be renamed into place.
        process.settle();
        QVERIFY(QFile::remove(process.file.fileName()));
        QVERIFY(QDir().mkpath(process.file.fileName() + QStringLiteral("/blocked")));
    }
    QVERIFY(!Await::write(process.store, changed).isEmpty());
    QCOMPARE(told, notices);

    process.keyring.refusal.clear();
    process.keyring.locked.clear();
    QVERIFY(process.keyring.items == itemsBefore);
    QCOMPARE(process.file.settings().value(QStringLiteral("accounts")).toString(), textBefore);
    const QList<Account> read = process.store.readAccounts();
    QCOMPARE(idsOf(read), idsOf(threeAccounts));
    QVERIFY(samePasswords(read, threeAccounts));
}

void AccountListStoreTest::unreadSecretsAreNeverReplaced_data() {
    QTest::addColumn<bool>("locked");
    QTest::newRow("item of a locked keyring") << true;
    QTest::newRow("keyring unreachable at the read") << false;
}

void AccountListStoreTest::unreadSecretsAreNeverReplaced() {
    QFETCH(bool, locked);
    Fixture earlier;
    QCOMPARE(Await::write(earlier.store, threeAccounts), QString());

    AccountListStore store(earlier.file.settings(), earlier.keyring);
    const QString lockedId = threeAccounts[0].account;
    if (locked)
        earlier.keyring.locked.insert(lockedId);
    else
        earlier.keyring.refusal = QStringLiteral("no keyring");
    QList<Account> accounts = Await::read(store);
    QCOMPARE(idsOf(accounts), idsOf(threeAccounts));
    QVERIFY(accounts[0].password.isEmpty());
    if (!locked) {
        QVERIFY(accounts[1].password.isEmpty());
        earlier.keyring.refusal.clear();
    }

    // The views write back what they read, moved and added to.
    accounts.move(0, 2);
    accounts.append(
        {QStringLiteral("New"), QStringLiteral("new@example.com"), QStringLiteral("p")});
    QCOMPARE(Await::write(store, accounts), QString());
    earlier.keyring.locked.clear();
    for (const Account& account : threeAccounts)
        QVERIFY(earlier.keyring.items.value(account.account) == account.password);
    // The next read of the passwords gives the secret once it can be read.
    const QList<Account> unlocked = Await::read(store);
    QVERIFY(unlocked[2].password == threeAccounts[0].password);
}

void AccountListStoreTest::refusedConversionIsTriedAgain() {
    const QString inlineText = QStringLiteral(
        R"([{"customName":"A","account":"a","password":"pw-a"},{"customName":"B","account":"b"}])");
    Fixture process;
    process.keyring.items.insert(QStringLiteral("b"), QStringLiteral("pw-b"));
    process.file.settings().setValue(QStringLiteral("accounts"), inlineText);
    process.keyring.refusal = QStringLiteral("no keyring");
    int notices = 0;
    const auto registration = process.store.observeAccounts([&] { ++notices; });

    QCOMPARE(Await::readPasswords(process.store), QString());
    QList<Account> read = process.store.readAccounts();
    QCOMPARE(idsOf(read), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(read[0].password == QStringLiteral("pw-a"));
    QCOMPARE(process.file.settings().value(QStringLiteral("accounts")).toString(), inlineText);
    QCOMPARE(notices, 0);

    process.keyring.refusal.clear();
    QCOMPARE(Await::readPasswords(process.store), QString());
    read = process.store.readAccounts();
    QVERIFY(read[0].password == QStringLiteral("pw-a"));
    QVERIFY(read[1].password == QStringLiteral("pw-b"));
    QCOMPARE(notices, 1);
    QCOMPARE(
        process.file.storedValue(QStringLiteral("accounts")).toString(),
        QStringLiteral(R"([{"customName":"A","account":"a"},{"customName":"B","account":"b"}])"));
    QVERIFY(process.keyring.items.value(QStringLiteral("a")) == QStringLiteral("pw-a"));
}

void AccountListStoreTest::unsavedConversionIsNotRetriedByTheRedraw() {
    const QString inlineText = QStringLiteral(
        R"([{"customName":"A","account":"a","password":"pw-a"},{"customName":"B","account":"b"}])");
    Fixture process;
    process.keyring.items.insert(QStringLiteral("b"), QStringLiteral("pw-b"));
    process.file.settings().setValue(QStringLiteral("accounts"), inlineText);
    process.file.settings().sync();
    process.settle();
    // A folder where the file should be: the file cannot be replaced.
    QVERIFY(QFile::remove(process.file.fileName()));
    QVERIFY(QDir().mkpath(process.file.fileName() + QStringLiteral("/blocked")));

    // As a view does: each notice schedules a redraw, which reads the list again.
    int notices = 0;
    QList<Account> shown;
    QObject view;
    const auto registration = process.store.observeAccounts([&] {
        ++notices;
        QMetaObject::invokeMethod(
            &view, [&] { shown = process.store.readAccounts(); }, Qt::QueuedConnection);
    });
    const QString notice = Await::readPasswords(process.store);
    shown = process.store.readAccounts();
    QTest::qWait(500);
    // Reading the passwords again, as another list on the same store would, tries no new write.
    const int noticesOfTheConversion = notices;
    (void)Await::readPasswords(process.store);
    QTest::qWait(100);

    QVERIFY2(notices <= 1, qPrintable(QString::number(notices)));
    QCOMPARE(notices, noticesOfTheConversion);
    QCOMPARE(idsOf(shown), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(shown[0].password == QStringLiteral("pw-a"));
    QVERIFY(shown[1].password == QStringLiteral("pw-b"));
    QCOMPARE(process.file.settings().value(QStringLiteral("accounts")).toString(), inlineText);

    // The answer of the read says so, with the place of the file.
    QVERIFY2(notice.contains(QDir::toNativeSeparators(process.file.fileName())),
             qPrintable(notice));

    // The next change the user makes is written without the passwords.
    QVERIFY(QDir(process.file.fileName()).removeRecursively());
    QCOMPARE(Await::write(process.store, shown), QString());
    QCOMPARE(
        process.file.storedValue(QStringLiteral("accounts")).toString(),
        QStringLiteral(R"([{"customName":"A","account":"a"},{"customName":"B","account":"b"}])"));
    QVERIFY(process.keyring.items.value(QStringLiteral("a")) == QStringLiteral("pw-a"));
}

void AccountListStoreTest::writeSucceedsOnceTheFaultIsGone_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("a full disk") << QStringLiteral("full disk");
    QTest::newRow("a folder in place of the preferences file") << QStringLiteral("folder");
    QTest::newRow("a file in place of the preferences folder") << QStringLiteral("file");
}

void AccountListStoreTest::writeSucceedsOnceTheFaultIsGone() {
    QFETCH(QString, fault);
    Fixture process;
    QCOMPARE(Await::write(process.store, threeAccounts), QString());
    const QString textBefore = process.file.storedValue(QStringLiteral("accounts")).toString();
    const QString file = process.file.fileName();
    const QString folder = QFileInfo(file).absolutePath();
    const QString movedFolder = folder + QStringLiteral("-moved");

    process.settle();
    // Faults that stop root too, who may write wherever permissions say otherwise.
    std::optional<FullDisk> fullDisk;
    if (fault == QStringLiteral("full disk")) {
        fullDisk.emplace();
    } else if (fault == QStringLiteral("file")) {
        QVERIFY(QDir().rename(folder, movedFolder));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file + QStringLiteral("/blocked")));
    }
    QList<Account> added = threeAccounts;
    added.append({QStringLiteral("New"), QStringLiteral("new@example.com"), QStringLiteral("p")});
    QVERIFY(!Await::write(process.store, added).isEmpty());
    QVERIFY(!process.keyring.items.contains(added.last().account));
    QCOMPARE(idsOf(process.store.readAccounts()), idsOf(threeAccounts));

    if (fault == QStringLiteral("full disk")) {
        fullDisk.reset();
    } else if (fault == QStringLiteral("file")) {
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(movedFolder, folder));
    } else {
        QVERIFY(QDir(file).removeRecursively());
    }
    QCOMPARE(Await::write(process.store, added), QString());
    QCOMPARE(process.file.storedValue(QStringLiteral("accounts")).toString(),
             QString::fromUtf8(AccountListCodec::encode(added)));
    QVERIFY(process.keyring.items.value(added.last().account) == added.last().password);
    QCOMPARE(idsOf(process.store.readAccounts()), idsOf(added));
    QVERIFY(textBefore != process.file.storedValue(QStringLiteral("accounts")).toString());

    // And so does every later one.
    added.removeFirst();
    QCOMPARE(Await::write(process.store, added), QString());
    QCOMPARE(idsOf(AccountListStore(process.file.settings(), process.keyring).readAccounts()),
             idsOf(added));
}

void AccountListStoreTest::writesTheSecretsThenTheTextThenTheDeletions() {
    Fixture process;
    QCOMPARE(Await::write(process.store, threeAccounts), QString());
    const QString textBefore = process.file.storedValue(QStringLiteral("accounts")).toString();
    SlowCredentialStore slow(process.keyring);
    AccountListStore store(process.file.settings(), slow);
    (void)Await::read(store);
    int notices = 0;
    const auto registration = store.observeAccounts([&] { ++notices; });

    QList<Account> next = threeAccounts;
    const QString gone = next.takeFirst().account;
    next.append({QStringLiteral("New"), QStringLiteral("new@example.com"), QStringLiteral("pw-n")});
    slow.hold();
    QObject receiver;
    std::optional<QString> answer;
    store.writeAccounts(next, &receiver, [&](const QString& reason) { answer = reason; });

    // While the keyring works, the old list stands, and nobody has been told of a change.
    QTest::qWait(50);
    QCOMPARE(slow.waiting(), QStringList{QStringLiteral("store new@example.com")});
    QVERIFY(!answer);
    QCOMPARE(notices, 0);
    QCOMPARE(process.file.storedValue(QStringLiteral("accounts")).toString(), textBefore);

    // The new secret is in: the text follows, and the write answers before the deletion is done.
    QVERIFY(slow.passOne());
    QTRY_VERIFY(answer);
    QCOMPARE(*answer, QString());
    QCOMPARE(notices, 1);
    QCOMPARE(process.file.storedValue(QStringLiteral("accounts")).toString(),
             QString::fromUtf8(AccountListCodec::encode(next)));
    QCOMPARE(slow.waiting(), QStringList{QStringLiteral("remove ") + gone});
    QVERIFY(process.keyring.items.contains(gone));

    slow.release();
    QVERIFY(!process.keyring.items.contains(gone));
    QVERIFY(process.keyring.items.value(QStringLiteral("new@example.com")) ==
            QStringLiteral("pw-n"));
}

void AccountListStoreTest::writesAskedForTogetherLandInTheOrderAsked() {
    Fixture process;
    QCOMPARE(Await::write(process.store, threeAccounts), QString());
    SlowCredentialStore slow(process.keyring);
    AccountListStore store(process.file.settings(), slow);
    (void)Await::read(store);

    // The second write is asked for before the keyring has answered the first.
    QList<Account> first = threeAccounts;
    first[0].password = QStringLiteral("pw-first");
    QList<Account> second = threeAccounts;
    second[1].password = QStringLiteral("pw-second");
    second.removeLast();
    slow.hold();
    QObject receiver;
    QStringList answers;
    store.writeAccounts(first, &receiver, [&](const QString& reason) {
        answers << QStringLiteral("first ") + reason;
    });
    store.writeAccounts(second, &receiver, [&](const QString& reason) {
        answers << QStringLiteral("second ") + reason;
    });
    // A reorder needs nothing from the keyring: its answer could come at once, but not before
    // the answers of the writes asked for before it.
    QList<Account> third = second;
    third.swapItemsAt(0, 1);
    store.writeAccounts(third, &receiver, [&](const QString& reason) {
        answers << QStringLiteral("third ") + reason;
    });
    slow.release();
    QTRY_COMPARE(answers.size(), 3);

    // The last write asked for decides the list and every password in it.
    QCOMPARE(answers, (QStringList{QStringLiteral("first "), QStringLiteral("second "),
                                   QStringLiteral("third ")}));
    QCOMPARE(process.file.storedValue(QStringLiteral("accounts")).toString(),
             QString::fromUtf8(AccountListCodec::encode(third)));
    for (const Account& account : third)
        QVERIFY2(process.keyring.items.value(account.account) == account.password,
                 qPrintable(account.account));
    QVERIFY(samePasswords(Await::read(store), third));
}

QTEST_GUILESS_MAIN(AccountListStoreTest)
#include "AccountListStoreTest.moc"
