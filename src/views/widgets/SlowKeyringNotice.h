#pragma once

#include <QLabel>
#include <QTimer>

// Says, once a wait for the system keyring has lasted a few seconds, that the keyring has not
// answered yet and why that may be. Hidden until then, and again when the wait ends.
class SlowKeyringNotice : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlowKeyringNotice)
public:
    explicit SlowKeyringNotice(QWidget* parent = nullptr);

    void waitStarted();
    void waitEnded();

    static constexpr int delayMilliseconds = 3000;

signals:
    // Shown or hidden: a fixed-size container makes room for it.
    void shownChanged();

private:
    QTimer delay_;
};
