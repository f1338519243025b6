#include "KeyringTestSupport.h"

#include <QProcess>
#include <QUuid>

namespace KeyringTestSupport {

QString uniqueServiceLabel() {
    return QStringLiteral("VessoranTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray secretTool(const QStringList& arguments, const QByteArray& input) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(20000);
    return tool.readAllStandardOutput();
}

void clearService(const QString& serviceLabel) {
    secretTool({QStringLiteral("clear"), QStringLiteral("service"), serviceLabel});
}

} // namespace KeyringTestSupport
