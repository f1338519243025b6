/*
 * Swaps a pipe in for file descriptor 1 and gathers what arrives in printed_, which keeps growing,
 * so lines() returns the whole output each time. The destructor puts back the descriptor kept in
 * saved_. If no pipe can be made, both descriptors stay -1 and nothing is redirected.
 */
#include "StandardOutputCapture.h"

#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

StandardOutputCapture::StandardOutputCapture() {
    int ends[2];
    // Neither end blocks: a full pipe loses output, rather than hanging the test that prints.
    if (::pipe(ends) != 0)
        return;
    for (const int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
#ifdef F_SETPIPE_SZ
    // Linux lets a pipe hold more than its default 64 KiB.
    ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
#endif
    // Text still buffered belongs to the old output; flushed after the switch, it would land in
    // the pipe.
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
    readEnd_ = ends[0];
}

StandardOutputCapture::~StandardOutputCapture() {
    if (saved_ < 0)
        return;
    collect();
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    ::close(readEnd_);
    if (QTest::currentTestFailed()) {
        std::fwrite(printed_.constData(), 1, size_t(printed_.size()), stdout);
        std::fflush(stdout);
    }
}

void StandardOutputCapture::collect() {
    if (readEnd_ < 0)
        return;
    std::fflush(stdout);
    char buffer[4096];
    ssize_t read = 0;
    // The write end stays open as descriptor 1, so no end of file comes: the loop ends when the
    // non-blocking read finds the pipe empty and returns -1.
    while ((read = ::read(readEnd_, buffer, sizeof buffer)) > 0)
        printed_.append(buffer, read);
}

QStringList StandardOutputCapture::lines() {
    collect();
    QString text = QString::fromUtf8(printed_);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
