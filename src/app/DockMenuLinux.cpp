#include "DockMenu.h"

std::unique_ptr<QMenu> DockMenu::create(AccountList&, Vessoran&, QWidget*) {
    return nullptr;
}
