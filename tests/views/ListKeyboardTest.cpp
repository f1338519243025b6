#include "AccessibleTree.h"
#include "AccountList.h"
#include "AccountListCell.h"
#include "AccountListStore.h"
#include "AccountRowMenu.h"
#include "AnsweringAccessibilityPermission.h"
#include "Await.h"
#include "ColourContrast.h"
#include "ContentView.h"
#include "CredentialStore.h"
#include "KeyringTestSupport.h"
#include "PaletteTestSupport.h"
#include "RecordingScriptingService.h"
#include "SecretClipboard.h"
#include "SignInScript.h"
#include "SlowCredentialStore.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "UndoBar.h"
#include "Vessoran.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

// The list used with the keyboard alone, as a user who does not use a pointer does, and read as
// a screen reader reads it: where the focus is, and what is said when it moves.

namespace {

using namespace AccessibleTree;

const QList<Account> fourAccounts{
    {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("pw-home")},
    {QStringLiteral("Work"), QStringLiteral("work@example.com"), QStringLiteral("pw-work")},
    {QStringLiteral("Kids"), QStringLiteral("kids@example.com"), QStringLiteral("pw-kids")},
    {QStringLiteral("Music"), QStringLiteral("music@example.com"), QStringLiteral("pw-music")}};

// The window on a stored list, its passwords in the real keyring of the test session, behind a
// keyring that can be made to refuse.
struct Window {
    explicit Window(const QList<Account>& stored, const QString& refusedCall = {}) {
        if (const QString error = StoredList::write(settings.settings(), *credentials, stored);
            !error.isEmpty())
            qFatal("%s", qPrintable(error));
        if (!refusedCall.isEmpty())
            keyring.refuse(refusedCall, QStringLiteral("The collection is locked"));
        list = std::make_unique<AccountList>(store, keyring);
        view = std::make_unique<ContentView>(*list, runner, clipboard);
        view->resize(480, 300);
        view->show();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view.get()) || !Await::settled(*list))
            qFatal("The window did not show its accounts");
    }
    ~Window() {
        keyring.release();
        KeyringTestSupport::clearService(serviceLabel);
    }

    QString shown() {
        QStringList names;
        for (qsizetype position = 0; position < list->size(); ++position)
            names << list->at(position).record.customName;
        return names.join(QLatin1Char(' '));
    }
    AccountListCell* row(const QString& name) {
        for (AccountListCell* cell : view->findChildren<AccountListCell*>()) {
            if (cell->position() >= 0 && cell->account().customName == name)
                return cell;
        }
        return nullptr;
    }

    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    SlowCredentialStore keyring{*credentials};
    AccountListStore store{settings.settings()};
    QStringList scripts;
    Vessoran runner{std::make_unique<RecordingScriptingService>(scripts),
                    std::make_unique<AnsweringAccessibilityPermission>()};
    SecretClipboard clipboard;
    std::unique_ptr<AccountList> list;
    std::unique_ptr<ContentView> view;
};

// What a screen reader says when the focus moves: the name and description of what has it.
QString lastHeard() {
    QAccessibleInterface* focus = focused();
    return focus ? focus->text(QAccessible::Name) + QLatin1Char('|') +
                       focus->text(QAccessible::Description)
                 : QString();
}

void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), pressed, modifiers);
}

QString focusedName() {
    QAccessibleInterface* focus = focused();
    return focus ? focus->text(QAccessible::Name) : QString();
}

QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList entries(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text() +
                         (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    }
    return texts;
}

QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class ListKeyboardTest : public QObject {
    Q_OBJECT

private slots:

    void walksTheListByKeyboardAlone() {
        Window window(fourAccounts);
        QAccessibleInterface* add = nullptr;
        for (QAbstractButton* button : window.view->findChildren<QAbstractButton*>()) {
            if (button->accessibleName() == QLatin1String("Add account"))
                add = QAccessible::queryAccessibleInterface(button);
        }
        QVERIFY(add);
        add->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());

        // Tab: into the rows at the first, then out of them in one step.
        key(Qt::Key_Tab);
        QCOMPARE(focused()->role(), QAccessible::Grouping);
        QCOMPARE(focusedName(), QStringLiteral("Home"));
        QVERIFY(focused()->state().selected);
        QCOMPARE(lastHeard(), QStringLiteral("Home|home@example.com"));
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Dorvath"));
        key(Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("Home"));

        // The arrows, Home and End move the current row; each move is read out.
        const QList<std::pair<Qt::Key, QString>> moves{
            {Qt::Key_Down, QStringLiteral("Work|work@example.com")},
            {Qt::Key_Down, QStringLiteral("Kids|kids@example.com")},
            {Qt::Key_Up, QStringLiteral("Work|work@example.com")},
            {Qt::Key_End, QStringLiteral("Music|music@example.com")},
            {Qt::Key_Home, QStringLiteral("Home|home@example.com")}};
        for (const auto& [pressed, said] : moves) {
            key(pressed);
            QCOMPARE(lastHeard(), said);
            QCOMPARE(focused()->role(), QAccessible::Grouping);
            QVERIFY(focused()->state().selected);
        }

        // Typing finds a row and makes it current.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                            QStringLiteral("k"), Qt::NoModifier);
        QCOMPARE(focusedName(), QStringLiteral("Kids"));
        QCOMPARE(lastHeard(), QStringLiteral("Kids|kids@example.com"));

        // Right reaches the row's own controls; Left comes back to the row.
        key(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("Show password"));
        key(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("Edit"));
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("Kids"));

        // Return opens the edit form of the current row; Escape closes it, nothing saved.
        key(Qt::Key_Return);
        QTRY_VERIFY(window.row(QStringLiteral("Kids"))->showEditAccountSheet());
        QTRY_VERIFY(QApplication::focusWidget() &&
                    QApplication::focusWidget()->window() != window.view.get());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!window.row(QStringLiteral("Kids"))->showEditAccountSheet());
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr,
                     window.view.get());
        window.row(QStringLiteral("Kids"))->setFocus(Qt::OtherFocusReason);

        // Delete deletes the current row; the next one takes its place, and Ctrl+Z brings it
        // back.
        key(Qt::Key_Delete);
        QTRY_COMPARE(window.shown(), QStringLiteral("Home Work Music"));
        QTRY_COMPARE(focusedName(), QStringLiteral("Music"));
        QCOMPARE(lastHeard(), QStringLiteral("Music|music@example.com"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(window.shown(), QStringLiteral("Home Work Kids Music"));
        QTRY_COMPARE(focusedName(), QStringLiteral("Kids"));

        // Ctrl+Down moves the current row, which stays current.
        key(Qt::Key_Down, Qt::ControlModifier);
        QTRY_COMPARE(window.shown(), QStringLiteral("Home Work Music Kids"));
        QCOMPARE(focusedName(), QStringLiteral("Kids"));

        // Shift+F10 opens the row's menu, Escape closes it.
        key(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(openMenu());
        QCOMPARE(openMenu()->accessibleName(), QStringLiteral("Actions for “Kids”"));
        QTest::keyClick(openMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!openMenu());
        QCOMPARE(focusedName(), QStringLiteral("Kids"));
        QVERIFY(window.scripts.isEmpty());
        QVERIFY(Await::settled(*window.list));
    }

    void theMenuOpensFromMouseAndKeyboard_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("right click") << "right click";
        QTest::newRow("the Menu key") << "Menu key";
        QTest::newRow("Shift+F10") << "Shift+F10";
        QTest::newRow("Shift+F10 on a control of the row") << "Shift+F10 on Login";
    }

    void theMenuOpensFromMouseAndKeyboard() {
        QFETCH(QString, how);
        Window window(fourAccounts);
        AccountListCell* row = window.row(QStringLiteral("Work"));
        if (how == QLatin1String("right click")) {
            QWidget* name = row->childAt(10, 10);
            QVERIFY(name);
            const QPoint at(10, 10);
            QTest::mouseClick(name, Qt::RightButton, {}, name->mapFrom(row, at));
            // The platform sends the menu event after the click.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, name->mapFrom(row, at),
                                   row->mapToGlobal(at));
            QApplication::sendEvent(name, &menu);
        } else if (how == QLatin1String("Menu key")) {
            row->setFocus(Qt::TabFocusReason);
            // What the platform makes of the Menu key.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                   row->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(row, &menu);
        } else {
            QWidget* target = how.endsWith(QLatin1String("Login")) ? row->controls()[2] : row;
            target->setFocus(Qt::TabFocusReason);
            key(Qt::Key_F10, Qt::ShiftModifier);
        }
        QTRY_VERIFY(openMenu());
        QCOMPARE(
            entries(openMenu()),
            (QStringList{QStringLiteral("Copy Account ID"), QStringLiteral("Copy Password"),
                         QStringLiteral("Edit"), QStringLiteral("Login"), QStringLiteral("Move Up"),
                         QStringLiteral("Move Down"), QStringLiteral("Delete")}));
        // The row the menu is for is the current one.
        QVERIFY(row->isCurrent());
        openMenu()->close();
    }

    void everyEntryOfTheMenuActs_data() {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Copy Account ID") << "Copy Account ID";
        QTest::newRow("Copy Password") << "Copy Password";
        QTest::newRow("Edit") << "Edit";
        QTest::newRow("Login") << "Login";
        QTest::newRow("Move Up") << "Move Up";
        QTest::newRow("Move Down") << "Move Down";
        QTest::newRow("Delete") << "Delete";
    }

    void everyEntryOfTheMenuActs() {
        QFETCH(QString, chosen);
        Window window(fourAccounts);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        AccountListCell* row = window.row(QStringLiteral("Work"));
        row->setFocus(Qt::TabFocusReason);
        key(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(openMenu());
        // Chosen with the keyboard: down to the entry, then Return.
        QMenu* menu = openMenu();
        QAction* wanted = entry(menu, chosen);
        QVERIFY(wanted);
        while (menu->activeAction() != wanted) {
            const QAction* before = menu->activeAction();
            QTest::keyClick(menu, Qt::Key_Down);
            QVERIFY(menu->activeAction() != before);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!openMenu());
        QVERIFY(Await::settled(*window.list));

        const QMimeData* copied = QApplication::clipboard()->mimeData();
        const bool secretMark = copied->hasFormat(QStringLiteral("x-kde-passwordManagerHint"));
        const QString order = window.shown();
        if (chosen == QLatin1String("Copy Account ID")) {
            QCOMPARE(copied->text(), QStringLiteral("work@example.com"));
            QVERIFY(!secretMark);
        } else if (chosen == QLatin1String("Copy Password")) {
            QVERIFY(copied->text() == QStringLiteral("pw-work"));
            QCOMPARE(copied->data(QStringLiteral("x-kde-passwordManagerHint")),
                     QByteArrayLiteral("secret"));
            // The mark for macOS clipboard managers, which Qt puts on the pasteboard as
            // org.nspasteboard.ConcealedType.
            QVERIFY(copied->hasFormat(QStringLiteral("application/x-nspasteboard-concealed-type")));
        } else {
            QCOMPARE(copied->text(), QStringLiteral("before"));
        }
        if (chosen == QLatin1String("Edit"))
            QTRY_VERIFY(row->showEditAccountSheet());
        else
            QVERIFY(!row->showEditAccountSheet());
        QCOMPARE(window.scripts.size(), chosen == QLatin1String("Login") ? 1 : 0);
        if (chosen == QLatin1String("Login"))
            QVERIFY(window.scripts.first() == SignInScript::text(QStringLiteral("work@example.com"),
                                                                 QStringLiteral("pw-work")));
        const QHash<QString, QString> orders{
            {QStringLiteral("Move Up"), QStringLiteral("Work Home Kids Music")},
            {QStringLiteral("Move Down"), QStringLiteral("Home Kids Work Music")},
            {QStringLiteral("Delete"), QStringLiteral("Home Kids Music")}};
        QCOMPARE(order, orders.value(chosen, QStringLiteral("Home Work Kids Music")));
    }

    void theMenuOffersOnlyWhatTheRowAllows_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("the first row")
            << ""
            << "Home" << QStringList{"Copy Account ID", "Copy Password", "Edit",  "Login",
                                     "Move Up (off)",   "Move Down",     "Delete"};
        QTest::newRow("the last row")
            << ""
            << "Music" << QStringList{"Copy Account ID", "Copy Password",   "Edit",  "Login",
                                      "Move Up",         "Move Down (off)", "Delete"};
        QTest::newRow("a password the keyring kept back")
            << "readAll"
            << "Work"
            << QStringList{"Copy Account ID",
                           "Copy Password (off)",
                           "The system keyring kept this password back: it may be locked. (off)",
                           "Edit",
                           "Login (off)",
                           "Move Up",
                           "Move Down",
                           "Delete"};
    }

    void theMenuOffersOnlyWhatTheRowAllows() {
        QFETCH(QString, refused);
        QFETCH(QString, name);
        QFETCH(QStringList, offered);
        Window window(fourAccounts, refused);
        window.row(name)->setFocus(Qt::TabFocusReason);
        key(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(openMenu());
        QCOMPARE(entries(openMenu()), offered);
        // Nothing the row may not do happens, by any way in.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        entry(openMenu(), QStringLiteral("Copy Password"))->trigger();
        const QString expected =
            refused.isEmpty() ? window.row(name)->account().password : QStringLiteral("before");
        QVERIFY(Await::settled(*window.list));
        QVERIFY(QApplication::clipboard()->text() == expected);
        openMenu()->close();
    }

    void focusRingsStandOutFromWhereTheyAreDrawn_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("index");
        const QList<std::pair<const char*, QPalette>> palettes{
            {"light", PaletteTestSupport::light()},
            {"Breeze Dark", PaletteTestSupport::breezeDark()}};
        for (const auto& [name, palette] : palettes) {
            QTest::addRow("%s: add button", name) << palette << "Add account" << -1;
            QTest::addRow("%s: maker link", name) << palette << "Dorvath" << -1;
            QTest::addRow("%s: password toggle on the current row", name) << palette << "" << 0;
            QTest::addRow("%s: delete on the current row", name) << palette << "" << 3;
        }
    }

    void focusRingsStandOutFromWhereTheyAreDrawn() {
        QFETCH(QPalette, palette);
        QFETCH(QString, control);
        QFETCH(int, index);
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QApplication::setPalette(palette);
        Window window(fourAccounts);
        AccountListCell* row = window.row(QStringLiteral("Home"));
        QWidget* target = nullptr;
        for (QAbstractButton* button : window.view->findChildren<QAbstractButton*>()) {
            if (!control.isEmpty() &&
                (button->accessibleName() == control || button->text() == control))
                target = button;
        }
        if (index >= 0)
            target = row->controls()[index];
        QVERIFY(target);
        // The row is current, the focus on another of its controls: then on the one measured.
        row->controls()[1]->setFocus(Qt::TabFocusReason);
        QWidget* area = target->parentWidget();
        const QRect around = target->geometry();
        const QImage unfocused = area->grab(around).toImage();
        target->setFocus(Qt::TabFocusReason);
        const QImage after = area->grab(around).toImage();

        // The colour the ring is drawn in most, against what was there before.
        QHash<QPair<QRgb, QRgb>, int> changes;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) != unfocused.pixel(x, y))
                    ++changes[{after.pixel(x, y), unfocused.pixel(x, y)}];
            }
        }
        QVERIFY(!changes.isEmpty());
        const auto ring = std::max_element(changes.cbegin(), changes.cend());
        const qreal contrast = ColourContrast::ratio(QColor::fromRgb(ring.key().first),
                                                     QColor::fromRgb(ring.key().second));
        QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
    }

    void aMenuLeftOpenActsOnItsOwnRowOnly() {
        Window window(fourAccounts);
        window.row(QStringLiteral("Work"))->setFocus(Qt::TabFocusReason);
        key(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(openMenu());
        QMenu* menu = openMenu();
        // The row goes while its menu is open (deleted by another way in).
        QCOMPARE(Await::deleteAccount(*window.list, 1).status, AccountList::Result::Status::Done);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        entry(menu, QStringLiteral("Copy Password"))->trigger();
        entry(menu, QStringLiteral("Delete"))->trigger();
        QVERIFY(Await::settled(*window.list));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(window.shown(), QStringLiteral("Home Kids Music"));
        menu->close();
    }
};

QTEST_MAIN(ListKeyboardTest)
#include "ListKeyboardTest.moc"
