#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

// Shows a form as a window-modal dialog over the window of the control that opened it (a sheet on
// macOS): framed, at the top of that window, which is dimmed behind it. The dialog goes, and
// deletes itself and the form, when the form emits dismissed(), and the focus goes back to that
// control. Escape and the window's close button cancel the form, which gives up a save under
// way and is then dismissed.
class Sheet : public QDialog {
    Q_OBJECT
public:
    template <class Form> static Sheet* open(Form* form, QWidget* opener) {
        auto* sheet = new Sheet(form, opener, [form] { form->cancel(); });
        connect(form, &Form::dismissed, sheet, &QDialog::accept);
        sheet->QDialog::open();
        return sheet;
    }

    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Sheet(QWidget* form, QWidget* opener, std::function<void()> cancel);
    // Centred under the top edge of the window, as a sheet hangs from it.
    void placeInWindow();

    std::function<void()> cancel_;
    QPointer<QWidget> opener_;
    // Over the whole window while the sheet is open: what is behind it does not take input.
    QPointer<QWidget> dimmer_;
};
