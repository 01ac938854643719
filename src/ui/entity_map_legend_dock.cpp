/*
 * Shows a dock with three collapsible legends, for nodes, links and the heatmap, each with a
 * colour ramp, a value range and a unit. Each legend's state sits in one Legend record, so the
 * public per-layer methods only pick a record for showLegend or setPalette. Model, simulation and
 * unit changes lead to updateLegend, which reads the range from the model again. Quantity 0 means
 * that a layer shows nothing, and the dock is visible only while the map monitor is active and
 * some layer has a quantity. Height changes are deferred through a zero timer and announced by
 * signal when the result differs.
 */
#include "ui/entity_map_legend_dock.h"

#include "config/gui_configuration.h"
#include "config/map_legend_metrics.h"
#include "config/map_legend_unit_presentation.h"
#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/map_symbology_ramp_widget.h"

#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

using MapLegendMetrics::Descriptor;

// The brackets are dropped for a quantity without a unit: "Node · Demand [L/s]" against "Node ·
// Demand".
QString legendGroupTitle(const QString& prefix, const QString& quantityTitle, const QString& unit)
{
    if (unit.isEmpty())
        return QStringLiteral("%1 \u00B7 %2").arg(prefix, quantityTitle);
    return QStringLiteral("%1 \u00B7 %2 [%3]").arg(prefix, quantityTitle, unit);
}

QString utf8(std::string_view text)
{
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Link roughness is a different quantity under each headloss formula.
int roughnessVariant(HydraulicHeadlossFormula formula)
{
    switch (formula) {
    case HydraulicHeadlossFormula::DarcyWeisbach:
        return 1;
    case HydraulicHeadlossFormula::ChezyManning:
        return 2;
    // The remaining formulas share variant 0, which is also what updateLegend passes for
    // quantities other than link roughness.
    default:
        return 0;
    }
}

// Looks for an exact match first; link roughness under Darcy-Weisbach, for example, needs an entry
// with variant 1. Without a match, link and heatmap layers take their own metric 0 entry, and
// everything else gets the first entry of the table. The result refers into the table and is not a
// copy.
const Descriptor& legendDescriptor(int layer, int quantity, int variant)
{
    const auto& table = MapLegendMetrics::descriptors;
    for (const Descriptor& entry : table) {
        if (entry.layer == layer && entry.metric == quantity && entry.variant == variant)
            return entry;
    }
    if (layer != MapLegendMetrics::node_layer) {
        for (const Descriptor& entry : table) {
            if (entry.layer == layer && entry.metric == 0)
                return entry;
        }
    }
    return table.front();
}

// The model's range of one layer's quantity, asked with only that quantity set.
std::pair<double, double> layerRange(const HydraulicData& model, int layer, int quantity)
{
    NetworkSymbologySettings settings;
    switch (layer) {
    case MapLegendMetrics::node_layer:
        settings.nodeVisual = static_cast<VisualNode>(quantity);
        break;
    case MapLegendMetrics::link_layer:
        settings.linkVisual = static_cast<VisualLink>(quantity);
        break;
    // Any layer other than node or link is treated as the heatmap, here and in the second switch.
    // The two must agree, or the range would be read from a layer that was not asked for.
    default:
        settings.heatmapVisual = static_cast<VisualHeatmap>(quantity);
        break;
    }
    const NetworkSymbologyRanges ranges = model.symbologyRanges(settings);
    switch (layer) {
    case MapLegendMetrics::node_layer:
        return {ranges.nodeMinimum, ranges.nodeMaximum};
    case MapLegendMetrics::link_layer:
        return {ranges.linkMinimum, ranges.linkMaximum};
    default:
        return {ranges.heatmapMinimum, ranges.heatmapMaximum};
    }
}

using zarvo::units::activeUnitContext;

} // namespace

