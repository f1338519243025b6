/*
 * Holds an icon and paints it into a widget whose size is fixed at construction.
 */
#include "IconView.h"

#include <QPainter>

IconView::IconView(QIcon icon, QSize size, QWidget* parent)
    : QWidget(parent)
    , icon_(std::move(icon))
    , size_(size) {
    setFixedSize(size_);
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    icon_.paint(&painter, rect());
}
