#pragma once

#include <QAccessibleWidget>
#include <QCoreApplication>

class AccountListCell;

// How assistive technology sees a row: a group named after the record's custom name and
// described by its account ID, whose controls are its children, with the moves that Ctrl+Up and
// Ctrl+Down make as actions of its own. The current row takes the focus, so a screen reader
// reads its name and account ID as the arrow keys move it.
class AccountListCellAccessible : public QAccessibleWidget {
    Q_DECLARE_TR_FUNCTIONS(AccountListCellAccessible)
public:
    static const QString moveUpAction;
    static const QString moveDownAction;

    // For QAccessible::installFactory().
    static QAccessibleInterface* create(const QString& className, QObject* object);

    explicit AccountListCellAccessible(AccountListCell* cell);

    // Selected while it is the list's current row.
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    QString localizedActionName(const QString& actionName) const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    AccountListCell* cell() const;
};
