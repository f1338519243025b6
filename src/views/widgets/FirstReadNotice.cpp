/*
 * Starts the wait at construction if the passwords are still unread, and ends it when they arrive.
 */
#include "FirstReadNotice.h"

#include "AccountList.h"

FirstReadNotice::FirstReadNotice(AccountList& accounts, QWidget* parent)
    : SlowKeyringNotice(parent) {
    setObjectName(QStringLiteral("firstRead"));
    setMargin(6);
    if (accounts.passwordsRead())
        return;
    waitStarted();
    connect(&accounts, &AccountList::passwordsArrived, this, &SlowKeyringNotice::waitEnded);
}