// The palettes given here are the ones a reset returns to. The palettes in use come from the
// configuration further down.
EntityMapLegendDock::EntityMapLegendDock(HydraulicData* model, QWidget* parent)
    : QDockWidget(QStringLiteral("Map Symbology Legend"), parent)
    , model_(model)
    , node_{MapLegendMetrics::node_layer, "Node Legend", "Node", NetworkSymbologyPalette::CoolWarm,
          &EntityMapLegendDock::signalNodePaletteSelected, static_cast<int>(VisualNode::WaterAge)}
    , link_{MapLegendMetrics::link_layer, "Link Legend", "Link", NetworkSymbologyPalette::Batlow,
          &EntityMapLegendDock::signalLinkPaletteSelected, static_cast<int>(VisualLink::WaterAge)}
    , heatmap_{MapLegendMetrics::heatmap_layer, "Heatmap Overlay", "Heatmap",
          NetworkSymbologyPalette::Viridis, &EntityMapLegendDock::signalHeatmapPaletteSelected,
          static_cast<int>(VisualHeatmap::WaterAge)}
{
    setMinimumWidth(380);
    resize(380, height());
    // Maximum makes the size hint an upper limit, so the dock does not stretch past the height its
    // legends need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);

    content_ = new QWidget(this);
    content_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(5, 5, 5, 5);
    contentLayout_->setSpacing(5);
    setWidget(content_);

    const GuiConfiguration& configuration = guiConfiguration();
    // Has to happen before addGroup, which copies palette and flip state into the new ramp.
    node_.palette = configuration.nodePalette;
    node_.flipped = configuration.nodePaletteFlipped;
    link_.palette = configuration.linkPalette;
    link_.flipped = configuration.linkPaletteFlipped;
    heatmap_.palette = configuration.heatmapPalette;
    heatmap_.flipped = configuration.heatmapPaletteFlipped;
    for (Legend* legend : {&node_, &link_, &heatmap_})
        addGroup(*legend);

    connect(this, &QDockWidget::topLevelChanged, this,
        &EntityMapLegendDock::scheduleDockHeightUpdate);
    connect(this, &QDockWidget::dockLocationChanged, this,
        &EntityMapLegendDock::scheduleDockHeightUpdate);
    connect(model_, &HydraulicData::signalNetworkLoaded, this,
        &EntityMapLegendDock::updateAllLegends);
    // Node changes refresh the heatmap as well as the node legend; link changes touch only the
    // link legend.
    connect(model_, &HydraulicData::signalNodeChanged, this, [this] {
        updateLegend(node_);
        updateLegend(heatmap_);
    });
    connect(model_, &HydraulicData::signalLinkChanged, this, [this] { updateLegend(link_); });
    connect(model_, &HydraulicData::signalWaterQualitySimulationResultTimelineChanged, this,
        &EntityMapLegendDock::updateWaterAgeLegends);
    connect(model_, &HydraulicData::signalCurrentSimulationResultChanged, this,
        &EntityMapLegendDock::updateWaterAgeLegends);

    // Runs once the event loop is reached, after construction has finished.
    QTimer::singleShot(0, this, &EntityMapLegendDock::updateDockHeight);
    // Titles and ranges depend on the active units, so the callback rebuilds all three legends.
    new zarvo::units::UnitAwareView(this, activeUnitContext(), [this] { updateAllLegends(); });
}

void EntityMapLegendDock::addGroup(Legend& legend)
{
    legend.group = new GroupBoxCollapsible(QString::fromUtf8(legend.idleTitle), this);
    auto* groupLayout = new QVBoxLayout(legend.group);
    groupLayout->setContentsMargins(6, 5, 6, 6);
    groupLayout->setSpacing(0);
    legend.ramp = new MapSymbologyRampWidget(this, legend.group);
    groupLayout->addWidget(legend.ramp);
    contentLayout_->addWidget(legend.group);

    legend.ramp->defaultPalette = legend.resetPalette;
    legend.ramp->defaultFlipped = false;
    legend.ramp->setPaletteSelection(legend.palette, legend.flipped);
    // The callback keeps a reference to the record, so legend must live as long as the ramp. The
    // three members do; a temporary would dangle. The new choice is stored before the signal goes
    // out, so that a later updateLegend does not put the old palette back.
    legend.ramp->onPaletteSelected = [this, &legend](NetworkSymbologyPalette palette,
                                         bool flipped) {
        legend.palette = palette;
        legend.flipped = flipped;
        emit(this->*legend.paletteSignal)(palette, flipped);
    };
    legend.group->setCollapsed(true);
    connect(legend.group, &GroupBoxCollapsible::signalCollapsed, this,
        &EntityMapLegendDock::scheduleDockHeightUpdate);
    connect(legend.group, &GroupBoxCollapsible::signalExpanded, this,
        &EntityMapLegendDock::scheduleDockHeightUpdate);
}

void EntityMapLegendDock::updateAllLegends()
{
    updateLegend(node_);
    updateLegend(link_);
    updateLegend(heatmap_);
}

// Result steps change only water ages of all the quantities a legend shows.
void EntityMapLegendDock::updateWaterAgeLegends()
{
    for (Legend* legend : {&node_, &link_, &heatmap_}) {
        if (legend->quantity == legend->waterAgeQuantity)
            updateLegend(*legend);
    }
}

