/*
 * Runs the main window over stored accounts and checks two things done mostly from the keyboard:
 * taking back deletions, and finding a row by typing. Each test builds its own Window, which
 * stores the accounts, then makes the list and the view and waits until the window is active and
 * the passwords are read. The tests act through mouse, key or accessibility events and then
 * compare the list, the focus, the undo bar and the keyring. Deletions and focus changes may
 * arrive later from the event loop, hence the many QTRY checks.
 */
#include "AccountList.h"
#include "AccountListCell.h"
#include "AccountListStore.h"
#include "AnsweringAccessibilityPermission.h"
#include "Await.h"
#include "ContentView.h"
#include "CredentialStore.h"
#include "KeyringTestSupport.h"
#include "RecordingScriptingService.h"
#include "SecretClipboard.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "UndoBar.h"
#include "Vessoran.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(Account)

namespace {

// The window on a stored list, its passwords in the real keyring of the test session.
struct Window {
    explicit Window(const QList<Account>& stored) {
        if (const QString error = StoredList::write(settings.settings(), *credentials, stored);
            !error.isEmpty())
            qFatal("%s", qPrintable(error));
        list = std::make_unique<AccountList>(store, *credentials);
        view = std::make_unique<ContentView>(*list, runner, clipboard);
        view->resize(480, 300);
        view->show();
        view->activateWindow();
        // The window has to be active, not merely shown: without that QApplication::focusWidget()
        // gives nothing to send keys to.
        if (!QTest::qWaitForWindowActive(view.get()) || !Await::settled(*list))
            qFatal("The window did not show its accounts");
    }
    ~Window() { KeyringTestSupport::clearService(serviceLabel); }

    // Finds a row by account ID and passes over hidden cells, so a row that is off the screen but
    // not yet destroyed does not count. Null when there is none; deleteButton() uses the result
    // unchecked, so its account has to be showing.
    AccountListCell* row(const QString& account) {
        for (AccountListCell* cell : view->findChildren<AccountListCell*>()) {
            if (cell->isVisible() && cell->account().account == account)
                return cell;
        }
        return nullptr;
    }
    // Relies on the delete button being the last of the row's controls.
    QWidget* deleteButton(const QString& account) { return row(account)->controls().last(); }
    // The account of the row that holds the keyboard focus.
    QString focusedRow() {
        // Walks up from the focused widget, so a focused button inside a row counts as that row.
        // Empty when the focus is outside the rows.
        for (QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget()) {
            if (auto* cell = qobject_cast<AccountListCell*>(focus))
                return cell->account().account;
        }
        return {};
    }
    // The account IDs in the order of the list, joined by spaces. It reads the list and not the
    // widgets, so the rows on screen may still lag behind it.
    QString shown() {
        QStringList ids;
        for (qsizetype position = 0; position < list->size(); ++position)
            ids << list->at(position).record.account;
        return ids.join(QLatin1Char(' '));
    }
    UndoBar* bar() { return view->findChild<UndoBar*>(); }
    QString barText() { return bar()->findChild<QLabel*>()->text(); }
    // What the next start finds.
    QList<Account> readBack() { return StoredList::read(settings.fileName(), *credentials); }
    // Sorted, so that a comparison does not depend on the order in which the keyring gives its
    // items.
    QStringList itemsInTheKeyring() {
        QStringList items = credentials->readAll().secrets.keys();
        items.sort();
        return items;
    }

