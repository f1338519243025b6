#pragma once

#include <QIcon>
#include <QWidget>

// An image of fixed size, drawn afresh at each paint so that it is sharp at any pixel ratio.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(QIcon icon, QSize size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    QSize size_;
};
