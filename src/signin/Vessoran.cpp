#include "Vessoran.h"

#include "OsascriptService.h"
#include "SignInProgress.h"
#include "SignInScript.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

Vessoran& Vessoran::shared() {
    static Vessoran runner(std::make_unique<OsascriptService>(),
                           AccessibilityPermission::createForPlatform());
    return runner;
}

Vessoran::Vessoran(std::unique_ptr<ScriptingService> service,
                   std::unique_ptr<AccessibilityPermission> accessibility)
    : service_(std::move(service))
    , accessibility_(std::move(accessibility)) {}

void Vessoran::switchAccount(const QString& account, const QString& password) {
    QWidget* window = QApplication::activeWindow();
    // Without the permission the script's keystrokes would fail half-way, after the App Store
    // has been brought to the front: ask first, and send the user where it is granted.
    if (!accessibility_->request()) {
        showPermissionAlert(window, SignInAlert::Accessibility);
        return;
    }
    ScriptRun run;
    {
        SignInProgress progress(window);
        progress.show();
        run = service_->run(SignInScript::text(account, password));
    }
    // What went wrong is neither shown nor logged: the user can only try again, or grant what
    // the system refused.
    switch (const SignInAlert alert = alertAfter(run)) {
    case SignInAlert::None:
        break;
    case SignInAlert::Failure:
        showErrorAlert(window);
        break;
    case SignInAlert::Unavailable:
        showUnavailableAlert(window);
        break;
    case SignInAlert::Accessibility:
    case SignInAlert::Automation:
        showPermissionAlert(window, alert);
        break;
    }
}

void Vessoran::showErrorAlert() {
    showErrorAlert(QApplication::activeWindow());
}

void Vessoran::showErrorAlert(QWidget* window) {
    QMessageBox alert(window);
    alert.setText(tr("Sorry, some errors occured. :("));
    alert.setInformativeText(tr("Please try again."));
    alert.addButton(tr("OK"), QMessageBox::AcceptRole);
    alert.exec();
}

void Vessoran::showUnavailableAlert(QWidget* window) {
    // "Try again" could never help here; the password can still be used by hand.
    QMessageBox alert(window);
    alert.setText(tr("Signing in needs the App Store of macOS."));
    alert.setInformativeText(
        tr("This computer has no App Store to sign in to. To use an account's password "
           "elsewhere, choose “Copy Password” from the account's context menu in the list."));
    alert.addButton(tr("OK"), QMessageBox::AcceptRole);
    alert.exec();
}

void Vessoran::showPermissionAlert(QWidget* window, SignInAlert alert) {
    const bool accessibility = alert == SignInAlert::Accessibility;
    QMessageBox box(window);
    if (accessibility) {
        box.setText(tr("Vessoran may not control this computer yet."));
        box.setInformativeText(
            tr("To type the account ID and password into the App Store, Vessoran needs the "
               "Accessibility permission. Turn on Vessoran in System Settings › Privacy & "
               "Security › Accessibility, then press Login again."));
    } else {
        box.setText(tr("Vessoran may not control “System Events” yet."));
        box.setInformativeText(
            tr("To open the App Store's sign-in sheet, Vessoran needs to control “System "
               "Events” and “App Store”. Turn both on under Vessoran in System Settings › "
               "Privacy & Security › Automation, then press Login again."));
    }
    QPushButton* open = box.addButton(tr("Open System Settings"), QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(tr("Cancel"), QMessageBox::RejectRole));
    box.setDefaultButton(open);
    box.exec();
    if (box.clickedButton() != open)
        return;
    // System Settings (System Preferences before macOS 13) opens its Privacy & Security pane
    // at these anchors.
    QDesktopServices::openUrl(
        QUrl(accessibility ? QStringLiteral("x-apple.systempreferences:com.apple.preference."
                                            "security?Privacy_Accessibility")
                           : QStringLiteral("x-apple.systempreferences:com.apple.preference."
                                            "security?Privacy_Automation")));
}
