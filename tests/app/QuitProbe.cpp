// The application as main() runs it, on the preferences folder and the keyring service label on
// its command line, behind a keyring that holds its calls: adds an account through the window's
// sheet and, while the account's password waits for the keyring, quits with the platform's Quit
// key (Ctrl+Q). The keyring answers half a second after the event loop has ended.
#include "AppDelegate.h"
#include "ApplicationIdentity.h"
#include "SlowCredentialStore.h"
#include "TestCredentials.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void addThroughTheSheet(QWidget* window) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->accessibleName() == QLatin1String("Add account"))
            button->click();
    }
    QWidget* sheet = QApplication::activeModalWidget();
    if (!sheet)
        qFatal("QuitProbe: the add form did not open");
    sheet->findChild<QLineEdit*>(QStringLiteral("customName"))->setText(QStringLiteral("Home"));
    sheet->findChild<QLineEdit*>(QStringLiteral("account"))
        ->setText(QStringLiteral("me@example.com"));
    sheet->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("home-pw"));
    sheet->findChild<QAbstractButton*>(QStringLiteral("confirm"))->click();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: QuitProbe <preferences folder> <keyring service label>\n", stderr);
        return 2;
    }
    ApplicationIdentity::apply();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[1]));
    const std::unique_ptr<CredentialStore> keyring =
        TestCredentials::open(QString::fromLocal8Bit(argv[2]));
    auto slow = std::make_unique<SlowCredentialStore>(*keyring);
    SlowCredentialStore& calls = *slow;

    AppDelegate delegate(std::move(slow));
    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &delegate,
        [&] {
            if (!QTest::qWaitForWindowExposed(delegate.window()) ||
                !QTest::qWaitFor([&] { return calls.calls().contains(QStringLiteral("readAll")); }))
                qFatal("QuitProbe: the window did not come up with its list");
            calls.hold();
            addThroughTheSheet(delegate.window());
            if (!QTest::qWaitFor([&] {
                    return calls.waiting() == QStringList{QStringLiteral("store me@example.com")};
                }))
                qFatal("QuitProbe: the account's password never reached the keyring");
            const QKeySequence quit = QKeySequence::keyBindings(QKeySequence::Quit).value(0);
            if (quit.isEmpty())
                qFatal("QuitProbe: this platform has no Quit key");
            QWidget* focus = QApplication::focusWidget();
            QTest::keySequence(focus ? focus : delegate.window(), quit);
        },
        Qt::QueuedConnection);
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [&calls] { QTimer::singleShot(500, [&calls] { calls.release(); }); });
    application.exec();
    delegate.applicationWillTerminate();
    return 0;
}
