#pragma once

#include "config/coordinate_utm.h"
#include "config/coordinate_wgs84.h"

#include <QWidget>

#include <optional>

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QStatusBar;
class QTimer;

// Colours of the build label: 1 green, 2 yellow, 3 red; 0 and anything
// else is the default black.
enum StatusColorCode : int {
    StatusColorDefault = 0,
    StatusColorGreen = 1,
    StatusColorYellow = 2,
    StatusColorRed = 3,
};

// The bottom strip: map zoom entry, pointer position in WGS 84 and UTM/UPS,
// terrain height in the active unit profile and the build label, which
// gives way, elided and whole in its tooltip, where the bar is short of room.
// Pointer and zoom updates arrive at mouse rate; the first of a burst is
// shown at once, the last one when the 100 ms quiet period ends.
class FooterStatusBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int displayIntervalMs = 100;

    explicit FooterStatusBar(QWidget* parent);

    // The bar the main window installs with QMainWindow::setStatusBar.
    QStatusBar* statusBar() const { return statusBar_; }

    void setMapZoom(double zoom);
    // The highest zoom the box offers: the map's ceiling.
    void setMapZoomMaximum(double zoom);
    void setMapCoordinatesWGS84(const CoordinateWGS84& coordinate);
    void setMapCoordinatesUTM(const CoordinateUTM& coordinate);
    // The pointer left the map.
    void clearMapCoordinates();
    // The last message of the GPS provider, beside the build label; hidden
    // until the first one, so that a program without GPS shows nothing. It
    // takes only the room the read-outs leave, elided, whole in its tooltip.
    void setGpsStatus(const QString& message);
    void statusUpdateServerMap(int code);
    void refreshAltitudeDisplay();

signals:
    void zoomEdited(double zoom);

private:
    void addWidgets();
    void scheduleDisplay();
    void applyPendingDisplay();

    QTimer* displayTimer_ = nullptr;
    bool zoomPending_ = false;
    double pendingZoom_ = 0.0;
    std::optional<CoordinateWGS84> pendingWgs84_;
    std::optional<CoordinateUTM> pendingUtm_;
    QStatusBar* statusBar_ = nullptr;
    QHBoxLayout* layout_ = nullptr;
    QDoubleSpinBox* zoomBox_ = nullptr;
    QLabel* latitudeLabel_ = nullptr;
    QLabel* longitudeLabel_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    QLabel* eastingLabel_ = nullptr;
    QLabel* northingLabel_ = nullptr;
    QLabel* gpsStatusLabel_ = nullptr;
    QLabel* buildLabel_ = nullptr;
    std::optional<double> altitude_;
};
