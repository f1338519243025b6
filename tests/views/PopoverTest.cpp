/*
 * Opens an edit form in a Popover over a shown window and checks where the popover lands, what
 * closes it and what is stored afterwards. init() builds a fresh store of two accounts for each
 * data row and lets it settle before anything opens. The tests drive the form with synthetic
 * clicks and keys, count closed() with a spy, and see deletion through a QPointer that turns null.
 * Tests about saving hold the keyring before pressing confirm, which stops the write midway, and
 * release it before reading the store back.
 */
#include "Popover.h"
#include "EditAccountView.h"
#include "FileWriteWatch.h"
#include "FormTestSupport.h"
#include "ModalAnswerer.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// First in the store and the record OpenPopover edits, so an untouched form and an unchanged first
// entry are both compared with it.
const Account home{QStringLiteral("Home"), QStringLiteral("me@example.com"),
                   QStringLiteral("home-pw")};
const Account work{QStringLiteral("Work"), QStringLiteral("work@example.com"),
                   QStringLiteral("work-pw")};

// A window with an anchor button and an edit form open in a popover below it.
struct OpenPopover {
    // Edits the account at index 0, so the store must hold at least one. The window is shown
    // before the popover opens, so that the layout has given the anchor its final place to point
    // at.
    explicit OpenPopover(StoreUnderTest& data, QPoint windowPosition = {100, 100}) {
        window.move(windowPosition);
        window.resize(480, 300);
        auto* layout = new QVBoxLayout(&window);
        anchor = new QPushButton(QStringLiteral("Edit"), &window);
        // The alignment keeps the button at its natural size in the top right corner. The rest of
        // the 480 by 300 window stays empty, which is why a click at (20, 250) lands beside the
        // button.
        layout->addWidget(anchor, 0, Qt::AlignTop | Qt::AlignRight);
        window.show();
        form = new EditAccountView(data.accounts, data.accounts.at(0).key, home);
        // The button serves both as the thing the popover sits against and as the control its
        // arrow points at. arrowPointsAtTheControlThatOpenedIt() passes two different widgets
        // instead.
        popover = Popover::open(form, anchor, anchor);
    }

    QWidget window;
    QPushButton* anchor = nullptr;
    EditAccountView* form = nullptr;
    // Turns null when the popover is deleted, which can happen while this struct is still alive.
    // The form is a plain pointer without that protection, so the tests finish with it before they
    // wait for the popover to go.
    QPointer<Popover> popover;
};

} // namespace

class PopoverTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void pointsAtTheAnchor_data();
    void pointsAtTheAnchor();
    void arrowPointsAtTheControlThatOpenedIt_data();
    void arrowPointsAtTheControlThatOpenedIt();
    void closesOnAnOutsideEventWritingNothing_data();
    void closesOnAnOutsideEventWritingNothing();
    void staysOpenOnAClickInside();
    void closesWhenTheFormIsDone_data();
    void closesWhenTheFormIsDone();
    void staysOpenUnderTheFormsAlert();
    void staysOpenWhileTheFormSaves();
    void escapeGivesUpTheSave();
    void goesOutOfSightWithItsWindowWhileTheFormSaves();

private:
    // Replaced by init(), so what one row saves does not carry over to the next. It outlives the
    // OpenPopover locals, whose forms work on its accounts.
    std::unique_ptr<StoreUnderTest> data_;
};

// Runs before each data row. When a check fails here, Qt Test skips the test function for that
// row.
void PopoverTest::init() {
    data_ = std::make_unique<StoreUnderTest>(QList<Account>{home, work});
    QCOMPARE(data_->setUpError, QString());
    // Work the store still has under way must be over by now, or a FileWriteWatch started in the
    // test could take it for a write by the form.
    QVERIFY(Await::settled(data_->accounts));
}

void PopoverTest::pointsAtTheAnchor_data() {
    QTest::addColumn<bool>("roomBelow");
    QTest::newRow("room below the anchor") << true;
    QTest::newRow("no room below the anchor") << false;
}

