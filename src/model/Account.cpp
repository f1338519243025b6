#include "Account.h"

bool sameAccountId(const QString& left, const QString& right) {
    return left == right || left.normalized(QString::NormalizationForm_D) ==
                                right.normalized(QString::NormalizationForm_D);
}
