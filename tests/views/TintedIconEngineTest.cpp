#include "TintedIconEngine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>

// The images of the rows and the footer, drawn when building: at each screen scale they show
// their drawing as sharp as drawn for that scale, in the palette's colour.
class TintedIconEngineTest : public QObject {
    Q_OBJECT
private slots:
    void showsItsDrawingAtEachScale_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("scale");
        for (const char* name : {"add", "heartFill", "trash"}) {
            for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0})
                QTest::addRow("%s at %g", name, scale) << QString::fromLatin1(name) << scale;
        }
    }

    void showsItsDrawingAtEachScale() {
        QFETCH(QString, name);
        QFETCH(qreal, scale);
        const QSize logical(15, 15);
        QImage shown(logical * scale, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        shown.setDevicePixelRatio(scale);
        QPainter painter(&shown);
        TintedIconEngine::icon(name, TintedIconEngine::Tint::Primary)
            .paint(&painter, QRect(QPoint(), logical));
        painter.end();

        QImage drawn(shown.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        painter.begin(&drawn);
        QSvgRenderer(QStringLiteral(ICONS "/%1.svg").arg(name))
            .render(&painter, QRectF(QPointF(), drawn.size()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(drawn.rect(), QApplication::palette().color(QPalette::WindowText));
        painter.end();

        // A smaller drawing made larger would blur every edge; another renderer may smooth the
        // edges a little.
        int unlike = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) > 32)
                    ++unlike;
            }
        }
        const int pixels = drawn.width() * drawn.height();
        QVERIFY2(unlike <= pixels / 50,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(unlike).arg(pixels)));
    }
};

QTEST_MAIN(TintedIconEngineTest)
#include "TintedIconEngineTest.moc"
