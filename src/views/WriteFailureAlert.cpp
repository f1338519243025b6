#include "WriteFailureAlert.h"

#include <QGuiApplication>
#include <QMessageBox>

void WriteFailureAlert::show(QWidget* parent, const QString& text, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.setInformativeText(reason);
    box.exec();
}
