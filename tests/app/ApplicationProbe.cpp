// The application as main() runs it, through ApplicationLifecycle, on the preferences folder,
// keyring service label and application ID on its command line, behind a keyring that can hold
// its calls. It prints "window" once its window is up, "alert: <title>" for each alert, which it
// answers with OK at once (or, with the scenario "answer-on-input", when a line comes on its
// standard input), and then plays its scenario:
//   idle                 nothing more;
//   quit-key, terminate, exit
//                        adds an account through the window's sheet and, while the account's
//                        password waits for the keyring, quits with the platform's Quit key
//                        (Ctrl+Q), prints "saving" and waits for the SIGTERM of the test, or ends
//                        the event loop itself; the keyring answers half a second after the
//                        event loop has ended, or with "-silent" after the scenario's name, never;
//   answer-on-input      as quit-key-silent, with the alert answered on input, and the window
//                        closed while the alert is up (it prints "closed");
//   copy-quit, copy-terminate, copy-quick-exit
//                        copies the password of the stored account "Home" through its row's menu
//                        and prints "copied", then quits with the Quit key, waits for SIGTERM, or
//                        quits with the Quit key while a change waits for a keyring that never
//                        answers (the quick exit after the quit wait);
//   drag                 drags the second of two stored accounts above the first, with the Quit
//                        key pressed during the drag, and prints "dropped" after the drop.
#include "AccountListCell.h"
#include "ApplicationIdentity.h"
#include "ApplicationLifecycle.h"
#include "SlowCredentialStore.h"
#include "StoredList.h"
#include "TestCredentials.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// What a busy machine may take: the keyring's read of the passwords, the window's first show.
constexpr int patience = 20000;

void say(const QString& line) {
    std::puts(qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void fail(const char* why) {
    qFatal("ApplicationProbe: %s", why);
}

QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == QLatin1String("Vessoran"))
            return widget;
    }
    return nullptr;
}

AccountListCell* row(QWidget* window, const QString& name) {
    for (AccountListCell* cell : window->findChildren<AccountListCell*>()) {
        if (cell->isVisible() && cell->account().customName == name)
            return cell;
    }
    return nullptr;
}

void addThroughTheSheet(QWidget* window) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->accessibleName() == QLatin1String("Add account"))
            button->click();
    }
    QWidget* sheet = QApplication::activeModalWidget();
    if (!sheet)
        fail("the add form did not open");
    sheet->findChild<QLineEdit*>(QStringLiteral("customName"))->setText(QStringLiteral("Work"));
    sheet->findChild<QLineEdit*>(QStringLiteral("account"))
        ->setText(QStringLiteral("work@example.com"));
    sheet->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("work-pw"));
    sheet->findChild<QAbstractButton*>(QStringLiteral("confirm"))->click();
}

void pressQuit(QWidget* window) {
    const QKeySequence quit = QKeySequence::keyBindings(QKeySequence::Quit).value(0);
    if (quit.isEmpty())
        fail("this platform has no Quit key");
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : window, quit);
}

// Adds an account and waits until its password waits for the keyring.
void addWhileTheKeyringHolds(QWidget* window, SlowCredentialStore& calls) {
    calls.hold();
    addThroughTheSheet(window);
    // What the keyring holds under the ID is read first.
    if (!calls.passReads() ||
        calls.waiting() != QStringList{QStringLiteral("store work@example.com")})
        fail("the account's password never reached the keyring");
}

void copyThePassword(QWidget* window) {
    AccountListCell* home = nullptr;
    if (!QTest::qWaitFor([&] { return (home = row(window, QStringLiteral("Home"))); }, patience))
        fail("the stored account did not show");
    home->setFocus(Qt::OtherFocusReason);
    QAction* copy = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                if (!qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    QTest::keyClick(home, Qt::Key_F10, Qt::ShiftModifier);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return false;
                for (QAction* action : menu->actions()) {
                    if (action->text() == QLatin1String("Copy Password") && action->isEnabled())
                        copy = action;
                }
                if (!copy)
                    menu->close();
                return copy != nullptr;
            },
            patience))
        fail("the row's menu offered no password to copy");
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    copy->trigger();
    menu->close();
    // Copied once the keyring has given the password as it holds it now.
    if (!QTest::qWaitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }, patience))
        fail("the password never reached the clipboard");
    say(QStringLiteral("copied"));
}

