/*
 * Turns Return or Enter into an animated click on the focused button; without such a button or key
 * it returns false.
 */
#include "ReturnKey.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool ReturnKey::pressFocusedButton(QWidget* focus, const QKeyEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(focus);
    if (!button || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    button->animateClick();
    return true;
}
