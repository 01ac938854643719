#pragma once

class QLabel;
class QStackedLayout;
class QString;
class QWidget;

// The line over a map page's map that tells how the renderer's start went.

// A centred, wrapping, see-through label, out of the mouse's way, added to
// the host's stack.
QLabel* addMapStatusLabel(QWidget* host, QStackedLayout* stack);

// Shows the text in front of everything else in the stack.
void showMapStatus(QLabel* label, QStackedLayout* stack, const QString& text);
