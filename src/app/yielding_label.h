#pragma once

#include <QLabel>

// A label of plain text that gives way when the room is short: it asks for
// its whole text and makes do with its first word, showing as much of the
// text as fits with an ellipsis. Its text stays whole.
class YieldingLabel : public QLabel {
public:
    explicit YieldingLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
