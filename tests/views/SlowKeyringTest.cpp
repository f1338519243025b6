/*
 * Stops the keyring daemon of the test session and checks what a person is told: in the add form
 * during a save, in the main window during the first read, and in the alert's wording when no
 * answer came. init() stores two accounts under a fresh label while the daemon still runs. A test
 * then freezes it with StoppedKeyring and calls resume(), so whatever needs an answer has to come
 * before the one or after the other.
 */
#include "AccountList.h"
#include "AccountListStore.h"
#include "AddAccountView.h"
#include "AnsweringAccessibilityPermission.h"
#include "Await.h"
#include "ContentView.h"
#include "KeyringTestSupport.h"
#include "RecordingScriptingService.h"
#include "SecretClipboard.h"
#include "SlowKeyringNotice.h"
#include "StoppedKeyring.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "Vessoran.h"
#include "WriteFailureAlert.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Compared whole with the label's text, so a change of the notice's wording has to be made here
// too.
const QString sentence =
    QStringLiteral("The system keyring has not answered yet: it may be locked, asking for its "
                   "password in another window, or busy.");

// The notices of the sentence that a person would see in the window.
int shownNotices(const QWidget* window) {
    int shown = 0;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // isVisible() is false inside a hidden parent as well, so a notice in a view that is not
        // showing does not count.
        if (label->text() == sentence && label->isVisible())
            ++shown;
    }
    return shown;
}

} // namespace

// A keyring whose daemon has stopped (SIGSTOP): what the window says while it waits, and when
// it gave up. Runs in a session of its own (see CMakeLists.txt), whose keyring it stops.
class SlowKeyringTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aSaveSaysSoUntilTheKeyringAnswers();
    void theFirstReadIsSaidOnceForTheWindow();
    void aKeyringThatNeverAnswersDidNotAnswer();

private:
    // All three are made anew by init() before each test, and cleanup() finds the stored passwords
    // by this label.
    QString label_;
    std::unique_ptr<TemporarySettings> file_;
    std::unique_ptr<CredentialStore> keyring_;
};

void SlowKeyringTest::initTestCase() {
    // It stops the keyring daemon it finds: never one but the test session's.
    TestCredentials::requireTestKeyring();
}

void SlowKeyringTest::init() {
    label_ = KeyringTestSupport::uniqueServiceLabel();
    file_ = std::make_unique<TemporarySettings>();
    keyring_ = CredentialStore::createForPlatform(label_);
    // write() returns an error text, empty on success. A failure here keeps the test itself from
    // running.
    QCOMPARE(StoredList::write(
                 file_->settings(), *keyring_,
                 {{QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")},
                  {QStringLiteral("B"), QStringLiteral("b@example.com"), QStringLiteral("pw-b")}}),
             QString());
}

void SlowKeyringTest::cleanup() {
    KeyringTestSupport::clearService(label_);
}

void SlowKeyringTest::aSaveSaysSoUntilTheKeyringAnswers() {
    AccountListStore store(file_->settings());
    AccountList list(store, *keyring_);
    // The first read is over before the daemon stops, so the save is what waits below.
    QVERIFY(Await::settled(list));
    AddAccountView view(list);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy dismissed(&view, &AddAccountView::dismissed);
    view.findChild<QLineEdit*>(QStringLiteral("customName"))->setText(QStringLiteral("C"));
    view.findChild<QLineEdit*>(QStringLiteral("account"))->setText(QStringLiteral("c@x"));
    view.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("pw-c"));
    auto* saving = view.findChild<QWidget*>(QStringLiteral("saving"));
    auto* notice = view.findChild<SlowKeyringNotice*>();

    StoppedKeyring frozen;
    QVERIFY(frozen.stopped());
    QElapsedTimer waited;
    waited.start();
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("confirm")), Qt::LeftButton);
    // The progress shows at once and the notice does not: a keyring that answers quickly never
    // brings it up.
    QVERIFY(saving->isVisible());
    QVERIFY(!notice->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
    // The 100 ms allow for a timer that fires slightly early.
    QVERIFY(waited.elapsed() >= SlowKeyringNotice::delayMilliseconds - 100);
    QCOMPARE(notice->text(), sentence);
    // The form grew to show it whole.
    QVERIFY(notice->geometry().bottom() < notice->parentWidget()->height());
    // The text wraps, so the height it needs depends on the width it got.
    QVERIFY(notice->height() >= notice->heightForWidth(notice->width()));

    frozen.resume();
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.size(), 1, 20000);
    QVERIFY(!notice->isVisible());
    QVERIFY(!saving->isVisible());
    // The two accounts from init() and the new C.
    QCOMPARE(list.size(), 3);
}

void SlowKeyringTest::theFirstReadIsSaidOnceForTheWindow() {
    // Stopped before the list exists, so that its very first read goes unanswered.
    StoppedKeyring frozen;
    QVERIFY(frozen.stopped());
    AccountListStore store(file_->settings());
    AccountList list(store, *keyring_);
    QStringList scripts;
    Vessoran runner(std::make_unique<RecordingScriptingService>(scripts),
                    std::make_unique<AnsweringAccessibilityPermission>());
    SecretClipboard clipboard;
    ContentView view(list, runner, clipboard);
    view.resize(480, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QCOMPARE(shownNotices(&view), 0);
    // Two notices appearing together would count 2, and the wait would run out.
    QTRY_COMPARE_WITH_TIMEOUT(shownNotices(&view), 1, 10000);
    QVERIFY(!list.passwordsRead());

    frozen.resume();
    QTRY_VERIFY_WITH_TIMEOUT(list.passwordsRead(), 20000);
    QCOMPARE(shownNotices(&view), 0);
}

// D-Bus gives up after its own time-out (25 s): the keyring never answered, and says no more.
void SlowKeyringTest::aKeyringThatNeverAnswersDidNotAnswer() {
    StoppedKeyring frozen;
    QVERIFY(frozen.stopped());
    // This call blocks until D-Bus gives up, so the test takes that long.
    const CredentialStore::Error error =
        keyring_->store(QStringLiteral("c@example.com"), Secret::fromText(QStringLiteral("pw-c")),
                        CredentialStore::Interaction::Allowed);
    // Comes before the comparisons, because a failed QCOMPARE returns from the test at once.
    frozen.resume();
    QCOMPARE(error.kind, CredentialStore::Error::Kind::NoAnswer);
    // Filled in by hand around the real error, to check the sentence made from it without a
    // window.
    WriteFailure failure;
    failure.kind = WriteFailure::Kind::SecretRefused;
    failure.account = QStringLiteral("c@example.com");
    failure.keyring = error;
    QCOMPARE(WriteFailureAlert::reason(failure),
             QStringLiteral("The password for “c@example.com” could not be saved: the system "
                            "keyring did not answer in time."));
}

QTEST_MAIN(SlowKeyringTest)
#include "SlowKeyringTest.moc"
