#pragma once

#include <QColor>

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (the same) to 21 (black on white).
namespace ColourContrast {

qreal ratio(const QColor& a, const QColor& b);

} // namespace ColourContrast
