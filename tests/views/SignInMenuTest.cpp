/*
 * Drives the sign-in menu without popping it up: the tests read its actions and trigger them
 * directly. Each test builds a Fixture, which stores three accounts and holds the list, the menu
 * and the runner. Nearly all then call open(), which waits until the passwords are read. A
 * triggered entry goes through the runner to a fake osascript whose behaviour is a piece of shell
 * text, and the standard input it recorded tells which account was signed in.
 */
#include "SignInMenu.h"
#include "AccountList.h"
#include "AccountListStore.h"
#include "AnsweringAccessibilityPermission.h"
#include "Await.h"
#include "FakeOsascript.h"
#include "KeyringTestSupport.h"
#include "ModalAnswerer.h"
#include "OsascriptService.h"
#include "SignInScript.h"
#include "SlowCredentialStore.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "Vessoran.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>

namespace {

// The menu of a window over three stored accounts, whose sign-ins run the stand-in osascript.
struct Fixture {
    // The behaviour is the shell text the fake runs: the default ends at once with success, while
    // "exit 1" makes the sign-in fail.
    explicit Fixture(const QString& behaviour = QStringLiteral("exit 0"))
        : serviceLabel(KeyringTestSupport::uniqueServiceLabel())
        , credentials(TestCredentials::open(serviceLabel))
        , keyring(*credentials)
        , store(settings.settings())
        , fake(behaviour)
        , runner(std::make_unique<OsascriptService>(fake.program()),
                 std::make_unique<AnsweringAccessibilityPermission>()) {
        const QString error = StoredList::write(
            settings.settings(), *credentials,
            {{QStringLiteral("Home"), QStringLiteral("home@example.com"),
              QStringLiteral("pw-home")},
             {QStringLiteral("R&D"), QStringLiteral("lab@example.com"), QStringLiteral("pw-lab")},
             {QStringLiteral("Work"), QStringLiteral("work@example.com"),
              QStringLiteral("pw-work")}});
        // QVERIFY would merely return from the constructor and let the test go on with a half-made
        // fixture, so a failure here ends the program.
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        window.resize(480, 300);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("The window did not show");
    }
    // The keyring is released first, as a test that failed midway may have left it held. The menu
    // refers to the list and goes before it, and the label is cleared last.
    ~Fixture() {
        keyring.release();
        menu.reset();
        accounts.reset();
        KeyringTestSupport::clearService(serviceLabel);
    }

    // The list and its menu, once the list has read its passwords.
    SignInMenu& open() {
        accounts = std::make_unique<AccountList>(store, keyring);
        // The window is the menu's parent too. The menu has to go before the window, or both the
        // window and this pointer would delete it.
        menu = std::make_unique<SignInMenu>(*accounts, runner, &window);
        if (!Await::settled(*accounts))
            qFatal("The list did not read its passwords");
        return *menu;
    }

    // One comparison of the result checks names, order and state: a disabled Home reads "Home
    // (off)".
    QStringList entries() const {
        QStringList texts;
        for (const QAction* entry : menu->actions())
            texts << entry->text() + (entry->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return texts;
    }

    // Compares the raw action text, so the entry for R&D is found as "R&&D". Null when nothing
    // matches, and the tests trigger the result unchecked.
    QAction* entry(const QString& text) const {
        for (QAction* entry : menu->actions()) {
            if (entry->text() == text)
                return entry;
        }
        return nullptr;
    }

    // An empty file is enough: the loop in untilReleased looks for its name, not its content.
    void release() const {
        QFile(fake.filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly);
    }

    // Built in this order and destroyed in reverse: the store needs the settings, the keyring
    // needs the credentials, and the runner needs the fake's program.
    TemporarySettings settings;
    const QString serviceLabel;
    std::unique_ptr<CredentialStore> credentials;
    SlowCredentialStore keyring;
    AccountListStore store;
    FakeOsascript fake;
    Vessoran runner;
    QWidget window;
    std::unique_ptr<AccountList> accounts;
    std::unique_ptr<SignInMenu> menu;
};

// Gives up after 500 turns of 0.02 s, about ten seconds, so a failed test leaves no script running
// for good. The text ends in "; " so that a test can append its exit command.
const QString untilReleased = QStringLiteral(
    "i=0; while [ ! -e release ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done; ");

} // namespace

class SignInMenuTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheAccountsByName();
    void followsTheList();
    void signsInAsLoginDoes();
    void showsTheAlertOverTheWindow();
    void waitsWhileASignInRuns();
    void waitsForThePasswords();
};

void SignInMenuTest::listsTheAccountsByName() {
    Fixture fixture;
    fixture.open();
    // "&" stays a letter of the name, not a shortcut.
    QCOMPARE(fixture.entries(), (QStringList{"Home", "R&&D", "Work"}));
}

