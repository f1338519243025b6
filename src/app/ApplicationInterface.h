#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QVariantMap>

#include <functional>

// The freedesktop interface through which a desktop, or a second start of the application, asks
// the running instance to come forward.
class ApplicationInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
    Q_DISABLE_COPY(ApplicationInterface)

public:
    // The answer to Activate of an instance that is quitting: the start that asked should wait
    // for it to end.
    static inline const QString quittingError =
        QStringLiteral("dev.dorvath.Vessoran.Error.Quitting");

    // activate: false when the instance can no longer come forward.
    ApplicationInterface(QObject* application, std::function<bool()> activate);

public slots:
    // The application opens no files and has no actions, so Activate is the one method a
    // desktop calls. platformData may carry the desktop's start-up notification or activation
    // token, which Qt has no public way to hand to a window already shown.
    void Activate(const QVariantMap& platformData, const QDBusMessage& message);

private:
    std::function<bool()> activate_;
};
