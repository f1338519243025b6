#include "TestCredentials.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Why the Secret Service this program would reach may be the user's own; empty when it is the
// test keyring. scripts/with-keyring names its keyring's folder and the bus it checked that
// keyring answers on.
QString foreignKeyring() {
    const QString bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // No session bus at all: nothing can be reached.
    if (bus == QLatin1String("disabled:"))
        return {};
    const QString keyring = qEnvironmentVariable("VESSORAN_TEST_KEYRING");
    if (keyring.isEmpty())
        return QStringLiteral("VESSORAN_TEST_KEYRING is not set");
    if (bus.isEmpty() || bus != qEnvironmentVariable("VESSORAN_TEST_SESSION_BUS"))
        return QStringLiteral("the session bus is not the one the test keyring runs on");
    if (keyring != qEnvironmentVariable("XDG_DATA_HOME") + QLatin1String("/keyrings"))
        return QStringLiteral("the keyring's folder is not the test keyring's");
    return {};
}

} // namespace

std::unique_ptr<CredentialStore> TestCredentials::open(const QString& serviceLabel) {
    requireTestKeyring();
    return CredentialStore::createForPlatform(serviceLabel);
}

void TestCredentials::requireTestKeyring() {
    static const QString refusal = foreignKeyring();
    if (refusal.isEmpty())
        return;
    std::fflush(stdout);
    std::fprintf(stderr,
                 "Refusing to reach a Secret Service outside the test keyring (%s): run inside "
                 "dbus-run-session -- scripts/with-keyring, as ./scripts/test does.\n",
                 qPrintable(refusal));
    std::_Exit(EXIT_FAILURE);
}
