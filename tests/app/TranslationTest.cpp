#include "Translation.h"
#include "AccountList.h"
#include "AccountListStore.h"
#include "AddAccountView.h"
#include "ContentView.h"
#include "KeyringTestSupport.h"
#include "ScriptingService.h"
#include "SecretServiceCredentialStore.h"
#include "TemporarySettings.h"
#include "Vessoran.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class SilentScriptingService : public ScriptingService {
public:
    QString run(const QString&) override { return {}; }
};

QStringList labelTexts(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

class TranslationTest : public QObject {
    Q_OBJECT
private slots:
    void englishNeedsNoTranslation();
    void viewsSpeakGerman();
};

void TranslationTest::englishNeedsNoTranslation() {
    QVERIFY(!Translation::install(QLocale(QLocale::English, QLocale::UnitedStates)));
    QCOMPARE(tr("Please add an account"), QStringLiteral("Please add an account"));
}

void TranslationTest::viewsSpeakGerman() {
    QVERIFY(Translation::install(QLocale(QLocale::German, QLocale::Germany)));

    TemporarySettings settings;
    SecretServiceCredentialStore credentials(KeyringTestSupport::uniqueServiceLabel());
    AccountListStore store(settings.settings(), credentials);
    AccountList accounts(store);
    Vessoran runner(std::make_unique<SilentScriptingService>());

    ContentView list(accounts, runner);
    list.resize(480, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_VERIFY(labelTexts(&list).contains(QStringLiteral("Bitte einen Account hinzufügen")));
    QVERIFY(labelTexts(&list).contains(QStringLiteral("Gemacht mit")));
    QVERIFY(labelTexts(&list).contains(QStringLiteral("v1.0(1)")));

    AddAccountView form(accounts);
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("confirm"))->text(),
             QStringLiteral("Hinzufügen"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("cancel"))->text(),
             QStringLiteral("Abbrechen"));
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("password"))->placeholderText(),
             QStringLiteral("Bitte das Apple-ID-Passwort eingeben"));
    QVERIFY(labelTexts(&form).contains(QStringLiteral("&Eigener Name")));
}

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
