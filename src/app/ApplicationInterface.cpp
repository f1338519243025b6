#include "ApplicationInterface.h"

#include <QDBusConnection>

ApplicationInterface::ApplicationInterface(QObject* application, std::function<bool()> activate)
    : QDBusAbstractAdaptor(application)
    , activate_(std::move(activate)) {}

void ApplicationInterface::Activate(const QVariantMap&, const QDBusMessage& message) {
    if (activate_())
        return;
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(
        message.createErrorReply(quittingError, QStringLiteral("The application is quitting.")));
}
