#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class IconsetTest : public QObject {
    Q_OBJECT
private slots:
    void writesEverySizeIconutilPacks();
};

// The names and sizes iconutil expects in an .iconset folder; it refuses a folder that lacks one.
void IconsetTest::writesEverySizeIconutilPacks() {
    QTemporaryDir folder;
    const QString iconset = folder.filePath(QStringLiteral("Vessoran.iconset"));
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(QStringLiteral(MAKE_ICONSET), {QStringLiteral(DRAWING), iconset});
    QVERIFY(make.waitForFinished());
    QCOMPARE(make.exitCode(), 0);

    const QList<std::pair<QString, int>> expected{
        {"icon_16x16.png", 16},       {"icon_16x16@2x.png", 32},    {"icon_32x32.png", 32},
        {"icon_32x32@2x.png", 64},    {"icon_128x128.png", 128},    {"icon_128x128@2x.png", 256},
        {"icon_256x256.png", 256},    {"icon_256x256@2x.png", 512}, {"icon_512x512.png", 512},
        {"icon_512x512@2x.png", 1024}};
    QStringList names;
    for (const auto& [name, pixels] : expected)
        names << name;
    names.sort();
    QCOMPARE(QDir(iconset).entryList(QDir::Files, QDir::Name), names);
    for (const auto& [name, pixels] : expected) {
        const QImage image(QDir(iconset).filePath(name));
        QCOMPARE(image.size(), QSize(pixels, pixels));
        // The drawing fills the middle: a blank or shifted rendering leaves it transparent.
        QCOMPARE(qAlpha(image.pixel(pixels / 2, pixels / 2)), 255);
    }
}

QTEST_GUILESS_MAIN(IconsetTest)
#include "IconsetTest.moc"
