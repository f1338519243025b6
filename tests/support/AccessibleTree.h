#pragma once

#include <QAccessible>
#include <QString>

// The application as a screen reader finds it: through the accessibility tree alone.
namespace AccessibleTree {

// Every top-level window of the application, as the tree's root shows them.
QAccessibleInterface* application();
// The first shown interface under root, depth first, with the role and name.
QAccessibleInterface* find(QAccessibleInterface* root, QAccessible::Role role, const QString& name);
// Where the tree says the focus is, followed down to the control that has it.
QAccessibleInterface* focused();

} // namespace AccessibleTree