    // The initialisers use members declared above them, so the order matters: the label before the
    // credentials, the settings before the store. Destruction runs in reverse and takes the view
    // before the list it shows.
    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    AccountListStore store{settings.settings()};
    // Scripts handed to the recording service end up here, so an empty list means that no sign-in
    // ran.
    QStringList scripts;
    Vessoran runner{std::make_unique<RecordingScriptingService>(scripts),
                    std::make_unique<AnsweringAccessibilityPermission>()};
    SecretClipboard clipboard;
    std::unique_ptr<AccountList> list;
    std::unique_ptr<ContentView> view;
};

// The tests count on this order: Work has a row after it, and Kids is the last.
const QList<Account> threeAccounts{
    {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")},
    {QStringLiteral("Work"), QStringLiteral("work@example.com"), QStringLiteral("pw-work")},
    {QStringLiteral("Kids"), QStringLiteral("kids@example.com"), QStringLiteral("pw-kids")}};

// The first interface under the root with the role and name.
QAccessibleInterface* findAccessible(QAccessibleInterface* root, QAccessible::Role role,
                                     const QString& name) {
    // Searches depth first, the root before its children. The check for null also covers a child()
    // that returns none.
    if (!root)
        return nullptr;
    // An invisible interface is no match itself, but its children are still searched.
    if (root->role() == role && root->text(QAccessible::Name) == name && !root->state().invisible)
        return root;
    for (int child = 0; child < root->childCount(); ++child) {
        if (QAccessibleInterface* found = findAccessible(root->child(child), role, name))
            return found;
    }
    return nullptr;
}

} // namespace

class UndoAndTypeAheadTest : public QObject {
    Q_OBJECT
private slots:
    void deletesComeBackLatestFirst();
    void aDeleteMakesTheRowThatTookItsPlaceCurrent_data();
    void aDeleteMakesTheRowThatTookItsPlaceCurrent();
    void aDeletionNoLongerOfferedTakesItsPassword();
    void theBarIsReadOut();
    void typingFindsARow_data();
    void typingFindsARow();
};

void UndoAndTypeAheadTest::deletesComeBackLatestFirst() {
    Window window(threeAccounts);
    QVERIFY(!window.bar()->isVisible());
    QTest::mouseClick(window.deleteButton(QStringLiteral("work@example.com")), Qt::LeftButton);
    QTRY_COMPARE(window.shown(), QStringLiteral("home@example.com kids@example.com"));
    QVERIFY(window.bar()->isVisible());
    QCOMPARE(window.barText(), QStringLiteral("“Work” deleted"));
    QTest::mouseClick(window.deleteButton(QStringLiteral("home@example.com")), Qt::LeftButton);
    QTRY_COMPARE(window.shown(), QStringLiteral("kids@example.com"));
    // The bar names the latest deletion; that of Work is still on offer behind it.
    QCOMPARE(window.barText(), QStringLiteral("“Home” deleted"));

    // Ctrl+Z, as many times as there are deletions offered, the latest first.
    QTest::keyClick(window.view.get(), Qt::Key_Z, Qt::ControlModifier);
    // Home is first again, and the bar goes back to naming Work.
    QTRY_COMPARE(window.shown(), QStringLiteral("home@example.com kids@example.com"));
    QCOMPARE(window.barText(), QStringLiteral("“Work” deleted"));
    QTest::keyClick(window.view.get(), Qt::Key_Z, Qt::ControlModifier);
    // Work returns to its old place between the two, not to the end.
    QTRY_COMPARE(window.shown(),
                 QStringLiteral("home@example.com work@example.com kids@example.com"));
    QVERIFY(!window.bar()->isVisible());
    // The list may still be writing, and reading back sooner could find an earlier state.
    QVERIFY(Await::settled(*window.list));
    const QList<Account> read = window.readBack();
    QCOMPARE(read.size(), 3);
    for (qsizetype i = 0; i < read.size(); ++i)
        QVERIFY(read[i].password == threeAccounts[i].password);
}

void UndoAndTypeAheadTest::aDeleteMakesTheRowThatTookItsPlaceCurrent_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("current");
    // Work is at position 1 of Home, Work, Kids. Once it is gone Kids is at position 1 and becomes
    // current.
    QTest::newRow("Delete on the row") << "Delete key"
                                       << "work@example.com"
                                       << "kids@example.com";
    QTest::newRow("Space on its delete button") << "Space on the button"
                                                << "work@example.com"
                                                << "kids@example.com";
    QTest::newRow("a click on its delete button") << "click"
                                                  << "work@example.com"
                                                  << "kids@example.com";
    // Kids is at position 2 and nothing follows it, so the choice falls back to position 1, Work.
    QTest::newRow("the last row: the one before it") << "Delete key"
                                                     << "kids@example.com"
                                                     << "work@example.com";
    QTest::newRow("the last row by click") << "click"
                                           << "kids@example.com"
                                           << "work@example.com";
}

void UndoAndTypeAheadTest::aDeleteMakesTheRowThatTookItsPlaceCurrent() {
    QFETCH(QString, how);
    QFETCH(QString, deleted);
    QFETCH(QString, current);
    Window window(threeAccounts);
    QWidget* button = window.deleteButton(deleted);
    if (how == QLatin1String("click")) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == QLatin1String("Space on the button")) {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
    } else {
        window.row(deleted)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    }
    // This waits for the list; the focus may move later and gets a wait of its own below.
    QTRY_VERIFY(!window.shown().contains(deleted));

    // The row itself has the focus, none of its controls: a second Space presses nothing, and
    // never signs in to another account.
    QTRY_COMPARE(QApplication::focusWidget(), window.row(current));
    QVERIFY(window.row(current)->isCurrent());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(window.scripts.isEmpty());

    // Undo is Ctrl+Z away, and a stop of the Tab order after the maker link.
    QVERIFY(window.bar()->isVisible());
    // The first Tab reaches the link and the second the bar, which passes its focus on to the
    // proxy compared here. Two Backtabs lead the same way back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.bar()->focusProxy());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), window.row(current));
    // Sent to the focused row and not to the view, so the shortcut has to work from there too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(window.shown(),
                 QStringLiteral("home@example.com work@example.com kids@example.com"));
    // What came back is the current row.
    QTRY_COMPARE(window.focusedRow(), deleted);
    QVERIFY(!window.bar()->isVisible());
}

