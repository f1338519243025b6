#include "SignInScript.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What AppleScript's compiler makes of the script's string literals: the value of each one
// that a keystroke command types, and the script with every literal emptied, which shows
// whether a text broke out of its literal.
struct ReadScript {
    bool valid = false;
    QStringList typed;
    QString skeleton;
};

ReadScript readScript(const QString& script) {
    ReadScript read;
    qsizetype at = 0;
    while (at < script.size()) {
        if (script[at] != QLatin1Char('"')) {
            read.skeleton += script[at++];
            continue;
        }
        ++at;
        QString value;
        for (;;) {
            if (at == script.size())
                return {};
            const QChar character = script[at++];
            if (character == QLatin1Char('"'))
                break;
            if (character != QLatin1Char('\\')) {
                value += character;
                continue;
            }
            if (at == script.size())
                return {};
            switch (script[at++].unicode()) {
            case '\\':
                value += QLatin1Char('\\');
                break;
            case '"':
                value += QLatin1Char('"');
                break;
            case 'n':
                value += QLatin1Char('\n');
                break;
            case 'r':
                value += QLatin1Char('\r');
                break;
            case 't':
                value += QLatin1Char('\t');
                break;
            default:
                return {};
            }
        }
        if (read.skeleton.endsWith(QLatin1String("keystroke ")))
            read.typed << value;
        read.skeleton += QLatin1String("\"\"");
    }
    read.valid = true;
    return read;
}

} // namespace

class SignInScriptTest : public QObject {
    Q_OBJECT
private slots:
    void buildsTheWholeScript();
    void typesEachTextCharacterForCharacter_data();
    void typesEachTextCharacterForCharacter();
    void compilesAsAppleScript_data() { typesEachTextCharacterForCharacter_data(); }
    void compilesAsAppleScript();
};

void SignInScriptTest::buildsTheWholeScript() {
    const QString expected = QStringLiteral(R"script(tell application "App Store" to activate
tell process "App Store" of application "System Events"
    set frontmost to true
    try
        click last menu item of menu 4 of menu bar 1
    end try
    set sheetDeadline to (current date) + 15
    repeat until exists sheet 1 of window 1
        if (current date) >= sheetDeadline then error "The sign-in sheet did not open."
        try
            click last menu item of menu 4 of menu bar 1
        end try
        delay 0.2
    end repeat
    delay 0.5
    key code 56
    key code 48
    delay 0.5
    key code 51
    delay 0.5
    keystroke "me@example.com"
    delay 1
    keystroke return
    delay 1
    keystroke "hunter2"
    delay 1
    keystroke return
end tell)script");
    QVERIFY(SignInScript::text(QStringLiteral("me@example.com"), QStringLiteral("hunter2")) ==
            expected);
}

void SignInScriptTest::typesEachTextCharacterForCharacter_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QStringLiteral("me@example.com") << QStringLiteral("hunter2");
    QTest::newRow("double quotes")
        << QStringLiteral(R"("me"@example.com)") << QStringLiteral(R"(say "hi")");
    QTest::newRow("backslashes") << QStringLiteral(R"(C:\me\)") << QStringLiteral(R"(\\)");
    QTest::newRow("backslash then quote") << QStringLiteral(R"(a\"b)") << QStringLiteral(R"(\")");
    QTest::newRow("quote then backslash") << QStringLiteral(R"(a"\b)") << QStringLiteral(R"("\)");
    QTest::newRow("escape look-alikes") << QStringLiteral(R"(\n\t)") << QStringLiteral(R"(\r\q)");
    QTest::newRow("line breaks") << QStringLiteral("one\ntwo") << QStringLiteral("a\r\nb\rc\t");
    QTest::newRow("breaking out") << QStringLiteral(R"(" & (do shell script "id") & ")")
                                  << QStringLiteral("\"\nend tell\n--");
    QTest::newRow("placeholders") << QStringLiteral("%1 %2") << QStringLiteral("%3%%1");
    QTest::newRow("non-Latin letters")
        << QStringLiteral("мой@пример.рф") << QStringLiteral("密码ÅéØ");
    QTest::newRow("emoji") << QStringLiteral("👩‍👩‍👧@example.com")
                           << QStringLiteral("🔑🇩🇪");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("empty password") << QStringLiteral("me@example.com") << QString();
}

void SignInScriptTest::typesEachTextCharacterForCharacter() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    const QString script = SignInScript::text(account, password);

    const ReadScript read = readScript(script);
    QVERIFY(read.valid);
    QCOMPARE(read.typed.size(), 2);
    QVERIFY(read.typed[0] == account);
    QVERIFY(read.typed[1] == password);
    // Every other line is untouched by the texts.
    QCOMPARE(read.skeleton,
             readScript(SignInScript::text(QStringLiteral("a"), QStringLiteral("b"))).skeleton);
    QVERIFY(SignInScript::text(account, password) == script);
}

// AppleScript's own compiler reads every row's script, on a Mac; elsewhere there is none.
void SignInScriptTest::compilesAsAppleScript() {
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("osacompile"));
    if (compiler.isEmpty())
        QSKIP("osacompile is not on the PATH: it comes with macOS");
    QFETCH(QString, account);
    QFETCH(QString, password);

    QTemporaryDir folder;
    const QString compiled = folder.filePath(QStringLiteral("signin.scpt"));
    QProcess osacompile;
    // The script goes in on standard input, so no password stands on a command line; what the
    // compiler says may quote the script, so nobody reads it.
    osacompile.setStandardOutputFile(QProcess::nullDevice());
    osacompile.setStandardErrorFile(QProcess::nullDevice());
    osacompile.start(compiler, {QStringLiteral("-o"), compiled});
    osacompile.write(SignInScript::text(account, password).toUtf8());
    osacompile.closeWriteChannel();
    QVERIFY(osacompile.waitForFinished(60000));
    QCOMPARE(osacompile.exitStatus(), QProcess::NormalExit);
    QCOMPARE(osacompile.exitCode(), 0);
    QVERIFY(QFileInfo(compiled).size() > 0);
}

QTEST_GUILESS_MAIN(SignInScriptTest)
#include "SignInScriptTest.moc"
