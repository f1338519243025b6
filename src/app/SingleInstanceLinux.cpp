#include "SingleInstance.h"

#include "LocalSocketInstance.h"
#include "SessionBusInstance.h"

#include <QDBusConnection>

// Desktops start the application through its name on the session bus; without a bus (a bare X
// session, a terminal over SSH) a socket in the user's runtime folder stands in for it.
std::unique_ptr<SingleInstance> SingleInstance::forPlatform() {
    if (QDBusConnection::sessionBus().isConnected())
        return std::make_unique<SessionBusInstance>();
    return std::make_unique<LocalSocketInstance>();
}
