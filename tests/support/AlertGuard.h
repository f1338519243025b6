#pragma once

#include <QObject>

// Fails the running test at once, naming the alert, when an alert opens that no ModalAnswerer
// would answer, and closes it: else the test would wait in the alert's exec() until QtTest's
// time limit. Every test has one from the start of its application.
class AlertGuard : public QObject {
    Q_OBJECT
public:
    explicit AlertGuard(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
