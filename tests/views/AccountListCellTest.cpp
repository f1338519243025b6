/*
 * Puts an AccountListCell on top of stored records and checks what the row shows, how it reveals
 * the password, what it signs in with and what it deletes. Fixture supplies the surroundings:
 * storeAccounts() writes the records and loads them into an AccountList, cell() builds the row on
 * that list, and the test then clicks the row's buttons. Results are read from the recorded
 * scripts, or from the settings file and the keyring, and not from the row itself. Revealing,
 * signing in and deleting finish after the click has returned, so the tests wait before they look.
 */
#include "AccountListCell.h"
#include "AccountList.h"
#include "AccountListStore.h"
#include "AnsweringAccessibilityPermission.h"
#include "Await.h"
#include "CredentialStore.h"
#include "ElidedLabel.h"
#include "FileWriteWatch.h"
#include "KeyringTestSupport.h"
#include "ModalAnswerer.h"
#include "RecordingScriptingService.h"
#include "SignInScript.h"
#include "StoredList.h"
#include "TemporarySettings.h"
#include "TestCredentials.h"
#include "Vessoran.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

namespace {

// One test's storage, list, script recorder and row. Call storeAccounts() before cell() with an
// index, since the row is built on the list that storeAccounts() creates.
struct Fixture {
    Fixture()
        : credentials(TestCredentials::open(KeyringTestSupport::uniqueServiceLabel()))
        , store(settings.settings())
        , runner(std::make_unique<RecordingScriptingService>(scripts),
                 std::make_unique<AnsweringAccessibilityPermission>()) {}

    // The list on the stored records, once it has read their passwords.
    void storeAccounts(const QList<Account>& stored) {
        // The write has to come before the list is built, because the list loads what is stored. A
        // failure ends the whole run, as no later check would mean anything.
        if (const QString error = StoredList::write(settings.settings(), *credentials, stored);
            !error.isEmpty())
            qFatal("%s", qPrintable(error));
        accounts = std::make_unique<AccountList>(store, *credentials);
        if (!Await::settled(*accounts))
            qFatal("The list did not read its passwords");
    }

    // The cell that shows the list's row at index, told that the row stands at position.
    AccountListCell& cell(qsizetype index, qsizetype position) {
        // The index picks the record and the position is only what the cell is told, so a test can
        // pass two different numbers to imitate a row whose position is out of date. The returned
        // reference lasts until the next call replaces the row.
        row = std::make_unique<AccountListCell>(*accounts, runner, accounts->at(index), position);
        row->show();
        return *row;
    }

    // The cell of the record, stored alone.
    AccountListCell& cell(const Account& account) {
        storeAccounts({account});
        return cell(0, 0);
    }

    // Reads through the file name and the credential store, past the list's own memory, so it
    // shows what was really saved.
    QList<Account> readBack() { return StoredList::read(settings.fileName(), *credentials); }

    // The account attributes of the keyring's items, sorted.
    QStringList keyringItems() {
        QStringList items = credentials->readAll().secrets.keys();
        items.sort();
        return items;
    }

    // Text buttons such as Login match by their text, the trash button by its accessible name.
    // Null when nothing matches. The password toggle changes its accessible name when it is
    // clicked, so keep the pointer and do not look it up again.
    QAbstractButton* button(const QString& name) {
        for (QAbstractButton* button : row->findChildren<QAbstractButton*>()) {
            if (button->text() == name || button->accessibleName() == name)
                return button;
        }
        return nullptr;
    }

