#include "Secret.h"

#include <QStringDecoder>

Secret Secret::fromText(const QString& password) {
    return {password.toUtf8(), QByteArrayLiteral("text/plain")};
}

std::optional<QString> Secret::text() const {
    if (bytes.contains('\0'))
        return std::nullopt;
    // A byte order mark at the start is part of the password, not a mark to drop.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}