void PopoverTest::pointsAtTheAnchor() {
    QFETCH(bool, roomBelow);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Without room below, the window starts 60 pixels above the end of the available area: if that
    // ends at y = 1079, the window starts at 1019 and the popover has to open upwards.
    OpenPopover open(*data_, roomBelow ? QPoint(100, 100) : QPoint(100, screen.bottom() - 60));
    QVERIFY(QTest::qWaitForWindowExposed(open.popover));
    const QRect anchor(open.anchor->mapToGlobal(QPoint(0, 0)), open.anchor->size());
    const QRect popover = open.popover->geometry();

    // QRect::bottom() is the last row inside the rectangle, so touching without overlap means one
    // row further. An anchor at y = 110 and 24 high ends on row 133: a popover below starts on
    // 134, one above ends on 109.
    if (roomBelow)
        QCOMPARE(popover.top(), anchor.bottom() + 1);
    else
        QCOMPARE(popover.bottom(), anchor.top() - 1);
    QVERIFY(popover.left() <= anchor.center().x() && anchor.center().x() <= popover.right());
    QVERIFY(screen.contains(popover));
    QVERIFY(open.form->isVisible());
    // Nothing was typed, so the form has to show the record it was opened with.
    QVERIFY(sameRecords({entered(open.form)}, {home}));
}

void PopoverTest::arrowPointsAtTheControlThatOpenedIt_data() {
    QTest::addColumn<bool>("roomBelow");
    QTest::newRow("below the anchor") << true;
    QTest::newRow("above the anchor") << false;
}

void PopoverTest::arrowPointsAtTheControlThatOpenedIt() {
    QFETCH(bool, roomBelow);
    // A row across the window with its Edit button near the right end, as the list has it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // Above the end of the screen by 80 pixels, the 70 pixel high window still fits, but only some
    // 17 pixels remain under the row, too few for the popover.
    window.move(100, roomBelow ? 100 : screen.bottom() - 80);
    window.resize(480, 70);
    auto* row = new QWidget(&window);
    row->setGeometry(8, 6, 464, 58);
    auto* edit = new QPushButton(QStringLiteral("Edit"), row);
    // Edit's middle lies near x = 346 in the window and the row's near 239, so an arrow aimed at
    // the row instead of the button would miss by about a hundred pixels.
    edit->setGeometry(300, 0, 78, 24);
    window.show();
    QPointer<Popover> popover = Popover::open(
        new EditAccountView(data_->accounts, data_->accounts.at(0).key, home), row, edit);
    QVERIFY(QTest::qWaitForWindowExposed(popover));

    // Along the row's edge, with the arrow's tip, the outline's outermost pixels, over Edit:
    // in that row of pixels, only the tip differs from the window behind.
    const QRect rowRect(row->mapToGlobal(QPoint(0, 0)), row->size());
    // Columns of this image are used as widget coordinates further down, which holds at a device
    // pixel ratio of 1.
    const QImage drawn = popover->grab().toImage();
    // The arrow points up from a popover below the row and down from one above it, so the tip is
    // in the first or the last line of pixels.
    const int tipY = roomBelow ? 0 : drawn.height() - 1;
    QList<int> differing;
    for (int x = 0; x < drawn.width(); ++x) {
        // The leftmost pixel stands for the background, as the tip does not reach the corner.
        if (drawn.pixel(x, tipY) != drawn.pixel(0, tipY))
            differing << x;
    }
    // Allows a tip of one to three pixels. The empty check comes first because first() and last()
    // need an element, and a failure returns before they are used again below.
    QVERIFY(!differing.isEmpty() && differing.last() - differing.first() <= 2);
    const QPoint tip =
        popover->mapToGlobal(QPoint((differing.first() + differing.last()) / 2, tipY));
    const int editCentre = edit->mapToGlobal(edit->rect().center()).x();
    // The middle of the tip is a whole number: columns 200 and 201 give 200. The tolerance of one
    // pixel takes up that rounding.
    QVERIFY2(
        std::abs(tip.x() - editCentre) <= 1,
        qPrintable(QStringLiteral("tip at %1, Edit's middle at %2").arg(tip.x()).arg(editCentre)));
    // The tip's outermost pixel row holds a pixel or not as the shape's edge falls.
    const int edge = roomBelow ? rowRect.bottom() + 1 : rowRect.top() - 1;
    QVERIFY2(std::abs(tip.y() - edge) <= 1,
             qPrintable(QStringLiteral("tip at %1, the row's edge at %2").arg(tip.y()).arg(edge)));
    QVERIFY(screen.contains(popover->geometry()));
    // Within the window, and no further right than the row: off the list's scroll bar.
    QVERIFY(popover->geometry().left() >= window.geometry().left());
    QVERIFY(popover->geometry().right() <= rowRect.right());
}

