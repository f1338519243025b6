#include "AccessibleTree.h"
#include "AccountList.h"
#include "AccountListCellAccessible.h"
#include "AccountListStore.h"
#include "AnsweringAccessibilityPermission.h"
#include "Await.h"
#include "ContentView.h"
#include "CredentialStore.h"
#include "KeyringTestSupport.h"
#include "RecordingScriptingService.h"
#include "SecretClipboard.h"
#include "SignInScript.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "Vessoran.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>

// What a screen reader can do: find controls in the accessibility tree by role and name, read
// them, and press them through their actions. Nothing here touches a widget directly.

namespace {

using namespace AccessibleTree;

QStringList namesOf(QAccessibleInterface* root, QAccessible::Role role) {
    QStringList names;
    if (!root || root->state().invisible)
        return names;
    if (root->role() == role)
        names.append(root->text(QAccessible::Name));
    for (int i = 0; i < root->childCount(); ++i)
        names += namesOf(root->child(i), role);
    return names;
}

// Buttons press and release a moment apart, as a click would: wait for the release.
void press(QAccessibleInterface* control, const QString& action) {
    QVERIFY(control);
    QVERIFY2(control->actionInterface()->actionNames().contains(action), qPrintable(action));
    // The control may go with its form, and its interface with it.
    const QPointer<QObject> object = control->object();
    control->actionInterface()->doAction(action);
    QTRY_VERIFY(!object || !control->state().pressed);
}

void press(QAccessibleInterface* control) {
    press(control, QAccessibleActionInterface::pressAction());
}

// Types into an entry of the open form, found by its label.
void enter(const QString& label, const QString& text) {
    QAccessibleInterface* entry = find(application(), QAccessible::EditableText, label);
    QVERIFY2(entry, qPrintable(label));
    entry->setText(QAccessible::Value, text);
}

// The window on one stored account, "Home", and the scripts its Login buttons run.
struct Window {
    TemporarySettings settings;
    std::unique_ptr<CredentialStore> credentials =
        TestCredentials::open(KeyringTestSupport::uniqueServiceLabel());
    const QString writeError = StoredList::write(
        settings.settings(), *credentials,
        {{QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("home-pw")}});
    AccountListStore store{settings.settings()};
    AccountList accounts{store, *credentials};
    QStringList scripts;
    Vessoran runner{std::make_unique<RecordingScriptingService>(scripts),
                    std::make_unique<AnsweringAccessibilityPermission>()};
    SecretClipboard clipboard;
    ContentView view{accounts, runner, clipboard};
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void aScreenReaderCanDoEverything() {
        Window home;
        QVERIFY(home.writeError.isEmpty());
        ContentView& view = home.view;
        view.resize(480, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(Await::settled(home.accounts));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&view);

        // Add.
        press(find(window, QAccessible::Button, QStringLiteral("Add account")));
        enter(QStringLiteral("Custom Name"), QStringLiteral("Work"));
        enter(QStringLiteral("Account"), QStringLiteral("work@example.com"));
        enter(QStringLiteral("Password"), QStringLiteral("a&b<i>"));
        press(find(application(), QAccessible::Button, QStringLiteral("Add")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QAccessibleInterface* row = find(window, QAccessible::Grouping, QStringLiteral("Work"));
        QVERIFY(row);
        QCOMPARE(row->text(QAccessible::Description), QStringLiteral("work@example.com"));
        QCOMPARE(namesOf(window, QAccessible::Grouping),
                 (QStringList{QStringLiteral("Home"), QStringLiteral("Work")}));
        QCOMPARE(namesOf(row, QAccessible::Button),
                 (QStringList{QStringLiteral("Show password"), QStringLiteral("Edit"),
                              QStringLiteral("Login"), QStringLiteral("Delete account")}));

        // Reveal, and read the password.
        press(find(row, QAccessible::Button, QStringLiteral("Show password")));
        QAccessibleInterface* password =
            find(row, QAccessible::Button, QStringLiteral("Hide password"));
        QVERIFY(password);
        QVERIFY(password->text(QAccessible::Description) == QStringLiteral("a&b<i>"));

        // Edit in the popover; pressing Edit again closes it.
        press(find(row, QAccessible::Button, QStringLiteral("Edit")));
        QTRY_VERIFY(find(application(), QAccessible::Button, QStringLiteral("Save")));
        press(find(row, QAccessible::Button, QStringLiteral("Edit")));
        QTRY_VERIFY(!find(application(), QAccessible::Button, QStringLiteral("Save")));
        press(find(row, QAccessible::Button, QStringLiteral("Edit")));
        enter(QStringLiteral("Custom Name"), QStringLiteral("Office"));
        press(find(application(), QAccessible::Button, QStringLiteral("Save")));
        QTRY_VERIFY(find(window, QAccessible::Grouping, QStringLiteral("Office")));
        row = find(window, QAccessible::Grouping, QStringLiteral("Office"));

        // Log in.
        press(find(row, QAccessible::Button, QStringLiteral("Login")));
        QCOMPARE(home.scripts.size(), 1);
        QVERIFY(home.scripts.first() ==
                SignInScript::text(QStringLiteral("work@example.com"), QStringLiteral("a&b<i>")));

        // Reorder, as Ctrl+Up would.
        press(row, AccountListCellAccessible::moveUpAction);
        QTRY_COMPARE(namesOf(window, QAccessible::Grouping),
                     (QStringList{QStringLiteral("Office"), QStringLiteral("Home")}));

        // Delete.
        press(find(find(window, QAccessible::Grouping, QStringLiteral("Home")), QAccessible::Button,
                   QStringLiteral("Delete account")));
        QTRY_COMPARE(namesOf(window, QAccessible::Grouping), QStringList{QStringLiteral("Office")});
        QVERIFY(Await::settled(home.accounts));

        const QList<Account> stored = StoredList::read(home.settings.fileName(), *home.credentials);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().customName, QStringLiteral("Office"));
        QVERIFY(stored.first().password == QStringLiteral("a&b<i>"));
    }

    void focusIsReportedOnTheControlThatHasIt() {
        Window home;
        QVERIFY(home.writeError.isEmpty());
        ContentView& view = home.view;
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QVERIFY(Await::settled(home.accounts));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&view);

        QAccessibleInterface* add =
            find(window, QAccessible::Button, QStringLiteral("Add account"));
        press(add, QAccessibleActionInterface::setFocusAction());
        QCOMPARE(focused()->object(), add->object());

        // Tab goes to the row, the arrow keys through its controls, Tab on out of the list.
        const QList<std::tuple<Qt::Key, QAccessible::Role, QString>> expected{
            {Qt::Key_Tab, QAccessible::Grouping, QStringLiteral("Home")},
            {Qt::Key_Right, QAccessible::Button, QStringLiteral("Show password")},
            {Qt::Key_Right, QAccessible::Button, QStringLiteral("Edit")},
            {Qt::Key_Right, QAccessible::Button, QStringLiteral("Login")},
            {Qt::Key_Right, QAccessible::Button, QStringLiteral("Delete account")},
            {Qt::Key_Tab, QAccessible::Button, QStringLiteral("Dorvath")},
            {Qt::Key_Tab, QAccessible::Button, QStringLiteral("Add account")}};
        for (const auto& [key, role, name] : expected) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QAccessibleInterface* control = focused();
            QVERIFY(control);
            QCOMPARE(control->role(), role);
            QCOMPARE(control->text(QAccessible::Name), name);
        }
        QAccessibleInterface* trash =
            find(window, QAccessible::Button, QStringLiteral("Delete account"));
        QCOMPARE(trash->parent()->role(), QAccessible::Grouping);
        QCOMPARE(trash->parent()->text(QAccessible::Name), QStringLiteral("Home"));
    }

