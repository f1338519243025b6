#pragma once

#include "Account.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The stored text form of the account list: a compact JSON array of {"customName","account"}
// objects. Older lists carried "password" inline; those still decode.
namespace AccountListCodec {

struct Decoded {
    QList<Account> accounts;
    // Per record: whether its object carried "password".
    QList<bool> passwordInline;
    // Empty when the text could be read. Never quotes the text: it may hold passwords.
    QString error;
};

QByteArray encode(const QList<Account>& accounts);

// Reads the text as the first element of "[" + text + "]", so empty text is the empty list and
// anything after the first array is ignored. Never throws: whatever fault the text holds is
// an error.
Decoded decode(const QString& storedText);

} // namespace AccountListCodec
