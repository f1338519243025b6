/*
 * Answers a claim through the event loop, and turns later starts away once stepDown() has been
 * called.
 */
#include "SingleInstance.h"

void SingleInstance::stepDown() {
    quitting_ = true;
}

void SingleInstance::answer(Claim claim) {
    QMetaObject::invokeMethod(
        this, [this, claim] { emit claimed(claim); }, Qt::QueuedConnection);
}

bool SingleInstance::comeForward() {
    if (quitting_)
        return false;
    emit activationRequested();
    return true;
}
