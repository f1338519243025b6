/*
 * Turns the reason a row refuses an action into a translated sentence for the user, or an empty
 * string when nothing is refused.
 */
#include "RowRefusal.h"

#include <QCoreApplication>

namespace {

struct Texts {
    // Gives the struct a static tr() with the context RowRefusal, under which translations are
    // looked up.
    Q_DECLARE_TR_FUNCTIONS(RowRefusal)
};

} // namespace

QString RowRefusal::reason(AccountRow::Refusal refusal) {
    // Without a default, compilers can warn when a new Refusal has no case here.
    switch (refusal) {
    case AccountRow::Refusal::None:
        break;
    case AccountRow::Refusal::PasswordNotRead:
        return Texts::tr("The password is still being read.");
    case AccountRow::Refusal::PasswordKeptBack:
        return Texts::tr("The system keyring kept this password back: it may be locked.");
    case AccountRow::Refusal::PasswordNotText:
        return Texts::tr("The system keyring holds this password as data that is not text: it "
                         "can't be shown, copied or typed.");
    case AccountRow::Refusal::AccountIdNotTypeable:
        return Texts::tr("The account ID holds a character that signing in can't type, such as a "
                         "line break or a tab.");
    case AccountRow::Refusal::PasswordNotTypeable:
        return Texts::tr("The password holds a character that signing in can't type, such as a "
                         "line break or a tab.");
    }
    // Reached for None.
    return {};
}
