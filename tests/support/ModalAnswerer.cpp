#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

ModalAnswerer::ModalAnswerer(QObject* parent, QString buttonText)
    : QObject(parent)
    , buttonText_(std::move(buttonText)) {
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::answer);
    timer_.start(10);
}

void ModalAnswerer::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        if (button->text().remove(QLatin1Char('&')) != buttonText_ || !button->isVisible())
            continue;
        ++answered_;
        title_ = modal->windowTitle();
        if (const auto* box = qobject_cast<QMessageBox*>(modal)) {
            text_ = box->text();
            informativeText_ = box->informativeText();
        }
        for (const QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->textFormat() != Qt::PlainText)
                textWasPlain_ = false;
        }
        button->click();
        return;
    }
}
