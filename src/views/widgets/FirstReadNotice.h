#pragma once

#include "SlowKeyringNotice.h"

class AccountList;

// Says once for the whole window, not on every row, that the first read of the passwords waits
// for a keyring that has not answered yet.
class FirstReadNotice : public SlowKeyringNotice {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstReadNotice)
public:
    explicit FirstReadNotice(AccountList& accounts, QWidget* parent = nullptr);
};
