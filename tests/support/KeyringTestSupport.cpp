#include "KeyringTestSupport.h"
#include "TestCredentials.h"

#include <QProcess>
#include <QUuid>

namespace KeyringTestSupport {

QString uniqueServiceLabel() {
    // Every test asks for its label before it reaches the keyring.
    TestCredentials::requireTestKeyring();
    return QStringLiteral("VessoranTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray secretTool(const QStringList& arguments, const QByteArray& input) {
    TestCredentials::requireTestKeyring();
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
