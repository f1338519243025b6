/*
 * Checks that the sign-in script types the account and password exactly, whatever characters they
 * hold. One test compares the whole script and another the two keystroke lines, both against text
 * written by hand. For the rest, readScript takes a script apart again, undoing the escapes, so
 * that the typed values can be compared with the texts that went in. The same table of texts then
 * goes through osacompile and osascript on a Mac, which confirms that AppleScript itself reads the
 * script as readScript does.
 */
#include "SignInScript.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// What AppleScript's compiler makes of the texts that the script types: the value of each
// string literal or "(string id {…})" that a keystroke command types, its source, and the script
// with every such text emptied, which shows whether a text broke out of its place.
struct ReadScript {
    // Set only when the whole script was read to its end; each early return gives back an empty
    // result with false here.
    bool valid = false;
    // In the order of the script, so the account comes first and the password second. "keystroke
    // return" types no literal and adds nothing, nor does a literal such as "App Store", which no
    // keystroke precedes.
    QStringList typed;
    QStringList typedSource;
    // Both ways of writing a text become "" here, so scripts for an ASCII and a non-ASCII text
    // have equal skeletons.
    QString skeleton;
};

const QString stringIdStart = QStringLiteral("(string id {");

// Walks the script once from left to right. at is the next character to read, and each turn of the
// loop takes in one code point list, one string literal or one character outside both.
ReadScript readScript(const QString& script) {
    ReadScript read;
    qsizetype at = 0;
    while (at < script.size()) {
        const qsizetype start = at;
        if (script.mid(at).startsWith(stringIdStart)) {
            // For (string id {97, 34}) at position 0 the opening takes 12 characters and the end
            // is found at 18, so the six characters "97, 34" are split and at moves on to 20. The
            // value is a followed by a double quote.
            const qsizetype end = script.indexOf(QLatin1String("})"), at);
            if (end < 0)
                return {};
            QString value;
            for (const QString& number :
                 script.mid(at + stringIdStart.size(), end - at - stringIdStart.size())
                     .split(QLatin1String(", "))) {
                // An empty list between the braces fails here too, since splitting nothing gives
                // one empty piece, which is no number.
                bool isNumber = false;
                const char32_t codePoint = number.toUInt(&isNumber);
                if (!isNumber)
                    return {};
                // A code point above 65535 becomes two QChars: 128273 is one number in the script
                // but a surrogate pair in the string.
                value += QString::fromUcs4(&codePoint, 1);
            }
            at = end + 2;
            // Has to be asked before the placeholder is added, while the skeleton still ends with
            // the command in front of the text.
            if (read.skeleton.endsWith(QLatin1String("keystroke "))) {
                read.typed << value;
                read.typedSource << script.mid(start, at - start);
            }
            read.skeleton += QLatin1String("\"\"");
            continue;
        }
        if (script[at] != QLatin1Char('"')) {
            read.skeleton += script[at++];
            continue;
        }
        ++at;
        QString value;
        for (;;) {
            // The script ended inside a literal, so its closing quote is missing or was escaped by
            // mistake.
            if (at == script.size())
                return {};
            const QChar character = script[at++];
            if (character == QLatin1Char('"'))
                break;
            // A line break that stands in the literal as it is counts as part of the value, like
            // any other character.
            if (character != QLatin1Char('\\')) {
                value += character;
                continue;
            }
            if (at == script.size())
                return {};
            // Takes in the character after the backslash at once, so an escaped quote cannot end
            // the literal. An escape outside these five makes the whole script invalid instead of
            // passing as a guess.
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
        if (read.skeleton.endsWith(QLatin1String("keystroke "))) {
            read.typed << value;
            read.typedSource << script.mid(start, at - start);
        }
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
    void writesEachTextAsAppleScript_data();
    void writesEachTextAsAppleScript();
    void typesEachTextCharacterForCharacter_data();
    void typesEachTextCharacterForCharacter();
    // Qt Test finds a test's rows by the name with _data, so the two tests on a Mac need these
    // forwarders to share the table.
    void compilesAsAppleScript_data() { typesEachTextCharacterForCharacter_data(); }
    void compilesAsAppleScript();
    void osascriptReadsEachTextBack_data() { typesEachTextCharacterForCharacter_data(); }
    void osascriptReadsEachTextBack();
};

void SignInScriptTest::buildsTheWholeScript() {
    // The first tell is a single line and needs no end, so one end tell closes the script. The
    // loop clicks the menu item again after each delay until a sheet is there, and raises an error
    // after 15 seconds. Both clicks stand in try blocks, so a menu that is not ready yet does not
    // end the script.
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

// The keystroke lines, written out by hand: a text in ASCII is a string literal, any other
// text is written by its code points.
void SignInScriptTest::writesEachTextAsAppleScript_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("accountLine");
    QTest::addColumn<QString>("passwordLine");
    QTest::newRow("plain") << QStringLiteral("me@example.com") << QStringLiteral("hunter2")
                           << QStringLiteral(R"(keystroke "me@example.com")")
                           << QStringLiteral(R"(keystroke "hunter2")");
    QTest::newRow("quotes and backslashes")
        << QStringLiteral(R"("me"@example.com)") << QStringLiteral(R"(a\"b\)")
        << QStringLiteral(R"(keystroke "\"me\"@example.com")")
        << QStringLiteral(R"(keystroke "a\\\"b\\")");
    // One character outside ASCII is enough to write the whole text as numbers: G and r become 71
    // and 114 although they would fit in a literal.
    QTest::newRow("German password")
        << QStringLiteral("me@example.com") << QStringLiteral("Grüße")
        << QStringLiteral(R"(keystroke "me@example.com")")
        << QStringLiteral("keystroke (string id {71, 114, 252, 223, 101})");
    // Among code points a quote needs no escape, it is simply 34.
    QTest::newRow("Cyrillic account, emoji password")
        << QStringLiteral("я@пример.рф") << QStringLiteral("a\"🔑")
        << QStringLiteral("keystroke (string id {1103, 64, 1087, 1088, 1080, 1084, 1077, 1088, "
                          "46, 1088, 1092})")
        << QStringLiteral("keystroke (string id {97, 34, 128273})");
    QTest::newRow("euro sign, in Mac OS Roman but not in Latin-1")
        << QStringLiteral("me@example.com") << QStringLiteral("5€")
        << QStringLiteral(R"(keystroke "me@example.com")")
        << QStringLiteral("keystroke (string id {53, 8364})");
    // An empty text counts as ASCII and gives an empty literal, not an empty list of numbers.
    QTest::newRow("empty") << QString() << QString() << QStringLiteral(R"(keystroke "")")
                           << QStringLiteral(R"(keystroke "")");
}

void SignInScriptTest::writesEachTextAsAppleScript() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, accountLine);
    QFETCH(QString, passwordLine);
    const QStringList lines = SignInScript::text(account, password).split(QLatin1Char('\n'));

    QCOMPARE(lines.size(), 28);
    QVERIFY(lines[20] == QLatin1String("    ") + accountLine);
    QVERIFY(lines[24] == QLatin1String("    ") + passwordLine);
}

