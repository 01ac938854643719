#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include <functional>

// The dark outline every icon is drawn with.
inline const QColor kIconOutline(30, 40, 55);
// The blue of water and of the controls' highlights.
inline const QColor kIconBlue(40, 130, 210);

// Every icon is designed on a 100 x 100 grid stretched over its natural
// size, antialiased, with the outline pen set.
using IconPainter = std::function<void(QPainter&)>;

QImage paintIcon(int width, int height, const IconPainter& paint);