void dragTheSecondAboveTheFirst(QWidget* window) {
    AccountListCell* first = nullptr;
    AccountListCell* second = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                first = row(window, QStringLiteral("Home"));
                second = row(window, QStringLiteral("Work"));
                return first && second;
            },
            patience))
        fail("the stored accounts did not show");
    QWindow* handle = window->windowHandle();
    const QPoint from = second->mapTo(window, second->rect().center());
    const QPoint to = first->mapTo(window, QPoint(first->width() / 2, 2));
    // Qt's drag runs an event loop of its own from the first move on: what follows happens in it.
    QTimer::singleShot(300, window, [=] {
        QTest::mouseMove(handle, from - QPoint(0, 12));
        QTest::mouseMove(handle, to);
    });
    QTimer::singleShot(600, window, [=] { pressQuit(window); });
    QTimer::singleShot(900, window, [=] {
        QTest::mouseMove(handle, to + QPoint(0, 1));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to + QPoint(0, 1));
        say(QStringLiteral("dropped"));
    });
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, from - QPoint(0, QApplication::startDragDistance() + 4));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fputs(
            "usage: ApplicationProbe <scenario> <preferences folder> <keyring service label> "
            "<application ID>\n",
            stderr);
        return 2;
    }
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    ApplicationIdentity::apply();
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[4]));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[2]));
    const std::unique_ptr<CredentialStore> keyring =
        TestCredentials::open(QString::fromLocal8Bit(argv[3]));
    SlowCredentialStore* calls = nullptr;
    ApplicationLifecycle lifecycle([&] {
        auto slow = std::make_unique<SlowCredentialStore>(*keyring);
        calls = slow.get();
        return slow;
    });

    const bool answerOnInput = scenario == QLatin1String("answer-on-input");
    QPointer<QMessageBox> alert;
    QTimer alerts;
    QObject::connect(&alerts, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == alert)
            return;
        alert = box;
        say(QStringLiteral("alert: ") + box->text());
        if (!answerOnInput)
            box->buttons().value(0)->click();
        else if (QWidget* window = mainWindow()) {
            window->close();
            say(QStringLiteral("closed"));
        }
    });
    alerts.start(50);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            input.setEnabled(false);
        else if (alert)
            alert->buttons().value(0)->click();
    });

    const bool silent = scenario.endsWith(QLatin1String("-silent")) || answerOnInput ||
                        scenario == QLatin1String("copy-quick-exit");
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&] {
        if (!silent && calls)
            QTimer::singleShot(500, [calls] { calls->release(); });
    });

    QTimer windowUp;
    QObject::connect(&windowUp, &QTimer::timeout, [&] {
        QWidget* window = mainWindow();
        if (!window || !calls || !calls->calls().contains(QStringLiteral("readAll")))
            return;
        windowUp.stop();
        say(QStringLiteral("window"));
        const QString how = QString(scenario).remove(QStringLiteral("-silent"));
        if (how == QLatin1String("quit-key") || how == QLatin1String("answer-on-input")) {
            addWhileTheKeyringHolds(window, *calls);
            pressQuit(window);
        } else if (how == QLatin1String("terminate")) {
            addWhileTheKeyringHolds(window, *calls);
            say(QStringLiteral("saving"));
        } else if (how == QLatin1String("exit")) {
            addWhileTheKeyringHolds(window, *calls);
            QCoreApplication::exit(0);
        } else if (how == QLatin1String("copy-quit")) {
            copyThePassword(window);
            pressQuit(window);
        } else if (how == QLatin1String("copy-terminate")) {
            copyThePassword(window);
        } else if (how == QLatin1String("copy-quick-exit")) {
            copyThePassword(window);
            addWhileTheKeyringHolds(window, *calls);
            pressQuit(window);
        } else if (how == QLatin1String("drag")) {
            dragTheSecondAboveTheFirst(window);
        }
    });
    windowUp.start(50);
    return lifecycle.exec();
}
