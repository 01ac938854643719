/*
 * Declares the menu that gathers the node, link and heat-map choices of the map monitor and passes
 * them on as signals. For node size, link thickness and heat-map radius it keeps a metre value and
 * a pixel value side by side, plus the unit now in force, so neither value has to be converted
 * when the unit changes. The private slots for moved sliders and chosen units work on that state,
 * and the set...Selection() calls bring the radio buttons in line from outside.
 */
#pragma once

#include "config/network_symbology_settings.h"

#include <QWidget>

class MapNavigationWidget;
class MapWidget;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QVBoxLayout;
class JunctionSizeSlider;
class FlowDirectionSizeSlider;
class MapSymbologySlider;

// The side menu of the map monitor page: the map tool strip and the
// symbology choices. It holds no model data; every choice leaves it as a
// signal for the page.
class MapMonitorMenuWidget : public QWidget {
    Q_OBJECT

public:
    MapMonitorMenuWidget(MapWidget* mapWidget, QWidget* parent);

    MapNavigationWidget* mapNavigationWidget() const { return navigation_; }
    // Check a radio button without emitting the menu's visual signals.
    void setNodeVisualSelection(VisualNode visual);
    void setLinkVisualSelection(VisualLink visual);
    void setHeatmapVisualSelection(VisualHeatmap visual);

signals:
    void signalNodeVisualClicked(VisualNode visual);
    void signalNodeSizeUnitChanged(NetworkSymbologySizeUnit unit);
    // The unit travels with the size, so a receiver can store the number in the matching metre or
    // pixel field without asking which unit is current. The size is a double because metre values
    // can have fractions, while the heat-map radius below is an int in both units.
    void signalNodeSizeChanged(NetworkSymbologySizeUnit unit, double size);
    void signalNodeDeclutteringChanged(bool enabled);
    void signalLinkVisualClicked(VisualLink visual);
    void signalLinkThicknessUnitChanged(NetworkSymbologySizeUnit unit);
    void signalLinkThicknessChanged(NetworkSymbologySizeUnit unit, double thickness);
    void signalFlowDirectionSizeChanged(int size);
    void signalHeatmapVisualClicked(VisualHeatmap visual);
    void signalHeatmapOpacityChanged(int opacity);
    void signalHeatmapRadiusUnitChanged(HeatmapRadiusUnit unit);
    void signalHeatmapRadiusChanged(HeatmapRadiusUnit unit, int radius);
    void signalHeatmapSolidCenterChanged(int percent);

private:
    void buildVisualSettings();
    void buildNodeRows(QVBoxLayout* layout);
    void buildLinkRows(QVBoxLayout* layout);
    void buildHeatmapRows(QVBoxLayout* layout);
    QButtonGroup* buildVisualGroup(const QString& title, bool nodeTexts, bool withLabels);
    void relabelUnits();

    void junctionSizeMoved();
    void junctionUnitChosen(int index);
    void pipeThicknessMoved(int value);
    void pipeUnitChosen(int index);
    void flowArrowsMoved();
    void radiusMoved(int value);
    void radiusUnitChosen(int index);

    QVBoxLayout* layout_ = nullptr;
    MapWidget* mapWidget_ = nullptr;
    MapNavigationWidget* navigation_ = nullptr;
    QButtonGroup* nodeVisuals_ = nullptr;
    QButtonGroup* linkVisuals_ = nullptr;
    QButtonGroup* heatmapVisuals_ = nullptr;
    // Both defaults lie inside the ranges of normalizeMonitorSymbologySettings(): 25 m in 0.1 to
    // 100, 12 px in 4 to 64. A new default has to stay in there, or normalizing would change it.
    NetworkSymbologySizeUnit nodeSizeUnit_ = NetworkSymbologySizeUnit::Pixels;
    double nodeSizeM_ = 25.0;
    int nodeSizePx_ = 12;
    NetworkSymbologySizeUnit linkThicknessUnit_ = NetworkSymbologySizeUnit::Pixels;
    double linkThicknessM_ = 12.5;
    int linkThicknessPx_ = 3;
    // Unlike node size and link thickness, the radius starts out in metres.
    HeatmapRadiusUnit heatmapRadiusUnit_ = HeatmapRadiusUnit::Metres;
    int heatmapRadiusM_ = 400;
    int heatmapRadiusPx_ = 50;

    // Null until the rows are built, so code that reads these controls has to run after that.
    QComboBox* junctionUnit_ = nullptr;
    JunctionSizeSlider* junctionSize_ = nullptr;
    QComboBox* pipeUnit_ = nullptr;
    MapSymbologySlider* pipeThickness_ = nullptr;
    FlowDirectionSizeSlider* flowArrows_ = nullptr;
    QComboBox* radiusUnit_ = nullptr;
    MapSymbologySlider* radius_ = nullptr;
};
