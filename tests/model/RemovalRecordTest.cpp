#include "RemovalRecord.h"
#include "KeyringTestSupport.h"
#include "PendingRemovals.h"
#include "TestCredentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <sys/stat.h>

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QStringList idsIn(RemovalRecord& record) {
    QStringList ids;
    for (const RemovalRecord::Entry& entry : record.next(std::numeric_limits<qsizetype>::max()))
        ids.append(entry.id);
    return ids;
}

// What another process finds in the record.
QStringList idsAt(const QString& path) {
    RemovalRecord record(path);
    record.open();
    return idsIn(record);
}

struct Folder {
    QString record() const {
        return folder.filePath(QStringLiteral("Vessoran-pending-removals.json"));
    }
    QString progress() const {
        return folder.filePath(QStringLiteral("Vessoran-pending-removals.progress"));
    }
    QStringList keptAside() const {
        return QDir(folder.path())
            .entryList({QStringLiteral("Vessoran-pending-removals-unreadable-*")},
                       QDir::AllEntries | QDir::System | QDir::Hidden);
    }

    QTemporaryDir folder;
};

} // namespace

class RemovalRecordTest : public QObject {
    Q_OBJECT
private slots:
    void readsARecordOrKeepsItAside_data();
    void readsARecordOrKeepsItAside();
    void neverWritesThroughALinkOrIntoAFolder_data();
    void neverWritesThroughALinkOrIntoAFolder();
    void additionsAreThereForTheNextReader();
    void aBacklogDrainsWithoutRewritingTheRecord();
    void listedIdsStayAndHeldOnesWait();
};

void RemovalRecordTest::readsARecordOrKeepsItAside_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("keptAside");
    QTest::addColumn<QStringList>("ids");
    const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("a record") << QByteArray(R"(["a","b"])") << false << ab;
    QTest::newRow("as an older version wrote it, sorted, with white space")
        << QByteArray(" [ \"a\" ,\n\"b\" ]\n") << false << ab;
    QTest::newRow("escapes") << QByteArray(R"(["\u00e9\"\\"])") << false
                             << QStringList{QStringLiteral("\u00e9\"\\")};
    QTest::newRow("none") << QByteArray("[]") << false << QStringList();
    // Each of these once dropped the removals it named: they are kept aside now, and the
    // IDs that can be read go on.
    QTest::newRow("no JSON") << QByteArray("a@example.com") << true << QStringList();
    QTest::newRow("an element that is no text")
        << QByteArray(R"(["a",1,{"c":"d"},"b"])") << true << ab;
    QTest::newRow("an object") << QByteArray(R"({"a":"b"})") << true << QStringList();
    QTest::newRow("torn") << QByteArray(R"(["a","b","c)") << true << ab;
    QTest::newRow("not UTF-8") << QByteArray("[\"a\",\"b\",\"\xff\"]") << true << ab;
    QTest::newRow("an empty file") << QByteArray() << true << QStringList();
}

void RemovalRecordTest::readsARecordOrKeepsItAside() {
    QFETCH(QByteArray, content);
    QFETCH(bool, keptAside);
    QFETCH(QStringList, ids);
    Folder folder;
    write(folder.record(), content);

    RemovalRecord record(folder.record());
    const RemovalRecord::Opened opened = record.open();
    QVERIFY(!opened.failure);
    QCOMPARE(!opened.keptAside.isEmpty(), keptAside);
    QCOMPARE(idsIn(record), ids);
    if (keptAside) {
        // Exactly as it was, beside the record, and the record holds what could be read.
        QCOMPARE(folder.keptAside().size(), 1);
        QCOMPARE(contentOf(opened.keptAside), content);
        QCOMPARE(idsAt(folder.record()), ids);
    } else {
        QVERIFY(folder.keptAside().isEmpty());
        QCOMPARE(contentOf(folder.record()), content);
    }
    // And it takes more.
    QVERIFY(!record.append({QStringLiteral("z")}));
    QCOMPARE(idsAt(folder.record()), ids + QStringList{QStringLiteral("z")});
}

// Whatever stands at the record's place that is no file of its own is moved aside, never
// written through.
void RemovalRecordTest::neverWritesThroughALinkOrIntoAFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to a file") << QStringLiteral("link");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void RemovalRecordTest::neverWritesThroughALinkOrIntoAFolder() {
    QFETCH(QString, kind);
    Folder folder;
    const QString target = folder.folder.filePath(QStringLiteral("someone else's.json"));
    write(target, R"(["a"])");
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(target, folder.record()));
    else
        QVERIFY(QDir().mkdir(folder.record()));

    RemovalRecord record(folder.record());
    const RemovalRecord::Opened opened = record.open();
    QVERIFY(!opened.keptAside.isEmpty());
    QCOMPARE(QFileInfo(opened.keptAside).isSymLink(), kind == QLatin1String("link"));
    QCOMPARE(QFileInfo(opened.keptAside).isDir(), kind == QLatin1String("folder"));
    QCOMPARE(idsIn(record), QStringList());
    QVERIFY(!record.append({QStringLiteral("b")}));
    QCOMPARE(contentOf(target), QByteArray(R"(["a"])"));
    QVERIFY(!QFileInfo(folder.record()).isSymLink());
    QCOMPARE(idsAt(folder.record()), QStringList{QStringLiteral("b")});
}

