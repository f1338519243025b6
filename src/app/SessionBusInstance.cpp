#include "SessionBusInstance.h"

#include "ApplicationInterface.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>

namespace {

// An instance answers at once, as its window's thread never waits for anything slow; D-Bus's own
// time-out of 25 seconds would have the user wait for nothing.
constexpr int answerLimit = 5000;

// The freedesktop convention: the well-known name with its dots made slashes.
QString objectPath(const QString& applicationId) {
    return u'/' + QString(applicationId).replace(u'.', u'/');
}

QString ownerOf(const QString& name) {
    const QDBusReply<QString> owner = QDBusConnection::sessionBus().interface()->serviceOwner(name);
    return owner.isValid() ? owner.value() : QString();
}

} // namespace

SessionBusInstance::SessionBusInstance() {
    new ApplicationInterface(this, [this] { return comeForward(); });
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &SessionBusInstance::askOwner);
}

void SessionBusInstance::claim(const QString& applicationId) {
    applicationId_ = applicationId;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // In place before the name is taken: a desktop that started the application through the bus
    // calls Activate as soon as the name has an owner.
    bus.registerObject(objectPath(applicationId), this, QDBusConnection::ExportAdaptors);
    // Before the name is asked for, so that no change of its owner goes unseen.
    watcher_.setConnection(bus);
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    watcher_.addWatchedService(applicationId);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken =
        bus.interface()->registerService(applicationId, QDBusConnectionInterface::QueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!taken.isValid() || taken.value() == QDBusConnectionInterface::ServiceRegistered)
        finish(Claim::Primary);
    else
        askOwner();
}

void SessionBusInstance::askOwner() {
    if (asking_ || applicationId_.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString owner = ownerOf(applicationId_);
    if (owner == bus.baseService()) {
        finish(Claim::Primary);
        return;
    }
    // Between an owner and the next in line, or the owner that is quitting still has it: the
    // watcher calls again when the name changes hands.
    if (owner.isEmpty() || owner == quittingOwner_)
        return;
    // Asked by its unique name, so that the question goes to this owner and no later one.
    QDBusMessage activate = QDBusMessage::createMethodCall(
        owner, objectPath(applicationId_), QStringLiteral("org.freedesktop.Application"),
        QStringLiteral("Activate"));
    activate << QVariantMap();
    asking_ = true;
    auto* call = new QDBusPendingCallWatcher(bus.asyncCall(activate, answerLimit), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, owner, call] {
        call->deleteLater();
        asking_ = false;
        answered(owner, call->reply());
    });
}

void SessionBusInstance::answered(const QString& owner, const QDBusMessage& answer) {
    if (answer.type() == QDBusMessage::ReplyMessage) {
        finish(Claim::Secondary);
        return;
    }
    if (answer.errorName() == ApplicationInterface::quittingError) {
        // It waits for its last change to be saved; the name comes to this process once it has
        // ended, or to an earlier start, which the next turn asks.
        quittingOwner_ = owner;
        askOwner();
        return;
    }
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(owner).value()) {
        askOwner();
        return;
    }
    const QDBusError::ErrorType error = QDBusError(answer).type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout) {
        // Out of the line before the user is told, so that a start after the hung instance has
        // been ended does not hand over to this process, which only says so and ends.
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.interface()->unregisterService(applicationId_);
        bus.unregisterObject(objectPath(applicationId_));
        finish(Claim::NotResponding);
        return;
    }
    // Another program that holds the name and can't come forward is not an instance.
    finish(Claim::Primary);
}

void SessionBusInstance::finish(Claim claim) {
    watcher_.removeWatchedService(applicationId_);
    applicationId_.clear();
    answer(claim);
}
