#include "Vessoran.h"

#include "OsascriptService.h"
#include "PrivacySettings.h"
#include "SignInScript.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

Vessoran& Vessoran::shared() {
    static Vessoran runner(std::make_unique<OsascriptService>(),
                           AccessibilityPermission::createForPlatform());
    return runner;
}

Vessoran::Vessoran(std::unique_ptr<ScriptingService> service,
                   std::unique_ptr<AccessibilityPermission> accessibility)
    : service_(std::move(service))
    , accessibility_(std::move(accessibility)) {
    // The runs end through the main thread's event loop, whichever thread made the runner.
    if (const QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

bool Vessoran::switchAccount(const QString& account, const QString& password, QObject* context,
                             Ended ended) {
    if (signingIn_)
        return false;
    // Without the permission the script's keystrokes would fail half-way, after the App Store
    // has been brought to the front: ask first, and send the user where it is granted.
    if (!accessibility_->request()) {
        QMetaObject::invokeMethod(
            context, [ended = std::move(ended)] { ended(SignInAlert::Accessibility); },
            Qt::QueuedConnection);
        return true;
    }
    signingIn_ = account;
    emit signingInChanged();
    service_->run(SignInScript::text(account, password),
                  [this, context = QPointer<QObject>(context),
                   ended = std::move(ended)](const ScriptRun& run) {
                      signingIn_.reset();
                      emit signingInChanged();
                      // What went wrong is neither shown nor logged: the user can only try
                      // again, or grant what the system refused.
                      if (context)
                          ended(alertAfter(run));
                  });
    return true;
}

bool Vessoran::switchAccount(const QString& account, const QString& password, QWidget* window) {
    QObject* context = window ? static_cast<QObject*>(window) : this;
    return switchAccount(
        account, password, context,
        [window = QPointer<QWidget>(window)](SignInAlert alert) { showAlert(window, alert); });
}

Vessoran::Message Vessoran::message(SignInAlert alert) {
    switch (alert) {
    case SignInAlert::None:
        break;
    case SignInAlert::Failure:
        return {tr("Sorry, some errors occured. :("), tr("Please try again.")};
    case SignInAlert::Unavailable:
        // "Try again" could never help here; the password can still be used by hand.
        return {tr("Signing in needs the App Store of macOS."),
                tr("This computer has no App Store to sign in to. To use an account's password "
                   "elsewhere, choose “Copy Password” from the account's context menu in the "
                   "list.")};
    case SignInAlert::Accessibility:
        return {tr("Vessoran may not control this computer yet."),
                tr("To type the account ID and password into the App Store, Vessoran needs the "
                   "Accessibility permission. Turn on Vessoran in System Settings › Privacy & "
                   "Security › Accessibility, then press Login again.")};
    case SignInAlert::Automation:
        return {tr("Vessoran may not control “System Events” yet."),
                tr("To open the App Store's sign-in sheet, Vessoran needs to control “System "
                   "Events” and “App Store”. Turn both on under Vessoran in System Settings › "
                   "Privacy & Security › Automation, then press Login again.")};
    }
    return {};
}

void Vessoran::showErrorAlert(QWidget* window) {
    showAlert(window, SignInAlert::Failure);
}

void Vessoran::showAlert(QWidget* window, SignInAlert alert) {
    if (alert == SignInAlert::None)
        return;
    // A window closed meanwhile (on macOS it hides) would hold its sheet out of sight.
    QWidget* over = window && window->isVisible() ? window->window() : nullptr;
    auto* box = new QMessageBox(over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const Message shown = message(alert);
    box->setText(shown.text);
    box->setInformativeText(shown.informativeText);
    if (alert == SignInAlert::Accessibility || alert == SignInAlert::Automation) {
        QPushButton* open = box->addButton(tr("Open System Settings"), QMessageBox::AcceptRole);
        box->setEscapeButton(box->addButton(tr("Cancel"), QMessageBox::RejectRole));
        box->setDefaultButton(open);
        connect(box, &QMessageBox::buttonClicked, box,
                [open, pane = PrivacySettings::pane(alert)](QAbstractButton* clicked) {
                    if (clicked == open)
                        QDesktopServices::openUrl(pane);
                });
    } else {
        box->addButton(tr("OK"), QMessageBox::AcceptRole);
    }
    if (over) {
        // A sheet on macOS.
        box->open();
    } else {
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
}
