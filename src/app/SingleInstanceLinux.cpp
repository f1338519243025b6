#include "SingleInstance.h"

#include "ApplicationInterface.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>

namespace {

// An instance answers at once, as its window's thread never waits for anything slow; D-Bus's own
// time-out of 25 seconds would have the user wait for nothing.
constexpr int answerLimit = 5000;

// The freedesktop convention: the well-known name with its dots made slashes.
QString objectPath(const QString& applicationId) {
    return u'/' + QString(applicationId).replace(u'.', u'/');
}

QString ownerOf(QDBusConnectionInterface* names, const QString& name) {
    const QDBusReply<QString> owner = names->serviceOwner(name);
    return owner.isValid() ? owner.value() : QString();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent) {
    new ApplicationInterface(this, [this] {
        if (quitting_)
            return false;
        emit activationRequested();
        return true;
    });
}

void SingleInstance::stepDown() {
    quitting_ = true;
}

// The instance is the owner of the application's name on the session bus. Every start queues for
// the name, and the bus hands it to the next in line the moment its owner's connection ends, crash
// or quit, so an instance that ended never holds it.
SingleInstance::Claim SingleInstance::claim(const QString& applicationId) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::Primary;
    // In place before the name is taken: a desktop that started the application through the bus
    // calls Activate as soon as the name has an owner.
    bus.registerObject(objectPath(applicationId), this, QDBusConnection::ExportAdaptors);
    QDBusConnectionInterface* names = bus.interface();
    // Before the name is asked for, so that no change of its owner goes unseen.
    QDBusServiceWatcher watcher(applicationId, bus, QDBusServiceWatcher::WatchForOwnerChange);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken =
        names->registerService(applicationId, QDBusConnectionInterface::QueueService,
                               QDBusConnectionInterface::DontAllowReplacement);
    if (!taken.isValid() || taken.value() == QDBusConnectionInterface::ServiceRegistered)
        return Claim::Primary;

    for (;;) {
        const QString owner = ownerOf(names, applicationId);
        if (owner == bus.baseService())
            return Claim::Primary;
        if (owner.isEmpty()) {
            // Between an owner and the next in line.
            QEventLoop handedOver;
            connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, &handedOver,
                    &QEventLoop::quit);
            if (ownerOf(names, applicationId).isEmpty())
                handedOver.exec();
            continue;
        }
        // Asked by its unique name, so that the question goes to this owner and no later one.
        QDBusMessage activate = QDBusMessage::createMethodCall(
            owner, objectPath(applicationId), QStringLiteral("org.freedesktop.Application"),
            QStringLiteral("Activate"));
        activate << QVariantMap();
        const QDBusMessage answer = bus.call(activate, QDBus::Block, answerLimit);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return Claim::Secondary;
        if (answer.errorName() == ApplicationInterface::quittingError) {
            // It waits for its last change to be saved; the name comes to this process once it
            // has ended, or to an earlier start, which the next turn asks.
            QEventLoop ended;
            connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, &ended, &QEventLoop::quit);
            if (ownerOf(names, applicationId) == owner)
                ended.exec();
            continue;
        }
        if (!names->isServiceRegistered(owner).value())
            continue;
        const QDBusError::ErrorType error = QDBusError(answer).type();
        if (error == QDBusError::NoReply || error == QDBusError::Timeout)
            return Claim::NotResponding;
        // Another program that holds the name and can't come forward is not an instance.
        return Claim::Primary;
    }
}
