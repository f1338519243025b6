#include "ApplicationIdentity.h"

#include <QDir>
#include <QSettings>
#include <QTest>

class ApplicationIdentityTest : public QObject {
    Q_OBJECT
private slots:
    // On macOS the bundle identifier's own domain, where `defaults read` looks for it.
    void preferencesAreWhereTheSystemLooks() {
        ApplicationIdentity::apply();
        QCOMPARE(QSettings().fileName(),
                 QDir::home().filePath(QStringLiteral(PREFERENCES_IN_HOME)));
    }
};

QTEST_GUILESS_MAIN(ApplicationIdentityTest)
#include "ApplicationIdentityTest.moc"
