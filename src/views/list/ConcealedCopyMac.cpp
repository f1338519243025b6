#include "ConcealedCopy.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUtiMimeConverter>
#include <QVariant>

namespace {

const QString concealedUti = QStringLiteral("org.nspasteboard.ConcealedType");

class ConcealedTypeConverter : public QUtiMimeConverter {
public:
    QString utiForMime(const QString& mime) const override {
        return mime == ConcealedCopy::concealedType ? concealedUti : QString();
    }
    QString mimeForUti(const QString& uti) const override {
        return uti == concealedUti ? QString(ConcealedCopy::concealedType) : QString();
    }
    QList<QByteArray> convertFromMime(const QString&, const QVariant& data,
                                      const QString&) const override {
        return {data.toByteArray()};
    }
    QVariant convertToMime(const QString&, const QList<QByteArray>& data,
                           const QString&) const override {
        return data.value(0);
    }
};

} // namespace

void ConcealedCopy::preparePlatform() {
    // A converter registers itself as it is made. Not before the application object: Qt adds its
    // own converters only to an empty list (QMacMimeRegistry::initializeMimeTypes), when the
    // platform plugin loads.
    static const ConcealedTypeConverter converter;
}
