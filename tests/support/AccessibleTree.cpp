#include "AccessibleTree.h"

#include <QApplication>

namespace AccessibleTree {

QAccessibleInterface* application() {
    return QAccessible::queryAccessibleInterface(qApp);
}

QAccessibleInterface* find(QAccessibleInterface* root, QAccessible::Role role,
                           const QString& name) {
    if (!root || root->state().invisible)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = find(root->child(i), role, name))
            return found;
    }
    return nullptr;
}

QAccessibleInterface* focused() {
    QAccessibleInterface* focus = application()->focusChild();
    while (focus) {
        QAccessibleInterface* inner = focus->focusChild();
        if (!inner || inner == focus)
            break;
        focus = inner;
    }
    return focus;
}

} // namespace AccessibleTree
