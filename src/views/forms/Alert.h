#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Tells the user something went wrong and waits for "OK". The title is the alert's main text,
// as macOS shows it, and also the window's title; the message is the informative text. Both
// are shown as plain text: a message may quote a record's own texts.
namespace Alert {
void show(QWidget* parent, const QString& title, const QString& message);
// The same alert without waiting: open, and deleted once answered. Its finished() signal says
// when.
QMessageBox* open(QWidget* parent, const QString& title, const QString& message);
} // namespace Alert
