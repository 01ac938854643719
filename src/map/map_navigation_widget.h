#pragma once

#include "config/gui_shortcut_id.h"
#include "config/network_symbology_settings.h"
#include "map/canvas_mode.h"
#include "map/map_label_settings.h"
#include "map/map_view_state.h"

#include <QPointer>
#include <QWidget>

#include <array>

class MapSymbologySlider;
class MapWidget;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QRadioButton;
class QSlider;

// The tool strip at the top of a map page's side menu: background provider
// and opacity, icon size, map-movement synchronisation, 3D icons (monitor)
// and labels. Apart from the provider, which it sets through the map
// widget, every setting leaves the strip as a signal for the page.
class MapNavigationWidget : public QWidget {
    Q_OBJECT

public:
    // The focus target gets the keyboard focus back after a click on the
    // strip; without one the map widget does.
    MapNavigationWidget(MapWidget* mapWidget, CanvasMode mode, QWidget* focusTarget,
                        QWidget* parent = nullptr);

    MapLabelSettings labelSettings() const;
    void mapProviderChange(MapProvider provider);
    void activateMapProvider(MapProvider provider);
    void sync3dIconsForViewMode(MapViewMode mode);
    void syncIconSizeSliderForViewMode(MapViewMode mode);
    void refreshShortcutPresentation();
    void refreshIconSizeUnitPresentation();

public slots:
    void mapMovementSyncStateChange(bool sync);

signals:
    void signalSlideOpacityChanged(int opacity);
    void signalIconSizeChanged(int size_percent);
    void signalMonitorIconSizeUnitChanged(NetworkSymbologySizeUnit unit);
    void signalMonitorIconSizeChanged(NetworkSymbologySizeUnit unit, double size);
    void signal3dIconsChanged(bool enabled);
    void signalSyncMapMovementStateChanged(bool sync);
    void signalLabelSettingsChanged(const MapLabelSettings& settings);

private:
    struct MonitorIconSize {
        NetworkSymbologySizeUnit unit = NetworkSymbologySizeUnit::Pixels;
        int pixels = 20;
        double metres = 150.0;
    };
    struct ProviderButton {
        GuiShortcutId shortcut;
        const char* pattern;
        MapProvider provider;
        QRadioButton* button = nullptr;
    };

    void createProviderButtons();
    void createIconSizeControls();
    void fillGrid();
    QWidget* createLabelControls();
    QCheckBox* createLabelBox(const QString& text, const QString& toolTip);
    void refocus();
    MapViewMode currentViewMode() const;
    void setEditorIconSize(int percent);
    void setMonitorIconSize(int value);
    void setMonitorIconSizeUnit(int comboIndex);
    void loadMonitorSlider(const MonitorIconSize& settings);
    int& editorPercent(MapViewMode mode);
    MonitorIconSize& monitorSize(MapViewMode mode);

    CanvasMode mode_;
    MapWidget* mapWidget_ = nullptr;
    QPointer<QWidget> focusTarget_;
    QGridLayout* layout_ = nullptr;
    QButtonGroup* providerGroup_ = nullptr;
    std::array<ProviderButton, 4> providers_;
    QLabel* opacityLabel_ = nullptr;
    QSlider* opacitySlider_ = nullptr;
    QCheckBox* icons3dBox_ = nullptr;
    QLabel* iconSizeLabel_ = nullptr;
    QSlider* editorIconSizeSlider_ = nullptr;
    MapSymbologySlider* monitorIconSizeSlider_ = nullptr;
    QComboBox* iconSizeUnitBox_ = nullptr;
    QCheckBox* syncMapMovementBox_ = nullptr;
    QCheckBox* nodeIdsBox_ = nullptr;
    QCheckBox* linkIdsBox_ = nullptr;
    QCheckBox* nodeValuesBox_ = nullptr;
    QCheckBox* linkValuesBox_ = nullptr;
    int editorPercent2d_ = 100;
    int editorPercentGlobe_ = 100;
    MonitorIconSize monitorSize2d_;
    MonitorIconSize monitorSizeGlobe_;
};