void SignInMenuTest::followsTheList() {
    Fixture fixture;
    fixture.open();
    AccountList& list = *fixture.accounts;

    // The new account goes to the end. The entries are compared without a wait, so the menu has to
    // be up to date when the change is reported done.
    QCOMPARE(Await::addAccount(list, {QStringLiteral("Музыка"), QStringLiteral("m@example.com"),
                                      QStringLiteral("pw-m")})
                 .status,
             AccountList::Result::Status::Done);
    QCOMPARE(fixture.entries(), (QStringList{"Home", "R&&D", "Work", "Музыка"}));
    QCOMPARE(Await::saveAccount(list, 0,
                                {QStringLiteral("Family"), QStringLiteral("home@example.com"),
                                 QStringLiteral("pw-home")})
                 .status,
             AccountList::Result::Status::Done);
    QCOMPARE(fixture.entries(), (QStringList{"Family", "R&&D", "Work", "Музыка"}));
    QCOMPARE(Await::moveAccount(list, 3, 0).status, AccountList::Result::Status::Done);
    QCOMPARE(fixture.entries(), (QStringList{"Музыка", "Family", "R&&D", "Work"}));
    // After the move, position 2 is R&D: Музыка 0, Family 1, R&D 2, Work 3.
    QCOMPARE(Await::deleteAccount(list, 2).status, AccountList::Result::Status::Done);
    QCOMPARE(fixture.entries(), (QStringList{"Музыка", "Family", "Work"}));
}

void SignInMenuTest::signsInAsLoginDoes() {
    Fixture fixture;
    fixture.open();
    fixture.entry(QStringLiteral("Work"))->trigger();
    // Relies on trigger() having set signingIn() before it returns: a later start would let this
    // wait pass at once.
    QTRY_VERIFY(!fixture.runner.signingIn());
    // A failed QVERIFY prints the expression, whereas QCOMPARE would print the script with its
    // password.
    QVERIFY(
        fixture.fake.standardInput() ==
        SignInScript::text(QStringLiteral("work@example.com"), QStringLiteral("pw-work")).toUtf8());
}

void SignInMenuTest::showsTheAlertOverTheWindow() {
    Fixture fixture(QStringLiteral("exit 1"));
    fixture.open();
    ModalAnswerer answerer(nullptr, QStringLiteral("OK"));
    // Held back, the answerer leaves the alert open while the test looks at it.
    answerer.hold(true);
    fixture.entry(QStringLiteral("Home"))->trigger();

    QTRY_VERIFY(fixture.window.findChild<QMessageBox*>());
    const auto* alert = fixture.window.findChild<QMessageBox*>();
    QCOMPARE(alert->text(), QStringLiteral("Sorry, some errors occured. :("));
    QCOMPARE(alert->windowModality(), Qt::WindowModal);
    answerer.hold(false);
    QTRY_COMPARE(answerer.answered(), 1);
}

void SignInMenuTest::waitsWhileASignInRuns() {
    Fixture fixture(untilReleased + QStringLiteral("exit 0"));
    fixture.open();
    fixture.entry(QStringLiteral("Home"))->trigger();
    // Checked with no wait: the entries are off by the time trigger() returns.
    QCOMPARE(fixture.entries(), (QStringList{"Home (off)", "R&&D (off)", "Work (off)"}));
    // Chosen anyway (the menu was open already), it starts nothing.
    fixture.entry(QStringLiteral("Work"))->trigger();

    fixture.release();
    QTRY_VERIFY(!fixture.runner.signingIn());
    QCOMPARE(fixture.entries(), (QStringList{"Home", "R&&D", "Work"}));
    QVERIFY(
        fixture.fake.standardInput() ==
        SignInScript::text(QStringLiteral("home@example.com"), QStringLiteral("pw-home")).toUtf8());
}

void SignInMenuTest::waitsForThePasswords() {
    Fixture fixture;
    // Held before the list is made, so that its first read already waits. open() is of no use
    // here, since it ends the program when the passwords do not come.
    fixture.keyring.hold();
    fixture.accounts = std::make_unique<AccountList>(fixture.store, fixture.keyring);
    fixture.menu = std::make_unique<SignInMenu>(*fixture.accounts, fixture.runner, &fixture.window);
    // The names are known at this point and the passwords are not, so the entries are there but
    // off.
    QVERIFY(Await::listRead(*fixture.accounts));
    QCOMPARE(fixture.entries(), (QStringList{"Home (off)", "R&&D (off)", "Work (off)"}));
    fixture.entry(QStringLiteral("Home"))->trigger();
    QVERIFY(!fixture.runner.signingIn());

    fixture.keyring.release();
    QVERIFY(Await::settled(*fixture.accounts));
    QCOMPARE(fixture.entries(), (QStringList{"Home", "R&&D", "Work"}));
}

QTEST_MAIN(SignInMenuTest)
#include "SignInMenuTest.moc"
