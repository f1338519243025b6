#include "ConcealedCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void ConcealedCopy::put(const QString& secret) {
    auto* data = new QMimeData;
    data->setText(secret);
    // The hint KDE's clipboard history and password managers agree on.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
}
