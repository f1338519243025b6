/*
 * Shortens the text only while drawing and leaves text() whole. Painting and the tooltip both go
 * by shownText(), so the tooltip appears exactly when the drawn text differs from the full one.
 */
#include "ElidedLabel.h"

#include <QHelpEvent>
#include <QStylePainter>
#include <QToolTip>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    // Lets a layout shrink the label down to the ellipsis; QLabel's own hint would hold unwrapped
    // text at its full width.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QLabel::event(event);
    // Rich text made from the plain text, on one line as a plain tooltip is: a record's own
    // text may look like markup.
    if (shownText() != text())
        QToolTip::showText(
            static_cast<QHelpEvent*>(event)->globalPos(),
            QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text().toHtmlEscaped()), this);
    else
        QToolTip::hideText();
    // Handled in both cases, so the base class does not go on to show a tooltip of its own.
    return true;
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.drawItemText(contentsRect(),
                         QStyle::visualAlignment(layoutDirection(), alignment()) |
                             Qt::TextSingleLine,
                         palette(), isEnabled(), shownText(), foregroundRole());
}
