#include "SingleInstance.h"

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent) {}

// LaunchServices starts one instance of an application bundle and hands a second start to it,
// where it shows as the application becoming active.
SingleInstance::Claim SingleInstance::claim(const QString&) {
    return Claim::Primary;
}

void SingleInstance::stepDown() {
    quitting_ = true;
}
