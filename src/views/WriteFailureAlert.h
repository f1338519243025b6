#pragma once

#include <QString>

class QWidget;

// Tells the user that a change of the account list was not saved, and why.
namespace WriteFailureAlert {
// Waits until the user closes the alert.
void show(QWidget* parent, const QString& text, const QString& reason);
} // namespace WriteFailureAlert
