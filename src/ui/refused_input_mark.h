#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <optional>

// The invalid-input look of an editor whose typed value was refused: a red
// field and a tooltip that says what is allowed. Clearing it gives the
// widget back its own palette and tooltip.
class RefusedInputMark {
public:
    bool shown() const { return shown_; }

    void show(QWidget* widget, const QString& toolTip)
    {
        if (!shown_) {
            ownPalette_ = widget->testAttribute(Qt::WA_SetPalette)
                ? std::optional<QPalette>(widget->palette())
                : std::nullopt;
            ownToolTip_ = widget->toolTip();
            shown_ = true;
        }
        QPalette refused = widget->palette();
        refused.setColor(QPalette::Base, QColor(255, 218, 218));
        refused.setColor(QPalette::Text, QColor(150, 0, 0));
        widget->setPalette(refused);
        widget->setToolTip(toolTip);
    }

    void clear(QWidget* widget)
    {
        if (!shown_)
            return;
        shown_ = false;
        widget->setPalette(ownPalette_.value_or(QPalette()));
        widget->setToolTip(ownToolTip_);
    }

private:
    bool shown_ = false;
    // Unset when the widget took its palette from its parent.
    std::optional<QPalette> ownPalette_;
    QString ownToolTip_;
};
