#include "AccountList.h"
#include "AccountListStore.h"
#include "AddAccountView.h"
#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "Await.h"
#include "KeyringTestSupport.h"
#include "LockedCollection.h"
#include "NextStart.h"
#include "SecretClipboard.h"
#include "Sheet.h"
#include "SlowCredentialStore.h"
#include "StoppedKeyring.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Running, not ended (a process that ended stays a zombie until its parent collects it).
bool running(qint64 process) {
    QFile status(QStringLiteral("/proc/%1/stat").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = status.readAll().split(')');
    return fields.size() == 2 && !fields[1].trimmed().startsWith('Z');
}

} // namespace

// Faults of the keyring itself: one that restarts under the running application, one that
// stops answering. Runs in a session of its own (see CMakeLists.txt), whose keyring it replaces
// and stops.
class KeyringFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void aKeyringThatRestartsIsReachedAgain_data();
    void aKeyringThatRestartsIsReachedAgain();
    void aLockedCollectionLoadedFromDiskKeepsItsPasswordBack();
    void keptBackPasswordsAreReadWhenAnotherKeyringTakesOver();
    void aSaveWaitingForAStoppedKeyringCanBeCancelled();
    void quittingDoesNotWaitForAStoppedKeyring();

private:
    QString label_;
    std::unique_ptr<TemporarySettings> file_;
    std::unique_ptr<CredentialStore> keyring_;
    // Replaces the keyring daemon by a new one on the same keyring files; true once the one
    // before has ended.
    bool restartKeyring();

    // The daemons that took over the keyring, ended with the test.
    std::vector<std::unique_ptr<QProcess>> replacements_;
    // The application's own preferences, never the user's.
    QTemporaryDir preferences_;
};

void KeyringFaultsTest::initTestCase() {
    // It stops and replaces the keyring daemon it finds: never one but the test session's.
    TestCredentials::requireTestKeyring();
    ApplicationIdentity::apply();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences_.path());
}

void KeyringFaultsTest::init() {
    label_ = KeyringTestSupport::uniqueServiceLabel();
    file_ = std::make_unique<TemporarySettings>();
    keyring_ = CredentialStore::createForPlatform(label_);
}

void KeyringFaultsTest::cleanup() {
    KeyringTestSupport::clearService(label_);
}

void KeyringFaultsTest::cleanupTestCase() {
    for (const auto& replacement : replacements_) {
        replacement->kill();
        replacement->waitForFinished();
    }
}

