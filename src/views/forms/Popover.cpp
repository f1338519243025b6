#include "Popover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int arrowHeight = 10;
constexpr qreal outlineWidth = 1;

} // namespace

Popover::Popover(QWidget* form, QWidget* anchor, QWidget* opener, std::function<bool()> saving,
                 std::function<void()> cancel)
    : QWidget(anchor, Qt::Tool | Qt::FramelessWindowHint)
    , saving_(std::move(saving))
    , cancel_(std::move(cancel))
    , anchor_(anchor)
    , anchorWindow_(anchor->window())
    , opener_(opener) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    placeBelow(anchor);
    qApp->installEventFilter(this);
}

bool Popover::event(QEvent* event) {
    // The form grew (a notice about the keyring): placed again, so that nothing is cut off.
    if (event->type() == QEvent::LayoutRequest && layout()->sizeHint() != size())
        placeBelow(anchor_);
    return QWidget::event(event);
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
    // While the form's alert is up, closing would delete the alert inside its own exec().
    if (QApplication::activeModalWidget())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        if (const auto* widget = qobject_cast<QWidget*>(watched);
            widget && widget != opener_ && !isOwnWindow(widget))
            close();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // Left behind by a window that moves away, it would point at nothing.
        if (watched == anchorWindow_)
            close();
        break;
    case QEvent::Hide:
        // A form still saving goes out of sight with the window, and closes once it is done: a
        // window left visible would keep the application from quitting.
        if (watched == anchorWindow_ && saving_())
            hide();
        else if (watched == anchorWindow_)
            close();
        break;
    case QEvent::ApplicationDeactivate:
        close();
        break;
    default:
        break;
    }
    return false;
}

bool Popover::isOwnWindow(const QWidget* widget) const {
    for (; widget; widget = widget->parentWidget()) {
        if (widget == this)
            return true;
    }
    return false;
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel))
        cancel_();
    else
        QWidget::keyPressEvent(event);
}

void Popover::placeBelow(QWidget* anchor) {
    const QSize formSize = layout()->sizeHint().shrunkBy(layout()->contentsMargins());
    const QSize size(formSize.width(), formSize.height() + arrowHeight);
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const int openerCentre = opener_->mapToGlobal(opener_->rect().center()).x();
    const QRect screen = anchor->screen()->availableGeometry();
    const QRect window =
        QRect(anchorWindow_->mapToGlobal(QPoint(0, 0)), anchorWindow_->size()) & screen;

    // Inside the window where it fits there, else on the screen.
    const auto fits = [&](const QRect& area) {
        return std::pair(anchorRect.bottom() + size.height() <= area.bottom(),
                         anchorRect.top() - size.height() >= area.top());
    };
    const auto [belowInWindow, aboveInWindow] = fits(window);
    const auto [belowOnScreen, aboveOnScreen] = fits(screen);
    const bool below = belowInWindow || (!aboveInWindow && (belowOnScreen || !aboveOnScreen));
    // Within the window, and off the scroll bar: no further right than the anchor's own edge.
    const int right = std::min(anchorRect.right(), screen.right());
    const int left = std::max(window.left(), screen.left());
    int x = openerCentre - size.width() / 2;
    x = std::max(left, std::min(x, right - size.width() + 1));
    const int y = below ? anchorRect.bottom() + 1 : anchorRect.top() - size.height();
    setGeometry(x, y, size.width(), size.height());
    setFixedSize(size);

    // The arrow points at the control that opened it, on the anchor's edge, kept within the
    // popover's width.
    tip_ = std::clamp(openerCentre - x, arrowHeight * 2, size.width() - arrowHeight * 2);
    arrowOnTop_ = below;
    layout()->setContentsMargins(0, below ? arrowHeight : 0, 0, below ? 0 : arrowHeight);
}

QPolygonF Popover::outline(QSizeF size) const {
    // Half a pixel in, so that a one-pixel line falls on whole pixels at 1x.
    const qreal w = size.width() - 0.5;
    const qreal h = size.height() - 0.5;
    const qreal tip = tip_ + 0.5;
    if (arrowOnTop_) {
        const qreal top = arrowHeight + 0.5;
        return QPolygonF({{0.5, top},
                          {tip - arrowHeight, top},
                          {tip, 0.5},
                          {tip + arrowHeight, top},
                          {w, top},
                          {w, h},
                          {0.5, h},
                          {0.5, top}});
    }
    const qreal base = h - arrowHeight;
    return QPolygonF({{0.5, 0.5},
                      {w, 0.5},
                      {w, base},
                      {tip + arrowHeight, base},
                      {tip, h},
                      {tip - arrowHeight, base},
                      {0.5, base},
                      {0.5, 0.5}});
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A window mask would cut the arrow in whole device pixels, stepped and without
    // antialiasing, and a translucent window shows black where no compositor runs. The window is
    // square instead: beside the arrow it shows what the window behind shows there, and the
    // shape is drawn over it, antialiased at any scale.
    const QRect strip(0, arrowOnTop_ ? 0 : height() - arrowHeight, width(), arrowHeight);
    const QPoint behind = anchorWindow_->mapFromGlobal(mapToGlobal(strip.topLeft()));
    painter.drawPixmap(strip.topLeft(), anchorWindow_->grab(QRect(behind, strip.size())));

    // The text colour, faint: a dark palette's Mid is darker than the window and would vanish
    // against a dark window behind.
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.4);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addPolygon(outline(size()));
    shape.closeSubpath();
    painter.fillPath(shape, palette().color(QPalette::Window));
    painter.strokePath(shape, QPen(edge, outlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

void Popover::closeEvent(QCloseEvent* event) {
    if (saving_()) {
        event->ignore();
        return;
    }
    const bool wasActive = isActiveWindow();
    QWidget::closeEvent(event);
    emit closed();
    // A click elsewhere then gives the focus to what it lands on, if that takes focus.
    if (opener_->isVisible()) {
        if (wasActive)
            opener_->activateWindow();
        opener_->setFocus(Qt::OtherFocusReason);
    }
}