// Each addition is on disk, and a second reader sees it, as soon as append() returns; and
// a record replaced by another process is read again before anything is added.
void RemovalRecordTest::additionsAreThereForTheNextReader() {
    Folder folder;
    RemovalRecord record(folder.record());
    QVERIFY(record.open().keptAside.isEmpty());
    QVERIFY(record.isEmpty());
    QVERIFY(!record.append({QStringLiteral("a")}));
    QVERIFY(!record.append({QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(idsAt(folder.record()), (QStringList{"a", "b", "c"}));

    write(folder.record() + QStringLiteral(".other"), R"(["x"])");
    QVERIFY(QFile::remove(folder.record()));
    QVERIFY(QFile::rename(folder.record() + QStringLiteral(".other"), folder.record()));
    QVERIFY(!record.append({QStringLiteral("d")}));
    QCOMPARE(idsAt(folder.record()), (QStringList{"x", "d"}));
    QVERIFY(QFile::remove(folder.record()));
    QVERIFY(!record.append({QStringLiteral("e")}));
    QCOMPARE(idsAt(folder.record()), (QStringList{"e"}));
}

// A long backlog drains a slice at a time without writing the record again: the work is in
// proportion to what is removed. Its progress is noted beside it, and survives the process.
void RemovalRecordTest::aBacklogDrainsWithoutRewritingTheRecord() {
    Folder folder;
    const QString label = KeyringTestSupport::uniqueServiceLabel();
    const auto keyring = TestCredentials::open(label);
    QStringList backlog;
    for (int i = 0; i < 3000; ++i)
        backlog.append(QStringLiteral("gone-%1@example.com").arg(i, 5, 10, QLatin1Char('0')));
    QCOMPARE(keyring
                 ->store(QStringLiteral("gone-00003@example.com"), Secret::fromText("pw"),
                         CredentialStore::Interaction::Allowed)
                 .kind,
             CredentialStore::Error::Kind::None);
    {
        RemovalRecord record(folder.record());
        record.open();
        QVERIFY(!record.append(backlog));
    }
    const QByteArray written = contentOf(folder.record());
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(folder.record()).constData(), &before), 0);

    {
        PendingRemovals removals(folder.record());
        QVERIFY(removals.open({}).keptAside.isEmpty());
        // A few slices, each some removals and then the deadline.
        for (int slice = 0; slice < 3; ++slice)
            QVERIFY(removals.removeSome(*keyring, {}, QDeadlineTimer(50)));
    }
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(folder.record()).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QVERIFY(contentOf(folder.record()) == written);
    QVERIFY(QFile::exists(folder.progress()));
    QVERIFY(keyring->read(QStringLiteral("gone-00003@example.com")).state ==
            CredentialStore::Item::State::Absent);
    const QStringList left = idsAt(folder.record());
    QVERIFY(left.size() < backlog.size());
    QCOMPARE(left.constLast(), backlog.constLast());

    // The next process goes on from there, and the record goes once all is done.
    PendingRemovals next(folder.record());
    QVERIFY(next.open({}).keptAside.isEmpty());
    while (next.removeSome(*keyring, {}, QDeadlineTimer::Forever)) {
    }
    QVERIFY(!QFile::exists(folder.record()));
    QVERIFY(!QFile::exists(folder.progress()));
    KeyringTestSupport::clearService(label);
}

// An ID the list holds again keeps its item and leaves the record; an ID whose undo is on
// offer stops the removals there until it is released.
void RemovalRecordTest::listedIdsStayAndHeldOnesWait() {
    Folder folder;
    const QString label = KeyringTestSupport::uniqueServiceLabel();
    const auto keyring = TestCredentials::open(label);
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        QCOMPARE(
            keyring->store(id, Secret::fromText(id), CredentialStore::Interaction::Allowed).kind,
            CredentialStore::Error::Kind::None);
    PendingRemovals removals(folder.record());
    removals.open({});
    QVERIFY(!removals.add({QStringLiteral("a")}));
    QVERIFY(!removals.add({QStringLiteral("b")}));
    QVERIFY(!removals.add({QStringLiteral("c")}));
    removals.hold(QStringLiteral("b"));
    QVERIFY(!removals.removeSome(*keyring, {QStringLiteral("a")}, QDeadlineTimer::Forever));
    QCOMPARE(keyring->readAll().secrets.keys().size(), 3);
    QCOMPARE(idsAt(folder.record()), (QStringList{"b", "c"}));

    removals.release(QStringLiteral("b"));
    QVERIFY(!removals.removeSome(*keyring, {QStringLiteral("a")}, QDeadlineTimer::Forever));
    QCOMPARE(keyring->readAll().secrets.keys(), QStringList{QStringLiteral("a")});
    QVERIFY(!QFile::exists(folder.record()));
    KeyringTestSupport::clearService(label);
}

QTEST_GUILESS_MAIN(RemovalRecordTest)
#include "RemovalRecordTest.moc"
