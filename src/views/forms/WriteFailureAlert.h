#pragma once

#include <QString>

struct WriteFailure;
class QWidget;

// Tells the user that a change of the account list was not saved, and why.
namespace WriteFailureAlert {
// Waits until the user closes the alert.
void show(QWidget* parent, const QString& text, const WriteFailure& failure);
// Why, in a sentence.
QString reason(const WriteFailure& failure);
// Why an entry was refused (EntryRefused), in a sentence; the form says it beside the entry.
QString entryReason(const WriteFailure& failure);
} // namespace WriteFailureAlert
