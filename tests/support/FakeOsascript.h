#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in for osascript, which runs only on macOS: a shell script in a folder of its own
// that records its arguments and standard input, then runs the given shell commands
// ("exit 1", "kill -SEGV $$"…) in that folder.
class FakeOsascript {
public:
    explicit FakeOsascript(const QString& behaviour);

    QString program() const { return filePath(QStringLiteral("osascript")); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

    QStringList arguments() const;
    QByteArray standardInput() const;

private:
    QTemporaryDir folder_;
};
