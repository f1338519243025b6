#pragma once

#include <QDialog>

// Shows a form as a window-modal dialog over a window (a sheet on macOS). The dialog goes, and
// deletes itself and the form, when the form emits dismissed() or the user closes it; closing
// it writes nothing.
class Sheet : public QDialog {
    Q_OBJECT
public:
    template <class Form> static Sheet* open(Form* form, QWidget* window) {
        auto* sheet = new Sheet(form, window);
        connect(form, &Form::dismissed, sheet, &QDialog::accept);
        sheet->QDialog::open();
        return sheet;
    }

private:
    Sheet(QWidget* form, QWidget* window);
};
