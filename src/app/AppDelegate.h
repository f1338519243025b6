#pragma once

#include "AccountList.h"
#include "AccountListStore.h"
#include "CredentialStore.h"

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <memory>

class QDrag;
class QDropEvent;
class QMenu;
class QRect;
class QWidget;
class SecretClipboard;

// Builds the one main window around the account list once the application has started, and
// keeps what the window needs for the life of the process.
class AppDelegate : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AppDelegate)
public:
    // clipboard: what the window copies to; it outlives the window.
    AppDelegate(std::unique_ptr<CredentialStore> credentials, SecretClipboard& clipboard);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Shows the window, also after it was closed, and brings it to the front.
    void bringWindowForward();
    QWidget* window() const { return window_.get(); }
    // Waits, at most the limit, for the changes of the list still being written, and answers
    // through changesFinished(), from the event loop; when they could not finish, once the user
    // has been told so.
    void finishChanges(std::chrono::milliseconds limit);
    // The credential store still works for the list (a read, a removal, a change given up), and
    // would be waited for on the way out.
    bool keyringBusy() const;
    // Once the event loop has ended, however it ended (the Quit key, the window closed, the
    // session's SIGTERM): waits for the changes still being written (finishChanges(), at most
    // ten seconds). A request to quit meanwhile changes nothing.
    void applicationWillTerminate();

signals:
    // saved: false when a change could not finish in time.
    void changesFinished(bool saved);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followDrag(QDropEvent* event);
    void checkChanges();
    void changesOverdue();
    QString unreadableListNotice() const;
    void restoreFrame(const QRect& centred);
    void saveFrame();

    // The application's own preferences, as named by ApplicationIdentity: one object, which the
    // list's worker writes, the window's frame included, so that the file has one writer.
    QSettings settings_;
    std::unique_ptr<CredentialStore> credentials_;
    AccountListStore store_;
    // Read when the window is built.
    std::unique_ptr<AccountList> accounts_;
    std::unique_ptr<QWidget> window_;
    // On a Mac, the accounts in the Dock icon's menu.
    std::unique_ptr<QMenu> dockMenu_;
    // Moving or resizing sends a stream of events: save the frame once it settles.
    QTimer saveFrameTimer_;
    // The frame as stored, read at start.
    QByteArray savedFrame_;
    SecretClipboard& clipboard_;
    // Running while the changes are waited for; its interval is the limit.
    QTimer changesDue_;
    bool terminating_ = false;
    // A drag of this application, and whether the Quit key came during it.
    QPointer<QDrag> drag_;
    bool quitAfterDrag_ = false;
};
