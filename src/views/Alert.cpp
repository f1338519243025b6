#include "Alert.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

void Alert::show(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box.setInformativeText(message);
    // The box makes the informative text's label on demand, in the automatic format.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box.setEscapeButton(
        box.addButton(QCoreApplication::translate("Alert", "OK"), QMessageBox::AcceptRole));
    box.exec();
}
