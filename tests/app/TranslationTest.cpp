/*
 * Checks that the first of the user's languages with a translation decides the interface language,
 * and that the application's texts and Qt's own follow it. Some tests build a Translation from a
 * list of languages in this process and then read the texts of widgets created after it. The
 * others start TRANSLATION_PROBE with chosen environment variables or launch arguments and compare
 * the language code it prints, so that Qt's reading of the system is covered too. Of those two,
 * one runs only on macOS and the other only elsewhere. The last test measures whether the German
 * texts fit the form.
 */
#include "Translation.h"
#include "AccountList.h"
#include "AccountListStore.h"
#include "AddAccountView.h"
#include "AnsweringAccessibilityPermission.h"
#include "ContentView.h"
#include "KeyringTestSupport.h"
#include "ScriptingService.h"
#include "SecretClipboard.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "Vessoran.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTest>

#include <memory>

namespace {

// Drops the script and its callback, so nothing is run and no end is reported. That is enough
// here, as the view that gets it is only shown and read.
class SilentScriptingService : public ScriptingService {
public:
    void run(const QString&, Ended) override {}
};

// Searches all levels below the widget, hidden labels included. The texts come back as set, with
// the mnemonic's ampersand, which is why a caller has to look for "&Eigener Name" rather than
// "Eigener Name".
QStringList labelTexts(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// The texts of the menu that a right click on the entry opens, as Qt builds it.
QStringList contextMenuTexts(QLineEdit* entry) {
    // createStandardContextMenu() leaves the menu to its caller, so it is deleted here. The texts
    // are copies and outlive it.
    const std::unique_ptr<QMenu> menu(entry->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

} // namespace

// Holds no fields: each test builds its own translation, settings and accounts, so the tests don't
// depend on their order.
class TranslationTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows of a test by the _data suffix and runs the test once per row, so the
    // two names have to change together.
    void firstLanguageTheApplicationHasDecides_data();
    void firstLanguageTheApplicationHasDecides();
    void languagesComeFromTheEnvironment_data();
    void languagesComeFromTheEnvironment();
    void languagesComeFromTheAppleLanguagesPreference_data();
    void languagesComeFromTheAppleLanguagesPreference();
    void viewsSpeakGerman();
    void germanTextsFitTheForm();
};

void TranslationTest::firstLanguageTheApplicationHasDecides_data() {
    // "confirm" is a text of the application and "undo" one of Qt's own, so a row also fails when
    // only one of the two is translated.
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("undo");
    const QString english = QStringLiteral("Add");
    const QString englishUndo = QStringLiteral("&Undo");
    const QString german = QStringLiteral("Hinzufügen");
    const QString germanUndo = QStringLiteral("&Rückgängig");

    QTest::newRow("English, then German")
        << QStringList{"en-US", "en", "de-DE", "de"} << english << englishUndo;
    QTest::newRow("German, then English")
        << QStringList{"de-DE", "de", "en-US", "en"} << german << germanUndo;
    // The territory need not match: de-AT is served by the German texts.
    QTest::newRow("Austrian German, then English")
        << QStringList{"de-AT", "en"} << german << germanUndo;
    QTest::newRow("French, then German") << QStringList{"fr-FR", "de-DE"} << german << germanUndo;
    // fr is passed over, en-GB counts as English and ends the search, so de is not reached.
    QTest::newRow("French, British English, German")
        << QStringList{"fr", "en-GB", "de"} << english << englishUndo;
    // With no match in the list, English is the fallback. The C locale and an empty list end there
    // too.
    QTest::newRow("none the application has") << QStringList{"fr", "ja"} << english << englishUndo;
    // On macOS Qt adds the region's language after languages that lack it.
    QTest::newRow("Japanese, then the language of a German region")
        << QStringList{"ja", "de-DE"} << german << germanUndo;
    QTest::newRow("the C locale") << QStringList{"C"} << english << englishUndo;
    QTest::newRow("no language at all") << QStringList{} << english << englishUndo;
}

void TranslationTest::firstLanguageTheApplicationHasDecides() {
    QFETCH(QStringList, languages);
    QFETCH(QString, confirm);
    QFETCH(QString, undo);

    // The form is not handed the translation, so it has to be in effect before the form is built
    // and looks up its texts.
    const Translation translation(languages);
    TemporarySettings settings;
    const std::unique_ptr<CredentialStore> credentials =
        TestCredentials::open(KeyringTestSupport::uniqueServiceLabel());
    AccountListStore store(settings.settings());
    // Locals go in reverse order: the form before the accounts it shows, and these before the
    // store and the credentials they were built on.
    AccountList accounts(store, *credentials);
    AddAccountView form(accounts);

    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("confirm"))->text(), confirm);
    const QStringList menu =
        contextMenuTexts(form.findChild<QLineEdit*>(QStringLiteral("customName")));
    // An entry may read "&Undo\tCtrl+Z"; the part before the tab is "&Undo". The shortcut is cut
    // off because it varies with platform and language. The check for an empty menu has to come
    // first, as first() needs an element.
    QVERIFY2(!menu.isEmpty() && menu.first().section(QLatin1Char('\t'), 0, 0) == undo,
             qPrintable(menu.join(QStringLiteral(" | "))));
}

