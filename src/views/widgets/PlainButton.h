#pragma once

#include <QAbstractButton>

// A button drawn as its label alone, with no bezel: text and icon take the widget's foreground
// role, so a caller picks the colour with setForegroundRole(). A ring at least 3:1 against the
// background it is drawn on shows the keyboard focus.
// As with any button, "&&" in the text shows one "&"; a text too long for the button's width ends
// with "…".
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    // The smallest click target that desktop guidelines ask for, given as a minimum size where a
    // button stands for an action of its own; a smaller label is aligned in it.
    static constexpr QSize minimumTarget{24, 24};

    explicit PlainButton(QWidget* parent = nullptr);

    // Where the label sits when the button is wider than its label.
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize labelSize() const;
    QColor focusRingColour() const;

    Qt::Alignment alignment_ = Qt::AlignCenter;
};
