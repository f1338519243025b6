#pragma once

#include <QString>

// The benchmarks' items on the keyring, written and removed through the application's own
// credential store, so that they are the items the application reads.
namespace KeyringItems {

// Each returns an empty text on success, else the keyring's reason.
QString store(const QString& service, const QString& account, const QString& secret);
// Removes every item of the service.
QString clear(const QString& service);
// Whether the keyring holds any item of the service; the reason it could not tell, if any.
bool holdsAny(const QString& service, QString* reason);

} // namespace KeyringItems
