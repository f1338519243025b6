#pragma once

#include "AccessibilityPermission.h"
#include "ScriptingService.h"
#include "SignInAlert.h"

#include <QCoreApplication>
#include <memory>

class QWidget;

// Signs the "App Store" application into one account by running the sign-in script, and tells
// the user when the run failed or could not start for want of a permission. It keeps nothing
// between calls.
class Vessoran {
    Q_DECLARE_TR_FUNCTIONS(Vessoran)
    Q_DISABLE_COPY_MOVE(Vessoran)
public:
    // The application's runner, on the system's scripting service; made on first use.
    static Vessoran& shared();

    Vessoran(std::unique_ptr<ScriptingService> service,
             std::unique_ptr<AccessibilityPermission> accessibility);

    // Returns when the script has ended and, after a failed run, when the alert is dismissed.
    // Meanwhile the active window shows that a sign-in is under way and takes no input. The
    // script runs only once the application may control the computer.
    void switchAccount(const QString& account, const QString& password);
    void showErrorAlert();

private:
    void showErrorAlert(QWidget* window);
    void showUnavailableAlert(QWidget* window);
    void showPermissionAlert(QWidget* window, SignInAlert alert);

    std::unique_ptr<ScriptingService> service_;
    std::unique_ptr<AccessibilityPermission> accessibility_;
};
