#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QMessageBox>

#include <algorithm>

namespace {

QList<const ModalAnswerer*>& alive() {
    static QList<const ModalAnswerer*> answerers;
    return answerers;
}

QString withoutMnemonic(const QAbstractButton* button) {
    return button->text().remove(QLatin1Char('&'));
}

} // namespace

ModalAnswerer::ModalAnswerer(QObject* parent, QString buttonText)
    : QObject(parent)
    , buttonText_(std::move(buttonText)) {
    alive().append(this);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::answer);
    timer_.start(10);
}

ModalAnswerer::~ModalAnswerer() {
    alive().removeOne(this);
}

bool ModalAnswerer::expects(const QWidget* box) {
    return std::any_of(alive().cbegin(), alive().cend(),
                       [box](const ModalAnswerer* answerer) { return answerer->canPress(box); });
}

bool ModalAnswerer::canPress(const QWidget* box) const {
    const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
    return std::any_of(buttons.cbegin(), buttons.cend(), [this](const QAbstractButton* button) {
        return withoutMnemonic(button) == buttonText_;
    });
}

void ModalAnswerer::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || held_)
        return;
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        if (withoutMnemonic(button) != buttonText_ || !button->isVisible())
            continue;
        ++answered_;
        title_ = modal->windowTitle();
        if (const auto* box = qobject_cast<QMessageBox*>(modal)) {
            text_ = box->text();
            informativeText_ = box->informativeText();
            buttons_.clear();
            for (const QAbstractButton* shown : box->buttons())
                buttons_.append(shown->text());
        }
        for (const QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->textFormat() != Qt::PlainText)
                textWasPlain_ = false;
        }
        button->click();
        return;
    }
}
