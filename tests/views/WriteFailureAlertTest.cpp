/*
 * Checks the sentence a user reads when the system keyring fails to store a password. Qt Test
 * pairs the slot with its _data twin by name and runs it once per row, so a new failure kind needs
 * only a new row. The expected text is compared whole, so any rewording must be made here too.
 */
#include "WriteFailureAlert.h"
#include "WriteFailure.h"

#include <QTest>

using Kind = CredentialStore::Error::Kind;

class WriteFailureAlertTest : public QObject {
    Q_OBJECT
private slots:
    void namesWhatTheKeyringDid_data();
    void namesWhatTheKeyringDid();
};

void WriteFailureAlertTest::namesWhatTheKeyringDid_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason");
    // Takes only the ending that varies; "is locked" gives "…the system keyring is locked." The
    // address must match the account set in the test body. Endings must stay Latin-1, as
    // QLatin1String decodes them.
    const auto said = [](const char* what) {
        return QStringLiteral("The password for “a@example.com” could not be saved: the system "
                              "keyring %1.")
            .arg(QLatin1String(what));
    };
    QTest::newRow("no answer in time (D-Bus time-out)")
        << Kind::NoAnswer << QStringLiteral("Timeout was reached")
        << said("did not answer in time");
    QTest::newRow("refused") << Kind::Refused
                             << QStringLiteral("Cannot create an item in a locked collection")
                             << said("refused it");
    // The empty message shows that the kind alone is enough to pick the wording.
    QTest::newRow("locked") << Kind::Locked << QString() << said("is locked");
    QTest::newRow("unreachable")
        << Kind::Unreachable
        << QStringLiteral(
               "Object does not exist at path “/org/freedesktop/secrets/collection/login”")
        << said("cannot be reached");
}

void WriteFailureAlertTest::namesWhatTheKeyringDid() {
    // QFETCH looks columns up by name and type, so both must match the addColumn calls.
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    WriteFailure failure;
    failure.kind = WriteFailure::Kind::SecretRefused;
    failure.account = QStringLiteral("a@example.com");
    failure.keyring = {kind, message};
    // The library's own wording stays out of what the user reads.
    QCOMPARE(WriteFailureAlert::reason(failure), reason);
}

QTEST_GUILESS_MAIN(WriteFailureAlertTest)
#include "WriteFailureAlertTest.moc"
