#include "AlertGuard.h"

#include "ModalAnswerer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>

AlertGuard::AlertGuard(QObject* parent)
    : QObject(parent) {}

bool AlertGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box || !box->isModal() || ModalAnswerer::expects(box))
        return false;
    const QString alert = QStringLiteral("An alert that the test does not answer opened: “%1” “%2”")
                              .arg(box->text(), box->informativeText());
    QTest::qFail(qPrintable(alert), __FILE__, __LINE__);
    // Once its exec() runs: closed before, the box would leave exec() waiting.
    QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
    return false;
}

static void guardAlerts() {
    QCoreApplication::instance()->installEventFilter(new AlertGuard(QCoreApplication::instance()));
}
Q_COREAPP_STARTUP_FUNCTION(guardAlerts)
