#pragma once

#include <QMenu>
#include <memory>

class AccountList;
class Vessoran;

// The Dock icon's menu on macOS: the accounts by custom name, each signing in as Login does
// (SignInMenu). Other platforms have no Dock, and get none.
namespace DockMenu {
std::unique_ptr<QMenu> create(AccountList& accounts, Vessoran& runner, QWidget* window);
} // namespace DockMenu
