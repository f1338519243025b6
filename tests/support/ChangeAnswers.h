#pragma once

#include "AccountList.h"

#include <QObject>
#include <QStringList>

// The answers of the list's changes, in the order they came: "add d: done", "add d: duplicate",
// "add d: failed", with each answer's reason beside it.
struct ChangeAnswers {
    AccountList::Reply to(const QString& change);

    QObject receiver;
    QStringList given;
    QStringList reasons;
};