// The real start-up path: the user's languages as Qt reads them from the environment.
void TranslationTest::languagesComeFromTheEnvironment_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("chosen");

    // LANGUAGE outranks LANG: its first entry, en_US, wins although LANG names German.
    QTest::newRow("LANGUAGE=en_US:de") << "en_US:de"
                                       << "de_DE.UTF-8"
                                       << "en";
    QTest::newRow("LANGUAGE=de:en_US") << "de:en_US"
                                       << "en_US.UTF-8"
                                       << "de";
    QTest::newRow("LANGUAGE=fr:de:en") << "fr:de:en"
                                       << "en_US.UTF-8"
                                       << "de";
    // An empty LANGUAGE names no language, which leaves the choice to LANG.
    QTest::newRow("LANG=de_DE.UTF-8 alone") << ""
                                            << "de_DE.UTF-8"
                                            << "de";
    QTest::newRow("LANG=C.UTF-8 alone") << ""
                                        << "C.UTF-8"
                                        << "en";
    // Unlike macOS, the region's language is not added to the languages LANGUAGE names.
    QTest::newRow("LANGUAGE=ja, region Germany") << "ja"
                                                 << "de_DE.UTF-8"
                                                 << "en";
}

void TranslationTest::languagesComeFromTheEnvironment() {
#ifdef Q_OS_MACOS
    QSKIP("macOS takes the user's languages from its AppleLanguages preference, not LANG");
#endif
    QFETCH(QString, language);
    QFETCH(QString, lang);
    QFETCH(QString, chosen);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both outrank LANG, so a value from the tester's own environment would override the row's.
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    // Set even when the row's value is empty, so that the tester's own LANGUAGE doesn't get
    // through.
    environment.insert(QStringLiteral("LANGUAGE"), language);
    environment.insert(QStringLiteral("LANG"), lang);
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(TRANSLATION_PROBE), QStringList());
    // Also false when the probe could not be started or still runs after Qt's default wait of 30
    // seconds.
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), chosen);
}

// The real start-up path on macOS: the user's languages and region as Qt reads them from the
// system (CFLocaleCopyPreferredLanguages, CFLocaleCopyCurrent), here from the preferences as
// launch arguments set them for that one process. Both are set, so that the tester's own region
// decides nothing: Qt adds the region's language to the languages when they lack it.
void TranslationTest::languagesComeFromTheAppleLanguagesPreference_data() {
    QTest::addColumn<QString>("appleLanguages");
    QTest::addColumn<QString>("appleLocale");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("English, then German; United States") << "(en-US, de)"
                                                         << "en_US"
                                                         << "en";
    QTest::newRow("German, then English; Germany") << "(de-DE, en)"
                                                   << "de_DE"
                                                   << "de";
    QTest::newRow("French, German, English; France") << "(fr, de, en)"
                                                     << "fr_FR"
                                                     << "de";
    // Japan's region adds no language the application has, so English remains. The next row
    // differs only in its region: Germany adds de after ja, and German is chosen.
    QTest::newRow("Japanese alone; Japan") << "(ja)"
                                           << "ja_JP"
                                           << "en";
    QTest::newRow("Japanese alone; Germany") << "(ja)"
                                             << "de_DE"
                                             << "de";
}

void TranslationTest::languagesComeFromTheAppleLanguagesPreference() {
#ifndef Q_OS_MACOS
    QSKIP("The AppleLanguages preference is macOS's");
#endif
    QFETCH(QString, appleLanguages);
    QFETCH(QString, appleLocale);
    QFETCH(QString, chosen);

    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(TRANSLATION_PROBE),
                {QStringLiteral("-AppleLanguages"), appleLanguages, QStringLiteral("-AppleLocale"),
                 appleLocale});
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), chosen);
}

