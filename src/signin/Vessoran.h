#pragma once

#include "AccessibilityPermission.h"
#include "ScriptingService.h"
#include "SignInAlert.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Signs the "App Store" application into one account by running the sign-in script, and says
// what the run came to: the alert that tells the user it failed or could not start for want of a
// permission. One sign-in at a time: the script types into whatever window is in front, and a
// second one would type into the first one's sheet.
class Vessoran : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Vessoran)
public:
    using Ended = std::function<void(SignInAlert)>;

    // What the user is told after a sign-in that ended in the alert.
    struct Message {
        QString text;
        QString informativeText;
    };

    // The application's runner, on the system's scripting service; made on first use.
    static Vessoran& shared();

    Vessoran(std::unique_ptr<ScriptingService> service,
             std::unique_ptr<AccessibilityPermission> accessibility);

    // Starts signing in, unless a sign-in runs already; answers whether it started. Once the
    // run has ended (never within this call), ended is called with the alert it ended with,
    // unless context is gone by then. The script runs only once the application may control the
    // computer.
    bool switchAccount(const QString& account, const QString& password, QObject* context,
                       Ended ended);
    // The same, as Login does it: the alert opens over the window once the run has ended.
    bool switchAccount(const QString& account, const QString& password, QWidget* window);
    // The account ID being signed in to, while a sign-in runs.
    const std::optional<QString>& signingIn() const { return signingIn_; }

    // Window-modal over the window while it shows, else over the whole application; it answers
    // through its own signals, and goes with the window. None opens nothing.
    static void showAlert(QWidget* window, SignInAlert alert);
    static void showErrorAlert(QWidget* window = nullptr);
    static Message message(SignInAlert alert);

signals:
    // A sign-in started or ended.
    void signingInChanged();

private:
    std::unique_ptr<ScriptingService> service_;
    std::unique_ptr<AccessibilityPermission> accessibility_;
    std::optional<QString> signingIn_;
};
