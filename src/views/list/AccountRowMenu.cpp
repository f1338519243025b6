/*
 * Builds the context menu of one account row and carries out the chosen entry on that row. Which
 * entries are enabled is settled once, from the row's state as the menu is built. The row is
 * looked up again only when an entry is chosen, so each action goes through the check in cell().
 */
#include "AccountRowMenu.h"

#include "AccountListCell.h"
#include "SecretClipboard.h"

AccountRowMenu::AccountRowMenu(AccountListCell* cell, SecretClipboard& clipboard, qsizetype rows,
                               QWidget* parent)
    : QMenu(parent)
    , cell_(cell)
    , key_(cell->key()) {
    // The menu deletes itself once closed, so it has to be made with new.
    setAttribute(Qt::WA_DeleteOnClose);
    const AccountRow& row = cell->row();
    setAccessibleName(tr("Actions for “%1”").arg(row.record.customName));
    const bool known = row.password == AccountRow::Password::Known;

    addEntry(tr("Copy Account ID"),
             [&clipboard](AccountListCell& cell) { clipboard.copyText(cell.account().account); });
    addEntry(tr("Copy Password"), [&clipboard](AccountListCell& cell) {
        cell.copyPassword(clipboard);
    })->setEnabled(known);
    // Why it can't be copied, where the entry is.
    if (row.password == AccountRow::Password::KeptBack)
        addAction(tr("The system keyring kept this password back: it may be locked."))
            ->setEnabled(false);
    else if (row.password == AccountRow::Password::NotRead)
        addAction(tr("The password is still being read."))->setEnabled(false);
    addSeparator();
    // Editing needs only a finished read, so a password kept back still allows it, unlike copying
    // and login.
    addEntry(tr("Edit"), [](AccountListCell& cell) {
        cell.toggleEditAccountSheet();
    })->setEnabled(row.password != AccountRow::Password::NotRead);
    addEntry(tr("Login"), [](AccountListCell& cell) { cell.login(); })->setEnabled(known);
    addSeparator();
    addEntry(tr("Move Up"), [](AccountListCell& cell) {
        cell.moveUp();
    })->setEnabled(cell->position() > 0);
    // With 3 rows, position 2 is the last and can't move down.
    addEntry(tr("Move Down"), [](AccountListCell& cell) {
        cell.moveDown();
    })->setEnabled(cell->position() < rows - 1);
    addSeparator();
    addEntry(tr("Delete"), [](AccountListCell& cell) { cell.deleteAccount(); });
}

AccountListCell* AccountRowMenu::cell() const {
    // The pointer turns null if the cell is destroyed; a reused cell has another key.
    if (!cell_ || cell_->key() != key_ || cell_->position() < 0)
        return nullptr;
    return cell_;
}

QAction* AccountRowMenu::addEntry(const QString& text,
                                  const std::function<void(AccountListCell&)>& act) {
    QAction* entry = addAction(text);
    // Captures act by value, as the reference ends with this call.
    connect(entry, &QAction::triggered, this, [this, act] {
        if (AccountListCell* shown = cell())
            act(*shown);
    });
    return entry;
}
