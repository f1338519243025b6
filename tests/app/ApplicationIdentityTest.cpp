#include "ApplicationIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTest>

#include <algorithm>

class ApplicationIdentityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ApplicationIdentity::apply(); }

    // On macOS the bundle identifier's own domain, where `defaults read` looks for it.
    void preferencesAreWhereTheSystemLooks() {
        QCOMPARE(QSettings().fileName(),
                 QDir::home().filePath(QStringLiteral(PREFERENCES_IN_HOME)));
    }

    // Qt names the macOS domain so from an organisation domain whose top level it keeps (.com
    // is one): checked here on every platform, so that neither name changes without the other.
    void bundleIdentifierIsTheDomainQtNames() {
        QStringList domain = QCoreApplication::organizationDomain().toLower().split(u'.');
        std::reverse(domain.begin(), domain.end());
        QCOMPARE(domain.join(u'.') + u'.' + QCoreApplication::applicationName(),
                 QStringLiteral(BUNDLE_IDENTIFIER));
    }
};

QTEST_GUILESS_MAIN(ApplicationIdentityTest)
#include "ApplicationIdentityTest.moc"
