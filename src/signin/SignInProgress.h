#pragma once

#include <QDialog>

// Shown over the window while a sign-in runs: it tells the user that the application is
// busy, and as a modal window it keeps the user's input from the window until it closes.
class SignInProgress : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInProgress)
public:
    explicit SignInProgress(QWidget* window);

    // The run cannot be stopped half-way, so neither Escape nor closing the box ends it.
    void reject() override {}
};
