#pragma once

#include <QPolygonF>
#include <QWidget>

#include <functional>

// Shows a form in a frameless window below an anchor widget, with an arrow on the anchor's bottom
// edge pointing at the control that opened it (above the anchor, on its top edge, where there is
// no room below). It stays inside the anchor's window where it fits there, and no further right
// than the anchor, whose window may have a scroll bar beside it. It closes, and deletes itself and the form, when the user clicks
// elsewhere or leaves the application, or when the form emits dismissed(); closing it writes
// nothing, and the focus goes back to the control that opened it. Escape cancels the form. A
// click on that control is left to it, which closes the popover. A form that is saving waits for
// its change to be written: the popover stays until it is done, so that the form can show how it
// ended, unless the form is cancelled.
//
// Not a Qt::Popup: a popup closes as soon as the form opens a modal alert, and the alert could
// not take the clicks that the popup grabs.
class Popover : public QWidget {
    Q_OBJECT
public:
    template <class Form> static Popover* open(Form* form, QWidget* anchor, QWidget* opener) {
        auto* popover = new Popover(
            form, anchor, opener, [form] { return form->isSaving(); }, [form] { form->cancel(); });
        connect(form, &Form::dismissed, popover, &QWidget::close);
        popover->show();
        popover->activateWindow();
        return popover;
    }

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Popover(QWidget* form, QWidget* anchor, QWidget* opener, std::function<bool()> saving,
            std::function<void()> cancel);
    void placeBelow(QWidget* anchor);
    QPolygonF outline(QSizeF size) const;
    // This window or one it opened, such as the form's alert.
    bool isOwnWindow(const QWidget* widget) const;

    std::function<bool()> saving_;
    std::function<void()> cancel_;

    QWidget* anchor_;
    QWidget* anchorWindow_;
    QWidget* opener_;

    int tip_ = 0;
    bool arrowOnTop_ = true;
};
