#include "TerminationSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What the handler may touch: a plain int.
volatile std::sig_atomic_t handlerSocket = -1;

} // namespace

TerminationSignal::TerminationSignal(QObject* parent)
    : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets_) != 0)
        return;
    for (const int socket : sockets_)
        ::fcntl(socket, F_SETFD, FD_CLOEXEC);
    // A flood of signals must not block the handler: the bytes beyond the buffer are dropped.
    ::fcntl(sockets_[1], F_SETFL, ::fcntl(sockets_[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(sockets_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte;
        if (::read(sockets_[0], &byte, 1) == 1)
            emit received();
    });
    handlerSocket = sockets_[1];
    struct sigaction action = {};
    action.sa_handler = &TerminationSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
    if (!notifier_)
        return;
    std::signal(SIGTERM, SIG_DFL);
    handlerSocket = -1;
    delete notifier_;
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void TerminationSignal::handle(int) {
    const int savedErrno = errno;
    const char byte = 1;
    if (handlerSocket >= 0) {
        // Nothing to do when it fails: the buffer holds a signal already.
        const ssize_t written = ::write(handlerSocket, &byte, 1);
        static_cast<void>(written);
    }
    errno = savedErrno;
}
