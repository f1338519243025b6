/*
 * Matches account IDs by their composed Unicode form and names the first fault found in a text,
 * from which the keyring check is answered.
 */
#include "Account.h"

#include <algorithm>

bool sameAccountId(const QString& left, const QString& right) {
    return left == right || canonicalAccountId(left) == canonicalAccountId(right);
}

QString canonicalAccountId(const QString& account) {
    return account.normalized(QString::NormalizationForm_C);
}

TextFault textFault(const QString& text) {
    if (text.contains(QChar::Null))
        return TextFault::Nul;
    // A lone surrogate has no UTF-8 form: it would reach the store as another character.
    if (!text.isValidUtf16())
        return TextFault::NotUnicode;
    // Tested last, so ControlCharacter also means no NUL and no lone surrogate; keyringCanHold()
    // lets it through on the strength of that order.
    if (std::any_of(text.cbegin(), text.cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return TextFault::ControlCharacter;
    return TextFault::None;
}

bool keyringCanHold(const QString& account) {
    const TextFault fault = textFault(account);
    return fault != TextFault::Nul && fault != TextFault::NotUnicode;
}
