// Draws an SVG image at build time, one square per size asked for, into files of bare pixels
// (premultiplied RGBA, byte by byte): the application's icon for Linux windows, and the images
// the views show, at each screen scale. At start, loading Qt's SVG module or icon plugin and
// drawing the SVG, or even finding Qt's image readers to decode a PNG, would take a noticeable
// part of the time to the window; these need nothing decoded (see src/views/RenderedIcon.h).
// Usage: RenderIcon <SVG file> <output folder> <size in pixels>...
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fputs("usage: RenderIcon <SVG file> <output folder> <size in pixels>...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "RenderIcon: %s is not an SVG image Qt can draw\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        QFile file(QStringLiteral("%1/%2.rgba").arg(QString::fromLocal8Bit(argv[2])).arg(size));
        if (size <= 0 || !file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "RenderIcon: could not write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        QImage image(size, size, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        if (file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) !=
            image.sizeInBytes()) {
            std::fprintf(stderr, "RenderIcon: could not write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
