#pragma once

// The glow around a highlighted entity icon: copies of the icon's silhouette
// at these offsets (logical pixels), each at 0.8 opacity, under the icon.
// The outer ring marks a selection that also carries an error colour.

#include <QColor>
#include <QPoint>

#include <array>

namespace MapEntityGlow {

inline constexpr std::array<QPoint, 28> kInnerOffsets{{
    {-6, 0}, {6, 0}, {0, -6}, {0, 6}, {-5, -3}, {-5, 3}, {5, -3}, {5, 3}, {-3, -5}, {-3, 5},
    {3, -5}, {3, 5}, {-4, 0}, {4, 0}, {0, -4}, {0, 4}, {-3, -3}, {-3, 3}, {3, -3}, {3, 3},
    {-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-2, -2}, {-2, 2}, {2, -2}, {2, 2},
}};

inline constexpr std::array<QPoint, 20> kOuterOffsets{{
    {-9, 0}, {9, 0}, {0, -9}, {0, 9}, {-8, -4}, {-8, 4}, {8, -4}, {8, 4}, {-4, -8}, {-4, 8},
    {4, -8}, {4, 8}, {-7, 0}, {7, 0}, {0, -7}, {0, 7}, {-6, -4}, {-6, 4}, {6, -4}, {6, 4},
}};

inline constexpr double kOpacity = 0.8;

inline QColor selectedColour() { return QColor(0, 190, 255); }
inline QColor errorColour() { return QColor(255, 0, 0); }
inline QColor staleColour() { return QColor(128, 128, 128); }

} // namespace MapEntityGlow
