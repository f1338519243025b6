#include "FakeOsascript.h"

#include <QFile>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

FakeOsascript::FakeOsascript(const QString& behaviour) {
    QFile script(program());
    if (!script.open(QIODevice::WriteOnly))
        qFatal("Cannot write the fake osascript");
    script.write("#!/bin/sh\n"
                 "cd \"$(dirname \"$0\")\" || exit 99\n"
                 "printf '%s\\0' \"$@\" > arguments\n"
                 "cat > standard-input\n" +
                 behaviour.toUtf8() + '\n');
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList FakeOsascript::arguments() const {
    QStringList arguments =
        QString::fromUtf8(contents(filePath(QStringLiteral("arguments")))).split(QLatin1Char('\0'));
    arguments.removeLast(); // each argument ends with a NUL
    return arguments;
}

QByteArray FakeOsascript::standardInput() const {
    return contents(filePath(QStringLiteral("standard-input")));
}
