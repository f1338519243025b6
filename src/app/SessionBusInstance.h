#pragma once

#include "SingleInstance.h"

#include <QDBusServiceWatcher>
#include <QString>

class QDBusMessage;

// The instance is the owner of the application's name on the session bus, where freedesktop
// desktops look for it. Every start queues for the name, and the bus hands it to the next in
// line the moment its owner's connection ends, crash or quit, so an instance that ended never
// holds it.
class SessionBusInstance : public SingleInstance {
    Q_OBJECT
    Q_DISABLE_COPY(SessionBusInstance)

public:
    SessionBusInstance();

    void claim(const QString& applicationId) override;

private:
    // Asks the name's present owner to come forward, or waits for the name to change hands.
    void askOwner();
    void answered(const QString& owner, const QDBusMessage& answer);
    void finish(Claim claim);

    QString applicationId_;
    QDBusServiceWatcher watcher_;
    // Asked and not yet answered: changes of owner meanwhile wait for the answer.
    bool asking_ = false;
    // The owner that said it is quitting: asked again only once the name has changed hands.
    QString quittingOwner_;
};
