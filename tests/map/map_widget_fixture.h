/*
 * Gives the map widget tests a shown 800 x 600 widget whose time stands still unless a test moves
 * it. Animation advances through frames(), while the widget's clock reads nowMs, which tests set
 * themselves; the two are independent, so running frames does not age the clock. Input goes
 * straight to the widget's handlers, and results are read back from the shared model. settle()
 * runs frames until stillMoving() reports rest.
 */
#pragma once

#include "map/map_model.h"
#include "map/map_widget.h"

#include "private_configuration.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

// As the first member of the fixture it is built before the model and the widget, so the private
// folder is in place when they are constructed.
struct PrivateMapConfiguration {
    PrivateMapConfiguration() { zarvo::test::usePrivateConfigurationFolder(); }
};

// A shown map widget over a fresh model, its motion driven frame by frame.
class MapWidgetTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0; // exact in binary

    MapWidgetTest()
    {
        widget.resize(800, 600);
        widget.show();
        widget.setNavigationFrameDriver(true);
        widget.setMonotonicClock([this] { return nowMs; });
    }

    QTimer* animationTimer() const
    {
        for (QTimer* timer : widget.findChildren<QTimer*>()) {
            if (timer->interval() == 16)
                return timer;
        }
        return nullptr;
    }

    // Whether anything still moves: the widget's own timer would start if
    // the host stopped driving frames.
    bool stillMoving()
    {
        widget.setNavigationFrameDriver(false);
        const bool moving = animationTimer()->isActive();
        // Handing the frames back stops the timer again before the event loop could fire it.
        widget.setNavigationFrameDriver(true);
        return moving;
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            widget.advanceNavigationFrame(kFrame);
    }

    // Runs frames until nothing moves; false when that takes over 30 s.
    bool settle()
    {
        // 1920 frames, which is 30 s of animation time, not of waiting.
        for (int i = 0; i < 64 * 30; ++i) {
            if (!stillMoving())
                return true;
            frames(1);
        }
        return false;
    }

    bool key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             quint32 scanCode = 0, bool autoRepeat = false)
    {
        QKeyEvent event(type, code, modifiers, scanCode, 0, 0, QString(), autoRepeat);
        return type == QEvent::KeyPress ? widget.handleKeyPressEvent(&event)
                                        : widget.handleKeyReleaseEvent(&event);
    }
    bool press(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 scanCode = 0)
    {
        return key(QEvent::KeyPress, code, modifiers, scanCode);
    }
    bool release(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 scanCode = 0)
    {
        return key(QEvent::KeyRelease, code, modifiers, scanCode);
    }

    // 120 is Qt's angle delta for one notch of 15 degrees, in eighths of a degree; a negative
    // count turns the wheel back.
    void wheel(int notches, QPointF position)
    {
        QWheelEvent event(position, widget.mapToGlobal(position), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        widget.handleWheelEvent(&event);
    }

    QPointF centre() const { return QPointF(widget.width() / 2.0, widget.height() / 2.0); }

    // 2D: how far the content moved since `start`, in screen pixels.
    QPointF contentShift(QPointF startMercator) const
    {
        // The start comes first: when the view centre moves west, the content moves right and x is
        // positive.
        return (startMercator - model.centerMercator()) * model.view2dWorldSizePx();
    }

    PrivateMapConfiguration configuration;
    qint64 nowMs = 1000;
    MapModel model;
    MapWidget widget{&model, nullptr, nullptr};
};