void TranslationTest::viewsSpeakGerman() {
    const Translation german({QStringLiteral("de-DE")});
    QCOMPARE(german.language(), QLocale::German);

    TemporarySettings settings;
    const std::unique_ptr<CredentialStore> credentials =
        TestCredentials::open(KeyringTestSupport::uniqueServiceLabel());
    AccountListStore store(settings.settings());
    AccountList accounts(store, *credentials);
    Vessoran runner(std::make_unique<SilentScriptingService>(),
                    std::make_unique<AnsweringAccessibilityPermission>());

    SecretClipboard clipboard;
    ContentView list(accounts, runner, clipboard);
    list.resize(480, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The hint may appear only once the event loop has run, so this check retries; the labels
    // after it are then read at once. No account was added, hence the invitation to add one.
    QTRY_VERIFY(labelTexts(&list).contains(QStringLiteral("Bitte einen Account hinzufügen")));
    QVERIFY(labelTexts(&list).contains(QStringLiteral("Gemacht mit")));
    // Compared literally, so a change in the version shown has to be made here as well.
    QVERIFY(labelTexts(&list).contains(QStringLiteral("v1.0(1)")));

    AddAccountView form(accounts);
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("confirm"))->text(),
             QStringLiteral("Hinzufügen"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("cancel"))->text(),
             QStringLiteral("Abbrechen"));
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("password"))->placeholderText(),
             QStringLiteral("Apple-ID-Passwort eingeben"));
    QVERIFY(labelTexts(&form).contains(QStringLiteral("&Eigener Name")));
    const QStringList menu =
        contextMenuTexts(form.findChild<QLineEdit*>(QStringLiteral("account")));
#ifdef Q_OS_MACOS
    // macOS writes shortcuts as symbols (⌘Z), the same in every language, and may leave them
    // out of context menus: only the entries' names are translated.
    QStringList names;
    for (const QString& text : menu)
        names << text.section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(names, (QStringList{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren",
                                 "Einf&ügen", "Löschen", "Alles auswählen"}));
#else
    // The whole list is compared, so order and number of entries count too. Qt translates the
    // modifier as well, Ctrl to Strg.
    QCOMPARE(menu, (QStringList{"&Rückgängig\tStrg+Z", "Wieder&herstellen\tStrg+Y",
                                "&Ausschneiden\tStrg+X", "&Kopieren\tStrg+C", "Einf&ügen\tStrg+V",
                                "Löschen", "Alles auswählen\tStrg+A"}));
#endif
}

void TranslationTest::germanTextsFitTheForm() {
    const Translation german({QStringLiteral("de-DE")});
    TemporarySettings settings;
    const std::unique_ptr<CredentialStore> credentials =
        TestCredentials::open(KeyringTestSupport::uniqueServiceLabel());
    AccountListStore store(settings.settings());
    AccountList accounts(store, *credentials);
    AddAccountView form(accounts);
    // Only a form that is shown has been laid out, and the entries' widths below depend on that.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Each placeholder whole within its entry.
    for (QLineEdit* entry : form.findChildren<QLineEdit*>()) {
        // QLineEdit's own initStyleOption() is protected, so the option is put together here. The
        // frame width is set by hand because initFrom() doesn't know it, and the frame could
        // otherwise count as room for text.
        QStyleOptionFrame option;
        option.initFrom(entry);
        option.lineWidth =
            entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
        // QLineEdit keeps two pixels on either side of its text.
        const int room =
            entry->style()->subElementRect(QStyle::SE_LineEditContents, &option, entry).width() - 4;
        const QString placeholder = entry->placeholderText();
        QVERIFY2(entry->fontMetrics().horizontalAdvance(placeholder) <= room,
                 qPrintable(placeholder));
    }
    // The button row, with the widest text its confirm button shows, within the fixed width.
    QPushButton* cancel = form.findChild<QPushButton*>(QStringLiteral("cancel"));
    // Translation context and source text of each. The form here shows just one of them, so the
    // others are measured on buttons made for the purpose.
    const std::pair<const char*, const char*> confirmTexts[]{
        {"AddAccountView", "Add"}, {"EditAccountView", "Save"}, {"AccountForm", "Saving…"}};
    int widest = 0;
    for (const auto& [context, text] : confirmTexts) {
        const QPushButton probe(QCoreApplication::translate(context, text));
        // A missing translation comes back as the source text, and the English width would then be
        // measured unnoticed. A German text spelled like the English one would fail here too.
        QVERIFY2(probe.text() != QString::fromUtf8(text), text);
        widest = std::max(widest, probe.sizeHint().width());
    }
    // Leaves 200 pixels for both buttons together: 90 for cancel and 110 for the widest confirm
    // text just pass, one pixel more fails.
    QVERIFY(cancel->sizeHint().width() + 100 + widest <= 300);
}

// Creates a QApplication, which widgets need; the GUILESS variant would not do here.
QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
