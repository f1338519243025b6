/*
 * Checks how the outcome of an osascript run is turned into the kind of alert to show. Each row
 * gives the error text, the error number if there was one, and whether the service was missing,
 * and the test passes these three to alertAfter. The rows pin single numbers with their signs, so
 * a new number needs a row of its own.
 */
#include "SignInAlert.h"

#include <QTest>

namespace QTest {
// QCOMPARE uses this specialization to print a name when two alerts differ. Qt Test frees the
// result with delete[], so it has to be a fresh copy from qstrdup and not the literal itself.
template <> char* toString(const SignInAlert& alert) {
    switch (alert) {
    case SignInAlert::None:
        return qstrdup("None");
    case SignInAlert::Accessibility:
        return qstrdup("Accessibility");
    case SignInAlert::Automation:
        return qstrdup("Automation");
    case SignInAlert::Unavailable:
        return qstrdup("Unavailable");
    case SignInAlert::Failure:
        return qstrdup("Failure");
    }
    // Reached only by a value outside the enumeration. Leaving out a default lets the compiler
    // warn when a new alert has no case.
    return qstrdup("?");
}
} // namespace QTest

class SignInAlertTest : public QObject {
    Q_OBJECT
private slots:
    void followsWhatTheRunCameTo_data();
    void followsWhatTheRunCameTo();
};

void SignInAlertTest::followsWhatTheRunCameTo_data() {
    QTest::addColumn<QString>("error");
    // An empty optional means that no number was reported, which differs from the number 0.
    QTest::addColumn<std::optional<int>>("errorNumber");
    QTest::addColumn<bool>("serviceMissing");
    QTest::addColumn<SignInAlert>("alert");
    const QString failed = QStringLiteral("osascript exited with status 1.");
    QTest::newRow("no error") << QString() << std::optional<int>() << false << SignInAlert::None;
    QTest::newRow("Apple Events not permitted (-1743)")
        << failed << std::optional<int>(-1743) << false << SignInAlert::Automation;
    QTest::newRow("consent would have to be asked (-1744)")
        << failed << std::optional<int>(-1744) << false << SignInAlert::Failure;
    // Menu items that are not there raise -1719 only inside the script's try blocks: out of it
    // comes the assistive access that System Events was refused.
    QTest::newRow("not allowed assistive access (-1719)")
        << failed << std::optional<int>(-1719) << false << SignInAlert::Accessibility;
    QTest::newRow("not allowed to send keystrokes (1002)")
        << failed << std::optional<int>(1002) << false << SignInAlert::Accessibility;
    QTest::newRow("accessibility interface disabled (-25211)")
        << failed << std::optional<int>(-25211) << false << SignInAlert::Accessibility;
    // The sign counts: 1002 means Accessibility but -1002 a plain failure, just as -1743 means
    // Automation and 1743 does not.
    QTest::newRow("negative 1002") << failed << std::optional<int>(-1002) << false << SignInAlert::Failure;
    QTest::newRow("the script's own error (-2700)")
        << failed << std::optional<int>(-2700) << false << SignInAlert::Failure;
    QTest::newRow("positive 1743")
        << failed << std::optional<int>(1743) << false << SignInAlert::Failure;
    QTest::newRow("failed without a number")
        << QStringLiteral("osascript crashed.") << std::optional<int>() << false
        << SignInAlert::Failure;
    // Not "try again": no script can run here.
    QTest::newRow("could not start") << QStringLiteral("/usr/bin/osascript could not be started.")
                                     << std::optional<int>() << true << SignInAlert::Unavailable;
}

void SignInAlertTest::followsWhatTheRunCameTo() {
    QFETCH(QString, error);
    QFETCH(std::optional<int>, errorNumber);
    QFETCH(bool, serviceMissing);
    QFETCH(SignInAlert, alert);
    // The braces fill the run's result by position, so their order must follow the order of its
    // fields.
    QCOMPARE(alertAfter({error, errorNumber, serviceMissing}), alert);
}

QTEST_GUILESS_MAIN(SignInAlertTest)
#include "SignInAlertTest.moc"
