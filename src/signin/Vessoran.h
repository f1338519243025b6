#pragma once

#include "ScriptingService.h"

#include <QCoreApplication>
#include <memory>

class QWidget;

// Signs the "App Store" application into one account by running the sign-in script, and tells
// the user when the run failed. It keeps nothing between calls.
class Vessoran {
    Q_DECLARE_TR_FUNCTIONS(Vessoran)
    Q_DISABLE_COPY_MOVE(Vessoran)
public:
    // The application's runner, on the system's scripting service; made on first use.
    static Vessoran& shared();

    explicit Vessoran(std::unique_ptr<ScriptingService> service);

    // Returns when the script has ended and, after a failed run, when the alert is dismissed.
    // Meanwhile the active window shows that a sign-in is under way and takes no input.
    void switchAccount(const QString& account, const QString& password);
    void showErrorAlert();

private:
    void showErrorAlert(QWidget* window);

    std::unique_ptr<ScriptingService> service_;
};
