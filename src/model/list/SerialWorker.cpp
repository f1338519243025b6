#include "SerialWorker.h"

SerialWorker::SerialWorker() {
    pool_.setMaxThreadCount(1);
    // The thread stays: a keyring connection made on it is made once.
    pool_.setExpiryTimeout(-1);
}
