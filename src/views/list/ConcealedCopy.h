#pragma once

#include <QLatin1StringView>

class QMimeData;
class QString;

// A secret for the system clipboard, marked as one so that clipboard managers and history tools
// keep no copy of it: x-kde-passwordManagerHint for Linux desktops, nspasteboard.org's
// org.nspasteboard.ConcealedType for macOS. Both go through Qt's clipboard as MIME types.
namespace ConcealedCopy {

// Stands for org.nspasteboard.ConcealedType. Qt puts any other MIME type on the macOS
// pasteboard as com.trolltech.anymime.<type> (QMacMimeAny in Qt's qutimimeconverter.mm), so a
// converter of the Mac's own names this one (ConcealedCopyMac.cpp).
inline constexpr QLatin1StringView concealedType("application/x-nspasteboard-concealed-type");

// The secret's text and both marks.
QMimeData* mimeData(const QString& secret);

// Lets the platform's pasteboard carry the marks under the names its clipboard managers know.
// After the application object is made.
void preparePlatform();

} // namespace ConcealedCopy
