#include "Account.h"

bool sameAccountId(const QString& left, const QString& right) {
    return left == right || canonicalAccountId(left) == canonicalAccountId(right);
}

QString canonicalAccountId(const QString& account) {
    return account.normalized(QString::NormalizationForm_C);
}
