#include "Alert.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// Qt centres a box over its parent's window. A sheet or a popover is smaller than the box, which
// then sticks out of the application's window: this one sits over the parent itself, kept
// inside the window that the sheet or popover belongs to.
class PlacedMessageBox : public QMessageBox {
public:
    PlacedMessageBox(const QString& title, QWidget* parent)
        : QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent) {}

protected:
    void showEvent(QShowEvent* event) override {
        // The box takes its size here, before it is mapped.
        QMessageBox::showEvent(event);
        const QWidget* over = parentWidget();
        if (!over)
            return;
        const QWidget* host = over->window();
        while (host->parentWidget())
            host = host->parentWidget()->window();
        QRect placed(QPoint(), frameGeometry().size());
        placed.moveCenter(over->mapToGlobal(over->rect().center()));
        // Over the screen where the window is smaller than the box.
        const QRect window = host->frameGeometry();
        const QRect bounds = placed.width() <= window.width() && placed.height() <= window.height()
                                 ? window
                                 : screen()->availableGeometry();
        placed.moveLeft(std::clamp(placed.left(), bounds.left(),
                                   std::max(bounds.left(), bounds.right() - placed.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), bounds.top(),
                                  std::max(bounds.top(), bounds.bottom() - placed.height() + 1)));
        move(placed.topLeft());
    }
};

} // namespace

namespace {

void fill(QMessageBox& box, const QString& message) {
    box.setInformativeText(message);
    // The box makes the informative text's label on demand, in the automatic format.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box.setEscapeButton(
        box.addButton(QCoreApplication::translate("Alert", "OK"), QMessageBox::AcceptRole));
}

} // namespace

void Alert::show(QWidget* parent, const QString& title, const QString& message) {
    PlacedMessageBox box(title, parent);
    fill(box, message);
    box.exec();
}

QMessageBox* Alert::open(QWidget* parent, const QString& title, const QString& message) {
    auto* box = new PlacedMessageBox(title, parent);
    fill(*box, message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}
