#include "AccountList.h"
#include "AccountListCell.h"
#include "AccountListStore.h"
#include "AddAccountView.h"
#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "Await.h"
#include "ContentView.h"
#include "EditAccountView.h"
#include "FormTestSupport.h"
#include "KeyringTestSupport.h"
#include "ModalAnswerer.h"
#include "PlainButton.h"
#include "RecordingScriptingService.h"
#include "SlowCredentialStore.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "Vessoran.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The window on a list stored with its passwords in the real keyring, which the window reaches
// through a store that the test holds and lets through.
struct Fixture {
    Fixture() {
        const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(serviceLabel);
        AccountListStore earlier(settings.settings(), *keyring);
        const QList<Account> stored{
            {QStringLiteral("Home"), QStringLiteral("home@example.com"), QStringLiteral("hôme-pw")},
            {QStringLiteral("Work"), QStringLiteral("w@example.com"), QStringLiteral("w0rk")}};
        if (const QString error = Await::write(earlier, stored); !error.isEmpty())
            qFatal("%s", qPrintable(error));
    }
    ~Fixture() { KeyringTestSupport::clearService(serviceLabel); }

    ContentView& show() {
        list = std::make_unique<AccountList>(store);
        view = std::make_unique<ContentView>(*list, runner);
        view->resize(480, 300);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            qFatal("The window did not show");
        return *view;
    }

    AccountListCell* row(const QString& name) {
        QCoreApplication::sendPostedEvents();
        for (AccountListCell* cell : view->findChildren<AccountListCell*>()) {
            if (cell->isVisible() && cell->account().customName == name)
                return cell;
        }
        return nullptr;
    }

    QPushButton* control(AccountListCell* cell, const QString& name) {
        for (QWidget* widget : cell->controls()) {
            auto* button = static_cast<QPushButton*>(widget);
            if (button->text() == name || button->accessibleName() == name)
                return button;
        }
        return nullptr;
    }

    QDialog* openAddSheet() {
        for (PlainButton* add : view->findChildren<PlainButton*>()) {
            if (add->accessibleName() == QLatin1String("Add account"))
                QTest::mouseClick(add, Qt::LeftButton);
        }
        auto* sheet = view->window()->findChild<QDialog*>();
        return sheet && QTest::qWaitForWindowExposed(sheet) ? sheet : nullptr;
    }

    TemporarySettings settings;
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    std::unique_ptr<CredentialStore> credentials = TestCredentials::open(serviceLabel);
    SlowCredentialStore slow{*credentials};
    AccountListStore store{settings.settings(), slow};
    QStringList scripts;
    Vessoran runner{std::make_unique<RecordingScriptingService>(scripts)};
    std::unique_ptr<AccountList> list;
    std::unique_ptr<ContentView> view;
};

} // namespace

class PendingChangesViewTest : public QObject {
    Q_OBJECT

private slots:
    void rowsWaitForTheirPasswords();
    void addFormShowsThatItSaves_data();
    void addFormShowsThatItSaves();
    void closingTheWindowWhileAFormSavesLeavesNoWindow();
    void quitWaitsForTheLastChange_data();
    void quitWaitsForTheLastChange();
};

void PendingChangesViewTest::rowsWaitForTheirPasswords() {
    Fixture fixture;
    fixture.slow.hold();
    fixture.show();
    AccountListCell* home = fixture.row(QStringLiteral("Home"));
    QVERIFY(home);
    // Not asterisks for an empty text: the row says that the password is still being read, and
    // nothing on it can type, show or edit a password it does not have.
    QPushButton* password = fixture.control(home, QStringLiteral("Password not read yet"));
    QVERIFY(password);
    QCOMPARE(password->text(), QStringLiteral("Reading password…"));
    QVERIFY(!password->isEnabled());
    QVERIFY(!fixture.control(home, QStringLiteral("Edit"))->isEnabled());
    QVERIFY(!fixture.control(home, QStringLiteral("Login"))->isEnabled());
    QVERIFY(fixture.control(home, QStringLiteral("Delete account"))->isEnabled());
    home->login();
    home->togglePassword();
    home->toggleEditAccountSheet();
    QCOMPARE(fixture.scripts.size(), 0);
    QVERIFY(!home->showPassword());
    QVERIFY(!home->showEditAccountSheet());

    fixture.slow.release();
    QVERIFY(Await::settled(*fixture.list));
    home = fixture.row(QStringLiteral("Home"));
    password = fixture.control(home, QStringLiteral("Show password"));
    QVERIFY(password);
    QVERIFY(password->isEnabled());
    QCOMPARE(password->text(), QStringLiteral("*******"));
    QTest::mouseClick(fixture.control(home, QStringLiteral("Login")), Qt::LeftButton);
    QCOMPARE(fixture.scripts.size(), 1);
    QVERIFY(fixture.scripts.first().contains(QStringLiteral("hôme-pw")));
}

void PendingChangesViewTest::addFormShowsThatItSaves_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("saved") << false;
    QTest::newRow("refused by the keyring") << true;
}