    void focusGoesBackToTheControlThatOpenedAForm_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("closer");
        QTest::newRow("add form cancelled") << "Add account"
                                            << "Cancel";
        QTest::newRow("account added") << "Add account"
                                       << "Add";
        QTest::newRow("add form closed with Escape") << "Add account"
                                                     << "Escape";
        QTest::newRow("edit form cancelled") << "Edit"
                                             << "Cancel";
        QTest::newRow("account saved") << "Edit"
                                       << "Save";
        QTest::newRow("edit form closed with Escape") << "Edit"
                                                      << "Escape";
    }

    void focusGoesBackToTheControlThatOpenedAForm() {
        QFETCH(QString, opener);
        QFETCH(QString, closer);
        Window home;
        QVERIFY(home.writeError.isEmpty());
        ContentView& view = home.view;
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QVERIFY(Await::settled(home.accounts));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&view);
        // A screen reader presses a control without moving the focus to it: the focus is elsewhere.
        press(find(window, QAccessible::Button, QStringLiteral("Dorvath")),
              QAccessibleActionInterface::setFocusAction());

        QAccessibleInterface* openedBy = find(window, QAccessible::Button, opener);
        press(openedBy);
        QTRY_VERIFY(find(application(), QAccessible::Button, QStringLiteral("Cancel")));
        if (closer == QLatin1String("Add")) {
            enter(QStringLiteral("Custom Name"), QStringLiteral("Work"));
            enter(QStringLiteral("Account"), QStringLiteral("work@example.com"));
            enter(QStringLiteral("Password"), QStringLiteral("work-pw"));
        }
        if (closer == QLatin1String("Escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            press(find(application(), QAccessible::Button, closer));

        QTRY_VERIFY(!find(application(), QAccessible::Button, QStringLiteral("Cancel")));
        QTRY_VERIFY(focused());
        QCOMPARE(focused()->object(), openedBy->object());
        QVERIFY(Await::settled(home.accounts));
        QCOMPARE(StoredList::read(home.settings.fileName(), *home.credentials).size(),
                 closer == QLatin1String("Add") ? 2 : 1);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
