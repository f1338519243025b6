#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Answers the next modal window (a box opened with exec()): start it before the click that
// opens the box. It records what the box said, then presses the button with the given text.
// An alert that no answerer could answer fails the test at once (AlertGuard).
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    ModalAnswerer(QObject* parent, QString buttonText);
    ~ModalAnswerer() override;

    // Some answerer alive now would press a button of the box.
    static bool expects(const QWidget* box);

    // While held, it still expects the box, but leaves it open: a test can close what the box
    // belongs to meanwhile.
    void hold(bool held) { held_ = held; }

    int answered() const { return answered_; }
    QString title() const { return title_; }
    QString text() const { return text_; }
    QString informativeText() const { return informativeText_; }
    // The texts of the box's buttons, in the box's order.
    QStringList buttons() const { return buttons_; }
    // Every text of the box was shown as plain text, markup included.
    bool textWasPlain() const { return textWasPlain_; }

private:
    void answer();
    bool canPress(const QWidget* box) const;

    QTimer timer_;
    QString buttonText_;
    int answered_ = 0;
    QString title_;
    QString text_;
    QString informativeText_;
    QStringList buttons_;
    bool textWasPlain_ = true;
    bool held_ = false;
};
