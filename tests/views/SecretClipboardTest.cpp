/*
 * Checks what SecretClipboard leaves on the X clipboard: the hint that marks a password as secret,
 * its removal after a delay or on destruction, and that text copied in the meantime survives both.
 * Contents are read through QClipboard and through xclip, since formats offered to other programs
 * show only from outside. The event loop has to run during each outside read, because this process
 * itself answers the request while it owns the clipboard.
 */
#include "SecretClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// Against the X server's clipboard, as other applications see it: through xclip, a process of
// its own, while this one's event loop runs to answer it.

namespace {

using namespace std::chrono_literals;

// What another application gets when it asks the clipboard for the target; empty when nothing.
QString readAsAnotherApplication(const QString& target) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    // QProcess::waitForFinished() would block the event loop, and xclip would wait for an answer
    // that this process could not give. qWaitFor() keeps handling events, for at most ten seconds.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        return QStringLiteral("xclip did not answer");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// Another application copies the text, and keeps the clipboard until it ends.
std::unique_ptr<QProcess> copyAsAnotherApplication(const QString& text) {
    auto xclip = std::make_unique<QProcess>();
    xclip->start(QStringLiteral("xclip"),
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    xclip->write(text.toUtf8());
    // xclip reads its input to the end before it offers the text, so the channel must be closed.
    // The function returns before that has happened, and the caller has to wait for the text to
    // appear.
    xclip->closeWriteChannel();
    return xclip;
}

} // namespace

class SecretClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A failure in initTestCase() keeps the other test functions from running at all.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QFAIL("This test needs an X server (it runs under xvfb-run)");
    }

    void aPasswordIsMarkedAsSecret() {
        SecretClipboard clipboard;
        clipboard.copySecret(QStringLiteral("pw-1"));
        // TARGETS asks the clipboard's owner for the list of formats it offers.
        const QString targets = readAsAnotherApplication(QStringLiteral("TARGETS"));
        QVERIFY2(targets.contains(QLatin1String("x-kde-passwordManagerHint")), qPrintable(targets));
        QCOMPARE(readAsAnotherApplication(QStringLiteral("x-kde-passwordManagerHint")),
                 QStringLiteral("secret"));
        QVERIFY(readAsAnotherApplication(QStringLiteral("UTF8_STRING")) == QStringLiteral("pw-1"));
    }

    void anAccountIdIsNotMarked() {
        SecretClipboard clipboard;
        clipboard.copyText(QStringLiteral("home@example.com"));
        QVERIFY(!readAsAnotherApplication(QStringLiteral("TARGETS"))
                     .contains(QLatin1String("x-kde-passwordManagerHint")));
        QCOMPARE(readAsAnotherApplication(QStringLiteral("UTF8_STRING")),
                 QStringLiteral("home@example.com"));
    }

    void aPasswordLeavesTheClipboardAfterAWhile() {
        SecretClipboard clipboard(300ms);
        clipboard.copySecret(QStringLiteral("pw-2"));
        // Read before the delay is over, to show that there was something to clear.
        QVERIFY(readAsAnotherApplication(QStringLiteral("UTF8_STRING")) == QStringLiteral("pw-2"));
        QTRY_VERIFY(QApplication::clipboard()->text().isEmpty());
        // Asked from outside too, so the password is gone for other programs and not just in this
        // one's view.
        QCOMPARE(readAsAnotherApplication(QStringLiteral("UTF8_STRING")), QString());
    }

    void somethingCopiedMeanwhileStays_data() {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("in this application") << false;
        QTest::newRow("in another application") << true;
    }

    void somethingCopiedMeanwhileStays() {
        QFETCH(bool, elsewhere);
        // Declared outside the block, so that the other process outlives the SecretClipboard and
        // can still supply its text to the last read.
        std::unique_ptr<QProcess> other;
        {
            // The block ends this object's life early, so the last check covers its destructor as
            // well as its timer.
            SecretClipboard clipboard(300ms);
            clipboard.copySecret(QStringLiteral("pw-3"));
            if (elsewhere)
                other = copyAsAnotherApplication(QStringLiteral("copied meanwhile"));
            else
                clipboard.copyText(QStringLiteral("copied meanwhile"));
            // The other process takes the clipboard at a moment of its own, so the text is waited
            // for; it has to arrive before the timer fires.
            QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("copied meanwhile"));
            // The time the password was to be cleared has come.
            QSignalSpy due(clipboard.findChild<QTimer*>(), &QTimer::timeout);
            // Runs the event loop until the timer fires, and fails if no timeout is seen in time.
            // Without it the next check could pass just because it came too early.
            QVERIFY(due.wait());
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copied meanwhile"));
        }
        // Nor when the application ends.
        QCOMPARE(readAsAnotherApplication(QStringLiteral("UTF8_STRING")),
                 QStringLiteral("copied meanwhile"));
        if (other)
            other->kill();
    }

    void aPasswordLeavesTheClipboardWhenTheApplicationEnds() {
        {
            SecretClipboard clipboard;
            clipboard.copySecret(QStringLiteral("pw-4"));
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pw-4"));
        }
        // Follows the destructor with no event loop in between, so it is the destructor that
        // clears the password and not the timer.
        QVERIFY(QApplication::clipboard()->text().isEmpty());
    }
};

QTEST_MAIN(SecretClipboardTest)
#include "SecretClipboardTest.moc"
