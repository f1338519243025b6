#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

// Answers the next modal window (a box opened with exec()): start it before the click that
// opens the box. It records what the box said, then presses the button with the given text.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    ModalAnswerer(QObject* parent, QString buttonText);

    int answered() const { return answered_; }
    QString title() const { return title_; }
    QString text() const { return text_; }
    QString informativeText() const { return informativeText_; }
    // Every text of the box was shown as plain text, markup included.
    bool textWasPlain() const { return textWasPlain_; }

private:
    void answer();

    QTimer timer_;
    QString buttonText_;
    int answered_ = 0;
    QString title_;
    QString text_;
    QString informativeText_;
    bool textWasPlain_ = true;
};
