/*
 * Uses a stored shape as a mask and fills it with a colour looked up at each rendering. icon()
 * caches engines, not coloured pixmaps, so a palette change needs no cache to be emptied. paint()
 * and pixmap() both go through scaledPixmap(), differing only in the scale they pass.
 */
#include "TintedIconEngine.h"

#include "RenderedIcon.h"
#include "SecondaryColour.h"

#include <QApplication>
#include <QHash>
#include <QPainter>

QIcon TintedIconEngine::icon(const QString& name, Tint tint) {
    // Rows come and go as the list scrolls: load each image once.
    static QHash<QString, QIcon> icons;
    // Name and tint together make the key, so that \"trash\" in Red is kept as \"trash2\", apart
    // from its other tints. A new key yields a null icon, filled in through the reference.
    QIcon& icon = icons[name + QString::number(int(tint))];
    if (icon.isNull())
        icon = QIcon(
            new TintedIconEngine(RenderedIcon::load(QStringLiteral(":/icons/") + name), tint));
    return icon;
}

TintedIconEngine::TintedIconEngine(QIcon shape, Tint tint)
    : shape_(std::move(shape))
    , tint_(tint) {}

void TintedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                             QIcon::State state) {
    // The target device's ratio picks the pixel size, so that the image is not stretched on a
    // dense screen.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
}

QPixmap TintedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TintedIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                                       qreal scale) {
    // The shape drawn for this scale, or the next larger one made smaller.
    QImage image =
        shape_.pixmap(size, scale).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Keep the shape, take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // With SourceIn the result's alpha is the fill's times the shape's, so soft edges stay soft
    // and a translucent colour fades the whole image.
    painter.fillRect(image.rect(), colour(mode));
    // The painter must let go of the image before it is moved from.
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    // Makes the pixmap count in logical units: at scale 2, 48 pixels are 24 wide.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIconEngine* TintedIconEngine::clone() const {
    return new TintedIconEngine(shape_, tint_);
}

QColor TintedIconEngine::colour(QIcon::Mode mode) const {
    const QPalette palette = QApplication::palette();
    // Modes other than Disabled share the active colours, so a pressed or selected icon keeps its
    // normal tint.
    const QPalette::ColorGroup group =
        mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    switch (tint_) {
    case Tint::Primary:
        return palette.color(group, QPalette::WindowText);
    case Tint::Secondary:
        return SecondaryColour::of(palette, group);
    case Tint::Red:
        break;
    }
    // A red that reads on both light and dark backgrounds.
    QColor red = palette.color(QPalette::Window).lightness() < 128 ? QColor(0xff, 0x45, 0x3a)
                                                                   : QColor(0xe0, 0x2e, 0x24);
    // The fixed red has no disabled variant in the palette, so it is faded instead.
    if (mode == QIcon::Disabled)
        red.setAlphaF(0.4);
    return red;
}
