#include "WriteFailureAlert.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

void WriteFailureAlert::show(QWidget* parent, const QString& text, const QString& reason) {
    QMessageBox box(QMessageBox::Warning,
                    QCoreApplication::translate("WriteFailureAlert", "Could Not Save"), text,
                    QMessageBox::NoButton, parent);
    box.setInformativeText(reason);
    box.setEscapeButton(box.addButton(QCoreApplication::translate("WriteFailureAlert", "OK"),
                                      QMessageBox::AcceptRole));
    box.exec();
}
