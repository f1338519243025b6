/*
 * Checks the colour that SecondaryColour::of() derives for secondary text, and that follow() hands
 * it to the widgets of a window. The first test only compares contrast ratios, group by group,
 * over a range of palettes. The second changes the application's palette under an open window and
 * waits for the widgets to catch up. That palette is shared by the whole process, so the light one
 * is put back after each test.
 */
#include "SecondaryColour.h"
#include "PaletteTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using PaletteTestSupport::contrast;

namespace {

// Changes three roles of the light palette. setColor() without a group sets all groups, so
// disabled text is as strong as active text in these palettes.
QPalette twoColours(const QColor& text, const QColor& base) {
    QPalette palette = PaletteTestSupport::light();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    return palette;
}

const QList<QPalette::ColorGroup> groups{QPalette::Active, QPalette::Inactive, QPalette::Disabled};

} // namespace

class SecondaryColourTest : public QObject {
    Q_OBJECT

private slots:
    // Also runs after a failed test, so a dark palette does not leak into the next one.
    void cleanup() { QApplication::setPalette(PaletteTestSupport::light()); }

    void readsOnTheBaseBetweenTextAndBase_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light, as Qt has it") << PaletteTestSupport::light();
        QTest::newRow("KDE's Breeze Dark") << PaletteTestSupport::breezeDark();
        QTest::newRow("black on white") << twoColours(Qt::black, Qt::white);
        QTest::newRow("white on black") << twoColours(Qt::white, Qt::black);
        QTest::newRow("grey text on a dark grey")
            << twoColours(QColor(190, 190, 190), QColor(40, 40, 40));
        QTest::newRow("a dark blue base") << twoColours(QColor(147, 161, 161), QColor(0, 43, 54));
        // By the usual WCAG formula this grey has a contrast of about 4.54 on white, just over the
        // 4.5 limit; the grey of the next row has about 2.96.
        QTest::newRow("text that itself barely reads")
            << twoColours(QColor(118, 118, 118), Qt::white);
        QTest::newRow("text fainter than that") << twoColours(QColor(150, 150, 150), Qt::white);
    }

    void readsOnTheBaseBetweenTextAndBase() {
        QFETCH(QPalette, palette);
        for (const QPalette::ColorGroup group : groups) {
            const QColor text = palette.color(group, QPalette::Text);
            const QColor base = palette.color(group, QPalette::Base);
            const QColor secondary = SecondaryColour::of(palette, group);
            const QString shown = QStringLiteral("group %1: %2 for %3 on %4")
                                      .arg(int(group))
                                      .arg(secondary.name(), text.name(), base.name());
            // Sets both bounds. Black on white has 21, so the secondary colour may lie between 4.5
            // and 21 and must also stand apart from the text. With text at 2.96 both bounds are
            // 2.96, which leaves only a colour exactly as readable as the text.
            const qreal textContrast = contrast(text, base);
            // As readable as the guidelines ask of text, or as the text itself where it is less.
            QVERIFY2(contrast(secondary, base) >= std::min(4.5, textContrast), qPrintable(shown));
            QVERIFY2(contrast(secondary, base) <= textContrast, qPrintable(shown));
            // Where the text leaves room for it, a colour of its own, not the text's.
            if (textContrast >= 7)
                QVERIFY2(contrast(secondary, text) >= 1.5, qPrintable(shown));
        }
    }

    void widgetsFollowThePalette() {
        QApplication::setPalette(PaletteTestSupport::light());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("me@example.com"));
        // A label draws with WindowText by default; this role makes it use the secondary colour.
        // The line edit uses it for its placeholder without being told.
        label->setForegroundRole(QPalette::PlaceholderText);
        auto* entry = new QLineEdit;
        entry->setPlaceholderText(QStringLiteral("Please enter a custom name"));
        layout->addWidget(label);
        layout->addWidget(entry);
        // Only the window is handed over; the checks below look at its children.
        SecondaryColour::follow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A change of theme while the window is open, both ways.
        for (const QPalette& palette :
             {PaletteTestSupport::breezeDark(), PaletteTestSupport::light()}) {
            // The window opened with the light palette, so dark comes first and both steps are
            // real changes.
            QApplication::setPalette(palette);
            // The application hands its palette on from the event loop.
            QTRY_COMPARE(entry->palette().color(QPalette::Base), palette.color(QPalette::Base));
            for (const QWidget* widget : QList<QWidget*>{label, entry}) {
                // A disabled widget's secondary text ("Reading password…") reads as an
                // enabled one's.
                for (const QPalette::ColorGroup group : groups)
                    QCOMPARE(widget->palette().color(group, QPalette::PlaceholderText),
                             SecondaryColour::of(
                                 palette, group == QPalette::Disabled ? QPalette::Active : group));
                // Without a group, color() uses the widget's current one, so this is the contrast
                // as actually shown.
                QVERIFY(contrast(widget->palette().color(QPalette::PlaceholderText),
                                 palette.color(QPalette::Base)) >= 4.5);
            }
        }
    }
};

QTEST_MAIN(SecondaryColourTest)
#include "SecondaryColourTest.moc"
