#include "Vessoran.h"

#include "OsascriptService.h"
#include "SignInProgress.h"
#include "SignInScript.h"

#include <QApplication>
#include <QMessageBox>

Vessoran& Vessoran::shared() {
    static Vessoran runner(std::make_unique<OsascriptService>());
    return runner;
}

Vessoran::Vessoran(std::unique_ptr<ScriptingService> service)
    : service_(std::move(service)) {}

void Vessoran::switchAccount(const QString& account, const QString& password) {
    QWidget* window = QApplication::activeWindow();
    QString error;
    {
        SignInProgress progress(window);
        progress.show();
        error = service_->run(SignInScript::text(account, password));
    }
    // What went wrong is neither shown nor logged: the user can only try again.
    if (!error.isEmpty())
        showErrorAlert(window);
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