bool KeyringFaultsTest::restartKeyring() {
    const qint64 before = keyringDaemon();
    auto replacement = std::make_unique<QProcess>();
    replacement->start(QStringLiteral("gnome-keyring-daemon"),
                       {QStringLiteral("--replace"), QStringLiteral("--foreground"),
                        QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    replacement->write("throwaway-test-keyring");
    replacement->closeWriteChannel();
    replacements_.push_back(std::move(replacement));
    return QTest::qWaitFor([&] { return keyringDaemon() != before && keyringDaemon() != 0; },
                           20000) &&
           QTest::qWaitFor([&] { return !running(before); }, 20000);
}

void KeyringFaultsTest::aKeyringThatRestartsIsReachedAgain_data() {
    QTest::addColumn<bool>("beforeTheFirstRead");
    QTest::newRow("between the first read and a change") << false;
    QTest::newRow("before the first read") << true;
}

void KeyringFaultsTest::aKeyringThatRestartsIsReachedAgain() {
    QFETCH(bool, beforeTheFirstRead);
    // Stored by other processes.
    file_->settings().setValue(QStringLiteral("accounts"),
                               QStringLiteral(R"([{"customName":"A","account":"a@example.com"}])"));
    KeyringTestSupport::secretTool({QStringLiteral("store"), QStringLiteral("--label=A"),
                                    QStringLiteral("service"), label_, QStringLiteral("account"),
                                    QStringLiteral("a@example.com")},
                                   "pw-a");
    // The daemon crashes and comes back, or another provider takes the name: libsecret's
    // connection and session belong to the one before.
    if (beforeTheFirstRead) {
        QCOMPARE(keyring_->readAll().error.kind, CredentialStore::Error::Kind::None);
        QVERIFY(restartKeyring());
    }
    AccountListStore store(file_->settings());
    AccountList list(store, *keyring_);
    QVERIFY(Await::settled(list));
    QCOMPARE(list.at(0).record.password, QStringLiteral("pw-a"));
    if (!beforeTheFirstRead)
        QVERIFY(restartKeyring());

    QCOMPARE(Await::addAccount(list, {QStringLiteral("B"), QStringLiteral("b@example.com"),
                                      QStringLiteral("pw-b")})
                 .status,
             AccountList::Result::Status::Done);
    const CredentialStore::Items items = keyring_->readAll();
    QCOMPARE(items.error.kind, CredentialStore::Error::Kind::None);
    QVERIFY(items.secrets.value(QStringLiteral("b@example.com")) ==
            Secret::fromText(QStringLiteral("pw-b")));
    QCOMPARE(NextStart::reads(file_->fileName(), label_),
             QStringLiteral("a@example.com:pw-a b@example.com:pw-b"));
}

void KeyringFaultsTest::aLockedCollectionLoadedFromDiskKeepsItsPasswordBack() {
    const QString lockedId = QStringLiteral("locked@example.com");
    LockedCollection collection(label_, lockedId, QStringLiteral("pw-locked"));
    QVERIFY2(collection.error().isEmpty(), qPrintable(collection.error()));
    // Loaded again from disk, as at a login, the locked collection tells no item's account.
    QVERIFY(restartKeyring());
    file_->settings().setValue(
        QStringLiteral("accounts"),
        QStringLiteral(R"([{"customName":"L","account":"locked@example.com"}])"));
    AccountListStore store(file_->settings());
    AccountList list(store, *keyring_);
    QVERIFY(Await::settled(list));
    QCOMPARE(list.at(0).password, AccountRow::Password::KeptBack);

    QCOMPARE(Await::addAccount(list, {QStringLiteral("N"), QStringLiteral("new@example.com"),
                                      QStringLiteral("pw-n")})
                 .status,
             AccountList::Result::Status::Done);
    QVERIFY(Await::settled(list));
    QCOMPARE(list.at(0).password, AccountRow::Password::KeptBack);
    QCOMPARE(keyring_->readAll().secrets.keys(), QStringList{QStringLiteral("new@example.com")});
}

// The first read met no keyring that could answer (as when the bus starts a locked one for a
// moment): once another takes the Secret Service's name, the passwords are read again, with no
// change of the user's to wait for.
void KeyringFaultsTest::keptBackPasswordsAreReadWhenAnotherKeyringTakesOver() {
    file_->settings().setValue(QStringLiteral("accounts"),
                               QStringLiteral(R"([{"customName":"A","account":"a@example.com"}])"));
    KeyringTestSupport::secretTool({QStringLiteral("store"), QStringLiteral("--label=A"),
                                    QStringLiteral("service"), label_, QStringLiteral("account"),
                                    QStringLiteral("a@example.com")},
                                   "pw-a");
    // The application's first read reaches the keyring, whatever it answers; here the stand-in
    // answers the list's first read, so the keyring is reached before.
    (void)keyring_->readAll();
    SlowCredentialStore calls(*keyring_);
    calls.refuse(QStringLiteral("readAll"), QStringLiteral("No keyring answered."));
    AccountListStore store(file_->settings());
    AccountList list(store, calls);
    QVERIFY(Await::settled(list));
    QCOMPARE(list.at(0).password, AccountRow::Password::KeptBack);

    QVERIFY(restartKeyring());
    QTRY_COMPARE_WITH_TIMEOUT(list.at(0).password, AccountRow::Password::Known, 10000);
    QCOMPARE(list.at(0).record.password, QStringLiteral("pw-a"));
}

void KeyringFaultsTest::aSaveWaitingForAStoppedKeyringCanBeCancelled() {
    const QString stored = QStringLiteral(R"([{"customName":"A","account":"a@example.com"}])");
    QCOMPARE(StoredList::write(
                 file_->settings(), *keyring_,
                 {{QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")}}),
             QString());
    AccountListStore store(file_->settings());
    AccountList list(store, *keyring_);
    QVERIFY(Await::settled(list));

    QWidget window;
    window.resize(480, 300);
    window.show();
    auto* form = new AddAccountView(list);
    Sheet* sheet = Sheet::open(form, &window);
    QSignalSpy finished(sheet, &QDialog::finished);
    form->findChild<QLineEdit*>(QStringLiteral("customName"))->setText(QStringLiteral("B"));
    form->findChild<QLineEdit*>(QStringLiteral("account"))->setText(QStringLiteral("b@x"));
    form->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("pw-b"));
    {
        StoppedKeyring frozen;
        QVERIFY(frozen.stopped());
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("confirm")), Qt::LeftButton);
        QVERIFY(form->isSaving());
        auto* cancel = form->findChild<QPushButton*>(QStringLiteral("cancel"));
        QVERIFY(cancel->isEnabled());

        // The user gives up: the sheet goes at once, and nothing of the change is stored.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!list.hasUnsavedChanges());
        QCOMPARE(file_->storedValue(QStringLiteral("accounts")).toString(), stored);
    }
    // The keyring answers later, and takes the secret: it goes again.
    QVERIFY(Await::settled(list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(keyring_->readAll().secrets.keys(), QStringList{QStringLiteral("a@example.com")});
    QCOMPARE(NextStart::reads(file_->fileName(), label_), QStringLiteral("a@example.com:pw-a"));
}

void KeyringFaultsTest::quittingDoesNotWaitForAStoppedKeyring() {
    QCOMPARE(StoredList::write(
                 file_->settings(), *keyring_,
                 {{QStringLiteral("A"), QStringLiteral("a@example.com"), QStringLiteral("pw-a")}}),
             QString());
    StoppedKeyring frozen;
    QVERIFY(frozen.stopped());
    // The application's own preferences, in the test's folder.
    QSettings preferences;
    preferences.setValue(QStringLiteral("accounts"),
                         file_->settings().value(QStringLiteral("accounts")));
    preferences.sync();
    SecretClipboard clipboard;
    AppDelegate delegate(CredentialStore::createForPlatform(label_), clipboard);
    delegate.applicationDidFinishLaunching();
    QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
    QTRY_VERIFY(delegate.keyringBusy());

    // Nothing to save: the read of the passwords is no reason to wait.
    QElapsedTimer waited;
    waited.start();
    QSignalSpy finished(&delegate, &AppDelegate::changesFinished);
    delegate.finishChanges(std::chrono::seconds(10));
    QVERIFY(finished.wait(1000));
    QCOMPARE(finished.takeFirst().value(0).toBool(), true);
    QVERIFY2(waited.elapsed() < 1000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(delegate.keyringBusy());
    frozen.resume();
}

QTEST_MAIN(KeyringFaultsTest)
#include "KeyringFaultsTest.moc"
