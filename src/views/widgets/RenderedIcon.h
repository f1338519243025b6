#pragma once

#include <QIcon>
#include <QString>

// Images drawn from their SVG files when building (src/app/RenderIcon.cpp) and kept in the
// resources as bare pixels, one file per size: a square of premultiplied RGBA, four bytes a
// pixel, stored uncompressed. At start they need no decoding, no image plugin and no SVG module.
namespace RenderedIcon {
// Every size in the resource folder; a file of another kind (the SVG itself, where the platform
// wants it) is added as Qt reads it.
QIcon load(const QString& folder);
} // namespace RenderedIcon