void UndoAndTypeAheadTest::aDeletionNoLongerOfferedTakesItsPassword() {
    Window window(threeAccounts);
    QTest::mouseClick(window.deleteButton(QStringLiteral("work@example.com")), Qt::LeftButton);
    QTRY_VERIFY(window.bar()->isVisible());
    // Lets pending work finish first, or the count below could be taken before a removal had
    // happened.
    QVERIFY(Await::settled(*window.list));
    // While it is offered, the password stays.
    QCOMPARE(window.itemsInTheKeyring().size(), 3);

    // The offer's time is up.
    for (QTimer* timer : window.bar()->findChildren<QTimer*>())
        timer->start(0);
    QTRY_VERIFY(!window.bar()->isVisible());
    QVERIFY(Await::settled(*window.list));
    // With the offer gone the password of Work is removed, and the other two stay.
    QCOMPARE(window.itemsInTheKeyring(),
             (QStringList{QStringLiteral("home@example.com"), QStringLiteral("kids@example.com")}));
}

void UndoAndTypeAheadTest::theBarIsReadOut() {
    Window window(threeAccounts);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.view.get());
    QTest::mouseClick(window.deleteButton(QStringLiteral("kids@example.com")), Qt::LeftButton);
    QTRY_VERIFY(window.bar()->isVisible());

    QVERIFY(findAccessible(root, QAccessible::StaticText, QStringLiteral("“Kids” deleted")));
    // Found by role and name, as a screen reader would, so the button needs both.
    QAccessibleInterface* undo = findAccessible(root, QAccessible::Button, QStringLiteral("Undo"));
    QVERIFY(undo);
    QCOMPARE(undo->text(QAccessible::Description), QStringLiteral("Brings back “Kids”"));
    // Presses through the accessibility interface, with no mouse or key event from the test.
    undo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(window.shown(),
                 QStringLiteral("home@example.com work@example.com kids@example.com"));
}

// The columns are the account whose row has the focus at first (empty for the first button in the
// window), the characters typed one by one, and the account whose row should have the focus at the
// end.
void UndoAndTypeAheadTest::typingFindsARow_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::newRow("a name's first letter") << ""
                                           << "w"
                                           << "work@example.com";
    // "H" finds Home by its name; no name or account ID begins with "HU" in this case.
    QTest::newRow("any case") << ""
                              << "HU"
                              << "hugo@example.com";
    // The name Kids matches up to "kids" but not "kids@", so the last character has to match by
    // the account ID.
    QTest::newRow("an account ID's start") << ""
                                           << "kids@"
                                           << "kids@example.com";
    QTest::newRow("letters typed on extend the match") << ""
                                                       << "ál"
                                                       << "alvaro@example.com";
    // Plain "emile" has to find a name and an account ID that are both stored with "é".
    QTest::newRow("accents ignored, typed or stored")
        << ""
        << "emile" << QString::fromUtf8("émile@example.com");
    // The search starts after the current row. From Home it passes Álvaro, Work, Émile and Kids
    // before it comes to Hugo.
    QTest::newRow("the same letter again: the next row") << "home@example.com"
                                                         << "h"
                                                         << "hugo@example.com";
    // Hugo is the last row, so the search goes on from the top and finds Home.
    QTest::newRow("round to the top") << "hugo@example.com"
                                      << "h"
                                      << "home@example.com";
    QTest::newRow("no match: the focus stays") << "work@example.com"
                                               << "q"
                                               << "work@example.com";
}

void UndoAndTypeAheadTest::typingFindsARow() {
    QFETCH(QString, from);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    // The order is Home, Álvaro, Work, Émile, Kids, Hugo, with the two H names at the ends for the
    // cases that step on and wrap round.
    Window window(
        {threeAccounts[0],
         {QStringLiteral("Álvaro"), QStringLiteral("alvaro@example.com"), QStringLiteral("pw-a")},
         threeAccounts[1],
         {QString::fromUtf8("Émile"), QString::fromUtf8("émile@example.com"),
          QStringLiteral("pw-e")},
         threeAccounts[2],
         {QStringLiteral("Hugo"), QStringLiteral("hugo@example.com"), QStringLiteral("pw-h")}});
    window.view->resize(480, 700);
    // Waits until the last account has a visible row, since row() gives null before that and the
    // next lines use its result.
    QTRY_VERIFY(window.row(QStringLiteral("hugo@example.com")));
    // The focus starts on a button, not on a row, so typing has to be heard from a control as
    // well.
    QWidget* start = from.isEmpty() ? window.view->findChild<QAbstractButton*>()
                                    : window.row(from)->controls().first();
    start->setFocus(Qt::TabFocusReason);
    // The key code is unknown and the character travels as the event's text, so the match has to
    // go by the text; this also allows "á". The focus widget is asked for again each time, because
    // a match moves the focus.
    for (const QChar character : typed)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                            QString(character), Qt::NoModifier);
    QTRY_COMPARE(window.focusedRow(), found);
    // Nothing else changes: no row was pressed.
    QVERIFY(!window.bar()->isVisible());
    // Three shared accounts and three added here: none was deleted by the typing.
    QCOMPARE(window.list->size(), 6);
    QVERIFY(window.scripts.isEmpty());
}

QTEST_MAIN(UndoAndTypeAheadTest)
#include "UndoAndTypeAheadTest.moc"
