#pragma once

#include "config/network_symbology_palette.h"
#include "config/network_symbology_settings.h"

#include <QDockWidget>

class GroupBoxCollapsible;
class HydraulicData;
class MapSymbologyRampWidget;
class QVBoxLayout;

// The map monitor's legends (nodes, links, heat map) for when the map
// renderer cannot draw them itself: one collapsible group per layer with
// title, unit, range and palette. Palette picks in the ramps are announced;
// palettes set from outside are not echoed back.
class EntityMapLegendDock : public QDockWidget {
    Q_OBJECT

public:
    EntityMapLegendDock(HydraulicData* model, QWidget* parent = nullptr);

    // 0 until the first height update has run.
    int dockHeightPreferred() const { return preferredHeight_; }

signals:
    void signalDockHeightPreferredChanged(int height);
    void signalNodePaletteSelected(NetworkSymbologyPalette palette, bool flipped);
    void signalLinkPaletteSelected(NetworkSymbologyPalette palette, bool flipped);
    void signalHeatmapPaletteSelected(NetworkSymbologyPalette palette, bool flipped);

public slots:
    void showMapLegendNode(VisualNode quantity);
    void showMapLegendLink(VisualLink quantity);
    void showMapLegendHeatmap(VisualHeatmap quantity);
    void setMapMonitorActive(bool active);
    void setNodePalette(NetworkSymbologyPalette palette, bool flipped);
    void setLinkPalette(NetworkSymbologyPalette palette, bool flipped);
    void setHeatmapPalette(NetworkSymbologyPalette palette, bool flipped);

private:
    using PaletteSignal = void (EntityMapLegendDock::*)(NetworkSymbologyPalette, bool);

    // What tells the three layers apart; the operations are shared.
    struct Legend {
        int layer;  // descriptor layer: 0 nodes, 1 links, 2 heat map
        const char* idleTitle;
        const char* titlePrefix;
        NetworkSymbologyPalette resetPalette;
        PaletteSignal paletteSignal;
        int waterAgeQuantity;
        int quantity = 0;
        NetworkSymbologyPalette palette = NetworkSymbologyPalette::Viridis;
        bool flipped = false;
        GroupBoxCollapsible* group = nullptr;
        MapSymbologyRampWidget* ramp = nullptr;
    };

    void addGroup(Legend& legend);
    void updateLegend(Legend& legend);
    void updateAllLegends();
    void updateWaterAgeLegends();
    void showLegend(Legend& legend, int quantity);
    void setPalette(Legend& legend, NetworkSymbologyPalette palette, bool flipped);
    void setVisibility();
    void scheduleDockHeightUpdate();
    void updateDockHeight();

    HydraulicData* model_;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    Legend node_;
    Legend link_;
    Legend heatmap_;
    bool mapMonitorActive_ = false;
    int preferredHeight_ = 0;
};
