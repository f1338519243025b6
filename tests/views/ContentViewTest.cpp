/*
 * Tests the whole account window on a real list, a temporary preferences file and a keyring that
 * can be made to wait. Fixture stores records, builds the AccountList and the ContentView on it,
 * and finds rows, labels and buttons as they are shown. The tests then act through clicks, keys,
 * drag events or the list itself, and compare the visible rows with what reads back from storage.
 * Changes are written asynchronously, so a test has to wait for the list to settle, or retry its
 * comparison, before it trusts the rows or the file.
 */
#include "ContentView.h"
#include "AccountList.h"
#include "AccountListCell.h"
#include "AccountListStore.h"
#include "AccountListView.h"
#include "AnsweringAccessibilityPermission.h"
#include "Await.h"
#include "BuildInfo.h"
#include "CredentialStore.h"
#include "FileWriteWatch.h"
#include "IconView.h"
#include "KeyringTestSupport.h"
#include "ModalAnswerer.h"
#include "PaletteTestSupport.h"
#include "PlainButton.h"
#include "Popover.h"
#include "RecordingScriptingService.h"
#include "SampleAccounts.h"
#include "SecretClipboard.h"
#include "SignInScript.h"
#include "SlowCredentialStore.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "Vessoran.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// QDesktopServices hands a URL to a slot of a QObject, found by name, so a plain function or
// lambda would not do as the handler.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(QList<QUrl>& opened)
        : opened_(opened) {}
public slots:
    // Looked up at run time through the string "open" given to setUrlHandler; a new name here
    // would still compile.
    void open(const QUrl& url) { opened_.append(url); }

private:
    // Refers to the test's own list, which has to outlive the recorder.
    QList<QUrl>& opened_;
};

// The real store on a temporary preferences file and a keyring service of the test's own, which
// can be made to wait; the scripts that Login runs.
struct Fixture {
    // The initialisers depend on one another from top to bottom: the label names the service that
    // credentials opens, keyring wraps that store, and runner's service records into scripts.
    Fixture()
        : serviceLabel(KeyringTestSupport::uniqueServiceLabel())
        , credentials(TestCredentials::open(serviceLabel))
        , keyring(*credentials)
        , store(settings.settings())
        , runner(std::make_unique<RecordingScriptingService>(scripts),
                 std::make_unique<AnsweringAccessibilityPermission>()) {}
    // A call still held in the keyring would keep the list from going.
    ~Fixture() {
        keyring.release();
        // The view was built on a reference to the list, so it goes first. Both go before the
        // service is cleared, so that nothing still works on the entries being removed.
        view.reset();
        list.reset();
        KeyringTestSupport::clearService(serviceLabel);
    }

    // As an earlier run stored them.
    void storeAccounts(const QList<Account>& stored) {
        // Writes through credentials rather than keyring, so the set-up is not stopped by a hold.
        // Failures in these helpers end the run with qFatal, because a failed QVERIFY would return
        // only from the helper and let the test go on.
        if (const QString error = StoredList::write(settings.settings(), *credentials, stored);
            !error.isEmpty())
            qFatal("%s", qPrintable(error));
    }

    // The window as the user sees it on what is stored, before its passwords arrive.
    ContentView& open() {
        // Builds the list on the slow keyring, so that a test can call hold() beforehand and see
        // the window before the passwords are in.
        list = std::make_unique<AccountList>(store, keyring);
        view = std::make_unique<ContentView>(*list, runner, clipboard);
        // A fixed size, on which the tests of paging, scrolling and drop points rely.
        view->resize(480, 300);
        view->show();
        // Waits for the records only. Passwords may still be on their way, which show() waits for
        // in addition.
        if (!QTest::qWaitForWindowExposed(view.get()) || !Await::listRead(*list))
            qFatal("The window did not show");
        // The rows' arrival lays the window out again (a scroll bar may come).
        QCoreApplication::sendPostedEvents();
        return *view;
    }

    // The window on the given stored list, once the passwords are in.
    ContentView& show(const QList<Account>& stored) {
        // The records must be stored before the list is built, since the list reads them on its
        // own from then on.
        storeAccounts(stored);
        open();
        if (!Await::settled(*list))
            qFatal("The passwords did not arrive");
        return *view;
    }

    // The row widgets in the order the list shows them.
    QList<AccountListCell*> rows() {
        // Delivers pending layout events first; without them the y positions sorted below could be
        // those of the order before the last change.
        QCoreApplication::sendPostedEvents();
        QList<AccountListCell*> cells;
        for (AccountListCell* cell : view->findChildren<AccountListCell*>()) {
            // findChildren also returns hidden cells, which do not stand for a row on the screen.
            if (cell->isVisible())
                cells.append(cell);
        }
        // findChildren follows the object tree, not the screen, so the cells are put in order from
        // top to bottom by their y.
        std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return cells;
    }

    // Joins the IDs from top to bottom without a separator. With one-letter IDs the order reads at
    // a glance: rows a, c and x give "acx".
    QString shownIds() {
        QString shown;
        for (AccountListCell* cell : rows())
            shown += cell->account().account;
        return shown;
    }

