#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The colour of secondary text, and of images that have no colour of their own: between the
// palette's text and base colours, as a secondary grey is, yet at least 4.5:1 against the base,
// so that it reads in light and dark palettes alike. The platform's own secondary grey is often
// fainter than that, and some platform themes leave it dark in a dark palette.
namespace SecondaryColour {

QColor of(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);

// Makes this colour the PlaceholderText role of the widget and of every widget inside it, and
// keeps it so when the palette changes. Secondary texts draw in that role; a disabled widget's
// in the active colour.
void follow(QWidget* widget);

} // namespace SecondaryColour
