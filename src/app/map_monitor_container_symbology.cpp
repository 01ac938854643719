/*
 * Collects the menu's choices and the palettes in settings_ and brings them to the surface in one
 * of two ways. A full application computes the ranges, resolves the symbology and renews the HUD
 * legend; a light one hands over just the visual control settings. Quantities and palettes go
 * straight to the full way, while sizes, radii and opacity wait for a short timer that then picks
 * the way. The choice rests on applied_, the copy of settings_ kept by the last full application.
 */
#include "app/map_monitor_container.h"

#include "app/map_monitor_menu_widget.h"
#include "app/map_monitor_symbology_settings.h"
#include "config/gui_configuration.h"
#include "map/globe/map_network_render_symbology_resolver.h"
#include "map/render/map_bgfx_legend_content.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"

#include <QTimer>
#include <QtDebug>

#include <cmath>

namespace {

// The wait during which a burst of slider moves is gathered into one update.
constexpr int light_update_ms = 16;

} // namespace

// Without a surface the settings are normalized and the ranges asked for, but applied_ and
// appliedValid_ stay as they were, so a later update does not take the light way on the strength
// of something that was not drawn.
void MapMonitorContainer::applySymbology()
{
    normalizeMonitorSymbologySettings(settings_);
    const NetworkSymbologyRanges ranges = data_->symbologyRanges(settings_);
    if (!surface_)
        return;
    surface_->setSymbology(resolveMapNetworkRenderSymbology(*data_, settings_, ranges));
    pushBgfxLegend(ranges);
    // Copied after normalizing, so runLightOrFullUpdate compares like with like: it normalizes
    // settings_ too before its test.
    applied_ = settings_;
    appliedValid_ = true;
    fullForced_ = false;
}

// The first call starts the timer and later ones return while it runs. Nothing is lost by that,
// since the callback reads settings_ when it fires: opacity moves to 60, 61 and 62 within 16 ms
// give one update with 62.
void MapMonitorContainer::applyVisualControlSymbology()
{
    normalizeMonitorSymbologySettings(settings_);
    if (updatePending_)
        return;
    updatePending_ = true;
    QTimer::singleShot(light_update_ms, this, [this] { runLightOrFullUpdate(); });
}

void MapMonitorContainer::runLightOrFullUpdate()
{
    // Cleared before the work, so that a change arriving during the update can start a new timer.
    updatePending_ = false;
    normalizeMonitorSymbologySettings(settings_);
    // The light way leaves applied_ alone, so however many light updates follow one another, each
    // is measured against the last full application.
    if (appliedValid_ && !fullForced_ && surface_ && monitorSymbologyColoursEqual(settings_, applied_))
        surface_->setVisualControlSettings(settings_);
    else
        applySymbology();
}

// Renews the legend and the label formats without resolving the symbology again; onRendererReady
// uses it to make the legend visible.
void MapMonitorContainer::refreshBgfxLegend()
{
    if (!surface_ || !data_)
        return;
    normalizeMonitorSymbologySettings(settings_);
    pushBgfxLegend(data_->symbologyRanges(settings_));
}

// The HUD carries the legend only while the renderer runs; before, the
// legend dock does.
void MapMonitorContainer::pushBgfxLegend(const NetworkSymbologyRanges& ranges)
{
    if (!surface_ || !data_)
        return;
    MapBgfxHud::Legend legend = mapBgfxLegendContent(*data_, settings_, ranges);
    legend.visible = rendererReady_;
    surface_->setHudLegend(legend);
    surface_->setLabelValueFormats(mapBgfxLabelValueFormat(*data_, settings_, ranges, false),
                                   mapBgfxLabelValueFormat(*data_, settings_, ranges, true));
}

// Speaks to the legend dock only until the renderer runs; after that the legend pushed by
// applySymbology takes over.
void MapMonitorContainer::showMapLegendNode(VisualNode visual)
{
    if (!rendererReady_)
        emit signalShowMapLegendNode(visual);
}

void MapMonitorContainer::showMapLegendLink(VisualLink visual)
{
    if (!rendererReady_)
        emit signalShowMapLegendLink(visual);
}

void MapMonitorContainer::showMapLegendHeatmap(VisualHeatmap visual)
{
    if (!rendererReady_)
        emit signalShowMapLegendHeatmap(visual);
}

// Each handler stores the choice in settings_ before applying it, as the apply methods take no
// arguments and read it from there.
void MapMonitorContainer::connectMenu()
{
    connect(menu_, &MapMonitorMenuWidget::signalNodeVisualClicked, this, [this](VisualNode visual) {
        settings_.nodeVisual = visual;
        showMapLegendNode(visual);
        applySymbology();
    });
    connect(menu_, &MapMonitorMenuWidget::signalLinkVisualClicked, this, [this](VisualLink visual) {
        settings_.linkVisual = visual;
        showMapLegendLink(visual);
        applySymbology();
    });
    connect(menu_, &MapMonitorMenuWidget::signalHeatmapVisualClicked, this, [this](VisualHeatmap visual) {
        settings_.heatmapVisual = visual;
        showMapLegendHeatmap(visual);
        applySymbology();
    });
    connect(menu_, &MapMonitorMenuWidget::signalNodeDeclutteringChanged, this, [this](bool enabled) {
        if (surface_)
            surface_->setNodeDeclutteringEnabled(enabled);
    });
    connect(menu_, &MapMonitorMenuWidget::signalFlowDirectionSizeChanged, this, [this](int size) {
        // Size 0 means hidden. Going from 0 to 12 or from 12 to 0 flips the visibility and needs a
        // full application; 12 to 14 leaves it as it was and takes the light way.
        const bool wasShown = settings_.flowDirectionsVisible;
        settings_.flowDirectionSizePx = size;
        settings_.flowDirectionsVisible = size > 0;
        if (settings_.flowDirectionsVisible != wasShown)
            applySymbology();
        else
            applyVisualControlSymbology();
    });
    connectMenuSizes();
}

