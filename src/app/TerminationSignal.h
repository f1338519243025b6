#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, which a session sends its programs at logout, into a signal of the event loop:
// the handler only writes a byte to a socket that the event loop watches, as Qt advises for Unix
// signals. While this object lives.
class TerminationSignal : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(TerminationSignal)

public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

signals:
    void received();

private:
    static void handle(int);

    // [0] is read by the event loop, [1] written by the handler.
    int sockets_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
