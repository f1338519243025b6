#pragma once

#include <QDialog>

// Shows a form as a window-modal dialog over a window (a sheet on macOS). The dialog goes, and
// deletes itself and the form, when the form emits dismissed() or the user closes it; closing
// it writes nothing. A form that is disabled waits for its change to be written: the dialog stays
// until it is done, so that the form can show how it ended.
class Sheet : public QDialog {
    Q_OBJECT
public:
    template <class Form> static Sheet* open(Form* form, QWidget* window) {
        auto* sheet = new Sheet(form, window);
        connect(form, &Form::dismissed, sheet, &QDialog::accept);
        sheet->QDialog::open();
        return sheet;
    }

    void done(int result) override;

private:
    Sheet(QWidget* form, QWidget* window);

    QWidget* form_;
};
