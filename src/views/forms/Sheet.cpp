#include "Sheet.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

Sheet::Sheet(QWidget* form, QWidget* opener, std::function<void()> cancel)
    : QDialog(opener->window())
    , cancel_(std::move(cancel))
    , opener_(opener)
    , dimmer_(new QWidget(opener->window())) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(form);

    QPalette shade = dimmer_->palette();
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    dimmer_->setPalette(shade);
    dimmer_->setAutoFillBackground(true);
    dimmer_->setGeometry(parentWidget()->rect());
    dimmer_->show();
    parentWidget()->installEventFilter(this);
}

void Sheet::reject() {
    cancel_();
}

void Sheet::done(int result) {
    const bool wasActive = isActiveWindow();
    delete dimmer_;
    QDialog::done(result);
    // Also where a screen reader pressed the opener without focusing it, or where no window
    // manager makes the window active again.
    if (opener_ && opener_->isVisible()) {
        if (wasActive)
            opener_->activateWindow();
        opener_->setFocus(Qt::OtherFocusReason);
    }
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && dimmer_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        dimmer_->setGeometry(parentWidget()->rect());
        placeInWindow();
    }
    return QDialog::eventFilter(watched, event);
}

void Sheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeInWindow();
}

void Sheet::placeInWindow() {
    const QWidget* window = parentWidget();
    const QPoint top = window->mapToGlobal(QPoint(window->width() / 2, 0));
    move(top.x() - frameGeometry().width() / 2, top.y());
}

void Sheet::paintEvent(QPaintEvent*) {
    // Its own outline: a platform theme may give it the window's colour and no frame, and a
    // dark sheet would melt into the dark rows behind.
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.4);
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(edge, 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
