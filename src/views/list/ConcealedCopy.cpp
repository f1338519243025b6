#include "ConcealedCopy.h"

#include <QMimeData>

QMimeData* ConcealedCopy::mimeData(const QString& secret) {
    preparePlatform();
    auto* data = new QMimeData;
    data->setText(secret);
    // The hint KDE's clipboard history and password managers agree on.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // nspasteboard.org: the marker's presence is what counts, not its data.
    data->setData(concealedType, QByteArray());
    return data;
}