// Every size has one field per unit, and a change of unit alone just switches which one counts.
// Going from pixels to metres and back therefore finds the old pixel size again.
void MapMonitorContainer::connectMenuSizes()
{
    using Unit = NetworkSymbologySizeUnit;
    const auto light = [this] { applyVisualControlSymbology(); };
    connect(menu_, &MapMonitorMenuWidget::signalNodeSizeUnitChanged, this, [this, light](Unit unit) {
        settings_.nodeSizeUnit = unit;
        light();
    });
    connect(menu_, &MapMonitorMenuWidget::signalNodeSizeChanged, this, [this, light](Unit unit, double size) {
        // Size 0 hides the nodes but leaves both stored sizes alone: after 12 px and then 0,
        // nodeSizePx is still 12. The signal carries a double for both units; pixels are rounded
        // to whole numbers and metres keep their fraction.
        settings_.nodesVisible = size > 0;
        settings_.nodeSizeUnit = unit;
        if (size > 0 && unit == Unit::Pixels)
            settings_.nodeSizePx = static_cast<int>(std::lround(size));
        else if (size > 0)
            settings_.nodeSizeM = size;
        light();
    });
    connect(menu_, &MapMonitorMenuWidget::signalLinkThicknessUnitChanged, this, [this, light](Unit unit) {
        settings_.linkThicknessUnit = unit;
        light();
    });
    connect(menu_, &MapMonitorMenuWidget::signalLinkThicknessChanged, this,
            [this, light](Unit unit, double thickness) {
                settings_.linkThicknessUnit = unit;
                if (unit == Unit::Pixels)
                    settings_.linkThicknessPx = static_cast<int>(std::lround(thickness));
                else
                    settings_.linkThicknessM = thickness;
                light();
            });
    connect(menu_, &MapMonitorMenuWidget::signalHeatmapOpacityChanged, this, [this, light](int percent) {
        settings_.heatmapOpacityPercent = percent;
        light();
    });
    connect(menu_, &MapMonitorMenuWidget::signalHeatmapRadiusUnitChanged, this,
            [this, light](HeatmapRadiusUnit unit) {
                settings_.heatmapRadiusUnit = unit;
                light();
            });
    connect(menu_, &MapMonitorMenuWidget::signalHeatmapRadiusChanged, this,
            [this, light](HeatmapRadiusUnit unit, int radius) {
                if (unit == HeatmapRadiusUnit::Pixels)
                    settings_.heatmapRadiusPx = radius;
                else
                    settings_.heatmapRadiusM = radius;
                light();
            });
    connect(menu_, &MapMonitorMenuWidget::signalHeatmapSolidCenterChanged, this, [this, light](int percent) {
        settings_.heatmapSolidCenterPercent = percent;
        light();
    });
}

// settings_ is changed before the signal goes out, so a listener that sets the same palette again
// ends at the first test instead of looping. A failed save is logged and the palette still applies
// to the running program.
void MapMonitorContainer::setNodePalette(NetworkSymbologyPalette palette, bool flipped)
{
    if (settings_.nodePalette == palette && settings_.nodePaletteFlipped == flipped)
        return;
    settings_.nodePalette = palette;
    settings_.nodePaletteFlipped = flipped;
    if (!saveGuiNodeSymbologyPalette(palette, flipped))
        qWarning().noquote() << "Failed to save node symbology palette preference.";
    emit signalNodePaletteChanged(palette, flipped);
    applySymbology();
}

// Works as setNodePalette does, with the same early return to stop repeated saves and echoes.
void MapMonitorContainer::setLinkPalette(NetworkSymbologyPalette palette, bool flipped)
{
    if (settings_.linkPalette == palette && settings_.linkPaletteFlipped == flipped)
        return;
    settings_.linkPalette = palette;
    settings_.linkPaletteFlipped = flipped;
    if (!saveGuiLinkSymbologyPalette(palette, flipped))
        qWarning().noquote() << "Failed to save link symbology palette preference.";
    emit signalLinkPaletteChanged(palette, flipped);
    applySymbology();
}

// As for nodes and links, an unchanged pair of palette and flip neither saves, signals nor
// redraws.
void MapMonitorContainer::setHeatmapPalette(NetworkSymbologyPalette palette, bool flipped)
{
    if (settings_.heatmapPalette == palette && settings_.heatmapPaletteFlipped == flipped)
        return;
    settings_.heatmapPalette = palette;
    settings_.heatmapPaletteFlipped = flipped;
    if (!saveGuiHeatmapSymbologyPalette(palette, flipped))
        qWarning().noquote() << "Failed to save heatmap symbology palette preference.";
    emit signalHeatmapPaletteChanged(palette, flipped);
    applySymbology();
}
