#include "DockMenu.h"

#include "SignInMenu.h"

std::unique_ptr<QMenu> DockMenu::create(AccountList& accounts, Vessoran& runner, QWidget* window) {
    auto menu = std::make_unique<SignInMenu>(accounts, runner, window);
    // The system shows it above its own entries (Options, Show All Windows, Hide, Quit).
    menu->setAsDockMenu();
    return menu;
}
