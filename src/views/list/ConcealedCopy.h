#pragma once

class QString;

// Puts a secret on the system clipboard marked as one, so that clipboard managers and history
// tools keep no copy of it: x-kde-passwordManagerHint on Linux desktops,
// org.nspasteboard.ConcealedType on macOS.
namespace ConcealedCopy {

void put(const QString& secret);

} // namespace ConcealedCopy
