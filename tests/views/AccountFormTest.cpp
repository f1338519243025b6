/*
 * Drives an AccountForm through its entries and buttons, looked up by object name, and checks its
 * labels, its layout, the tab order, the signals and the rule that enables the confirm button.
 * Every test builds its own form, so nothing carries over from one to the next. Tests that look at
 * positions or keyboard focus show the form first and wait for its window, because both are
 * settled only then. A function ending in _data fills a table, and the test of the same name runs
 * once for each row.
 */
#include "AccountForm.h"
#include "FormTestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSignalSpy>

// Qt Test ties a table to its test by name alone, so the two must be renamed together: without its
// table a test has no rows for QFETCH to read.
class AccountFormTest : public QObject {
    Q_OBJECT
private slots:
    void showsLabelledEntries_data();
    void showsLabelledEntries();
    void keepsFrameAndButtonSpacing();
    void confirmNeedsEveryEntry_data();
    void confirmNeedsEveryEntry();
    void tabsThroughEntriesThenButtons();
    void buttonsReportTheirPress();
    void returnPressesOnlyAFocusedButton_data();
    void returnPressesOnlyAFocusedButton();
};

void AccountFormTest::showsLabelledEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("masked");
    QTest::newRow("custom name") << "customName"
                                 << "Custom Name"
                                 << "Please enter a custom name" << false;
    QTest::newRow("account") << "account"
                             << "Account"
                             << "Please enter Apple ID account" << false;
    QTest::newRow("password") << "password"
                              << "Password"
                              << "Please enter Apple ID password" << true;
}

void AccountFormTest::showsLabelledEntries() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, placeholder);
    QFETCH(bool, masked);
    AccountForm form(QStringLiteral("Add"));
    // The bytes from toLatin1() live until the end of this statement, so the pointer is good for
    // the lookup but must not be kept.
    QLineEdit* field = entry(&form, name.toLatin1().constData());
    QVERIFY(field);
    QCOMPARE(field->placeholderText(), placeholder);
    // Comparing the flag checks both directions: the password must be masked, and the other two
    // entries must not be.
    QCOMPARE(field->echoMode() == QLineEdit::Password, masked);
    QCOMPARE(field->text(), QString());

    QLabel* buddyLabel = nullptr;
    // The label is found through its buddy, not its text, so a label with the right words that is
    // tied to the wrong entry still fails.
    for (QLabel* candidate : form.findChildren<QLabel*>()) {
        if (candidate->buddy() == field)
            buddyLabel = candidate;
    }
    QVERIFY(buddyLabel);
    // An ampersand marks the shortcut letter in a label's text, so it is taken out before the
    // comparison: "&Account" counts as "Account".
    QCOMPARE(buddyLabel->text().remove(QLatin1Char('&')), label);
}

