#include "ListEdits.h"

#include <QTest>

#include <functional>

// Each of the list's edits as a function of the rows, without a worker or a store.
namespace {

using Outcome = ListEdits::Edit::Outcome;
using Password = AccountRow::Password;
using Edit = std::function<ListEdits::Edit(const AccountRows&)>;

// "ab" is two rows with the keys 1 and 2, the IDs a and b, and the passwords "secret a"…
AccountRows rows(const QString& ids) {
    AccountRows made;
    for (const QChar id : ids) {
        AccountRow row{quint64(made.size() + 1),
                       {QStringLiteral("Name ") + id, QString(id), {}},
                       Password::Known,
                       {}};
        row.setSecret(Secret::fromText(QStringLiteral("secret ") + id));
        made.append(row);
    }
    return made;
}

QString idsOf(const AccountRows& rows) {
    QString ids;
    for (const AccountRow& row : rows)
        ids += row.record.account;
    return ids;
}

Account entered(const QString& id, const QString& password) {
    return {QStringLiteral("Name ") + id, id, password};
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class ListEditsTest : public QObject {
    Q_OBJECT
private slots:
    void eachEditGivesTheRowsToStore_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("after");
        // The keys whose password the edit sets from what was typed.
        QTest::addColumn<QList<quint64>>("typed");

        const auto add = [](const QString& id) {
            return Edit([id](const AccountRows& rows) {
                return ListEdits::add(rows, 9, entered(id, QStringLiteral("typed")));
            });
        };
        const auto save = [](quint64 key, qsizetype remembered, const QString& id,
                             const QString& password) {
            return Edit([=](const AccountRows& rows) {
                return ListEdits::save(rows, key, remembered, entered(id, password));
            });
        };
        const auto remove = [](quint64 key) {
            return Edit([key](const AccountRows& rows) { return ListEdits::remove(rows, key); });
        };
        const auto move = [](quint64 key, quint64 before) {
            return Edit([key, before](const AccountRows& rows) {
                return ListEdits::move(rows, key, before);
            });
        };
        const auto restore = [](const QString& id, qsizetype position) {
            return Edit([id, position](const AccountRows& rows) {
                AccountRow row = ::rows(id).first();
                row.key = 5;
                return ListEdits::restore(rows, {row, position});
            });
        };
        const QString none;
        const QList<quint64> noKeys;

        QTest::newRow("add last") << "ab" << add("c") << Outcome::Write << "abc"
                                  << QList<quint64>{9};
        QTest::newRow("add to none")
            << "" << add("a") << Outcome::Write << "a" << QList<quint64>{9};
        QTest::newRow("add an ID the list holds")
            << "ab" << add("b") << Outcome::Duplicate << none << noKeys;
        QTest::newRow("add the same ID spelled apart")
            << QStringLiteral("\u00e9") << add(QStringLiteral("e\u0301")) << Outcome::Duplicate
            << none << noKeys;
        QTest::newRow("add an ID with a NUL")
            << "a" << add(QStringLiteral("a\u0000")) << Outcome::Refused << none << noKeys;
        QTest::newRow("save a new ID in place")
            << "abc" << save(2, 1, "x", "typed") << Outcome::Write << "axc" << QList<quint64>{2};
        QTest::newRow("save, password left as it is")
            << "abc" << save(2, 1, "x", {}) << Outcome::Write << "axc" << noKeys;
        QTest::newRow("save another row's ID")
            << "abc" << save(1, 0, "c", {}) << Outcome::Duplicate << none << noKeys;
        QTest::newRow("save a row gone: back where it stood")
            << "ac" << save(7, 1, "y", "typed") << Outcome::Write << "ayc" << QList<quint64>{7};
        QTest::newRow("save a row gone beyond the end: last")
            << "a" << save(7, 5, "y", {}) << Outcome::Write << "ay" << noKeys;
        QTest::newRow("save a password with a line break")
            << "ab" << save(1, 0, "a", QStringLiteral("pw\n")) << Outcome::Refused << none
            << noKeys;
        QTest::newRow("delete") << "abc" << remove(2) << Outcome::Write << "ac" << noKeys;
        QTest::newRow("delete a row gone")
            << "ac" << remove(7) << Outcome::Nothing << none << noKeys;
        QTest::newRow("move the first last")
            << "abcd" << move(1, 0) << Outcome::Write << "bcda" << noKeys;
        QTest::newRow("move the last first")
            << "abcd" << move(4, 1) << Outcome::Write << "dabc" << noKeys;
        QTest::newRow("move down past one")
            << "abcd" << move(2, 4) << Outcome::Write << "acbd" << noKeys;
        QTest::newRow("just below itself: written as it is")
            << "abc" << move(2, 3) << Outcome::Write << "abc" << noKeys;
        QTest::newRow("before itself: nothing")
            << "abc" << move(2, 2) << Outcome::Nothing << none << noKeys;
        QTest::newRow("before a row gone: nothing")
            << "abc" << move(1, 8) << Outcome::Nothing << none << noKeys;
        QTest::newRow("move a row gone: nothing")
            << "abc" << move(8, 0) << Outcome::Nothing << none << noKeys;
        QTest::newRow("restore where it stood")
            << "ac" << restore("b", 1) << Outcome::Write << "abc" << noKeys;
        QTest::newRow("restore beyond the end: last")
            << "a" << restore("b", 4) << Outcome::Write << "ab" << noKeys;
        QTest::newRow("restore an ID added again")
            << "ab" << restore("b", 0) << Outcome::Duplicate << none << noKeys;
    }

    void eachEditGivesTheRowsToStore() {
        QFETCH(QString, before);
        QFETCH(Edit, edit);
        QFETCH(Outcome, outcome);
        QFETCH(QString, after);
        QFETCH(QList<quint64>, typed);
        const ListEdits::Edit made = edit(rows(before));
        QCOMPARE(made.outcome, outcome);
        if (outcome == Outcome::Write)
            QCOMPARE(idsOf(made.rows), after);
        QCOMPARE(made.typed, QSet<quint64>(typed.cbegin(), typed.cend()));
    }

    // What a row keeps of its password through an edit: a password left as it is stays the
    // one the row has (the credential store's, moved with a new ID), even one kept back; a
    // restored row reads its password again, as the store holds it now.
    void passwordsThroughEdits() {
        AccountRows before = rows(QStringLiteral("ab"));
        before[1].password = Password::KeptBack;
        before[1].record.password.clear();
        before[1].secret = {};

        const ListEdits::Edit renamed = ListEdits::save(before, 2, 1, {"Renamed", "b", {}});
        QCOMPARE(renamed.rows[1].password, Password::KeptBack);
        QCOMPARE(renamed.rows[1].record.customName, QStringLiteral("Renamed"));
        QVERIFY(renamed.typed.isEmpty());

        const ListEdits::Edit newId = ListEdits::save(before, 1, 0, {"A", "x", {}});
        QVERIFY(newId.rows[0].secret == Secret::fromText(QStringLiteral("secret a")));

        const ListEdits::Edit typed = ListEdits::save(before, 1, 0, {"A", "a", "typed"});
        QVERIFY(typed.rows[0].secret == Secret::fromText(QStringLiteral("typed")));

        const ListEdits::Edit deleted = ListEdits::remove(before, 1);
        QVERIFY(deleted.removed);
        QCOMPARE(deleted.removed->position, 0);
        const ListEdits::Edit restored = ListEdits::restore(deleted.rows, *deleted.removed);
        QCOMPARE(restored.rows[0].password, Password::NotRead);
        QVERIFY(restored.rows[0].record.password.isEmpty());
    }

    // Where a keyboard move sends a row: one place up or down, none beyond either end.
    void beforeKeyForAMoveBy_data() {
        QTest::addColumn<quint64>("key");
        QTest::addColumn<int>("offset");
        QTest::addColumn<qint64>("before");
        QTest::newRow("down from the top") << quint64(1) << 1 << qint64(3);
        QTest::newRow("down to the end") << quint64(2) << 1 << qint64(0);
        QTest::newRow("down from the end") << quint64(3) << 1 << qint64(-1);
        QTest::newRow("up from the end") << quint64(3) << -1 << qint64(2);
        QTest::newRow("up from the top") << quint64(1) << -1 << qint64(-1);
        QTest::newRow("a row gone") << quint64(8) << 1 << qint64(-1);
    }

    void beforeKeyForAMoveBy() {
        QFETCH(quint64, key);
        QFETCH(int, offset);
        QFETCH(qint64, before);
        const std::optional<quint64> found =
            ListEdits::beforeKeyFor(rows(QStringLiteral("abc")), key, offset);
        QCOMPARE(found ? qint64(*found) : -1, before);
    }
};

QTEST_GUILESS_MAIN(ListEditsTest)
#include "ListEditsTest.moc"
