#pragma once

#include <QIconEngine>
#include <QPalette>
#include <QString>
#include <QSvgRenderer>

// Draws one of the application's monochrome SVG images at whatever size and pixel ratio is
// asked for, in a colour taken from the current palette when it is drawn, so that the images
// stay sharp at any scale and follow a dark theme.
class TintedIconEngine : public QIconEngine {
public:
    enum class Tint { Primary, Secondary, Red };

    // name: "add", "heartFill" or "trash".
    static QIcon icon(const QString& name, Tint tint);

    TintedIconEngine(QString resourcePath, Tint tint);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("TintedIconEngine"); }

private:
    QColor colour(QIcon::Mode mode) const;

    QString resourcePath_;
    Tint tint_;
    QSvgRenderer renderer_;
};
