#include "AppDelegate.h"

#include "Alert.h"
#include "BuildInfo.h"
#include "ContentView.h"
#include "DockMenu.h"
#include "Vessoran.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

AppDelegate::AppDelegate()
    : AppDelegate(CredentialStore::createForPlatform(QString::fromUtf8(BuildInfo::application))) {}

AppDelegate::AppDelegate(std::unique_ptr<CredentialStore> credentials)
    : credentials_(std::move(credentials))
    , store_(settings_) {
    // Saved from the list's worker alone: a settings object of this thread would also save each
    // change here, on the event loop's next turn, and hold the window up while the worker has
    // the file.
    settings_.moveToThread(nullptr);
    saveFrameTimer_.setSingleShot(true);
    saveFrameTimer_.setInterval(500);
    connect(&saveFrameTimer_, &QTimer::timeout, this, &AppDelegate::saveFrame);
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
    auto* content = new ContentView(*accounts_, Vessoran::shared());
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
            Alert::show(window_.get(), tr("The saved accounts could not be read"),
                        unreadableListNotice());
    });
    connect(accounts_.get(), &AccountList::passwordsArrived, this, [this] {
        if (const std::optional<WriteFailure>& failure = accounts_->conversionFailure())
            Alert::show(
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

bool AppDelegate::finishChanges(std::chrono::milliseconds limit) {
    if (!accounts_ || !accounts_->hasUnsavedChanges())
        return true;
    QEventLoop waiting;
    QTimer::singleShot(limit, &waiting, &QEventLoop::quit);
    connect(accounts_.get(), &AccountList::changesFinished, &waiting, &QEventLoop::quit);
    waiting.exec();
    if (!accounts_->hasUnsavedChanges())
        return true;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    // Its passwords are in the keyring then, and only the file may still be on its way to disk.
    if (accounts_->changeTakingEffect())
        Alert::show(nullptr, tr("Your last change may not be saved"),
                    tr("Vessoran waited %1 seconds for your last change to the account list to "
                       "be written to disk, and quits before that was done. The next start shows "
                       "the list either with that change or as it was before it.")
                        .arg(seconds));
    else
        Alert::show(nullptr, tr("Your last change could not be saved"),
                    tr("Vessoran waited %1 seconds for the system keyring to save your last "
                       "change to the account list, and quits without it. The list stays as it "
                       "was before that change.")
                        .arg(seconds));
    return false;
}

void AppDelegate::applicationWillTerminate() {
    const bool saved = finishChanges(std::chrono::seconds(10));
    if (saved && !keyringBusy())
        return;
    // What is stored is the list before a change or after it, never half of it; a removal cut
    // off is remembered and done at the next start.
    std::fflush(stdout);
    std::_Exit(saved ? EXIT_SUCCESS : EXIT_FAILURE);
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
    // Quitting does not close the windows first, as Qt's own quit does: a form still saving
    // would give its change up, or refuse to close and keep the application running. Its change
    // is waited for instead (finishChanges()).
    if ((watched == qApp && event->type() == QEvent::Quit) ||
        (event->type() == QEvent::KeyPress &&
         static_cast<QKeyEvent*>(event)->matches(QKeySequence::Quit))) {
        QCoreApplication::exit(0);
        return true;
    }
    if (watched == window_.get() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        saveFrameTimer_.start();
    return QObject::eventFilter(watched, event);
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
