#pragma once

#include <QtGlobal>

// The process that owns the Secret Service's name on the session bus: the keyring daemon; 0
// when none does.
qint64 keyringDaemon();

// The keyring stops answering while it lives, as a daemon stuck on its disk or a provider
// frozen by the system would, and answers again when it goes. Only for a test that runs in a
// session of its own: every other caller of the keyring would wait too.
class StoppedKeyring {
public:
    StoppedKeyring();
    ~StoppedKeyring() { resume(); }
    StoppedKeyring(const StoppedKeyring&) = delete;
    StoppedKeyring& operator=(const StoppedKeyring&) = delete;

    bool stopped() const { return daemon_ > 0; }
    void resume();

private:
    qint64 daemon_;
};
