#include "Sheet.h"

#include <QVBoxLayout>

Sheet::Sheet(QWidget* form, QWidget* window)
    : QDialog(window)
    , form_(form) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(form);
}

void Sheet::done(int result) {
    if (form_->isEnabled())
        QDialog::done(result);
}
