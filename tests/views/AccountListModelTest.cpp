/*
 * Hands an AccountListModel one list after another and checks how it gets from the old rows to the
 * new. The small changes must arrive as inserts, removes and moves without a reset, so that
 * persistent indexes and revealed passwords stay with their accounts. Lists are written as short
 * strings with one letter for each record, and rowIds() turns the model back into such a string
 * for comparison.
 */
#include "AccountListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// "abc" is three records with the IDs a, b and c.
QList<Account> accounts(const QString& ids) {
    QList<Account> list;
    // Equal letters give records that are equal in every field, so a test that needs to tell such
    // twins apart has to rename one.
    for (QChar id : ids)
        list.append({QStringLiteral("Name ") + id, QString(id), QStringLiteral("secret ") + id});
    return list;
}

QString rowIds(const AccountListModel& model) {
    QString ids;
    for (const Account& account : model.accounts())
        ids += account.account;
    return ids;
}

} // namespace

class AccountListModelTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheListWithSingleRowChanges_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("moves");

        // An empty list still shows one row with a message, so the first account costs a remove
        // and an insert. The next row is the same in reverse.
        QTest::newRow("first account") << ""
                                       << "a" << 1 << 1 << 0; // the empty message goes
        QTest::newRow("last account deleted") << "a"
                                              << "" << 1 << 1 << 0;
        QTest::newRow("added last") << "abc"
                                    << "abcd" << 1 << 0 << 0;
        QTest::newRow("deleted in the middle") << "abcd"
                                               << "abd" << 0 << 1 << 0;
        // One account jumps over four others, and that must count as one move, not as four.
        QTest::newRow("top to bottom") << "abcde"
                                       << "bcdea" << 0 << 0 << 1;
        QTest::newRow("bottom to top") << "abcde"
                                       << "eabcd" << 0 << 0 << 1;
        QTest::newRow("swap of neighbours") << "abcd"
                                            << "bacd" << 0 << 0 << 1;
        // The ID is what identifies a row, so changing it removes b and inserts x. A changed name,
        // by contrast, updates the row where it is.
        QTest::newRow("ID changed in place") << "abc"
                                             << "axc" << 1 << 1 << 0;
        // Removing a leaves "bcdef", moving f to the front gives "fbcde", and inserting x before e
        // gives "fbcdxe": one change of each kind.
        QTest::newRow("move, delete and add at once") << "abcdef"
                                                      << "fbcdxe" << 1 << 1 << 1;
        QTest::newRow("nothing changed") << "abc"
                                         << "abc" << 0 << 0 << 0;
    }

    void followsTheListWithSingleRowChanges() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserts);
        QFETCH(int, removes);
        QFETCH(int, moves);

        AccountListModel model;
        // The tester follows the model's signals and fails the test when they do not fit its rows,
        // even if the final order is right.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setAccounts(accounts(before));
        // The spies are set up after the first list has been loaded, so they count the second
        // update alone.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        model.setAccounts(accounts(after));

        QCOMPARE(rowIds(model), after);
        QCOMPARE(inserted.count(), inserts);
        QCOMPARE(removed.count(), removes);
        QCOMPARE(moved.count(), moves);
        QCOMPARE(reset.count(), 0);
        // The message row stands in for the accounts when there are none, hence at least 1. "abc"
        // gives three rows after the ones that come before the first account.
        QCOMPARE(model.rowCount(),
                 AccountListModel::firstAccountRow + std::max<int>(after.size(), 1));
        QCOMPARE(model.kind(AccountListModel::firstAccountRow),
                 after.isEmpty() ? AccountListModel::Kind::EmptyMessage
                                 : AccountListModel::Kind::Account);
    }

    void rowsKeepTheirIdentityThroughChanges() {
        AccountListModel model;
        model.setAccounts(accounts(QStringLiteral("abc")));
        const QPersistentModelIndex rowOfB = model.index(AccountListModel::firstAccountRow + 1);
        model.setShowPassword(QStringLiteral("b"), true);

        // Renamed and given a new password: the same row, updated.
        QList<Account> changed = accounts(QStringLiteral("cab"));
        // In "cab" the record b is at index 2, so this renames the account that the persistent
        // index and the revealed password belong to.
        changed[2].customName = QStringLiteral("Renamed");
        QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
        model.setAccounts(changed);
        QCOMPARE(rowOfB.row(), AccountListModel::firstAccountRow + 2);
        QCOMPARE(rowOfB.data().toString(), QStringLiteral("Renamed"));
        // One signal, for b alone: c and a changed places but not contents, so they need no
        // update.
        QCOMPARE(dataChanged.count(), 1);
        QVERIFY(model.showPassword(QStringLiteral("b")));

        // The same ID in its decomposed form is still the same row.
        const QString precomposed = QStringLiteral("\u00e9");
        const QString decomposed = QStringLiteral("e\u0301");
        model.setAccounts({{QStringLiteral("E"), precomposed, {}}});
        model.setShowPassword(precomposed, true);
        const QPersistentModelIndex rowOfE = model.index(AccountListModel::firstAccountRow);
        model.setAccounts({{QStringLiteral("E"), decomposed, {}}});
        QVERIFY(rowOfE.isValid());
        // The row stays, but it takes over the new spelling of the ID.
        QCOMPARE(model.account(rowOfE.row()).account, decomposed);
        QVERIFY(model.showPassword(decomposed));

        // An ID that leaves the list forgets its revealed password.
        model.setAccounts(accounts(QStringLiteral("x")));
        // The ID comes back after a list without it, so it counts as new and starts hidden.
        model.setAccounts({{QStringLiteral("E"), decomposed, {}}});
        QVERIFY(!model.showPassword(decomposed));
    }

    void sharedIdsAreToldApartByOrder() {
        AccountListModel model;
        QList<Account> twins = accounts(QStringLiteral("aab"));
        twins[1].customName = QStringLiteral("Second a");
        model.setAccounts(twins);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Both twins have the ID a, so the ID cannot say which one left. The first must remain
        // with its own name, and one row must go.
        twins.removeAt(1);
        model.setAccounts(twins);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.accounts()[0].customName, QStringLiteral("Name a"));
        QCOMPARE(rowIds(model), QStringLiteral("ab"));
    }

    void aLargeReorderStillEndsInTheNewOrder() {
        AccountListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<Account> list;
        for (int i = 0; i < 1000; ++i)
            list.append({QString::number(i), QString::number(i), {}});
        model.setAccounts(list);
        // Reversing puts nearly every row out of place. No spy counts the steps here: the model
        // may choose its own way, as long as the final order is right and the tester finds its
        // signals consistent.
        std::reverse(list.begin(), list.end());
        model.setAccounts(list);
        QCOMPARE(model.accounts().first().account, QStringLiteral("999"));
        QCOMPARE(model.accounts().last().account, QStringLiteral("0"));
        // The 1000 accounts and the single row that stands before them.
        QCOMPARE(model.rowCount(), 1001);
    }
};

QTEST_MAIN(AccountListModelTest)
#include "AccountListModelTest.moc"
