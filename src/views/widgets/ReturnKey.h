#pragma once

class QKeyEvent;
class QWidget;

// Return and Enter press the focused button, as Space does, the way windows and dialogs on Linux
// desktops have it.
namespace ReturnKey {
// True when the key was Return or Enter and focus was on a button, which it pressed.
bool pressFocusedButton(QWidget* focus, const QKeyEvent* event);
} // namespace ReturnKey
