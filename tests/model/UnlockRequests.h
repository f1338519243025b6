#pragma once

#include <QProcess>
#include <QStringList>

// Every request on the session bus that could put a keyring's unlock prompt in front of the user
// (the Secret Service's Unlock, and any call to a prompt object), as dbus-monitor sees them while
// the object lives.
class UnlockRequests {
public:
    UnlockRequests();
    ~UnlockRequests();
    UnlockRequests(const UnlockRequests&) = delete;
    UnlockRequests& operator=(const UnlockRequests&) = delete;

    // False when the monitor could not be started.
    bool watching() const { return watching_; }
    // The requests made so far, as "interface.member", once the bus has passed on everything
    // sent before this call.
    QStringList seen();

private:
    // Pings the bus, and waits until the monitor reports the ping: everything sent before it has
    // been reported too.
    bool caughtUp();

    QProcess monitor_;
    QByteArray output_;
    int pings_ = 0;
    bool watching_ = false;
};