void PopoverTest::closesOnAnOutsideEventWritingNothing_data() {
    QTest::addColumn<QString>("event");
    QTest::newRow("click elsewhere in the window") << "click";
    QTest::newRow("the window moves") << "move";
    QTest::newRow("the window hides") << "hide";
}

void PopoverTest::closesOnAnOutsideEventWritingNothing() {
    QFETCH(QString, event);
    // Starts after init() has settled the store and before the form opens, so it covers whatever
    // the form does.
    const FileWriteWatch file(data_->settings.fileName());
    OpenPopover open(*data_);
    QVERIFY(QTest::qWaitForWindowExposed(open.popover));
    QSignalSpy closed(open.popover.data(), &Popover::closed);
    // Values other than the stored ones, so that a save on closing would have something to write.
    fill(open.form, work);

    // The click goes to the native window and not to a chosen widget, so Qt decides where it is
    // delivered, as with a real one.
    if (event == QLatin1String("click"))
        QTest::mouseClick(open.window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 250));
    else if (event == QLatin1String("move"))
        open.window.move(open.window.pos() + QPoint(50, 0));
    else
        open.window.hide();
    // A second click finds it closed already.
    QTest::mouseClick(open.window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 250));

    // One emission for two events: closing again must not report a second time. The spy keeps its
    // count even after the popover is deleted.
    QCOMPARE(closed.size(), 1);
    // Deletion may come later than closed(), so this check lets the event loop run.
    QTRY_VERIFY(open.popover.isNull());
    // A write still on its way would otherwise reach the file only after the watch had been asked.
    QVERIFY(Await::settled(data_->accounts));
    QVERIFY(!file.written());
}

void PopoverTest::staysOpenOnAClickInside() {
    OpenPopover open(*data_);
    QVERIFY(QTest::qWaitForWindowExposed(open.popover));
    QSignalSpy closed(open.popover.data(), &Popover::closed);
    QLineEdit* inside = entry(open.form, "account");
    // Takes the same route as the outside clicks, through a window handle, with the entry's centre
    // mapped to popover coordinates. Only the place of the click differs.
    QTest::mouseClick(open.popover->windowHandle(), Qt::LeftButton, {},
                      inside->mapTo(open.popover.data(), inside->rect().center()));
    QCOMPARE(closed.size(), 0);
    QVERIFY(open.popover->isVisible());
}

void PopoverTest::closesWhenTheFormIsDone_data() {
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<Qt::Key>("key");
    // The name is typed in each row, so "Home" in the cancelled ones shows that the typed text was
    // dropped.
    QTest::addColumn<QString>("storedName");
    // Qt::Key_unknown: a click.
    QTest::newRow("saved") << "confirm" << Qt::Key_unknown << "Renamed";
    QTest::newRow("cancelled") << "cancel" << Qt::Key_unknown << "Home";
    QTest::newRow("saved with Return on Save") << "confirm" << Qt::Key_Return << "Renamed";
    QTest::newRow("cancelled with Enter on Cancel") << "cancel" << Qt::Key_Enter << "Home";
}

void PopoverTest::closesWhenTheFormIsDone() {
    QFETCH(QString, buttonName);
    QFETCH(Qt::Key, key);
    QFETCH(QString, storedName);
    OpenPopover open(*data_);
    // Being exposed is not enough here: focus and the key presses need the active window.
    QVERIFY(QTest::qWaitForWindowActive(open.popover));
    QSignalSpy closed(open.popover.data(), &Popover::closed);
    typeInto(entry(open.form, "customName"), QStringLiteral("Renamed"));
    QPushButton* pressed = button(open.form, buttonName.toLatin1().constData());
    if (key == Qt::Key_unknown) {
        QTest::mouseClick(pressed, Qt::LeftButton);
    } else {
        pressed->setFocus();
        QTest::keyClick(pressed, key);
    }

    QTRY_COMPARE(closed.size(), 1);
    QTRY_VERIFY(open.popover.isNull());
    QVERIFY(Await::settled(data_->accounts));
    QCOMPARE(data_->readBack().first().customName, storedName);
}

