#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>

// Runs jobs on one thread of its own, one at a time in the order given, and hands each answer
// (when there is a function to take it) to the thread of the context object, through its event
// loop. The context must outlive the worker: destroying the worker waits for the jobs given to
// it.
class SerialWorker {
public:
    SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    template <typename Answer>
    void run(QObject* context, std::function<Answer()> job,
             std::function<void(Answer)> answered = {}) {
        ++unfinished_;
        pool_.start([this, context, job = std::move(job), answered = std::move(answered)] {
            Answer answer = job();
            if (answered)
                QMetaObject::invokeMethod(
                    context, [answered, answer = std::move(answer)] { answered(answer); },
                    Qt::QueuedConnection);
            --unfinished_;
        });
    }

    // No job is waiting or running.
    bool isIdle() const { return unfinished_ == 0; }

private:
    std::atomic<int> unfinished_ = 0;
    QThreadPool pool_;
};
