#pragma once

#include "AccountList.h"
#include "AccountListStore.h"
#include "CredentialStore.h"

#include <QObject>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <memory>

class QMenu;
class QRect;
class QWidget;

// Builds the one main window around the account list once the application has started, and
// keeps what the window needs for the life of the process.
class AppDelegate : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AppDelegate)
public:
    // With the system's own credential store.
    AppDelegate();
    explicit AppDelegate(std::unique_ptr<CredentialStore> credentials);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Shows the window, also after it was closed, and brings it to the front.
    void bringWindowForward();
    QWidget* window() const { return window_.get(); }
    // Waits, at most the limit, for the changes of the list still being written; says so, and
    // answers false, when they could not finish. The event loop runs meanwhile.
    bool finishChanges(std::chrono::milliseconds limit);
    // The credential store still works for the list (a read, a removal, a change given up), and
    // would be waited for on the way out.
    bool keyringBusy() const;
    // Once the event loop has ended: waits for the changes still being written (finishChanges()),
    // then ends the process at once when they could not finish or the keyring still works, which
    // would hold the process, and its name on the session bus, on the way out.
    void applicationWillTerminate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
};
