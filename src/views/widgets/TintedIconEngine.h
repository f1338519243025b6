#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QPalette>
#include <QString>

// Draws one of the application's monochrome images in a colour taken from the current palette
// when it is painted, so that the images follow a dark theme. Their shapes are drawn from their
// SVG files when building, at each screen scale (see src/views/CMakeLists.txt): painting does no
// SVG work and loads no SVG library.
class TintedIconEngine : public QIconEngine {
public:
    enum class Tint { Primary, Secondary, Red };

    // name: "add", "heartFill" or "trash".
    static QIcon icon(const QString& name, Tint tint);

    // shape: the image in black on transparent, at the sizes drawn when building.
    TintedIconEngine(QIcon shape, Tint tint);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("TintedIconEngine"); }

private:
    QColor colour(QIcon::Mode mode) const;

    QIcon shape_;
    Tint tint_;
};
