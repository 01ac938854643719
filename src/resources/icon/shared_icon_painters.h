#pragma once

#include <QPainter>

// Pictures both the inspector and the top control bar show, each at its own
// size.

// A gauge on a panel: statistics and overviews.
void paintDashboard(QPainter& p);
// A cogwheel: settings.
void paintGear(QPainter& p);
