#pragma once

#include <QList>

// Which of the right area's docks share its height.
struct RightDockEligibility {
    bool inspector = false;
    bool legend = false;
    bool guide = false;

    int count() const { return int(inspector) + int(legend) + int(guide); }
};

// The heights of the eligible docks, in the order inspector, legend, guide,
// for an area `height` pixels high. The legend gets its preferred height but
// leaves a pixel to each other dock; the guide takes a quarter of what the
// legend leaves beside the inspector.
QList<int> divideRightDockHeight(int height, RightDockEligibility docks, int legendPreferred);
