#pragma once

#include <QLabel>

// One line of plain text that, where it does not fit, shows its start and "…"; the whole text
// then shows as its tooltip. Assistive technology reads the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    // The text as it is drawn at the label's width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
