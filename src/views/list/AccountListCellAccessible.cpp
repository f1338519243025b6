/*
 * Presents a list row to assistive technology. Qt calls the factory when it needs an interface for
 * a widget; the interface reports the row as selectable, selected while it is current, and adds
 * two move actions. The action methods recognise the same two names, act through the cell's own
 * move methods and pass other names to QAccessibleWidget, so a new action has to be added to each
 * of them.
 */
#include "AccountListCellAccessible.h"

#include "AccountListCell.h"

#include <QKeySequence>

const QString AccountListCellAccessible::moveUpAction = QStringLiteral("MoveUp");
const QString AccountListCellAccessible::moveDownAction = QStringLiteral("MoveDown");

QAccessibleInterface* AccountListCellAccessible::create(const QString& className, QObject* object) {
    // The exact class name is what makes the cast below valid; null lets Qt ask its other
    // factories.
    if (className != QLatin1String("AccountListCell") || !object || !object->isWidgetType())
        return nullptr;
    return new AccountListCellAccessible(static_cast<AccountListCell*>(object));
}

AccountListCellAccessible::AccountListCellAccessible(AccountListCell* cell)
    : QAccessibleWidget(cell, QAccessible::Grouping) {}

AccountListCell* AccountListCellAccessible::cell() const {
    return static_cast<AccountListCell*>(widget());
}

QAccessible::State AccountListCellAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = cell()->isCurrent();
    return state;
}

QStringList AccountListCellAccessible::actionNames() const {
    return QAccessibleWidget::actionNames() << moveUpAction << moveDownAction;
}

QString AccountListCellAccessible::localizedActionName(const QString& actionName) const {
    if (actionName == moveUpAction)
        return tr("Move up");
    if (actionName == moveDownAction)
        return tr("Move down");
    return QAccessibleWidget::localizedActionName(actionName);
}

void AccountListCellAccessible::doAction(const QString& actionName) {
    if (actionName == moveUpAction)
        cell()->moveUp();
    else if (actionName == moveDownAction)
        cell()->moveDown();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList AccountListCellAccessible::keyBindingsForAction(const QString& actionName) const {
    // Has to match the shortcuts that the cell's constructor registers.
    if (actionName == moveUpAction)
        return {QKeySequence(Qt::ControlModifier | Qt::Key_Up).toString(QKeySequence::NativeText)};
    if (actionName == moveDownAction)
        return {
            QKeySequence(Qt::ControlModifier | Qt::Key_Down).toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
