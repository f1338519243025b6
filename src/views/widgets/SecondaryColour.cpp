#include "SecondaryColour.h"

#include "ColourContrast.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace {

constexpr qreal minimumContrast = 4.5;

QColor mix(const QColor& from, const QColor& to, qreal share) {
    const auto channel = [share](int a, int b) {
        return int(std::lround(a + (b - a) * share));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

class PaletteFollower : public QObject {
public:
    explicit PaletteFollower(QWidget* widget)
        : QObject(widget) {
        widget->installEventFilter(this);
        apply(widget);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Setting the palette sends another change, which finds the colours already in place.
        if (event->type() == QEvent::PaletteChange)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void apply(QWidget* widget) {
        QPalette palette = widget->palette();
        // A disabled control's secondary text ("Reading password…") still tells the user
        // something: it reads as an enabled one's.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::PlaceholderText, SecondaryColour::of(palette, group));
        palette.setColor(QPalette::Disabled, QPalette::PlaceholderText,
                         palette.color(QPalette::Active, QPalette::PlaceholderText));
        widget->setPalette(palette);
    }
};

} // namespace

QColor SecondaryColour::of(const QPalette& palette, QPalette::ColorGroup group) {
    const QColor text = palette.color(group, QPalette::Text);
    const QColor base = palette.color(group, QPalette::Base);
    // Half way, then towards the text until it reads.
    for (int percent = 50; percent < 100; ++percent) {
        const QColor colour = mix(base, text, percent / 100.0);
        if (ColourContrast::ratio(colour, base) >= minimumContrast)
            return colour;
    }
    return QColor(text.rgb());
}

void SecondaryColour::follow(QWidget* widget) {
    new PaletteFollower(widget);
}