    // The first visible label with exactly this text, or null. Tests use the null result to prove
    // that a message is not on the screen.
    QLabel* label(const QString& text) {
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisible())
                return label;
        }
        return nullptr;
    }

    // Matches the accessible name or the text, so that a button can be found by either. Null when
    // no visible button fits.
    PlainButton* button(const QString& name) {
        for (PlainButton* button : view->findChildren<PlainButton*>()) {
            if ((button->accessibleName() == name || button->text() == name) && button->isVisible())
                return button;
        }
        return nullptr;
    }

    // Whether the action wrote the preferences file, once the changes it asked for are done.
    bool wroteDuring(const std::function<void()>& action) {
        // The watch starts before the action and is asked only after the list has settled; asked
        // sooner, it would miss a write still waiting its turn.
        const FileWriteWatch file(settings.fileName());
        action();
        if (!Await::settled(*list))
            qFatal("The changes were not written");
        return file.written();
    }

    // The stored list with its passwords, as the next start reads it.
    QList<Account> readBack() { return StoredList::read(settings.fileName(), *credentials); }

    // The order of these members is part of the set-up: they are built from top to bottom and
    // destroyed in reverse, and later ones hold references to earlier ones.
    TemporarySettings settings;
    const QString serviceLabel;
    std::unique_ptr<CredentialStore> credentials;
    // What the list talks to. Tests that write or read the store directly use credentials instead,
    // which hold() does not stop.
    SlowCredentialStore keyring;
    AccountListStore store;
    // Has to stand before runner, whose scripting service keeps adding to it.
    QStringList scripts;
    Vessoran runner;
    SecretClipboard clipboard;
    std::unique_ptr<AccountList> list;
    std::unique_ptr<ContentView> view;
};

} // namespace

// Each test makes a Fixture with a service label of its own, so no record, password or window
// carries over from one test to the next.
class ContentViewTest : public QObject {
    Q_OBJECT

private slots:
    void emptyListShowsTheMessageAndTheFooter() {
        Fixture fixture;
        fixture.show({});
        QVERIFY(fixture.button(QStringLiteral("Add account")));
        QVERIFY(fixture.button(QStringLiteral("Add account"))->height() >= 24);
        QLabel* message = fixture.label(QStringLiteral("Please add an account"));
        QVERIFY(message);
        // The message must stand out by its size, measured against the window's own font and not
        // against a fixed number of points.
        QVERIFY(message->font().pointSizeF() > fixture.view->font().pointSizeF());
        QVERIFY(fixture.rows().isEmpty());
        // The footer is made of separate labels. The maker's name between them is a button, so it
        // is looked for on its own below.
        for (const QString& text : {QStringLiteral("Made with"), QStringLiteral("by"),
                                    QStringLiteral("-"), QStringLiteral("v1.0(1)")})
            QVERIFY2(fixture.label(text), qPrintable(text));
        QVERIFY(fixture.button(QStringLiteral("Dorvath")));
    }

    void footerSitsInTheLowerRightCorner() {
        Fixture fixture;
        ContentView& view = fixture.show(accounts(QStringLiteral("ab")));
        QLabel* version = fixture.label(QStringLiteral("v1.0(1)"));
        const QRect shown(version->mapTo(&view, QPoint()), version->size());
        // QRect::right() is the last column inside the rectangle, hence the extra 1. In a window
        // 480 wide, a label whose last column is 473 leaves 480 - 473 - 1 = 6 pixels.
        QCOMPARE(view.width() - shown.right() - 1, 6);
        // The gap below may be 6 to 8 pixels, a little looser than the exact gap at the side.
        QVERIFY(view.height() - shown.bottom() - 1 >= 6);
        QVERIFY(view.height() - shown.bottom() - 1 <= 8);
    }

    void makerLinkOpensTheMakersPage() {
        Fixture fixture;
        fixture.show({});
        QList<QUrl> opened;
        UrlRecorder recorder(opened);
        // Takes https URLs away from the desktop, so that the click opens no browser and the
        // address can be compared.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QTest::mouseClick(fixture.button(QStringLiteral("Dorvath")), Qt::LeftButton);
        // Unset before the comparison: a failing QCOMPARE returns at once and would leave a
        // handler pointing to a recorder that is gone.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromUtf8(BuildInfo::makerUrl))});
    }

    void theListIsNeverEmptyBeforeItIsRead() {
        // The worker reads the stored list while the window is built and shown: until the rows
        // come, the window must not say there are none.
        Fixture fixture;
        fixture.storeAccounts(accounts(QStringLiteral("ab")));
        // Built by hand, because open() would wait until the list is read, and the moment before
        // that is what counts here.
        fixture.list = std::make_unique<AccountList>(fixture.store, fixture.keyring);
        fixture.view =
            std::make_unique<ContentView>(*fixture.list, fixture.runner, fixture.clipboard);
        fixture.view->resize(480, 300);
        fixture.view->show();
        // Checks the precondition: if the rows had already come, the missing message below would
        // prove nothing about the time before.
        QVERIFY(!fixture.list->listRead());
        QVERIFY(!fixture.label(QStringLiteral("Please add an account")));
        QVERIFY(Await::listRead(*fixture.list));
        QCOMPARE(fixture.shownIds(), QStringLiteral("ab"));
        QVERIFY(!fixture.label(QStringLiteral("Please add an account")));
    }