void SignInScriptTest::typesEachTextCharacterForCharacter_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QStringLiteral("me@example.com") << QStringLiteral("hunter2");
    QTest::newRow("double quotes")
        << QStringLiteral(R"("me"@example.com)") << QStringLiteral(R"(say "hi")");
    // Both texts end in a backslash, which would escape the closing quote of the literal if it
    // were not doubled.
    QTest::newRow("backslashes") << QStringLiteral(R"(C:\me\)") << QStringLiteral(R"(\\)");
    QTest::newRow("backslash then quote") << QStringLiteral(R"(a\"b)") << QStringLiteral(R"(\")");
    QTest::newRow("quote then backslash") << QStringLiteral(R"(a"\b)") << QStringLiteral(R"("\)");
    // A backslash and a letter, two characters each time, unlike the true line breaks and tab of
    // the next row.
    QTest::newRow("escape look-alikes") << QStringLiteral(R"(\n\t)") << QStringLiteral(R"(\r\q)");
    QTest::newRow("line breaks") << QStringLiteral("one\ntwo") << QStringLiteral("a\r\nb\rc\t");
    // With its quotes left bare the account would end its literal and stand in the script as code;
    // the password would add lines of its own and turn what follows into a comment.
    QTest::newRow("breaking out") << QStringLiteral(R"(" & (do shell script "id") & ")")
                                  << QStringLiteral("\"\nend tell\n--");
    // A script filled in with QString::arg, one text after the other, could take these for places
    // still to be filled.
    QTest::newRow("placeholders") << QStringLiteral("%1 %2") << QStringLiteral("%3%%1");
    QTest::newRow("non-Latin letters")
        << QStringLiteral("мой@пример.рф") << QStringLiteral("密码ÅéØ");
    QTest::newRow("German password")
        << QStringLiteral("me@example.com") << QStringLiteral("Grüße aus Köln");
    // Five code points, the last of them 769; joining the e and its accent into one character
    // would type a different password.
    QTest::newRow("accent as a combining mark")
        << QStringLiteral("me@example.com") << QStringLiteral("cafe\u0301");
    QTest::newRow("characters Mac OS Roman and Latin-1 place differently")
        << QStringLiteral("me@example.com") << QStringLiteral("€¤ß∑");
    QTest::newRow("quote among non-ASCII")
        << QStringLiteral("\"ü\"@example.com") << QStringLiteral("ä\\\"ö");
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
    // Two texts and no more; the count also guards the two indexes that follow.
    QCOMPARE(read.typed.size(), 2);
    QVERIFY(read.typed[0] == account);
    QVERIFY(read.typed[1] == password);
    // Every other line is untouched by the texts.
    QCOMPARE(read.skeleton,
             readScript(SignInScript::text(QStringLiteral("a"), QStringLiteral("b"))).skeleton);
    // The script reads the same in every encoding osascript may assume for its input.
    QVERIFY(
        std::all_of(script.cbegin(), script.cend(), [](QChar c) { return c.unicode() < 0x80; }));
}

