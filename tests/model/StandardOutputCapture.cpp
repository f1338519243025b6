#include "StandardOutputCapture.h"

#include <cstdio>
#include <unistd.h>

StandardOutputCapture::StandardOutputCapture() {
    if (!file_.open())
        return;
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(file_.handle(), STDOUT_FILENO);
}

StandardOutputCapture::~StandardOutputCapture() {
    if (saved_ < 0)
        return;
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
}

QStringList StandardOutputCapture::lines() {
    std::fflush(stdout);
    QFile printed(file_.fileName());
    if (!printed.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(printed.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
