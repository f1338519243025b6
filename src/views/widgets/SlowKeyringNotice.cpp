/*
 * Shows a fixed message only if a wait outlasts a single-shot timer, and signals each change
 * between hidden and shown.
 */
#include "SlowKeyringNotice.h"

SlowKeyringNotice::SlowKeyringNotice(QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("slowKeyring"));
    setText(tr("The system keyring has not answered yet: it may be locked, asking for its "
               "password in another window, or busy."));
    setWordWrap(true);
    hide();
    delay_.setSingleShot(true);
    delay_.setInterval(delayMilliseconds);
    // A coarse timer may fire 5% early; the sentence says the keyring took this long.
    delay_.setTimerType(Qt::PreciseTimer);
    connect(&delay_, &QTimer::timeout, this, [this] {
        show();
        emit shownChanged();
    });
}

void SlowKeyringNotice::waitStarted() {
    // A further call while still hidden starts the delay afresh; once the notice shows, it does
    // nothing.
    if (isHidden())
        delay_.start();
}

void SlowKeyringNotice::waitEnded() {
    // Stopped even when nothing shows yet, or a wait that ended early would still bring up the
    // notice.
    delay_.stop();
    if (isHidden())
        return;
    hide();
    emit shownChanged();
}
