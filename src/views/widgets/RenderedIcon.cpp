/*
 * Gathers a folder's files into one icon, wrapping raw pixel files as square images and leaving
 * other files to Qt.
 */
#include "RenderedIcon.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cmath>

QIcon RenderedIcon::load(const QString& folder) {
    QIcon icon;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        if (file.suffix() != QLatin1String("rgba")) {
            icon.addFile(file.filePath());
            continue;
        }
        const QResource pixels(file.filePath());
        // The side follows from the byte count: 4096 bytes are 1024 pixels, so 32 by 32.
        const int side = int(std::lround(std::sqrt(double(pixels.size()) / 4)));
        icon.addPixmap(QPixmap::fromImage(
            QImage(pixels.data(), side, side, QImage::Format_RGBA8888_Premultiplied)));
    }
    return icon;
}