    // The order of these members matters. They are built from top to bottom, so settings exists
    // before store and scripts before runner, which are made from them. They are destroyed from
    // bottom to top, so the row goes before the runner and the list it was given.
    TemporarySettings settings;
    std::unique_ptr<CredentialStore> credentials;
    AccountListStore store;
    std::unique_ptr<AccountList> accounts;
    QStringList scripts;
    Vessoran runner;
    std::unique_ptr<AccountListCell> row;
};

// Matches the whole text, not the shortened one on screen, so a label that has been cut is still
// found. Null when there is none.
ElidedLabel* labelShowing(const QWidget* row, const QString& text) {
    for (ElidedLabel* label : row->findChildren<ElidedLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// The text of the tooltip that hovering over the widget shows; empty when none shows.
QString toolTipOf(QWidget* widget) {
    // The event is sent directly, so no real mouse or hover delay is involved, and the tooltip has
    // been set or left out by the time sendEvent() returns.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &hover);
    // A tooltip may carry escaped text so that it is not taken for markup. Reading it as HTML
    // undoes that: "a &amp; b" comes back as "a & b" and can be compared with the label.
    const QString text = QToolTip::isVisible()
                             ? QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText()
                             : QString();
    // Gone before the next hover, which would otherwise find it fading out.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        qFatal("The tooltip stayed");
    return text;
}

// Where the widget lies in the row.
QRect placeIn(const QWidget* row, const QWidget* widget) {
    // Both corners are given in the row's coordinates, so widgets with different parents can be
    // compared. The widget must lie somewhere inside the row.
    return {widget->mapTo(row, QPoint()), widget->size()};
}

// The precomposed spellings, sorted, each once: the keyring items the records need.
QStringList canonicalIds(const QList<Account>& accounts) {
    // Duplicates are removed after the spelling is made uniform, so two spellings of one ID count
    // once. Two records with the ID "s" need a single item, "s".
    QStringList ids;
    for (const Account& account : accounts)
        ids.append(canonicalAccountId(account.account));
    ids.removeDuplicates();
    ids.sort();
    return ids;
}

// The stored order is kept, so comparing the names checks the order of the records as well.
QStringList names(const QList<Account>& accounts) {
    QStringList names;
    for (const Account& account : accounts)
        names.append(account.customName);
    return names;
}

} // namespace

// Each test, and each row of a table, makes a new Fixture, so records and keyring items do not
// pass from one to another.
class AccountListCellTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheRecord() {
        Fixture fixture;
        fixture.cell(
            {QStringLiteral("Work"), QStringLiteral("me@work.example"), QStringLiteral("pw")});
        QStringList texts;
        for (QLabel* label : fixture.row->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("Work")));
        QVERIFY(texts.contains(QStringLiteral("me@work.example")));
        QVERIFY(fixture.button(QStringLiteral("Edit")));
        QVERIFY(fixture.button(QStringLiteral("Login")));
        // The trash button shows a picture, so its accessible name and its tooltip have to say
        // what it does.
        QAbstractButton* trash = fixture.button(QStringLiteral("Delete account"));
        QVERIFY(trash);
        QCOMPARE(trash->toolTip(), QStringLiteral("Delete account"));
        QCOMPARE(trash->iconSize(), QSize(15, 15));
    }

    void passwordIsMaskedUntilClicked_data() {
        // The mask has one asterisk for each character as a reader sees it, not for each code unit
        // in the string.
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("asterisks");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ASCII") << QStringLiteral("hunter2") << 7;
        // Five code units but four characters, as the accent belongs to the letter before it.
        QTest::newRow("four characters, one with a combining accent")
            << QStringLiteral("pa\u0301ss") << 4;
        // The flag is made of two code points and the whole string takes six UTF-16 units, yet a
        // reader sees two characters.
        QTest::newRow("a flag and an emoji")
            << QStringLiteral("\U0001F1EB\U0001F1F7\U0001F600") << 2;
        // A button takes an ampersand as the mark of a shortcut. Handled that way, "pa&x" would
        // lose a character and Alt+X would press the toggle, which the test tries below.
        QTest::newRow("an ampersand, as a mnemonic would have it") << QStringLiteral("pa&x") << 4;
        QTest::newRow("markup") << QStringLiteral("<b>pw</b>") << 9;
    }

