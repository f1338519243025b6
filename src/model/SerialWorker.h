#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>

// Runs blocking calls on one thread of its own, one at a time in the order given, and hands
// each answer to its reply on the thread that made the worker, unless the reply's receiver is
// gone by then. Destroying the worker waits for the calls given to it.
class SerialWorker {
public:
    SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    template <typename Answer>
    void run(std::function<Answer()> call, QObject* receiver, std::function<void(Answer)> reply) {
        pool_.start([this, call = std::move(call), receiver = QPointer<QObject>(receiver),
                     reply = std::move(reply)] {
            Answer answer = call();
            // Posted to an object of the worker's own, which outlives every call; the receiver
            // is only looked at on its own thread.
            QMetaObject::invokeMethod(
                &home_,
                [receiver, reply, answer = std::move(answer)] {
                    if (receiver)
                        reply(answer);
                },
                Qt::QueuedConnection);
        });
    }

private:
    // Declared first, so destroyed last: the pool waits for its calls, which post to it.
    QObject home_;
    QThreadPool pool_;
};
