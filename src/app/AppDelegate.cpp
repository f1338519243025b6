#include "AppDelegate.h"

#include "Alert.h"
#include "ContentView.h"
#include "DockMenu.h"
#include "Vessoran.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The platform's Quit key, or Qt's quit: the window system's (the macOS menu, the session's end)
// or the application's (the last window closed).
bool quitRequest(QObject* watched, QEvent* event) {
    return (watched == qApp && event->type() == QEvent::Quit) ||
           (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Quit));
}

} // namespace

AppDelegate::AppDelegate(std::unique_ptr<CredentialStore> credentials, SecretClipboard& clipboard)
    : credentials_(std::move(credentials))
    , store_(settings_)
    , clipboard_(clipboard) {
    // Saved from the list's worker alone: a settings object of this thread would also save each
    // change here, on the event loop's next turn, and hold the window up while the worker has
    // the file.
    settings_.moveToThread(nullptr);
    saveFrameTimer_.setSingleShot(true);
    saveFrameTimer_.setInterval(500);
    connect(&saveFrameTimer_, &QTimer::timeout, this, &AppDelegate::saveFrame);
    changesDue_.setSingleShot(true);
    connect(&changesDue_, &QTimer::timeout, this, &AppDelegate::changesOverdue);
    // The process may end without its destructors, while the keyring still works.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (saveFrameTimer_.isActive())
            saveFrame();
    });
}

AppDelegate::~AppDelegate() {
    if (saveFrameTimer_.isActive())
        saveFrame();
}

void AppDelegate::applicationDidFinishLaunching() {
    // Its worker reads the stored list meanwhile.
    accounts_ = std::make_unique<AccountList>(store_, *credentials_);
    connect(accounts_.get(), &AccountList::changesFinished, this, &AppDelegate::checkChanges);
    auto* content = new ContentView(*accounts_, Vessoran::shared(), clipboard_);
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(480, 300),
                                              window_->screen()->availableGeometry());
    window_->setGeometry(centred);
    window_->setWindowTitle(tr("Vessoran"));
    savedFrame_ = accounts_->savedWindowFrame();
    restoreFrame(centred);
    dockMenu_ = DockMenu::create(*accounts_, Vessoran::shared(), window_.get());

    // From every window, forms included: a shortcut of the main window would be blocked by its
    // sheet.
    qApp->installEventFilter(this);

#ifdef Q_OS_MACOS
    // As Mac applications do: closing the window only hides it, and a click on the Dock icon
    // shows it again. Elsewhere nothing could show it again, so closing it quits.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && window_->isHidden())
                    bringWindowForward();
            });
#endif

    bringWindowForward();

    // Over the window, which is up by then.
    connect(accounts_.get(), &AccountList::listArrived, this, [this] {
        if (accounts_->storedListUnreadable())
            Alert::open(window_.get(), tr("The saved accounts could not be read"),
                        unreadableListNotice());
    });
    connect(accounts_.get(), &AccountList::passwordsArrived, this, [this] {
        if (const QString aside = accounts_->removalRecordKeptAside(); !aside.isEmpty())
            Alert::open(window_.get(), tr("The record of passwords to remove could not be read"),
                        tr("The record of the passwords still to remove from the system keyring "
                           "could not be read. It was moved to %1, and the account IDs that "
                           "could be read from it are kept.")
                            .arg(QDir::toNativeSeparators(aside)));
        if (const std::optional<WriteFailure>& failure = accounts_->conversionFailure())
            Alert::open(
                window_.get(), tr("The account list could not be saved"),
                tr("The account list could not be saved in %1, so the passwords stored in that "
                   "file stay there for now. Check that the file and its folder can be written "
                   "to: Vessoran tries again when you change the list or start it again.")
                    .arg(QDir::toNativeSeparators(failure->path)));
    });
}

QString AppDelegate::unreadableListNotice() const {
    if (const QString copy = accounts_->keptCopy(); !copy.isEmpty())
        return tr("The saved account list could not be read, so Vessoran starts with an empty "
                  "list. A copy of the saved list is kept in %1.")
            .arg(QDir::toNativeSeparators(copy));
    return tr("The saved account list could not be read, so Vessoran starts with an empty list. "
              "The saved list is still in %1, under “accounts”.")
        .arg(QDir::toNativeSeparators(store_.fileName()));
}