    void passwordIsMaskedUntilClicked() {
        QFETCH(QString, password);
        QFETCH(int, asterisks);
        Fixture fixture;
        AccountListCell& cell = fixture.cell({QStringLiteral("A"), QStringLiteral("a"), password});
        QAbstractButton* toggle = fixture.button(QStringLiteral("Show password"));
        QVERIFY(toggle);
        // The interface belongs to the widget, so it is fetched once and reflects the later
        // changes of name and description.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(toggle);
        QCOMPARE(toggle->text(), QString(asterisks, QLatin1Char('*')));
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Show password"));
        // Every string contains the empty one, so the check would fail for an empty password and
        // is skipped there.
        QVERIFY(password.isEmpty() || !read->text(QAccessible::Description).contains(password));

        // Shown as the keyring holds it once it has been read again.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(cell.showPassword());
        // Revealed, the password is read out as it is, and none of it is a shortcut.
        QVERIFY(password.isEmpty() || read->text(QAccessible::Description) == password);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Hide password"));
        // A shortcut taken from the password's own text would turn up among the key bindings of
        // the press action.
        const QStringList keys = read->actionInterface()->keyBindingsForAction(
            QAccessibleActionInterface::pressAction());
        QVERIFY2(std::all_of(keys.cbegin(), keys.cend(),
                             [](const QString& key) { return key.isEmpty(); }),
                 qPrintable(keys.join(QLatin1Char(','))));
        // If the ampersand in "pa&x" had become a shortcut, this would press the toggle and hide
        // the password again.
        QTest::keyClick(&cell, Qt::Key_X, Qt::AltModifier);
        QVERIFY(cell.showPassword());

        QTest::mouseClick(toggle, Qt::LeftButton);
        // Hiding needs no reading of the keyring, so it must have happened by the time the click
        // returns.
        QVERIFY(!cell.showPassword());
        QCOMPARE(toggle->text(), QString(asterisks, QLatin1Char('*')));
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Show password"));
        QVERIFY(password.isEmpty() || !read->text(QAccessible::Description).contains(password));

        // Reachable from the keyboard too.
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Space);
        QTRY_VERIFY(cell.showPassword());
    }

    void loginSignsInWithTheRowsRecord() {
        Fixture fixture;
        // The quote and the backslash are characters that a script has to escape, so the password
        // is checked in its awkward form.
        const Account account{QStringLiteral("Home"), QStringLiteral("me@home.example"),
                              QStringLiteral("pa\"ss\\word")};
        fixture.cell(account);
        QTest::mouseClick(fixture.button(QStringLiteral("Login")), Qt::LeftButton);
        QTRY_COMPARE(fixture.scripts.size(), 1);
        // Compares with the script built directly from the record. This checks that the row hands
        // over its own ID and password, not how the script is worded. QVERIFY keeps the password
        // out of the log.
        QVERIFY(fixture.scripts.first() == SignInScript::text(account.account, account.password));
    }

    void deleteRemovesTheRowsOwnRecord_data() {
        const QString decomposed = QStringLiteral("cafe\u0301@example.com");
        QTest::addColumn<QList<Account>>("stored");
        // row is the index of the record the cell shows, and position is the one it is told.
        // written says whether the click may touch the settings file.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("deletedBefore");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<bool>("written");

        const QList<Account> abc{{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1")},
                                 {QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("2")},
                                 {QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("3")}};
        QTest::newRow("middle record") << abc << 1 << 1 << false << QStringList{"A", "C"} << true;
        // The cell shows C but is told it stands at 0. Deleting by position would remove A and
        // leave B and C, so the record has to be found by its key.
        QTest::newRow("stale position: found by its key")
            << abc << 2 << 0 << false << QStringList{"A", "B"} << true;
        // The record spells its ID with a separate accent, while its keyring item has the
        // precomposed name. Deleting by the record's own spelling would leave that item behind.
        QTest::newRow("decomposed ID: the password kept under the precomposed one goes too")
            << QList<Account>{{QStringLiteral("Café"), decomposed, QStringLiteral("1")}} << 0 << 0
            << false << QStringList{} << true;
        // X at index 3 is deleted through the list first, so the click finds no record of its own.
        // It must neither take another one nor write the file.
        QTest::newRow("row deleted by an earlier change: nothing written")
            << abc + QList<Account>{{QStringLiteral("X"), QStringLiteral("x"), {}}} << 3 << 3
            << true << QStringList{"A", "B", "C"} << false;
        // Both records share the keyring item "s". Deleting Second must leave that item in place,
        // because First still needs it.
        QTest::newRow("shared ID: only the row's own record")
            << QList<Account>{{QStringLiteral("First"), QStringLiteral("s"), QStringLiteral("1")},
                              {QStringLiteral("Second"), QStringLiteral("s"), QStringLiteral("1")}}
            << 1 << 1 << false << QStringList{"First"} << true;
    }

    void deleteRemovesTheRowsOwnRecord() {
        QFETCH(QList<Account>, stored);
        QFETCH(int, row);
        QFETCH(int, position);
        QFETCH(bool, deletedBefore);
        QFETCH(QStringList, remaining);
        QFETCH(bool, written);
        Fixture fixture;
        fixture.storeAccounts(stored);
        // Confirms the starting state, so the comparison at the end cannot pass just because the
        // items were never there. A record with an empty password has an item too, like X in the
        // table.
        QCOMPARE(fixture.keyringItems(), canonicalIds(stored));
        fixture.cell(row, position);
        if (deletedBefore) {
            // Deletes through the list and not through the cell, which leaves the cell showing a
            // record that is gone.
            QCOMPARE(Await::deleteAccount(*fixture.accounts, row).status,
                     AccountList::Result::Status::Done);
            QVERIFY(Await::settled(*fixture.accounts));
        }
        // The watch starts after the set-up has done its writing and before the click, so it sees
        // just what the click causes.
        const FileWriteWatch file(fixture.settings.fileName());
        QTest::mouseClick(fixture.button(QStringLiteral("Delete account")), Qt::LeftButton);
        QVERIFY(Await::settled(*fixture.accounts));
        QCOMPARE(file.written(), written);
        const QList<Account> read = fixture.readBack();
        QCOMPARE(names(read), remaining);
        // The keyring keeps the passwords of the records that remain, and only theirs.
        QCOMPARE(fixture.keyringItems(), canonicalIds(read));
    }

    void longTextsShowTheirStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("revealed");
        // Says whether the ID is expected to fit without being cut. Whether the name fits is
        // worked out from its length in the test.
        QTest::addColumn<bool>("idWhole");
        const QString name = QStringLiteral("Weekend photography club account for the spring trip");
        const QString id =
            QStringLiteral("weekend.photography.club.spring.trip@example-mail.co.uk");
        const QString password =
            QStringLiteral("Tr0ub4dor&3-correct-horse-battery-staple-and-more");
        QTest::newRow("long name, ID and password") << name << id << password << false << false;
        QTest::newRow("long name, ID and password, revealed")
            << name << id << password << true << false;
        QTest::newRow("short ID, long password: the mask is shortened")
            << QStringLiteral("Home") << QStringLiteral("me@example.com") << password << false
            << true;
        QTest::newRow("short ID, long password revealed")
            << QStringLiteral("Home") << QStringLiteral("me@example.com") << password << true
            << true;
        // The tags and the "&amp;" must appear as typed, both in the label and in its tooltip.
        // Taken for markup, they would vanish or change.
        QTest::newRow("a long name that looks like markup")
            << QStringLiteral("<b>Weekend</b> photography club &amp; friends, spring trip")
            << QStringLiteral("me@example.com") << QStringLiteral("pw") << false << true;
        QTest::newRow("long ID, short password")
            << QStringLiteral("Home") << id << QStringLiteral("pw") << false << false;
    }

    // As wide as the window's default width leaves a row.
    void longTextsShowTheirStart() {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(bool, revealed);
        QFETCH(bool, idWhole);
        Fixture fixture;
        AccountListCell& cell = fixture.cell({name, id, password});
        cell.setShowPassword(revealed);
        cell.resize(464, cell.sizeHint().height());
        // The window system may apply the new size a little later, so the width is awaited before
        // anything is measured.
        QTRY_COMPARE(cell.width(), 464);
        ElidedLabel* nameLabel = labelShowing(&cell, name);
        ElidedLabel* idLabel = labelShowing(&cell, id);
        QVERIFY(nameLabel && idLabel);

        // Cut where it must be, at the end, with the whole text a hover away.
        const auto showsItsStart = [](ElidedLabel* label, bool whole) {
            const QString shown = label->shownText();
            if (whole)
                return shown == label->text() && toolTipOf(label).isEmpty();
            // A cut text ends in the ellipsis and, without it, is the beginning of the whole. More
            // than 10 characters with the ellipsis means that at least 10 of the text itself stay
            // readable.
            return shown.endsWith(QStringLiteral("…")) && shown.size() > 10 &&
                   label->text().startsWith(shown.chopped(1)) && toolTipOf(label) == label->text();
        };
        // The one short name in the table is "Home" with 4 characters. The others are far longer
        // than 10 and must be cut.
        QVERIFY(showsItsStart(nameLabel, name.size() < 10));
        QVERIFY(showsItsStart(idLabel, idWhole));
        // A screen reader reads both whole.
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&cell);
        QCOMPARE(row->text(QAccessible::Name), name);
        QCOMPARE(row->text(QAccessible::Description), id);

        // The password toggle takes what the ID leaves, never less than a click target, and
        // stays clear of the buttons on the right.
        const QList<QWidget*> controls = cell.controls();
        const QRect toggle = placeIn(&cell, controls[0]);
        QVERIFY(toggle.left() > placeIn(&cell, idLabel).right());
        QVERIFY(toggle.width() >= 24 && toggle.height() >= 24);
        // right() is the last pixel inside the toggle, so the strict comparisons do not allow even
        // one shared pixel.
        QVERIFY(toggle.right() < placeIn(&cell, controls[1]).left());
        QVERIFY(toggle.right() < placeIn(&cell, controls[3]).left());
    }

    void controlsAreLargeEnoughToHit_data() {
        QTest::addColumn<QString>("password");
        // An empty password has no asterisks to give the toggle any width, so the smallest size
        // has to come from elsewhere.
        QTest::newRow("empty password") << QString();
        QTest::newRow("one character") << QStringLiteral("p");
        QTest::newRow("eight characters") << QStringLiteral("hunter22");
    }

    void controlsAreLargeEnoughToHit() {
        QFETCH(QString, password);
        Fixture fixture;
        AccountListCell& cell = fixture.cell({QStringLiteral("A"), QStringLiteral("a"), password});
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        const QList<QWidget*> controls = cell.controls();
        // The first control is the password toggle and the last is the trash button. These two
        // have no fixed wording that would make them wide enough.
        for (QWidget* control : {controls.first(), controls.last()})
            QVERIFY2(control->width() >= 24 && control->height() >= 24,
                     qPrintable(control->accessibleName()));

        // The trash image keeps its own size in the middle of the larger target.
        const QImage drawn = controls.last()->grab().toImage();
        // The corner pixel stands for the background. Each pixel that differs from it is added to
        // one rectangle, which ends up as the tight frame around the drawn image.
        const QRgb background = drawn.pixel(0, 0);
        QRect image;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (drawn.pixel(x, y) != background)
                    image |= QRect(x, y, 1, 1);
            }
        }
        // The upper limits catch an image stretched to fill the button, and the lower one catches
        // a blank or shrunken image.
        QVERIFY2(image.width() <= 15 && image.height() <= 15 && image.width() >= 10,
                 qPrintable(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
        // Centres are whole numbers, so one pixel of rounding is allowed. In a button 24 wide the
        // centre is 11, and a 15-pixel image may start at 4 or 5.
        QVERIFY(std::abs(image.center().x() - drawn.rect().center().x()) <= 1);
    }
};

QTEST_MAIN(AccountListCellTest)
#include "AccountListCellTest.moc"