void PopoverTest::staysOpenUnderTheFormsAlert() {
    OpenPopover open(*data_);
    QVERIFY(QTest::qWaitForWindowExposed(open.popover));
    QSignalSpy closed(open.popover.data(), &Popover::closed);
    // This address already belongs to the second account in the store, so confirming brings up an
    // alert and does not save.
    typeInto(entry(open.form, "account"), work.account);
    // In place before the click, because a modal alert can keep the click from returning until it
    // is answered.
    ModalAnswerer answerer(open.popover.data(), QStringLiteral("OK"));
    QTest::mouseClick(button(open.form, "confirm"), Qt::LeftButton);

    QTRY_COMPARE(answerer.answered(), 1);
    QCOMPARE(closed.size(), 0);
    QVERIFY(open.popover->isVisible());
    QCOMPARE(entry(open.form, "account")->text(), work.account);

    // Escape still closes it afterwards.
    QTest::keyClick(entry(open.form, "account"), Qt::Key_Escape);
    // The count was still 0 after the alert, so this one emission comes from Escape.
    QCOMPARE(closed.size(), 1);
}

void PopoverTest::staysOpenWhileTheFormSaves() {
    OpenPopover open(*data_);
    QVERIFY(QTest::qWaitForWindowExposed(open.popover));
    QSignalSpy closed(open.popover.data(), &Popover::closed);
    typeInto(entry(open.form, "password"), QStringLiteral("changed-pw"));
    // Has to precede the click, or the write could finish before the checks that follow.
    data_->keyring.hold();
    QTest::mouseClick(button(open.form, "confirm"), Qt::LeftButton);
    // Shows that the save is really under way, so the outside click below meets a saving form and
    // not an idle one.
    QVERIFY(open.form->findChild<QWidget*>(QStringLiteral("saving"))->isVisible());

    // A click elsewhere does not close it before the form knows how the write ended.
    QTest::mouseClick(open.window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 250));
    QCOMPARE(closed.size(), 0);
    // Its write held, nothing may close it: watched for, not slept through.
    QVERIFY(!closed.wait(100));
    QVERIFY(open.popover->isVisible());

    data_->keyring.release();
    QTRY_COMPARE(closed.size(), 1);
    QTRY_VERIFY(open.popover.isNull());
    QVERIFY(Await::settled(data_->accounts));
    // QVERIFY reports only the expression when it fails, where QCOMPARE would print both
    // passwords.
    QVERIFY(data_->readBack().first().password == QStringLiteral("changed-pw"));
}

void PopoverTest::escapeGivesUpTheSave() {
    OpenPopover open(*data_);
    QVERIFY(QTest::qWaitForWindowExposed(open.popover));
    QSignalSpy closed(open.popover.data(), &Popover::closed);
    typeInto(entry(open.form, "password"), QStringLiteral("changed-pw"));
    data_->keyring.hold();
    QTest::mouseClick(button(open.form, "confirm"), Qt::LeftButton);
    QVERIFY(data_->keyring.passReads());
    // With the reads let through, the one call still held is the storing of the new password, so
    // Escape arrives in the middle of the write.
    QCOMPARE(data_->keyring.waiting(), QStringList{QStringLiteral("store ") + home.account});

    // A keyring that does not answer holds nobody: Escape, on Cancel where the saving form puts
    // the focus, closes the popover at once.
    QTest::keyClick(button(open.form, "cancel"), Qt::Key_Escape);
    // Checked without waiting and with the keyring still held, so closing cannot depend on its
    // answer.
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(open.popover.isNull());
    // What the keyring takes afterwards does not stay: the stored list is the one before.
    data_->keyring.release();
    QVERIFY(Await::settled(data_->accounts));
    QVERIFY(data_->readBack().first().password == home.password);
}

void PopoverTest::goesOutOfSightWithItsWindowWhileTheFormSaves() {
    OpenPopover open(*data_);
    QVERIFY(QTest::qWaitForWindowExposed(open.popover));
    typeInto(entry(open.form, "password"), QStringLiteral("changed-pw"));
    data_->keyring.hold();
    QTest::mouseClick(button(open.form, "confirm"), Qt::LeftButton);

    // No window is left shown, so closing the main window quits the application (which then
    // waits for the change); the popover closes once the write has answered.
    open.window.close();
    // Lets the events that follow from closing the window be handled before visibility is checked.
    QCoreApplication::processEvents();
    // Goes through each top-level widget, so a popover left on screen is caught as well as the
    // window; the message names its class.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), window->metaObject()->className());
    data_->keyring.release();
    QTRY_VERIFY(open.popover.isNull());
    QVERIFY(Await::settled(data_->accounts));
    // Unlike Escape, hiding the window does not give up a save already started: the new password
    // is stored. An idle form hidden with its window writes nothing.
    QVERIFY(data_->readBack().first().password == QStringLiteral("changed-pw"));
}

QTEST_MAIN(PopoverTest)
#include "PopoverTest.moc"
