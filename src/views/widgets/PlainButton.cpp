#include "PlainButton.h"

#include "ColourContrast.h"

#include <QPainter>
#include <QStyle>
#include <QStylePainter>

namespace {

// Room for the focus ring around the label, and the ring's width.
constexpr int focusMargin = 2;
// What a focus indicator needs against what surrounds it.
constexpr qreal focusContrast = 3.0;

QPalette::ColorRole textRoleOn(QPalette::ColorRole background) {
    switch (background) {
    case QPalette::Highlight:
        return QPalette::HighlightedText;
    case QPalette::Button:
        return QPalette::ButtonText;
    case QPalette::Window:
        return QPalette::WindowText;
    default:
        return QPalette::Text;
    }
}

} // namespace

PlainButton::PlainButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PlainButton::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QSize PlainButton::labelSize() const {
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    if (icon().isNull())
        return textSize;
    if (text().isEmpty())
        return iconSize();
    const int gap = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    return {iconSize().width() + gap + textSize.width(),
            std::max(iconSize().height(), textSize.height())};
}

QSize PlainButton::sizeHint() const {
    return labelSize() + QSize(2 * focusMargin, 2 * focusMargin);
}

QSize PlainButton::minimumSizeHint() const {
    return sizeHint();
}

void PlainButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QRect area = rect().adjusted(focusMargin, focusMargin, -focusMargin, -focusMargin);
    const QRect label = QStyle::alignedRect(layoutDirection(), alignment_,
                                            labelSize().boundedTo(area.size()), area);
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled
                             : isDown()   ? QIcon::Selected
                                          : QIcon::Normal;
    QRect textArea = label;
    if (!icon().isNull()) {
        const QRect iconArea = QStyle::alignedRect(
            layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, iconSize(), label);
        painter.setOpacity(isDown() ? 0.6 : 1.0);
        icon().paint(&painter, iconArea, Qt::AlignCenter, mode);
        textArea.setLeft(iconArea.right() + 1 + fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    }
    if (!text().isEmpty()) {
        painter.setOpacity(isDown() ? 0.6 : 1.0);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width(),
                                                       Qt::TextShowMnemonic);
        painter.drawItemText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                             palette(), isEnabled(), shown, foregroundRole());
    }
    // Drawn whenever the button has the focus, not only after a key moved it there (as the
    // style's dotted frame is): the focus a window starts with shows too.
    if (hasFocus()) {
        painter.setOpacity(1.0);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(focusRingColour(), focusMargin));
        painter.setBrush(Qt::NoBrush);
        const qreal half = focusMargin / 2.0;
        painter.drawRoundedRect(QRectF(label).adjusted(-half, -half, half, half), 3, 3);
    }
}

QColor PlainButton::focusRingColour() const {
    // The button draws no background: the ring stands on its parent's (a button's own role is
    // Button). The platform's accent where it stands out from that (a highlighted row is drawn
    // in it), else whichever of the texts' colours and the list's background stands out most:
    // some palettes' selected text is fainter than 3:1 on their highlight, light and dark.
    const QPalette::ColorRole surface =
        parentWidget() ? parentWidget()->backgroundRole() : QPalette::Window;
    const QColor background = palette().color(surface);
    const QColor accent = palette().color(QPalette::Highlight);
    if (ColourContrast::ratio(accent, background) >= focusContrast)
        return accent;
    QColor best = palette().color(textRoleOn(surface));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Base}) {
        const QColor candidate = palette().color(role);
        if (ColourContrast::ratio(candidate, background) > ColourContrast::ratio(best, background))
            best = candidate;
    }
    return best;
}
