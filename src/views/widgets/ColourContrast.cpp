/*
 * Reduces each colour to one luminance, a weighted sum of its linearised channels, and compares
 * the two. Alpha plays no part.
 */
#include "ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace {

qreal luminance(const QColor& colour) {
    const auto linear = [](qreal channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

// The lighter goes on top, so the arguments' order does not matter: white and black give 1.05 /
// 0.05 = 21.
qreal ColourContrast::ratio(const QColor& a, const QColor& b) {
    const qreal first = luminance(a);
    const qreal second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}