    void rowsFollowTheStoredOrder() {
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("abc")));
        QCOMPARE(fixture.shownIds(), QStringLiteral("abc"));
        QVERIFY(!fixture.label(QStringLiteral("Please add an account")));
        // Each change of the list shows as soon as it is written.
        AccountList& list = *fixture.list;
        // Every change made through Await returns a Result, and Done is the only status that
        // counts as success here.
        const auto done = [](const AccountList::Result& result) {
            return result.status == AccountList::Result::Status::Done;
        };
        // Index 1 of abc is b, which leaves ac.
        QVERIFY(done(Await::deleteAccount(list, 1)));
        QCOMPARE(fixture.shownIds(), QStringLiteral("ac"));
        QVERIFY(done(Await::addAccount(list, accounts(QStringLiteral("x")).first())));
        QCOMPARE(fixture.shownIds(), QStringLiteral("acx"));
        // The destination is a gap counted before the row is taken out. From acx, row 1 to gap 0
        // gives cax; then row 2 to gap 1 gives cxa.
        QVERIFY(done(Await::moveAccount(list, 1, 0)));
        QVERIFY(done(Await::moveAccount(list, 2, 1)));
        QCOMPARE(fixture.shownIds(), QStringLiteral("cxa"));
        // Always deletes the top row until none is left. A failed delete ends the test through
        // QVERIFY, so the loop cannot run on without end.
        while (list.size() > 0)
            QVERIFY(done(Await::deleteAccount(list, 0)));
        QVERIFY(fixture.rows().isEmpty());
        QVERIFY(fixture.label(QStringLiteral("Please add an account")));
    }

    void rowsWaitForTheirPasswords() {
        Fixture fixture;
        fixture.storeAccounts(accounts(QStringLiteral("ab")));
        // Held before the window opens, so that the first reading of the passwords is caught.
        fixture.keyring.hold();
        fixture.open();
        // One readAll for the whole list, not one call for each account.
        QTRY_COMPARE(fixture.keyring.waiting(), QStringList{QStringLiteral("readAll")});

        // Names and IDs at once; nothing shows, types or edits the password not read yet.
        QCOMPARE(fixture.shownIds(), QStringLiteral("ab"));
        for (AccountListCell* row : fixture.rows()) {
            // The order of the controls is relied on throughout these tests: password, edit and
            // login at 0, 1 and 2, and delete last.
            const QList<QWidget*> controls = row->controls();
            QCOMPARE(qobject_cast<QAbstractButton*>(controls[0])->text(),
                     QStringLiteral("Reading password…"));
            QCOMPARE(controls[0]->accessibleName(), QStringLiteral("Password not read yet"));
            QVERIFY(!controls[0]->isEnabled());
            QVERIFY(!controls[1]->isEnabled());
            QVERIFY(!controls[2]->isEnabled());
            // Called directly, since a click on a disabled button does nothing: the cell's own
            // methods must refuse as well.
            row->togglePassword();
            row->toggleEditAccountSheet();
            row->login();
            QVERIFY(!row->showPassword());
            QVERIFY(!row->showEditAccountSheet());
        }
        QVERIFY(fixture.scripts.isEmpty());

        fixture.keyring.release();
        // Once the list has settled the passwords are in, and the existing rows must change from
        // the notice to the mask.
        QVERIFY(Await::settled(*fixture.list));
        for (AccountListCell* row : fixture.rows()) {
            QCOMPARE(qobject_cast<QAbstractButton*>(row->controls()[0])->text(),
                     QStringLiteral("********"));
            for (QWidget* control : row->controls())
                QVERIFY(control->isEnabled());
        }
        // Logs in from the second row: the script has to hold ID b with "secret b", which shows
        // that the password reached its own row.
        QTest::mouseClick(fixture.rows()[1]->controls()[2], Qt::LeftButton);
        QTRY_COMPARE(fixture.scripts.size(), 1);
        QVERIFY(fixture.scripts.first() ==
                SignInScript::text(QStringLiteral("b"), QStringLiteral("secret b")));
    }

    void addingThroughTheSheetPutsTheNewRowLast() {
        Fixture fixture;
        fixture.show({});
        QTest::mouseClick(fixture.button(QStringLiteral("Add account")), Qt::LeftButton);
        // The click returns while the sheet is still open, so the test can fill it in without an
        // answerer.
        QWidget* sheet = QApplication::activeModalWidget();
        QVERIFY(sheet);
        QCOMPARE(sheet->parentWidget(), fixture.view->window());
        sheet->findChild<QLineEdit*>(QStringLiteral("customName"))->setText(QStringLiteral("Work"));
        sheet->findChild<QLineEdit*>(QStringLiteral("account"))->setText(QStringLiteral("w@x.org"));
        sheet->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("pw"));
        QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("confirm")),
                          Qt::LeftButton);
        // The sheet closes only after the account has been stored, which takes a few turns of the
        // event loop.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(fixture.shownIds(), QStringLiteral("w@x.org"));
        QVERIFY(!fixture.label(QStringLiteral("Please add an account")));

        QVERIFY(Await::settled(*fixture.list));
        // Others before it.
        for (const Account& account : accounts(QStringLiteral("ab")))
            QCOMPARE(Await::addAccount(*fixture.list, account).status,
                     AccountList::Result::Status::Done);
        QCOMPARE(Await::moveAccount(*fixture.list, 0, 3).status, AccountList::Result::Status::Done);
        QCOMPARE(fixture.shownIds(), QStringLiteral("abw@x.org"));
        QTest::mouseClick(fixture.button(QStringLiteral("Add account")), Qt::LeftButton);
        sheet = QApplication::activeModalWidget();
        sheet->findChild<QLineEdit*>(QStringLiteral("customName"))->setText(QStringLiteral("Home"));
        sheet->findChild<QLineEdit*>(QStringLiteral("account"))->setText(QStringLiteral("h"));
        sheet->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("pw"));
        QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("confirm")),
                          Qt::LeftButton);
        QTRY_COMPARE(fixture.shownIds(), QStringLiteral("abw@x.orgh"));
    }

    void moveAccount_data() {
        QTest::addColumn<QList<int>>("indexSet");
        // The gap to drop into, from 0 above the first row to 3 below the last, counted while the
        // moving row is still in its place.
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("written");

        QTest::newRow("first to the end") << QList<int>{0} << 3 << "bca" << true;
        QTest::newRow("last to the top") << QList<int>{2} << 0 << "cab" << true;
        // Gap 2 is directly below row 1, so the order stays abc, yet the list is written. Gap 1 in
        // the next case is the row's own index and writes nothing.
        QTest::newRow("just below itself") << QList<int>{1} << 2 << "abc" << true;
        QTest::newRow("onto itself") << QList<int>{1} << 1 << "abc" << false;
        // Given as 2, 0, so that the lowest row is not simply the first in the list: row 0 goes to
        // the end and row 2 is not moved by itself.
        QTest::newRow("several rows: only the lowest moves")
            << QList<int>{2, 0} << 3 << "bca" << true;
        QTest::newRow("no rows") << QList<int>{} << 0 << "abc" << false;
    }

    void moveAccount() {
        QFETCH(QList<int>, indexSet);
        QFETCH(int, destination);
        QFETCH(QString, order);
        QFETCH(bool, written);

        Fixture fixture;
        ContentView& view = fixture.show(accounts(QStringLiteral("abc")));
        // wroteDuring waits for the list to settle, so the rows checked next are already those
        // after the move.
        QCOMPARE(fixture.wroteDuring([&] { view.moveAccount(indexSet, destination); }), written);
        QCOMPARE(fixture.shownIds(), order);

        // Read afresh from the preferences and the keyring: no record lost its password.
        const std::unique_ptr<CredentialStore> keyring =
            TestCredentials::open(fixture.serviceLabel);
        const QList<Account> stored = StoredList::read(fixture.settings.fileName(), *keyring);
        QCOMPARE(ids(stored), order);
        // Checks each password against its own ID, so that passwords swapped between records would
        // show as well as lost ones.
        for (const Account& account : stored)
            QVERIFY(account.password == QStringLiteral("secret ") + account.account);
    }

    // Says for each point under the pointer which gap the drop must use. The upper half of a row
    // means the gap above it and the lower half the gap below, so row 2 dropped on the lower half
    // of row 0 goes to gap 1: acb.
    void dropLandsWhereThePointerShows_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("written");

        QTest::newRow("upper half of the first row") << 2 << "row 0 upper"
                                                     << "cab" << true;
        QTest::newRow("lower half of the first row") << 2 << "row 0 lower"
                                                     << "acb" << true;
        QTest::newRow("upper half of the last row") << 0 << "row 2 upper"
                                                    << "bac" << true;
        QTest::newRow("lower half of the last row") << 0 << "row 2 lower"
                                                    << "bca" << true;
        QTest::newRow("below the last row") << 0 << "below"
                                            << "bca" << true;
        QTest::newRow("over the add button") << 2 << "add"
                                             << "cab" << true;
        QTest::newRow("on empty space") << 1 << "empty"
                                        << "acb" << true;
        // The same pair as in the move test: the upper half of row 1 is gap 1, which writes
        // nothing, and the lower half is gap 2, which writes the unchanged order.
        QTest::newRow("onto itself") << 1 << "row 1 upper"
                                     << "abc" << false;
        QTest::newRow("just below itself") << 1 << "row 1 lower"
                                           << "abc" << true;
        // A source of -1 makes the test drag plain text instead of a row, which the list must
        // ignore.
        QTest::newRow("not a row of the list") << -1 << "row 0 upper"
                                               << "abc" << false;
    }

    void dropLandsWhereThePointerShows() {
        QFETCH(int, source);
        QFETCH(QString, where);
        QFETCH(QString, order);
        QFETCH(bool, written);

        Fixture fixture;
        fixture.show(accounts(QStringLiteral("abc")));
        // A scroll area gets its drag events through its viewport, so all points are in the
        // viewport's coordinates.
        QWidget* viewport = fixture.view->findChild<QScrollArea*>()->viewport();
        const QList<AccountListCell*> rows = fixture.rows();
        QPoint point;
        if (where.startsWith(QLatin1String("row "))) {
            // Takes the number out of the text: section 1 of "row 2 upper", split at spaces, is
            // "2".
            const AccountListCell* row = rows[where.section(QLatin1Char(' '), 1, 1).toInt()];
            const bool upper = where.endsWith(QLatin1String("upper"));
            // A quarter or three quarters down the row, well away from the middle where the gap
            // changes. A row 40 high gives y = 10 or y = 30.
            point =
                row->mapTo(viewport, QPoint(row->width() / 2, row->height() * (upper ? 1 : 3) / 4));
        } else if (where == QLatin1String("below")) {
            point = rows.last()->mapTo(viewport, QPoint(10, rows.last()->height() + 8));
        } else if (where == QLatin1String("add")) {
            const QWidget* add = fixture.button(QStringLiteral("Add account"));
            point = add->mapTo(viewport, add->rect().center());
        } else {
            // Two pixels above the lower edge of the viewport, below the three short rows.
            point = QPoint(10, viewport->height() - 2);
        }

        QMimeData data;
        // The drag carries the account's key, not its index, so the row can still be found after
        // the list has changed.
        if (source >= 0)
            data.setData(AccountListCell::keyMimeType,
                         QByteArray::number(fixture.list->at(source).key));
        else
            data.setText(QStringLiteral("dragged from elsewhere"));
        QCOMPARE(fixture.wroteDuring([&] {
            // Enter, move and drop are sent by hand in the order of a real drag, without starting
            // one, which would need a pointer held down on the desktop.
            QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &enter);
            QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
            QDropEvent drop(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &drop);
        }),
                 written);
        QCOMPARE(fixture.shownIds(), order);
        // The stored order has to agree with the shown one, also where nothing was to be written.
        QCOMPARE(ids(fixture.readBack()), order);
    }

    void editTogglesItsPopover() {
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("ab")));
        AccountListCell* row = fixture.rows()[1];
        QWidget* edit = row->controls()[1];
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(row->showEditAccountSheet());
        // Waits until the popover is the active window, so that the next click on the button comes
        // while it is really open.
        QTRY_VERIFY(QApplication::activeWindow() != fixture.view.get());
        // A QPointer turns null when its object is deleted, which makes the popover's end visible
        // to the wait below.
        const QPointer<Popover> popover = row->findChild<Popover*>();
        QVERIFY(popover);
        // A click on the button of an open popover must close it and leave it closed, not close it
        // and open it again.
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(!row->showEditAccountSheet());
        // Closed, the popover deletes itself; none opens again meanwhile or soon after.
        QTRY_VERIFY(popover.isNull());
        // Succeeds when the 100 milliseconds pass without a popover. A single look right after
        // closing would miss one that opens a moment later.
        QVERIFY(!QTest::qWaitFor(
            [&] { return row->showEditAccountSheet() || row->findChild<Popover*>(); }, 100));
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(row->showEditAccountSheet());
    }

    // Rows run from 0 to 11. Movement stops at both ends and does not wrap around.
    void keysMoveTheCurrentRowAndKeepItClearOfTheFooter_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Down") << Qt::Key_Down << 0 << 1;
        QTest::newRow("Down at the end") << Qt::Key_Down << 11 << 11;
        QTest::newRow("Up") << Qt::Key_Up << 5 << 4;
        QTest::newRow("Up at the top") << Qt::Key_Up << 0 << 0;
        QTest::newRow("End") << Qt::Key_End << 0 << 11;
        QTest::newRow("Home") << Qt::Key_Home << 11 << 0;
        // The window shows three rows clear of the footer: a page moves two, so that one row of
        // the page before stays in sight.
        QTest::newRow("Page Down") << Qt::Key_PageDown << 0 << 2;
        // 10 + 2 would be 12, past the last row, so the move ends at 11. In the same way 1 - 2
        // ends at 0 in the last case.
        QTest::newRow("Page Down near the end") << Qt::Key_PageDown << 10 << 11;
        QTest::newRow("Page Up") << Qt::Key_PageUp << 11 << 9;
        QTest::newRow("Page Up near the top") << Qt::Key_PageUp << 1 << 0;
    }

    void keysMoveTheCurrentRowAndKeepItClearOfTheFooter() {
        QFETCH(Qt::Key, key);
        QFETCH(int, from);
        QFETCH(int, to);
        Fixture fixture;
        QList<Account> many;
        // Twelve rows are more than the window can show, so that the list has to scroll. Their
        // passwords are empty, as nothing here needs one.
        for (int i = 0; i < 12; ++i)
            many.append({QStringLiteral("Name %1").arg(i), QStringLiteral("id%1").arg(i), {}});
        fixture.show(many);
        fixture.view->activateWindow();
        // Key events go to the focused widget of the active window; without this wait
        // focusWidget() could still be null.
        QVERIFY(QTest::qWaitForWindowActive(fixture.view.get()));
        auto* list = fixture.view->findChild<AccountListView*>();
        const QWidget* footer = fixture.button(QStringLiteral("Dorvath"))->parentWidget();
        // Only the start is set by the test. The key then goes to whatever has the focus, as it
        // would for the user.
        list->focusRow(from);

        QTest::keyClick(QApplication::focusWidget(), key);
        auto* cell = qobject_cast<AccountListCell*>(QApplication::focusWidget());
        QVERIFY(cell);
        // Position, current row and focus have to agree: the focused cell is the one that the list
        // calls current.
        QCOMPARE(cell->position(), to);
        QCOMPARE(list->currentRow(), to);
        QVERIFY(cell->isCurrent());
        // Only one row shows as current.
        for (AccountListCell* row : fixture.rows())
            QCOMPARE(row->isCurrent(), row == cell);
        const QRect shown(cell->mapTo(fixture.view.get(), QPoint()), cell->size());
        QVERIFY(list->viewport()->geometry().contains(shown));
        // The footer is drawn over the list, so being inside the viewport is not enough: the row
        // may not lie under the footer either.
        const QRect credit(footer->mapTo(fixture.view.get(), QPoint()), footer->size());
        QVERIFY2(!shown.intersects(credit), qPrintable(QString::number(shown.bottom())));
    }

    // The rows together take a single stop in the Tab order, between the add button and the maker
    // link; arrow keys move inside it. The list remembers the current row for the way back in.
    void tabTakesOneStopForTheRows() {
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("abcd")));
        fixture.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.view.get()));
        QWidget* add = fixture.button(QStringLiteral("Add account"));
        QWidget* maker = fixture.button(QStringLiteral("Dorvath"));
        add->setFocus();

        // In at the first row, when none was current.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fixture.rows()[0]);
        // Two steps down from row 0 make row 2 the current one, and the next Tab leaves the list
        // from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), maker);
        // Back in at the current row, and out again from any of its controls.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), fixture.rows()[2]);
        // The first Right goes from the row to its password control, the second on to its edit
        // control, which is index 1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), fixture.rows()[2]->controls()[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), add);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fixture.rows()[2]);
        // Tab from inside a row has to leave the list forwards too, and not stop at the row's next
        // control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), maker);
    }

    void rightAndLeftGoThroughTheRowsControls() {
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("ab")));
        fixture.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.view.get()));
        AccountListCell* row = fixture.rows()[1];
        row->setFocus();
        // The row itself is stop 0 and its controls follow, so the same list gives the expected
        // focus in both directions.
        const QList<QWidget*> stops = QList<QWidget*>{row} + row->controls();
        for (qsizetype stop = 1; stop < stops.size(); ++stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QCOMPARE(QApplication::focusWidget(), stops[stop]);
        }
        // At the last control Right stays where it is, with no wrap and no step into another row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), stops.last());
        // Starts one before the last stop, where the focus is now. The index is signed, so the
        // loop can end below 0.
        for (qsizetype stop = stops.size() - 2; stop >= 0; --stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
            QCOMPARE(QApplication::focusWidget(), stops[stop]);
        }
        // From a control, Up and Down move to the next row itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // Focus goes to the row above, not to its matching control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), fixture.rows()[0]);
        QVERIFY(row->isCurrent() == false);
    }

    // Changes the list during a drag and checks that the drop still moves the account that was
    // picked up.
    void dragCarriesTheRowNotItsPlace() {
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("abc")));
        QWidget* viewport = fixture.view->findChild<QScrollArea*>()->viewport();
        // A change waits in a slow keyring, with a delete behind it: both answer mid-drag.
        fixture.keyring.hold();
        // The object given with each callback; it stays alive until both changes have answered.
        QObject receiver;
        fixture.list->addAccount(accounts(QStringLiteral("x")).first(), &receiver,
                                 [](const AccountList::Result&) {});
        fixture.list->deleteAccount(fixture.list->at(0).key, &receiver,
                                    [](const AccountList::Result&) {});
        // Taken while the rows are still a, b, c, so the data stands for c at index 2.
        const std::unique_ptr<QMimeData> data(fixture.rows()[2]->dragData());
        const QPoint start = fixture.rows()[2]->mapTo(viewport, QPoint(10, 10));
        QDragEnterEvent enter(start, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        fixture.keyring.release();
        QVERIFY(Await::settled(*fixture.list));
        // Both changes are done: a is gone and x came last. Index 2 is now x, so a drop that went
        // by place would give xbc instead of cbx.
        QCOMPARE(fixture.shownIds(), QStringLiteral("bcx"));

        // Dropped over the add button: the dragged account goes to the top, not the one that
        // now stands where it stood.
        const QWidget* add = fixture.button(QStringLiteral("Add account"));
        const QPoint top = add->mapTo(viewport, add->rect().center());
        QDragMoveEvent move(top, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(top, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        QVERIFY(Await::settled(*fixture.list));
        QCOMPARE(fixture.shownIds(), QStringLiteral("cbx"));
        QCOMPARE(ids(fixture.readBack()), QStringLiteral("cbx"));

        // A drag of a row deleted meanwhile moves nothing.
        const std::unique_ptr<QMimeData> gone(fixture.rows()[2]->dragData());
        QCOMPARE(Await::deleteAccount(*fixture.list, 2).status, AccountList::Result::Status::Done);
        // The dragged account x is gone by now, so its key finds no row; the drop must neither
        // move another row nor write the file.
        QVERIFY(!fixture.wroteDuring([&] {
            QDropEvent late(top, Qt::MoveAction, gone.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &late);
        }));
        QCOMPARE(fixture.shownIds(), QStringLiteral("cb"));
    }

    void returnAndSpacePressTheFocusedControl_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Space") << Qt::Key_Space;
        QTest::newRow("Return") << Qt::Key_Return;
        // The key on the number pad has its own code in Qt, apart from Return, so it gets its own
        // case.
        QTest::newRow("Enter") << Qt::Key_Enter;
    }

    void returnAndSpacePressTheFocusedControl() {
        QFETCH(Qt::Key, key);
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("ab")));
        fixture.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.view.get()));
        AccountListCell* row = fixture.rows()[1];
        // The first control shows and hides the password, so a press can be seen in
        // showPassword().
        row->controls().first()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
        QTRY_VERIFY(row->showPassword());

        fixture.button(QStringLiteral("Add account"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
        QTRY_VERIFY(QApplication::activeModalWidget());
        // Closes the sheet, which would otherwise still be modal while the fixture goes.
        QApplication::activeModalWidget()->close();
    }

    // What is revealed belongs to an account ID and not to a row, a name or a password. The second
    // case saves the same ID in another encoding, which must still count as the same account.
    void revealedPasswordFollowsTheAccountId_data() {
        const QString precomposed = QStringLiteral("\u00e9");
        const QString decomposed = QStringLiteral("e\u0301");
        QTest::addColumn<QList<Account>>("before");
        // Where the last record moves to, then what it is saved as.
        QTest::addColumn<int>("destination");
        QTest::addColumn<Account>("saved");
        QTest::addColumn<bool>("revealed");
        QTest::newRow("moved, renamed and given a new password")
            << accounts(QStringLiteral("abc")) << 0
            << Account{QStringLiteral("Renamed"), QStringLiteral("c"), QStringLiteral("new secret")}
            << true;
        // A single record, so the move goes from 0 to 0 and only the save changes anything.
        QTest::newRow("the same ID in its decomposed form")
            << QList<Account>{{QStringLiteral("E"), precomposed, QStringLiteral("pw")}} << 0
            << Account{QStringLiteral("E"), decomposed, QStringLiteral("pw")} << true;
    }

    void revealedPasswordFollowsTheAccountId() {
        QFETCH(QList<Account>, before);
        QFETCH(int, destination);
        QFETCH(Account, saved);
        QFETCH(bool, revealed);
        Fixture fixture;
        fixture.show(before);
        // Remembered before the changes, since the row will have another place and perhaps another
        // spelling of its ID.
        const QString id = before.last().account;
        QTest::mouseClick(fixture.rows().last()->controls().first(), Qt::LeftButton);
        AccountList& list = *fixture.list;
        QCOMPARE(Await::moveAccount(list, list.size() - 1, destination).status,
                 AccountList::Result::Status::Done);
        // Looked up again by ID, because the move has changed its index: c of abc now stands at 0.
        QCOMPARE(Await::saveAccount(list, list.indexOf(id), saved).status,
                 AccountList::Result::Status::Done);
        QCOMPARE(fixture.rows()[destination]->account().customName, saved.customName);
        // Every row is checked, so that a password revealed on the wrong row is found as well as
        // one that was hidden.
        for (AccountListCell* row : fixture.rows())
            QCOMPARE(row->showPassword(), revealed && sameAccountId(row->account().account, id));
    }

    // The same outcome is expected whether the delete button or the list itself removes the
    // account.
    void aRevealedIdThatLeavesTheListIsForgotten_data() {
        QTest::addColumn<bool>("throughTheRow");
        QTest::newRow("deleted with its row") << true;
        QTest::newRow("deleted through the list") << false;
    }

    void aRevealedIdThatLeavesTheListIsForgotten() {
        QFETCH(bool, throughTheRow);
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("ab")));
        QTest::mouseClick(fixture.rows()[1]->controls().first(), Qt::LeftButton);
        if (throughTheRow)
            QTest::mouseClick(fixture.rows()[1]->controls().last(), Qt::LeftButton);
        else
            QCOMPARE(Await::deleteAccount(*fixture.list, 1).status,
                     AccountList::Result::Status::Done);
        // The click on the delete button only starts the deletion; the list has to settle before
        // its rows are compared.
        QVERIFY(Await::settled(*fixture.list));
        QCOMPARE(fixture.shownIds(), QStringLiteral("a"));
        // Adds an account with the same ID b. Had the list's view kept the revealed ID, the new
        // password would be shown without being asked for.
        QCOMPARE(Await::addAccount(*fixture.list, accounts(QStringLiteral("b")).first()).status,
                 AccountList::Result::Status::Done);
        QCOMPARE(fixture.shownIds(), QStringLiteral("ab"));
        QVERIFY(!fixture.rows()[1]->showPassword());
    }

    void failedWriteShowsAnAlert_data() {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("move") << false << "The new order of the accounts could not be saved.";
        QTest::newRow("delete") << true << "The account could not be deleted.";
    }

    void failedWriteShowsAnAlert() {
        QFETCH(bool, deleting);
        QFETCH(QString, sentence);
        Fixture fixture;
        QList<Account> stored = accounts(QStringLiteral("bc"));
        // An ID that looks like markup: shown as rich text, it would lose its tags and turn bold.
        stored.prepend(
            {QStringLiteral("Markup"), QStringLiteral("<b>a</b>"), QStringLiteral("pw")});
        ContentView& view = fixture.show(stored);
        // A folder where the preferences file belongs: the next save fails, even for root.
        QVERIFY(QFile::remove(fixture.settings.fileName()));
        // mkdir works only once the file of the same name has been removed.
        QVERIFY(QDir().mkdir(fixture.settings.fileName()));
        // Waiting before the action, as the alert comes up once the write has failed and needs its
        // OK pressed.
        ModalAnswerer answerer(&view, QStringLiteral("OK"));
        if (deleting)
            QTest::mouseClick(fixture.rows()[0]->controls().last(), Qt::LeftButton);
        else
            view.moveAccount({0}, 3);
        QTRY_COMPARE(answerer.answered(), 1);
        QCOMPARE(answerer.title(), QStringLiteral("Could Not Save"));
        QCOMPARE(answerer.text(), QStringLiteral("Could Not Save"));
        // Only the start is fixed: our own sentence and an empty line. What follows is the cause,
        // whose wording may differ from system to system.
        QVERIFY2(answerer.informativeText().startsWith(sentence + QStringLiteral("\n\n")),
                 qPrintable(answerer.informativeText()));
        QVERIFY(answerer.textWasPlain());
        // A failed move or delete changes nothing on the screen: all three rows are still there in
        // their old order.
        QCOMPARE(fixture.shownIds(), QStringLiteral("<b>a</b>bc"));
    }

    void moveWithTheKeyboard() {
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("abc")));
        fixture.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.view.get()));
        // Kept as a pointer, to prove below that the very same widget moves along with its row.
        QWidget* login = fixture.rows()[1]->controls()[2];
        login->setFocus();
        // Sent to a control inside the row: the shortcut has to work from there, not just from the
        // row itself.
        QTest::keyClick(login, Qt::Key_Down, Qt::ControlModifier);
        QTRY_COMPARE(fixture.shownIds(), QStringLiteral("acb"));
        // The row keeps its focus as it moves.
        QCOMPARE(QApplication::focusWidget(), login);
        QCOMPARE(fixture.rows()[2]->controls()[2], login);
        // The row is already last, so there is nothing to move and nothing to write. The same
        // holds at the top further down.
        QVERIFY(!fixture.wroteDuring(
            [&] { QTest::keyClick(login, Qt::Key_Down, Qt::ControlModifier); }));
        QTest::keyClick(login, Qt::Key_Up, Qt::ControlModifier);
        QTRY_COMPARE(fixture.shownIds(), QStringLiteral("abc"));
        QTest::keyClick(login, Qt::Key_Up, Qt::ControlModifier);
        QTRY_COMPARE(fixture.shownIds(), QStringLiteral("bac"));
        QVERIFY(
            !fixture.wroteDuring([&] { QTest::keyClick(login, Qt::Key_Up, Qt::ControlModifier); }));

        // Pressed twice before the first move is written, the row moves twice.
        QTest::keyClick(login, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(login, Qt::Key_Down, Qt::ControlModifier);
        QVERIFY(Await::settled(*fixture.list));
        QCOMPARE(fixture.shownIds(), QStringLiteral("acb"));
        QCOMPARE(ids(fixture.readBack()), QStringLiteral("acb"));
    }

    // The revealed row must stay revealed, and no other may become so, while rows are added and
    // moved around it.
    void revealedPasswordStaysThroughChanges() {
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("abc")));
        QTest::mouseClick(fixture.rows()[1]->controls().first(), Qt::LeftButton);
        QTRY_VERIFY(fixture.rows()[1]->showPassword());
        // Another row comes before it, and one moves past it.
        AccountList& list = *fixture.list;
        QCOMPARE(Await::addAccount(list, accounts(QStringLiteral("x")).first()).status,
                 AccountList::Result::Status::Done);
        // abc with x added is abcx. Row 3 to gap 0 gives xabc, then row 1 to gap 3 puts a behind
        // b: xbac.
        QCOMPARE(Await::moveAccount(list, 3, 0).status, AccountList::Result::Status::Done);
        QCOMPARE(Await::moveAccount(list, 1, 3).status, AccountList::Result::Status::Done);
        QCOMPARE(fixture.shownIds(), QStringLiteral("xbac"));
        const QList<AccountListCell*> rows = fixture.rows();
        QCOMPARE(rows[1]->account().account, QStringLiteral("b"));
        QVERIFY(rows[1]->showPassword());
        QVERIFY(!rows[0]->showPassword());
        QVERIFY(!rows[2]->showPassword());
    }

    void onlyTheRowsInViewAreWidgets() {
        Fixture fixture;
        // The records alone, with no password in the keyring: storing 300 secrets would keep the
        // keyring busy for many seconds, and no row here shows one.
        QStringList records;
        for (int i = 0; i < 300; ++i)
            records.append(QStringLiteral(R"({"customName":"Name %1","account":"id%1"})").arg(i));
        // Writes the stored JSON text directly: an array of objects with a custom name and an ID,
        // joined by commas.
        fixture.settings.settings().setValue(QStringLiteral("accounts"),
                                             QLatin1Char('[') + records.join(QLatin1Char(',')) +
                                                 QLatin1Char(']'));
        fixture.open();
        QVERIFY(Await::settled(*fixture.list));
        QList<AccountListCell*> rows = fixture.rows();
        QVERIFY(!rows.isEmpty());
        // A bound far below 300 rather than an exact count, since the number of rows that fit
        // depends on fonts and style.
        QVERIFY(rows.size() < 20);
        QCOMPARE(rows.first()->account().account, QStringLiteral("id0"));

        auto* list = fixture.view->findChild<QScrollArea*>();
        // Jumps straight to the end, so that the few cells have to stand for other accounts;
        // rows() then delivers the pending layout.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        rows = fixture.rows();
        QVERIFY(rows.size() < 20);
        QCOMPARE(rows.last()->account().account, QStringLiteral("id299"));
        // The position counts in the whole list and not among the cells that exist.
        QCOMPARE(rows.last()->position(), 299);
        // The last row scrolls clear of the footer drawn over the list.
        const QWidget* trash = rows.last()->controls().last();
        const QLabel* version = fixture.label(QStringLiteral("v1.0(1)"));
        // The lower edge of the last row's delete button may reach the top of the version text but
        // not pass it.
        QVERIFY(trash->mapTo(fixture.view.get(), QPoint(0, trash->height())).y() <=
                version->mapTo(fixture.view.get(), QPoint()).y());
    }

    void secondaryTextsReadInLightAndDarkPalettes_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << PaletteTestSupport::light();
        QTest::newRow("KDE's Breeze Dark") << PaletteTestSupport::breezeDark();
    }

    void secondaryTextsReadInLightAndDarkPalettes() {
        QFETCH(QPalette, palette);
        const QPalette before = QApplication::palette();
        // Puts the palette back even when a check returns early. It is declared before the
        // fixture, so it runs after the window has gone.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        // Set before the window is built, so that its widgets start out with this palette.
        QApplication::setPalette(palette);
        Fixture fixture;
        fixture.show(accounts(QStringLiteral("ab")));
        const QColor base = palette.color(QPalette::Base);

        // Account IDs, masks, the footer and the empty-list message, on the list's background.
        const auto secondaryWidgets = [&] {
            QList<QWidget*> widgets;
            for (QWidget* widget : fixture.view->findChildren<QWidget*>()) {
                // Finds the secondary texts by their colour role, so a new text in that role is
                // checked without being named here.
                if (widget->isVisible() && widget->foregroundRole() == QPalette::PlaceholderText)
                    widgets.append(widget);
            }
            return widgets;
        };
        // A failed check leaves only this lambda: the failure is recorded, and the test goes on to
        // its next step.
        const auto checkContrast = [&](const QList<QWidget*>& widgets) {
            for (QWidget* widget : widgets) {
                const QColor colour = widget->palette().color(widget->foregroundRole());
                const qreal ratio = PaletteTestSupport::contrast(colour, base);
                QVERIFY2(ratio >= 4.5,
                         qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                        .arg(QLatin1String(widget->metaObject()->className()),
                                             colour.name(QColor::HexArgb), base.name())
                                        .arg(ratio)));
            }
        };
        QList<QWidget*> widgets = secondaryWidgets();
        // Two IDs, two masks, four footer texts and the maker link.
        QVERIFY(widgets.size() >= 9);
        checkContrast(widgets);
        // The heart has no colour of its own: it takes the same colour.
        IconView* heart = fixture.view->findChild<IconView*>();
        // The icon is a drawing, so its colour is read from the pixel at its centre and not from a
        // palette role.
        const QImage drawn = heart->grab().toImage();
        QVERIFY(PaletteTestSupport::contrast(drawn.pixelColor(drawn.rect().center()), base) >= 4.5);

        // The list emptied: the message takes the rows' place.
        while (fixture.list->size() > 0)
            QCOMPARE(Await::deleteAccount(*fixture.list, 0).status,
                     AccountList::Result::Status::Done);
        QTRY_VERIFY(fixture.label(QStringLiteral("Please add an account")));
        widgets = secondaryWidgets();
        // Makes sure that the message is among the widgets checked next; the loop would say
        // nothing about one it did not find.
        QVERIFY(widgets.contains(fixture.label(QStringLiteral("Please add an account"))));
        checkContrast(widgets);
    }

    // Rows scrolled under the footer must not show through it, so its picture has to be the same
    // with and without a row behind.
    void footerReadsTheSameOverTheRows() {
        Fixture fixture;
        QList<Account> many;
        for (int i = 0; i < 12; ++i)
            many.append({QStringLiteral("Name %1").arg(i), QStringLiteral("id%1").arg(i), {}});
        ContentView& view = fixture.show(many);
        QScrollBar* bar = view.findChild<QScrollArea*>()->verticalScrollBar();
        const QWidget* credit = fixture.label(QStringLiteral("v1.0(1)"))->parentWidget();
        // In the window's coordinates, which both the search for controls and the grabbed pictures
        // use.
        const QRect footer(credit->mapTo(&view, QPoint()), credit->size());
        const auto rowUnderFooter = [&] {
            for (AccountListCell* row : fixture.rows()) {
                for (const QWidget* control : row->controls()) {
                    // The centre has to lie inside, so that a control merely touching the footer's
                    // edge does not count.
                    if (footer.contains(control->mapTo(&view, control->rect().center())))
                        return true;
                }
            }
            return false;
        };

        // At the end of the list nothing lies under the footer; further up, a row's control does.
        bar->setValue(bar->maximum());
        QVERIFY(!rowUnderFooter());
        // The reference picture, taken with nothing behind the footer.
        const QImage clear = view.grab(footer).toImage();
        int value = bar->maximum();
        // Scrolls up one step at a time until a control lies under the footer. It also stops at 0,
        // hence the check that follows.
        while (value > 0 && !rowUnderFooter())
            bar->setValue(--value);
        QVERIFY(rowUnderFooter());
        // Compares whole pictures: a single differing pixel fails.
        QCOMPARE(view.grab(footer).toImage(), clear);
    }
};

QTEST_MAIN(ContentViewTest)
#include "ContentViewTest.moc"
