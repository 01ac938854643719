#pragma once

#include "config/gui_shortcut_id.h"

#include <QSize>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QLabel;

// The bar's one content widget: three groups of controls placed by hand.
// Left and right hug the edges; the centre group is centred in the bar as far
// as its neighbours allow.
class TopControlBarContent : public QWidget {
public:
    explicit TopControlBarContent(QWidget* parent);

    QSize sizeHint() const override;

    QWidget* left = nullptr;
    QWidget* centre = nullptr;
    QWidget* right = nullptr;
    QHBoxLayout* leftLayout = nullptr;
    QHBoxLayout* centreLayout = nullptr;
    QHBoxLayout* rightLayout = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(QWidget* group, int x, const QSize& hint);
};

inline constexpr int topControlBarHeight = 62;

// A small dimmed label beside or above a control.
QLabel* createCaption(const QString& text, QWidget* parent);

// Two captions heading the rows of one block share a width, so the controls
// behind them line up.
void alignCaptions(QLabel* first, QLabel* second);

// Half a bar row: two of these stacked fill one 54 px row.
void configureStackedToolbarIconButton(QAbstractButton* button);

// "Ctrl+R" becomes "[Ctrl]+[R]"; an empty text stays empty.
QString shortcutTooltipToken(const QString& text);

// The tooltip token of a configured shortcut; empty while it is disabled.
QString shortcutTooltipToken(GuiShortcutId id);

// The sunken vertical line in front of a block of controls.
QFrame* createGroupSeparator(QWidget* parent);