void EntityMapLegendDock::updateLegend(Legend& legend)
{
    // Done before the early return, so that an idle legend's ramp also follows the stored palette.
    legend.ramp->setPaletteSelection(legend.palette, legend.flipped);
    if (legend.quantity == 0)
        return;
    // Quantity numbers come from a separate enum per layer, so the layer must be checked too; the
    // same number may mean something else for nodes.
    const bool roughness = legend.layer == MapLegendMetrics::link_layer
        && legend.quantity == static_cast<int>(VisualLink::Roughness);
    const int variant =
        roughness ? roughnessVariant(model_->networkHydraulic().headlossFormula) : 0;
    const Descriptor& descriptor = legendDescriptor(legend.layer, legend.quantity, variant);
    const auto [minimum, maximum] = layerRange(*model_, legend.layer, legend.quantity);
    const zarvo::units::MapLegendUnitPresentation::Range range =
        zarvo::units::MapLegendUnitPresentation::range(activeUnitContext(), descriptor, minimum, maximum);

    // Title and ramp take the unit from the same range result, which keeps the label and the
    // numbers consistent.
    legend.group->setTitle(
        legendGroupTitle(QString::fromUtf8(legend.titlePrefix), utf8(descriptor.label), range.unit));
    MapSymbologyRampWidget* ramp = legend.ramp;
    ramp->minimum = range.minimum;
    ramp->maximum = range.maximum;
    ramp->unitText = range.unit;
    if (ramp->swatch)
        ramp->swatch->hide();
    // The new limits and unit are assigned first, so that the tooltip and the repaint can use
    // them.
    ramp->updateToolTip();
    ramp->update();
}

void EntityMapLegendDock::showLegend(Legend& legend, int quantity)
{
    // Stored before setVisibility, which reads the quantities of all three records to decide
    // whether the dock appears.
    legend.quantity = quantity;
    setVisibility();
    if (quantity != 0) {
        updateLegend(legend);
        legend.group->setCollapsed(false);
    } else {
        // updateLegend returns early for quantity 0, so the idle title has to be restored here.
        legend.group->setTitle(QString::fromUtf8(legend.idleTitle));
        legend.group->setCollapsed(true);
    }
    scheduleDockHeightUpdate();
}

void EntityMapLegendDock::showMapLegendNode(VisualNode quantity)
{
    showLegend(node_, static_cast<int>(quantity));
}

void EntityMapLegendDock::showMapLegendLink(VisualLink quantity)
{
    showLegend(link_, static_cast<int>(quantity));
}

void EntityMapLegendDock::showMapLegendHeatmap(VisualHeatmap quantity)
{
    showLegend(heatmap_, static_cast<int>(quantity));
}

// Quantities are kept while the monitor is inactive, so the same legends return when it is active
// again.
void EntityMapLegendDock::setMapMonitorActive(bool active)
{
    mapMonitorActive_ = active;
    setVisibility();
}

void EntityMapLegendDock::setVisibility()
{
    const bool anyLegend = node_.quantity != 0 || link_.quantity != 0 || heatmap_.quantity != 0;
    // One layer is enough: with node 0, link 2 and heatmap 0 the dock stays up while the monitor
    // is active.
    setVisible(mapMonitorActive_ && anyLegend);
    // isVisible() is also false while a parent is hidden, and no height is scheduled then.
    if (isVisible())
        scheduleDockHeightUpdate();
}

// Applies a palette chosen elsewhere. Unlike the ramp callback in addGroup, it emits no palette
// signal itself.
void EntityMapLegendDock::setPalette(Legend& legend, NetworkSymbologyPalette palette, bool flipped)
{
    legend.palette = palette;
    legend.flipped = flipped;
    legend.ramp->setPaletteSelection(palette, flipped);
}

void EntityMapLegendDock::setNodePalette(NetworkSymbologyPalette palette, bool flipped)
{
    setPalette(node_, palette, flipped);
}

void EntityMapLegendDock::setLinkPalette(NetworkSymbologyPalette palette, bool flipped)
{
    setPalette(link_, palette, flipped);
}

void EntityMapLegendDock::setHeatmapPalette(NetworkSymbologyPalette palette, bool flipped)
{
    setPalette(heatmap_, palette, flipped);
}

// Waits until control returns to the event loop, so that pending collapse or docking changes can
// settle. Calls are not merged, but later passes that find the same height stop early. With this
// as context, Qt drops the call if the dock is destroyed first.
void EntityMapLegendDock::scheduleDockHeightUpdate()
{
    QTimer::singleShot(0, this, &EntityMapLegendDock::updateDockHeight);
}

void EntityMapLegendDock::updateDockHeight()
{
    if (content_ == nullptr || contentLayout_ == nullptr)
        return;
    // The previous pass fixed the height, so both limits are released before the layout is
    // measured again.
    content_->setMinimumHeight(0);
    content_->setMaximumHeight(QWIDGETSIZE_MAX);
    contentLayout_->invalidate();
    contentLayout_->activate();
    int height = std::max(contentLayout_->totalSizeHint().height(),
        contentLayout_->minimumSize().height());
    content_->setFixedHeight(height);
    content_->updateGeometry();
    // The dock's own layout caches its hint too and must be refreshed before sizeHint() is read
    // below.
    if (QLayout* dockLayout = layout()) {
        dockLayout->invalidate();
        dockLayout->activate();
    }
    // The dock may need more than its content, for its title bar for instance: content of 200 and
    // a dock hint of 225 give 225.
    height = std::max(height, sizeHint().height());
    // Listeners hear only of real changes, which also ends the cycle if their reaction schedules
    // another pass.
    if (height == preferredHeight_)
        return;
    preferredHeight_ = height;
    updateGeometry();
    emit signalDockHeightPreferredChanged(height);
}
