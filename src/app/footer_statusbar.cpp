/*
 * Builds the strip of read-outs and limits how often the map can redraw them. The setters for zoom
 * and position only store a pending value and call scheduleDisplay, which applies it at once while
 * the timer is idle and otherwise leaves it to the timeout. applyPendingDisplay moves the pending
 * values into the widgets and empties them, so a value is shown once. The altitude stays behind in
 * a member, because the height must be formatted again when the units change. GPS status, build
 * colour and clearing go past the timer and take effect at once.
 */
#include "app/footer_statusbar.h"

#include "app/geographic_altitude_presentation.h"
#include "app/yielding_label.h"
#include "config/numeric_text.h"
#include "config/unit_profile_manager.h"
#include "ui/field_wheel_guard.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <utility>

namespace {

// A read-out never narrower than its minimum width, nor than its text: where
// the bar is short of room, the build label gives way, not a read-out.
class ReadOutLabel : public QLabel {
public:
    explicit ReadOutLabel(int minimumWidth) : minimumWidth_(minimumWidth) {}

    // Layouts respect this hint as the lower limit of the width. With a minimum of 135, a text
    // that needs 90 pixels reports 135 and one that needs 170 reports 170.
    QSize minimumSizeHint() const override { return sizeHint().expandedTo(QSize(minimumWidth_, 0)); }

private:
    int minimumWidth_;
};

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

FooterStatusBar::FooterStatusBar(QWidget* parent)
    : QWidget(parent)
{
    // The zoom box and the labels are made without a parent; the status bar takes them over when
    // addWidgets inserts them.
    zoomBox_ = new QDoubleSpinBox;
    // It zooms the map and keeps nothing: the wheel may step it unfocused.
    keepWheelWithoutFocus(zoomBox_);
    latitudeLabel_ = new ReadOutLabel(135);
    longitudeLabel_ = new ReadOutLabel(112);
    heightLabel_ = new ReadOutLabel(115);
    eastingLabel_ = new ReadOutLabel(155);
    northingLabel_ = new ReadOutLabel(100);
    gpsStatusLabel_ = new YieldingLabel;
    buildLabel_ = new YieldingLabel;
    statusBar_ = new QStatusBar(this);
    layout_ = new QHBoxLayout(this);
    layout_->addWidget(statusBar_);
    addWidgets();
    buildLabel_->setText(QStringLiteral("[ZARVO Controller Standalone Build]"));
    buildLabel_->setToolTip(buildLabel_->text());

    // A notification from the unit context formats the stored altitude again, so the height
    // changes its unit without a new pointer position.
    zarvo::units::UnitProfileManager::instance().context.subscribe(
        this, [this](unsigned long long) { refreshAltitudeDisplay(); });
    // Gives the height label its no-value text before the first position arrives.
    refreshAltitudeDisplay();
    // Connected after addWidgets, whose setRange lifts the new box from 0 to 1; connected earlier,
    // that step would go out as a zoom chosen by the user.
    connect(zoomBox_, &QDoubleSpinBox::valueChanged, this, &FooterStatusBar::zoomEdited);

    displayTimer_ = new QTimer(this);
    displayTimer_->setObjectName(QStringLiteral("displayTimer"));
    displayTimer_->setSingleShot(true);
    displayTimer_->setInterval(displayIntervalMs);
    connect(displayTimer_, &QTimer::timeout, this, &FooterStatusBar::applyPendingDisplay);
}

void FooterStatusBar::addWidgets()
{
    zoomBox_->setRange(1.0, 19.0);
    zoomBox_->setDecimals(2);
    zoomBox_->setSingleStep(0.1);
    zoomBox_->setPrefix(QStringLiteral("Zoom: "));
    zoomBox_->setToolTip(QStringLiteral(
        "Current map zoom level. Type a value or use the arrows/scroll to change it."));
    // Without tracking, a typed value is announced when the entry ends: typing 12 does not first
    // send the map to zoom 1.
    zoomBox_->setKeyboardTracking(false);
    zoomBox_->setMinimumWidth(110);
    heightLabel_->setToolTip(QStringLiteral(
        "Terrain elevation at the map pointer, when a DEM sample is available. Uses the "
        "terrain dataset's vertical datum; unavailable data is shown as \u2014."));
    // The casts give the braced list one element type, which the loop needs to deduce it from spin
    // box and label pointers.
    for (QWidget* widget : {static_cast<QWidget*>(zoomBox_), static_cast<QWidget*>(latitudeLabel_),
             static_cast<QWidget*>(longitudeLabel_), static_cast<QWidget*>(heightLabel_),
             static_cast<QWidget*>(eastingLabel_), static_cast<QWidget*>(northingLabel_)})
        statusBar_->addWidget(widget, 0);
    gpsStatusLabel_->setObjectName(QStringLiteral("gpsStatus"));
    gpsStatusLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Asks for no room of its own; the stretch gives it what is left.
    gpsStatusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    gpsStatusLabel_->setVisible(false);
    statusBar_->addPermanentWidget(gpsStatusLabel_, 1);
    statusBar_->addPermanentWidget(buildLabel_, 0);
}

void FooterStatusBar::setGpsStatus(const QString& message)
{
    gpsStatusLabel_->setText(message);
    gpsStatusLabel_->setToolTip(message);
    gpsStatusLabel_->setVisible(true);
}

void FooterStatusBar::setMapZoom(double zoom)
{
    // A zoom being typed is not overwritten by the map.
    if (zoomBox_->hasFocus())
        return;
    zoomPending_ = true;
    pendingZoom_ = zoom;
    scheduleDisplay();
}

void FooterStatusBar::setMapZoomMaximum(double zoom)
{
    // A narrower range clamps the shown value; that is no zoom typed.
    const QSignalBlocker blocker(zoomBox_);
    zoomBox_->setMaximum(zoom);
}

void FooterStatusBar::setMapCoordinatesWGS84(const CoordinateWGS84& coordinate)
{
    pendingWgs84_ = coordinate;
    scheduleDisplay();
}

void FooterStatusBar::setMapCoordinatesUTM(const CoordinateUTM& coordinate)
{
    pendingUtm_ = coordinate;
    scheduleDisplay();
}

void FooterStatusBar::clearMapCoordinates()
{
    // Pending positions go too, or a timeout still to come would write the old position back into
    // the cleared labels. A pending zoom stays, as it does not depend on the pointer.
    pendingWgs84_.reset();
    pendingUtm_.reset();
    altitude_.reset();
    refreshAltitudeDisplay();
    latitudeLabel_->clear();
    longitudeLabel_->clear();
    eastingLabel_->clear();
    northingLabel_->clear();
}

void FooterStatusBar::statusUpdateServerMap(int code)
{
    switch (code) {
    case StatusColorGreen:
        buildLabel_->setStyleSheet(QStringLiteral("color: green;"));
        break;
    case StatusColorYellow:
        buildLabel_->setStyleSheet(QStringLiteral("color: yellow;"));
        break;
    case StatusColorRed:
        buildLabel_->setStyleSheet(QStringLiteral("color: red;"));
        break;
    default:
        buildLabel_->setStyleSheet(QStringLiteral("color: black;"));
        break;
    }
}

void FooterStatusBar::refreshAltitudeDisplay()
{
    zarvo::units::NumericFormatPolicy policy;
    policy.notation = zarvo::units::NumericFormatPolicy::fixed_notation;
    policy.precision = 2;
    policy.groupSeparators = false;
    policy.suppressNegativeZero = true;
    heightLabel_->setText(QStringLiteral("Height: ")
        + GeographicAltitudePresentation::format(
            zarvo::units::UnitProfileManager::instance().context, altitude_, policy));
}

// The first update of a quiet period shows at once; the timeout shows the
// last value of each kind that came in meanwhile and does not restart.
void FooterStatusBar::scheduleDisplay()
{
    // With updates at 0, 20, 60 and 110 ms, the first shows at once, the second is overwritten by
    // the third, which shows at 100 ms, and the fourth finds the timer idle and shows at once.
    if (displayTimer_->isActive())
        return;
    applyPendingDisplay();
    displayTimer_->start();
}

void FooterStatusBar::applyPendingDisplay()
{
    if (zoomPending_) {
        zoomPending_ = false;
        // Asked again because the box may have gained the focus while the value waited. The zoom
        // is then dropped, its flag being cleared already.
        if (!zoomBox_->hasFocus()) {
            // Unblocked, the map's own zoom would come back through zoomEdited, and rounded to the
            // two decimals of the box: 12.3456 as 12.35.
            const QSignalBlocker blocker(zoomBox_);
            zoomBox_->setValue(pendingZoom_);
        }
    }
    if (pendingWgs84_) {
        // The exchange empties the pending value as it is read, so the next timeout does not apply
        // it again.
        const CoordinateWGS84 position = *std::exchange(pendingWgs84_, std::nullopt);
        // Stored before the refresh, which reads the member and not the position.
        altitude_ = position.altitude;
        refreshAltitudeDisplay();
        latitudeLabel_->setText(QStringLiteral("WGS 84 Lat: ") + fixed(position.latitude, 5));
        longitudeLabel_->setText(QStringLiteral("Lon: ") + fixed(position.longitude, 5));
    }
    if (pendingUtm_) {
        const CoordinateUTM position = *std::exchange(pendingUtm_, std::nullopt);
        const QString hemisphere = position.northernHemisphere ? QStringLiteral("N") : QStringLiteral("S");
        // Zone 0 stands for the polar UPS grid, which has no numbered zones: zone 33 in the north
        // reads "UTM 33N", zone 0 in the north "UPS N".
        const QString zone = position.zone != 0
            ? QStringLiteral("UTM %1%2").arg(position.zone).arg(hemisphere)
            : QStringLiteral("UPS ") + hemisphere;
        eastingLabel_->setText(zone + QStringLiteral(" E: ") + fixed(position.easting, 2) + QStringLiteral(" m"));
        northingLabel_->setText(QStringLiteral("N: ") + fixed(position.northing, 2) + QStringLiteral(" m"));
    }
}