void AccountFormTest::keepsFrameAndButtonSpacing() {
    AccountForm form(QStringLiteral("Save"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPushButton* cancel = button(&form, "cancel");
    QPushButton* confirm = button(&form, "confirm");
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(confirm->text(), QStringLiteral("Save"));
    // A default button would be pressed by Return from inside an entry, which the Return tests
    // below rule out.
    QVERIFY(!cancel->isDefault() && !confirm->isDefault());
    QVERIFY(cancel->shortcut().isEmpty() && confirm->shortcut().isEmpty());

    // In the platform's order, as Qt's own button box puts them, 100 apart, ending on the
    // entries' right edge.
    QDialogButtonBox platform;
    // This reference box takes its order from the running style. Some styles put OK first and
    // others Cancel, so the order is measured here and not written into the test.
    QPushButton* accept = platform.addButton(QDialogButtonBox::Ok);
    QPushButton* reject = platform.addButton(QDialogButtonBox::Cancel);
    platform.show();
    QVERIFY(QTest::qWaitForWindowExposed(&platform));
    const bool cancelFirst = reject->x() < accept->x();
    QPushButton* left = cancelFirst ? cancel : confirm;
    QPushButton* right = cancelFirst ? confirm : cancel;
    // x() + width() is the first pixel after the left button. With the left one at 20 and 80 wide,
    // the right one must start at 200.
    QCOMPARE(right->x() - (left->x() + left->width()), 100);
    QCOMPARE(right->geometry().right(), entry(&form, "account")->geometry().right());

    // The labels end on one line, where their entries begin.
    QList<QLabel*> labels = form.findChildren<QLabel*>();
    // Labels without a buddy belong to no entry. Once they are dropped, the count must match the
    // three entries.
    labels.removeIf([](const QLabel* label) { return !label->buddy(); });
    QCOMPARE(labels.size(), 3);
    for (QLabel* label : labels) {
        QCOMPARE(label->geometry().right(), labels.first()->geometry().right());
        // right() is the last pixel inside the label, so the strict comparison keeps the label
        // from overlapping its entry.
        QVERIFY(label->geometry().right() < label->buddy()->x());
        QCOMPARE(label->buddy()->x(), labels.first()->buddy()->x());
    }

    // The buttons' parent is the inner frame; the form around it supplies the padding. The width
    // is fixed, while the height is only a lower bound, so larger fonts may make it grow.
    QWidget* frame = cancel->parentWidget();
    QCOMPARE(frame->width(), 300);
    QVERIFY(frame->height() >= 100);
    // The padding around the frame, and nothing inside it cut off.
    QVERIFY(frame->x() > 0 && frame->y() > 0);
    // Growing the frame by one pixel on each side and still finding it inside the form proves
    // padding on the right and bottom too, which the position check above cannot see.
    QVERIFY(form.rect().contains(frame->geometry().adjusted(-1, -1, 1, 1)));
    // Hidden children are skipped, as they need not have been laid out. The object name in the
    // message tells which child failed.
    for (QWidget* child : frame->findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        QVERIFY2(frame->rect().contains(child->geometry()), qPrintable(child->objectName()));
        QVERIFY2(child->height() >= child->minimumSizeHint().height(),
                 qPrintable(child->objectName()));
    }
}

void AccountFormTest::confirmNeedsEveryEntry_data() {
    QTest::addColumn<QString>("customName");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << false;
    // This row and the next two leave exactly one entry empty, so a rule that overlooked one of
    // the three would enable the button and fail here.
    QTest::newRow("custom name empty") << ""
                                       << "me@example.com"
                                       << "pw" << false;
    QTest::newRow("account empty") << "Home"
                                   << ""
                                   << "pw" << false;
    QTest::newRow("password empty") << "Home"
                                    << "me@example.com"
                                    << "" << false;
    QTest::newRow("all filled") << "Home"
                                << "me@example.com"
                                << "pw" << true;
    QTest::newRow("one character each") << "a"
                                        << "b"
                                        << "c" << true;
    // Spaces count as content: the form does not trim, which agrees with the exact spaces that
    // entries() returns in the test of the presses.
    QTest::newRow("spaces only") << " "
                                 << "  "
                                 << "   " << true;
}

void AccountFormTest::confirmNeedsEveryEntry() {
    QFETCH(QString, customName);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, enabled);
    AccountForm form(QStringLiteral("Add"));
    QPushButton* confirm = button(&form, "confirm");
    // Checked before anything is typed, so the button must start disabled and not merely become so
    // at the first change.
    QVERIFY(!confirm->isEnabled());

    fill(&form, {customName, account, password});
    QCOMPARE(confirm->isEnabled(), enabled);
    QVERIFY(button(&form, "cancel")->isEnabled());

    // Emptying and refilling any entry follows the same rule.
    if (enabled) {
        // The rule has to be applied again at each change. A button that stayed enabled once the
        // form had been complete would fail here.
        typeInto(entry(&form, "account"), QString());
        QVERIFY(!confirm->isEnabled());
        typeInto(entry(&form, "account"), account);
        QVERIFY(confirm->isEnabled());
    }
}

void AccountFormTest::tabsThroughEntriesThenButtons() {
    AccountForm form(QStringLiteral("Add"));
    // Tab skips disabled widgets, so the form is filled to bring the confirm button into the
    // chain.
    fill(&form, {QStringLiteral("Home"), QStringLiteral("me@example.com"), QStringLiteral("pw")});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    entry(&form, "customName")->setFocus();
    // The buttons as they stand, left to right.
    QPushButton* cancel = button(&form, "cancel");
    QPushButton* confirm = button(&form, "confirm");
    QPushButton* left = cancel->x() < confirm->x() ? cancel : confirm;
    // The expected order follows the buttons' places on screen, and the fifth Tab must wrap round
    // to the custom name where it began.
    const QList<QWidget*> expected{entry(&form, "account"), entry(&form, "password"), left,
                                   left == cancel ? confirm : cancel, entry(&form, "customName")};
    for (QWidget* next : expected) {
        // The key goes to whichever widget has the focus now, so each step starts where the last
        // one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void AccountFormTest::buttonsReportTheirPress() {
    AccountForm form(QStringLiteral("Add"));
    QSignalSpy confirmed(&form, &AccountForm::confirmed);
    QSignalSpy cancelled(&form, &AccountForm::cancelled);
    // Cancel is clicked while the entries are still empty, so it must work without them. The
    // confirm button needs the fill that follows, since a disabled button ignores the click.
    QTest::mouseClick(button(&form, "cancel"), Qt::LeftButton);
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(confirmed.size(), 0);
    fill(&form, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QTest::mouseClick(button(&form, "confirm"), Qt::LeftButton);
    QCOMPARE(confirmed.size(), 1);
    QCOMPARE(cancelled.size(), 1);
    // What is typed comes back exactly, spaces and all.
    fill(&form, {QStringLiteral(" a "), QStringLiteral(" b"), QStringLiteral("c ")});
    const Account account = form.entries();
    QCOMPARE(account.customName, QStringLiteral(" a "));
    QCOMPARE(account.account, QStringLiteral(" b"));
    // A failed QCOMPARE prints both values, while QVERIFY prints just the expression, which keeps
    // the password out of the log.
    QVERIFY(account.password == QStringLiteral("c "));
}

void AccountFormTest::returnPressesOnlyAFocusedButton_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("confirmed");
    QTest::addColumn<int>("cancelled");
    // Key_Return is the main key and Key_Enter the one on the keypad. They are separate key codes,
    // so both are tried.
    QTest::newRow("Return on the confirm button") << "confirm" << Qt::Key_Return << 1 << 0;
    QTest::newRow("Enter on the confirm button") << "confirm" << Qt::Key_Enter << 1 << 0;
    QTest::newRow("Return on Cancel") << "cancel" << Qt::Key_Return << 0 << 1;
    // From here on the key is pressed in an entry, and neither signal may come.
    QTest::newRow("Return in the custom name") << "customName" << Qt::Key_Return << 0 << 0;
    QTest::newRow("Enter in the account") << "account" << Qt::Key_Enter << 0 << 0;
    QTest::newRow("Return in the password") << "password" << Qt::Key_Return << 0 << 0;
}

void AccountFormTest::returnPressesOnlyAFocusedButton() {
    QFETCH(QString, focus);
    QFETCH(Qt::Key, key);
    QFETCH(int, confirmed);
    QFETCH(int, cancelled);
    AccountForm form(QStringLiteral("Add"));
    // With the form complete the confirm button is enabled, so a count of 0 for a key pressed in
    // an entry cannot be put down to a disabled button.
    fill(&form, {QStringLiteral("Home"), QStringLiteral("me@example.com"), QStringLiteral("pw")});
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QSignalSpy confirmSpy(&form, &AccountForm::confirmed);
    QSignalSpy cancelSpy(&form, &AccountForm::cancelled);
    QWidget* target = form.findChild<QWidget*>(focus);
    target->setFocus();
    QTest::keyClick(target, key);

    // A press shows a moment after the key, as a click would: a bounded wait sees it, or a
    // press that should not have come.
    QVERIFY(!QTest::qWaitFor(
        [&] { return confirmSpy.size() + cancelSpy.size() > confirmed + cancelled; }, 400));
    // The wait fails only on a surplus: with 1 and 0 expected, a second press makes 2 > 1. A
    // missing press, or one on the wrong button, leaves the sum at 1 or less and is caught by
    // these two comparisons.
    QCOMPARE(confirmSpy.size(), confirmed);
    QCOMPARE(cancelSpy.size(), cancelled);
}

QTEST_MAIN(AccountFormTest)
#include "AccountFormTest.moc"