// AppleScript's own compiler reads every row's script, on a Mac.
void SignInScriptTest::compilesAsAppleScript() {
#ifndef Q_OS_MACOS
    QSKIP("osacompile comes with macOS");
#endif
    QFETCH(QString, account);
    QFETCH(QString, password);

    // Removes itself with the compiled script, which contains the texts, when the test returns. It
    // stands before the process, so the process is destroyed first.
    QTemporaryDir folder;
    const QString compiled = folder.filePath(QStringLiteral("signin.scpt"));
    QProcess osacompile;
    // The script goes in on standard input, so no password stands on a command line; what the
    // compiler says may quote the script, so nobody reads it.
    osacompile.setStandardOutputFile(QProcess::nullDevice());
    osacompile.setStandardErrorFile(QProcess::nullDevice());
    // Without the name of a source file osacompile reads the script from standard input.
    osacompile.start(QStringLiteral("/usr/bin/osacompile"), {QStringLiteral("-o"), compiled});
    osacompile.write(SignInScript::text(account, password).toUtf8());
    // The compiler waits for the end of its input, so without this it would run into the time
    // limit below.
    osacompile.closeWriteChannel();
    QVERIFY(osacompile.waitForFinished(60000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(osacompile.exitStatus(), QProcess::NormalExit);
    QCOMPARE(osacompile.exitCode(), 0);
    QVERIFY(QFileInfo(compiled).size() > 0);
}

// On a Mac, osascript reads each typed text from its standard input, as the runner hands it the
// sign-in script, and gives back the text's code points, which print in ASCII.
void SignInScriptTest::osascriptReadsEachTextBack() {
#ifndef Q_OS_MACOS
    QSKIP("osascript comes with macOS");
#endif
    QFETCH(QString, account);
    QFETCH(QString, password);
    const ReadScript read = readScript(SignInScript::text(account, password));
    // One source for each text, since the loop below uses the same index for both lists.
    QCOMPARE(read.typedSource.size(), 2);

    const QStringList texts{account, password};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // An empty text has no code points to give back.
        if (texts[i].isEmpty())
            continue;
        QProcess osascript;
        osascript.setStandardErrorFile(QProcess::nullDevice());
        osascript.start(QStringLiteral("/usr/bin/osascript"), {QStringLiteral("-")});
        // Sends the source as it stands in the sign-in script, so osascript and not readScript
        // undoes the escapes here. For "hi" the answer is 104, 105.
        osascript.write((QLatin1String("return id of ") + read.typedSource[i]).toUtf8());
        osascript.closeWriteChannel();
        QVERIFY(osascript.waitForFinished(60000));
        QCOMPARE(osascript.exitCode(), 0);
        QList<uint> returned;
        // The numbers come back separated by a comma and a space, so each piece is trimmed. A text
        // of one character gives a single number without a comma.
        for (const QByteArray& number : osascript.readAllStandardOutput().trimmed().split(','))
            if (!number.trimmed().isEmpty())
                returned << number.trimmed().toUInt();
        // Compared without QCOMPARE, whose failure message would print the texts.
        QVERIFY2(returned == texts[i].toUcs4(), i == 0 ? "account" : "password");
    }
}

QTEST_GUILESS_MAIN(SignInScriptTest)
#include "SignInScriptTest.moc"