void PendingChangesViewTest::addFormShowsThatItSaves() {
    QFETCH(bool, refused);
    Fixture fixture;
    fixture.show();
    QVERIFY(Await::settled(*fixture.list));
    QDialog* sheet = fixture.openAddSheet();
    QVERIFY(sheet);
    auto* form = sheet->findChild<AddAccountView*>();
    const Account added{QStringLiteral("Shop"), QStringLiteral("shop@example.com"),
                        QStringLiteral("sh0p")};
    fill(form, added);

    fixture.slow.hold();
    if (refused)
        fixture.slow.refuse(QStringLiteral("store shop@example.com"),
                            QStringLiteral("the unlock prompt was dismissed"));
    QPushButton* confirm = button(form, "confirm");
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(confirm->text(), QStringLiteral("Saving…"));
    QVERIFY(!form->isEnabled());
    // Neither a second press nor Escape: the form stays until the keyring has answered.
    form->addAccount();
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTest::qWait(50);
    QVERIFY(sheet->isVisible());
    QCOMPARE(fixture.slow.waiting(), QStringList{QStringLiteral("store shop@example.com")});
    QVERIFY(!fixture.row(QStringLiteral("Shop")));

    ModalAnswerer answerer(this, QStringLiteral("OK"));
    QPointer<QDialog> open(sheet);
    fixture.slow.release();
    if (!refused) {
        QTRY_VERIFY(!open || !open->isVisible());
        QVERIFY(fixture.row(QStringLiteral("Shop")));
        QCOMPARE(answerer.answered(), 0);
        return;
    }
    QTRY_COMPARE(answerer.answered(), 1);
    QVERIFY(answerer.informativeText().contains(QStringLiteral("the unlock prompt was dismissed")));
    QVERIFY(sheet->isVisible());
    QVERIFY(form->isEnabled());
    QCOMPARE(confirm->text(), QStringLiteral("Add"));
    QVERIFY(sameRecords({entered(form)}, {added}));
    QVERIFY(!fixture.row(QStringLiteral("Shop")));
    QCOMPARE(fixture.list->size(), 2);
}

void PendingChangesViewTest::closingTheWindowWhileAFormSavesLeavesNoWindow() {
    Fixture fixture;
    fixture.show();
    QVERIFY(Await::settled(*fixture.list));
    AccountListCell* work = fixture.row(QStringLiteral("Work"));
    QTest::mouseClick(fixture.control(work, QStringLiteral("Edit")), Qt::LeftButton);
    auto* form = QApplication::activeWindow()
                     ? QApplication::activeWindow()->findChild<EditAccountView*>()
                     : nullptr;
    if (!form) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = window->findChild<EditAccountView*>())
                form = found;
        }
    }
    QVERIFY(form);
    QPointer<QWidget> popover(form->window());
    typeInto(entry(form, "password"), QStringLiteral("n3w-w0rk"));
    fixture.slow.hold();
    QTest::mouseClick(button(form, "confirm"), Qt::LeftButton);
    QVERIFY(!form->isEnabled());

    // Closing the main window then leaves no window shown, so the application quits (and then
    // waits for the change).
    fixture.view->close();
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->metaObject()->className()));
    fixture.slow.release();
    QVERIFY(Await::settled(*fixture.list));
    QTRY_VERIFY(!popover);
    QCOMPARE(fixture.list->at(1).password, QStringLiteral("n3w-w0rk"));
}

void PendingChangesViewTest::quitWaitsForTheLastChange_data() {
    QTest::addColumn<bool>("keyringAnswers");
    QTest::newRow("the keyring answers meanwhile") << true;
    QTest::newRow("the keyring never answers") << false;
}

void PendingChangesViewTest::quitWaitsForTheLastChange() {
    QFETCH(bool, keyringAnswers);
    // The delegate keeps its preferences in the default format: INI files in a fresh folder.
    ApplicationIdentity::apply();
    QTemporaryDir preferences;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences.path());
    const QString serviceLabel = KeyringTestSupport::uniqueServiceLabel();
    const std::unique_ptr<CredentialStore> keyring = TestCredentials::open(serviceLabel);
    auto owned = std::make_unique<SlowCredentialStore>(*keyring);
    SlowCredentialStore& slow = *owned;
    {
        AppDelegate delegate(std::move(owned));
        delegate.applicationDidFinishLaunching();
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        QVERIFY(delegate.finishChanges(std::chrono::seconds(5)));
        PlainButton* add = nullptr;
        for (PlainButton* button : delegate.window()->findChildren<PlainButton*>()) {
            if (button->accessibleName() == QLatin1String("Add account"))
                add = button;
        }
        QTest::mouseClick(add, Qt::LeftButton);
        auto* form = delegate.window()->findChild<AddAccountView*>();
        QVERIFY(form);
        fill(form,
             {QStringLiteral("Shop"), QStringLiteral("shop@example.com"), QStringLiteral("sh0p")});
        slow.hold();
        QTest::mouseClick(button(form, "confirm"), Qt::LeftButton);

        ModalAnswerer answerer(this, QStringLiteral("OK"));
        if (keyringAnswers) {
            QTimer::singleShot(100, this, [&slow] { slow.release(); });
            QVERIFY(delegate.finishChanges(std::chrono::seconds(10)));
            QCOMPARE(answerer.answered(), 0);
        } else {
            QVERIFY(!delegate.finishChanges(std::chrono::milliseconds(300)));
            QCOMPARE(answerer.answered(), 1);
            QCOMPARE(answerer.text(), QStringLiteral("Your last change could not be saved"));
            slow.release();
            QVERIFY(delegate.finishChanges(std::chrono::seconds(10)));
        }
    }
    QCOMPARE(Await::find(*keyring, QStringLiteral("shop@example.com")).secret,
             QStringLiteral("sh0p"));
    KeyringTestSupport::clearService(serviceLabel);
}

QTEST_MAIN(PendingChangesViewTest)
#include "PendingChangesViewTest.moc"