bool AppDelegate::keyringBusy() const {
    return accounts_ && accounts_->isWorking();
}

void AppDelegate::finishChanges(std::chrono::milliseconds limit) {
    changesDue_.start(limit);
    // Answered from the event loop, also when there is nothing to wait for.
    QMetaObject::invokeMethod(this, &AppDelegate::checkChanges, Qt::QueuedConnection);
}

void AppDelegate::checkChanges() {
    if (!changesDue_.isActive() || (accounts_ && accounts_->hasUnsavedChanges()))
        return;
    changesDue_.stop();
    emit changesFinished(true);
}

void AppDelegate::changesOverdue() {
    if (!accounts_ || !accounts_->hasUnsavedChanges()) {
        emit changesFinished(true);
        return;
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(changesDue_.intervalAsDuration()).count();
    // Its passwords are in the keyring then, and only the file may still be on its way to disk.
    QMessageBox* alert =
        accounts_->changeTakingEffect()
            ? Alert::open(
                  nullptr, tr("Your last change may not be saved"),
                  tr("Vessoran waited %1 seconds for your last change to the account list to be "
                     "written to disk, and quits before that was done. The next start shows the "
                     "list either with that change or as it was before it.")
                      .arg(seconds))
            : Alert::open(nullptr, tr("Your last change could not be saved"),
                          tr("Vessoran waited %1 seconds for the system keyring to save your last "
                             "change to the account list, and quits without it. The list stays "
                             "as it was before that change.")
                              .arg(seconds));
    connect(alert, &QDialog::finished, this, [this] { emit changesFinished(false); });
}

void AppDelegate::applicationWillTerminate() {
    terminating_ = true;
    finishChanges(std::chrono::seconds(10));
}

void AppDelegate::bringWindowForward() {
    if (!window_)
        return;
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (quitRequest(watched, event)) {
        if (drag_)
            quitAfterDrag_ = true;
        // Quitting does not close the windows first, as Qt's own quit does: a form still saving
        // would give its change up, or refuse to close and keep the application running. Its
        // change is waited for instead, once the event loop has ended (applicationWillTerminate()).
        else if (!terminating_)
            QCoreApplication::exit(0);
        return true;
    }
    if (event->type() == QEvent::DragEnter)
        followDrag(static_cast<QDropEvent*>(event));
    if (watched == window_.get() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        saveFrameTimer_.start();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::followDrag(QDropEvent* event) {
    QObject* source = event->source();
    QDrag* drag =
        source ? source->findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!drag || drag == drag_)
        return;
    drag_ = drag;
    // Qt's drag takes every key while it runs, through an application event filter of its own
    // installed after this one: this one goes first again, so that the Quit key is seen. The
    // quit waits for the drop; Qt deletes the drag once it is over.
    qApp->installEventFilter(this);
    connect(drag, &QObject::destroyed, this, [this] {
        if (quitAfterDrag_ && !terminating_)
            QCoreApplication::exit(0);
        quitAfterDrag_ = false;
    });
}

void AppDelegate::restoreFrame(const QRect& centred) {
    if (!window_->restoreGeometry(savedFrame_))
        return;
    // Qt brings a frame back onto the screens but takes its size as stored: a damaged one may
    // be larger than any screen, which the window system may never manage to draw. No such frame
    // was saved by this window, so it opens centred instead.
    const QRect frame = window_->geometry();
    const QRect desktop = window_->screen()->availableVirtualGeometry();
    if (frame.width() > desktop.width() || frame.height() > desktop.height() ||
        !desktop.intersects(frame)) {
        window_->setWindowState(Qt::WindowNoState);
        window_->setGeometry(centred);
    }
}

void AppDelegate::saveFrame() {
    saveFrameTimer_.stop();
    // Showing the window moves and sizes it as well: a frame as stored is not written again,
    // which would rewrite the whole preferences file, account list included, at every start.
    const QByteArray frame = window_->saveGeometry();
    if (frame == savedFrame_)
        return;
    savedFrame_ = frame;
    // After the changes of the list before it; the window goes on at once.
    accounts_->saveWindowFrame(frame);
}
