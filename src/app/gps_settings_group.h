#pragma once

#include "config/gui_gps_configuration.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;

// The "GPS" group of the map settings: where the maps' position marker comes
// from. A change is applied and saved at once: a new source when it is
// picked, a gpsd host or port when its editing ends. A host or port that is
// not usable writes nothing, keeps its text and says why.
class GpsSettingsGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit GpsSettingsGroup(QWidget* parent = nullptr);

signals:
    // The settings to run the GPS provider with, from now on.
    void gpsConfigurationChanged(const GuiGpsConfiguration& gps);

private:
    void applyGpsSettings();
    void updateFieldsEnabled();
    // The error of the first gpsd field that is not usable, or empty text.
    QString gpsdFieldError() const;
    void showStatus(const QString& text, bool error);

    QComboBox* source_ = nullptr;
    QLineEdit* gpsdHost_ = nullptr;
    QLineEdit* gpsdPort_ = nullptr;
    QLabel* status_ = nullptr;
    // What the provider runs with: the stored settings until a change.
    GuiGpsConfiguration applied_;
};
