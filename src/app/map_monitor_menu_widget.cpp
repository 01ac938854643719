/*
 * Builds the monitor map's side menu and turns its controls into signals carrying typed values.
 * Radio buttons choose the quantity shown for nodes, links and heatmap, and their button ids are
 * cast directly to the visual enums. Sliders report sizes in the unit of the combo box beside
 * them. The menu remembers one size per unit, so that a unit change restores the last value of
 * that unit rather than converting the current one. When the unit profile changes the texts,
 * relabelUnits finds the buttons again by the same ids.
 */
#include "app/map_monitor_menu_widget.h"

#include "app/map_monitor_sliders.h"
#include "config/unit_aware_view.h"
#include "config/unit_display_text.h"
#include "config/unit_presentation_context.h"
#include "config/unit_profile_manager.h"
#include "config/unit_tables.h"
#include "map/canvas_mode.h"
#include "map/map_navigation_widget.h"
#include "map/map_symbology_slider.h"
#include "map/map_widget.h"
#include "ui/group_box_collapsible.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int menu_width = 210;
// Water age has a different id in each list, 12 for nodes and heatmap and 11 for links; both must
// agree with the tables below, or relabelUnits would rename the wrong button.
constexpr int water_age_node = 12;
constexpr int water_age_link = 11;

// The id serves as button id and, after a cast in the constructor, as the value of the visual
// enum. The position in a table sets just the order on screen, which is why Water Age with id 12
// can stand before Cl₂ with id 9.
struct VisualChoice {
    const char* text;
    int id;
};

// Node and heat-map quantities share texts and ids.
constexpr VisualChoice node_choices[] = {
    {"None", 0}, {"Elevation", 1}, {"Base Demand", 2}, {"Total Demand", 3}, {"Demand Deficit", 4},
    {"Emitter Flow", 5}, {"Leakage", 6}, {"Head", 7}, {"Pressure", 8}, {"Water Age", 12},
    {"Cl₂", 9}, {"River Water", 10}, {"Lake Water", 11}};
// Numbered apart from the node table: Leakage is 7 here and 6 there, so an id means nothing
// without its group.
constexpr VisualChoice link_choices[] = {
    {"None", 0}, {"Diameter", 1}, {"Length", 2}, {"Roughness", 3}, {"Flow Rate", 4},
    {"Velocity", 5}, {"Head Loss", 6}, {"Leakage", 7}, {"Water Age", 11}, {"Cl₂", 8},
    {"River Water", 9}, {"Lake Water", 10}};

const char* const species_label =
    "ZARVO River-Lake has<br>Multi-Species Water<br>Quality Analysis (MSX).<br>Modeled variables are:";
const char* const decay_label =
    "Chlorine decay constant<br>depends on the mix of<br>Lake and River water.";

const JunctionSizeSlider::Scale junction_pixels{4, 64, 12, 3, 1.0, 0, QStringLiteral(" px"),
    QStringLiteral("Sets the junction marker/orb diameter in screen pixels.")};
// Slider steps are tenths of a metre. The 0.1 must stay in step with the factor 0.1 in
// junctionSizeMoved and 10.0 in junctionUnitChosen.
const JunctionSizeSlider::Scale junction_metres{1, 1000, 250, 53, 0.1, 1, QStringLiteral(" m"),
    QStringLiteral("Sets the true world-space junction diameter.")};

// The active profile's unit of a quantity, else its parent's, else canonical.
QString unitSymbol(std::string_view quantity)
{
    if (quantity == "tank_minimum_volume")
        quantity = "volume";
    const auto& context = zarvo::units::UnitProfileManager::instance().context;
    QString unit = context.unit(QString::fromUtf8(quantity));
    if (unit.isEmpty()) {
        const std::string_view parent = zarvo::units::inheritedUnitQuantity(quantity);
        if (!parent.empty())
            unit = context.unit(QString::fromUtf8(parent));
    }
    if (unit.isEmpty())
        unit = QString::fromUtf8(zarvo::units::canonicalUnit(quantity));
    return zarvo::units::UnitDisplayText::symbol(unit);
}

// The item data, 0 for metres and 1 for pixels, is cast to NetworkSymbologySizeUnit by two of the
// combo boxes and to HeatmapRadiusUnit by the third, so it has to match the values of both enums.
// Handlers read this data and not the row, which leaves the rows free to be reordered. The start
// text is set before a caller connects anything, so no handler hears of it.
QComboBox* unitCombo(const QString& current, const QString& toolTip)
{
    auto* combo = new QComboBox;
    combo->addItem(QStringLiteral("m"), 0);
    combo->addItem(QStringLiteral("px"), 1);
    combo->setCurrentText(current);
    combo->setToolTip(toolTip);
    return combo;
}

// The label and the combo box are created without a parent; they get one from the layout once it
// belongs to a widget.
void addLabelledRow(QVBoxLayout* layout, const QString& text, QComboBox* combo)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(text));
    row->addStretch();
    row->addWidget(combo);
    layout->addLayout(row);
}

// Text "Water Age" with symbol "h" gives "Water Age [h]". The plain text is passed in each time,
// as reading it back from the button would pile up one bracket after another. An id the group
// lacks is skipped.
void relabel(QButtonGroup* group, int id, const QString& text, const QString& symbol)
{
    if (QAbstractButton* button = group->button(id))
        button->setText(QStringLiteral("%1 [%2]").arg(text, symbol));
}

} // namespace

// The order of the calls is the order on screen. The three groups must also exist before the
// UnitAwareView is made, because its callback runs relabelUnits, which uses all of them.
MapMonitorMenuWidget::MapMonitorMenuWidget(MapWidget* mapWidget, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), mapWidget_(mapWidget)
{
    layout_->setContentsMargins(0, 0, 0, 0);
    setMinimumWidth(menu_width);
    setMaximumWidth(menu_width);
    navigation_ = new MapNavigationWidget(mapWidget_, CanvasMode::Monitor, mapWidget_, this);
    layout_->addWidget(navigation_);
    buildVisualSettings();
    nodeVisuals_ = buildVisualGroup(QStringLiteral("Node Symbology"), true, true);
    linkVisuals_ = buildVisualGroup(QStringLiteral("Link Symbology"), false, false);
    heatmapVisuals_ = buildVisualGroup(QStringLiteral("Heatmap"), true, false);
    // idClicked answers to clicks and not to setChecked, so setting a selection from code does not
    // come back as a signal from here.
    connect(nodeVisuals_, &QButtonGroup::idClicked, this,
            [this](int id) { emit signalNodeVisualClicked(static_cast<VisualNode>(id)); });
    connect(linkVisuals_, &QButtonGroup::idClicked, this,
            [this](int id) { emit signalLinkVisualClicked(static_cast<VisualLink>(id)); });
    connect(heatmapVisuals_, &QButtonGroup::idClicked, this,
            [this](int id) { emit signalHeatmapVisualClicked(static_cast<VisualHeatmap>(id)); });
    new zarvo::units::UnitAwareView(this, zarvo::units::UnitProfileManager::instance().context,
                                    [this] { relabelUnits(); });
    layout_->addStretch();
}

// The heatmap takes the node table but not the two notes, hence the separate flags. The notes
// belong to the node table, and withLabels has no effect when nodeTexts is false.
QButtonGroup* MapMonitorMenuWidget::buildVisualGroup(const QString& title, bool nodeTexts,
                                                     bool withLabels)
{
    auto* box = new GroupBoxCollapsible(title, this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(this);
    const auto addButton = [&](const VisualChoice& choice) {
        auto* button = new QRadioButton(QString::fromUtf8(choice.text));
        group->addButton(button, choice.id);
        boxLayout->addWidget(button);
    };
    if (nodeTexts) {
        for (const VisualChoice& choice : node_choices) {
            // Id 9 is Cl₂, the first of the three entries the note introduces; River Water and
            // Lake Water follow it. Moving Cl₂ in the table moves the note along.
            if (withLabels && choice.id == 9)
                boxLayout->addWidget(new QLabel(QString::fromUtf8(species_label)));
            addButton(choice);
        }
        if (withLabels)
            boxLayout->addWidget(new QLabel(QString::fromUtf8(decay_label)));
    } else {
        for (const VisualChoice& choice : link_choices)
            addButton(choice);
    }
    // Each table must keep an entry with id 0, since the button is used here without a null check.
    // This makes None the starting choice.
    group->button(0)->setChecked(true);
    box->setCollapsed(false);
    layout_->addWidget(box);
    return group;
}

void MapMonitorMenuWidget::buildVisualSettings()
{
    auto* box = new GroupBoxCollapsible(QStringLiteral("Visual Settings"), this);
    auto* boxLayout = new QVBoxLayout(box);
    // The menu's width is fixed; narrow side margins leave its longest
    // check box ("Declutter Overlapping Nodes") its whole text.
    const QMargins margins = boxLayout->contentsMargins();
    boxLayout->setContentsMargins(2, margins.top(), 2, margins.bottom());
    buildNodeRows(boxLayout);
    boxLayout->addSpacing(4);
    buildLinkRows(boxLayout);
    boxLayout->addSpacing(4);
    buildHeatmapRows(boxLayout);
    layout_->addWidget(box);
}

// Values are set before the signals are connected, so building the rows announces nothing. A
// receiver has to start from matching defaults of its own: pixels for the unit and decluttering
// on.
void MapMonitorMenuWidget::buildNodeRows(QVBoxLayout* layout)
{
    layout->addWidget(new QLabel(QStringLiteral("<b>Node</b>")));
    junctionUnit_ = unitCombo(QStringLiteral("px"),
        QStringLiteral("Meters keep a true world-space junction size. Pixels keep a stable visual "
                       "size while preserving 3D perspective."));
    addLabelledRow(layout, QStringLiteral("Junction Size"), junctionUnit_);
    junctionSize_ = new JunctionSizeSlider(junction_pixels, nullptr);
    layout->addWidget(junctionSize_);
    auto* declutter = new QCheckBox(QStringLiteral("Declutter Overlapping Nodes"));
    declutter->setChecked(true);
    declutter->setToolTip(QStringLiteral(
        "Separates exact or near-exact node coordinates by at least 1 m for rendering and picking. "
        "Disable this to render nodes at their exact geographic positions."));
    layout->addWidget(declutter);
    connect(junctionSize_, &QSlider::valueChanged, this, [this] { junctionSizeMoved(); });
    connect(junctionUnit_, &QComboBox::currentIndexChanged, this,
            [this](int index) { junctionUnitChosen(index); });
    connect(declutter, &QCheckBox::toggled, this, &MapMonitorMenuWidget::signalNodeDeclutteringChanged);
}

void MapMonitorMenuWidget::buildLinkRows(QVBoxLayout* layout)
{
    layout->addWidget(new QLabel(QStringLiteral("<b>Link</b>")));
    pipeUnit_ = unitCombo(QStringLiteral("px"),
        QStringLiteral("Meters keep a true world-space pipe thickness. Pixels keep a constant "
                       "screen-space thickness."));
    addLabelledRow(layout, QStringLiteral("Pipe Thickness"), pipeUnit_);
    // The starting range is in pixels, to go with the combo box above; pipeUnitChosen replaces
    // range, default, suffix and scale when metres are chosen.
    pipeThickness_ = new MapSymbologySlider(1, 24, 3,
        QStringLiteral("Sets rendered pipe thickness and keeps pipe hit detection aligned with it."),
        QStringLiteral(" px"));
    layout->addWidget(pipeThickness_);
    layout->addWidget(new QLabel(QStringLiteral("Flow Arrows [px]")));
    flowArrows_ = new FlowDirectionSizeSlider(nullptr);
    layout->addWidget(flowArrows_);
    connect(pipeThickness_, &QSlider::valueChanged, this,
            [this](int value) { pipeThicknessMoved(value); });
    connect(pipeUnit_, &QComboBox::currentIndexChanged, this,
            [this](int index) { pipeUnitChosen(index); });
    connect(flowArrows_, &QSlider::valueChanged, this, [this] { flowArrowsMoved(); });
}

// Radius has a unit and goes through handlers that remember its value. Solid center and opacity
// are plain percentages, so their sliders are wired straight to the signals and the menu keeps no
// copy.
void MapMonitorMenuWidget::buildHeatmapRows(QVBoxLayout* layout)
{
    layout->addWidget(new QLabel(QStringLiteral("<b>Heatmap</b>")));
    radiusUnit_ = unitCombo(QStringLiteral("m"),
        QStringLiteral("Meters keep the heatmap radius geographic as the map zoom changes. Pixels "
                       "keep a constant on-screen radius."));
    addLabelledRow(layout, QStringLiteral("Radius"), radiusUnit_);
    radius_ = new MapSymbologySlider(10, 1000, 400,
        QStringLiteral("Sets each heatmap point's geographic influence radius. It remains "
                       "consistent in meters across zoom levels."),
        QStringLiteral(" m"));
    layout->addWidget(radius_);
    layout->addWidget(new QLabel(QStringLiteral("Solid Center [%]")));
    auto* solidCenter = new MapSymbologySlider(0, 100, 70,
        QStringLiteral("Sets how much of the heatmap radius keeps full local opacity before fading "
                       "to transparency."),
        QStringLiteral(" %"));
    layout->addWidget(solidCenter);
    layout->addWidget(new QLabel(QStringLiteral("Opacity [%]")));
    auto* opacity = new MapSymbologySlider(0, 100, 75,
        QStringLiteral("Controls the opacity of the complete heatmap layer."), QStringLiteral(" %"));
    layout->addWidget(opacity);
    connect(radius_, &QSlider::valueChanged, this, [this](int value) { radiusMoved(value); });
    connect(radiusUnit_, &QComboBox::currentIndexChanged, this,
            [this](int index) { radiusUnitChosen(index); });
    connect(solidCenter, &QSlider::valueChanged, this,
            &MapMonitorMenuWidget::signalHeatmapSolidCenterChanged);
    connect(opacity, &QSlider::valueChanged, this, &MapMonitorMenuWidget::signalHeatmapOpacityChanged);
}

// Brings the menu in line with a choice made elsewhere without emitting signalNodeVisualClicked. A
// value with no button leaves the present choice standing.
void MapMonitorMenuWidget::setNodeVisualSelection(VisualNode visual)
{
    if (QAbstractButton* button = nodeVisuals_->button(static_cast<int>(visual)))
        button->setChecked(true);
}

void MapMonitorMenuWidget::setLinkVisualSelection(VisualLink visual)
{
    if (QAbstractButton* button = linkVisuals_->button(static_cast<int>(visual)))
        button->setChecked(true);
}

void MapMonitorMenuWidget::setHeatmapVisualSelection(VisualHeatmap visual)
{
    if (QAbstractButton* button = heatmapVisuals_->button(static_cast<int>(visual)))
        button->setChecked(true);
}

// Nodes and heatmap share ids and are relabelled in one loop; links need their own numbers. River
// and lake water are both shares of a source and so use the same symbol.
void MapMonitorMenuWidget::relabelUnits()
{
    const QString age = unitSymbol("water_age");
    const QString chlorine = unitSymbol("chemical_mass_concentration");
    const QString trace = unitSymbol("source_trace_percentage");
    const QString water = QStringLiteral("Water Age");
    for (QButtonGroup* group : {nodeVisuals_, heatmapVisuals_}) {
        relabel(group, water_age_node, water, age);
        relabel(group, 9, QStringLiteral("Cl₂"), chlorine);
        relabel(group, 10, QStringLiteral("River Water"), trace);
        relabel(group, 11, QStringLiteral("Lake Water"), trace);
    }
    relabel(linkVisuals_, water_age_link, water, age);
    relabel(linkVisuals_, 8, QStringLiteral("Cl₂"), chlorine);
    relabel(linkVisuals_, 9, QStringLiteral("River Water"), trace);
    relabel(linkVisuals_, 10, QStringLiteral("Lake Water"), trace);
}

// Off is sent as size 0.0 and returns before nodeSizePx_ or nodeSizeM_ is touched, so the last
// real size survives being switched off. In metres 250 steps are stored and sent as 25.0.
void MapMonitorMenuWidget::junctionSizeMoved()
{
    if (junctionSize_->isOff()) {
        emit signalNodeSizeChanged(nodeSizeUnit_, 0.0);
        return;
    }
    const int steps = junctionSize_->size();
    if (nodeSizeUnit_ == NetworkSymbologySizeUnit::Pixels) {
        nodeSizePx_ = steps;
        emit signalNodeSizeChanged(nodeSizeUnit_, steps);
        return;
    }
    nodeSizeM_ = steps * 0.1;
    emit signalNodeSizeChanged(nodeSizeUnit_, nodeSizeM_);
}

// Nothing is converted: each unit gets its own remembered size back. Choosing the present unit
// again does nothing.
void MapMonitorMenuWidget::junctionUnitChosen(int index)
{
    const auto unit = static_cast<NetworkSymbologySizeUnit>(junctionUnit_->itemData(index).toInt());
    if (unit == nodeSizeUnit_)
        return;
    // Read before reconfigure changes the slider. An off slider is given 0 and so stays off in the
    // new unit, where the remembered size would have switched the junctions on again.
    const bool off = junctionSize_->isOff();
    // Set before reconfigure, so that if the slider reports a move meanwhile, junctionSizeMoved
    // reads it in the new unit.
    nodeSizeUnit_ = unit;
    if (unit == NetworkSymbologySizeUnit::Pixels)
        junctionSize_->reconfigure(junction_pixels, off ? 0 : nodeSizePx_);
    else
        junctionSize_->reconfigure(junction_metres,
                                   off ? 0 : static_cast<int>(std::lround(nodeSizeM_ * 10.0)));
    emit signalNodeSizeUnitChanged(unit);
}

// In metres one slider step is a centimetre, so 1250 is stored and sent as 12.5.
void MapMonitorMenuWidget::pipeThicknessMoved(int value)
{
    if (linkThicknessUnit_ == NetworkSymbologySizeUnit::Pixels) {
        linkThicknessPx_ = value;
        emit signalLinkThicknessChanged(linkThicknessUnit_, value);
        return;
    }
    linkThicknessM_ = value * 0.01;
    emit signalLinkThicknessChanged(linkThicknessUnit_, linkThicknessM_);
}

void MapMonitorMenuWidget::pipeUnitChosen(int index)
{
    const auto unit = static_cast<NetworkSymbologySizeUnit>(pipeUnit_->itemData(index).toInt());
    if (unit == linkThicknessUnit_)
        return;
    linkThicknessUnit_ = unit;
    const bool pixels = unit == NetworkSymbologySizeUnit::Pixels;
    {
        // Without the blocker, shrinking the range would count as a move by the user. Going from
        // 1250 steps, 12.5 m, to pixels, setRange clamps the value to 24, and pipeThicknessMoved
        // would store 24 over the remembered pixel thickness.
        const QSignalBlocker blocker(pipeThickness_);
        pipeThickness_->setDefaultValue(pixels ? 3 : 1250);
        pipeThickness_->setSuffix(pixels ? QStringLiteral(" px") : QStringLiteral(" m"));
        pipeThickness_->setDescription(
            pixels ? QStringLiteral("Sets rendered pipe thickness and keeps pipe hit detection "
                                    "aligned with it.")
                   : QStringLiteral("Sets the true world-space pipe thickness."));
        pipeThickness_->setDisplayScale(pixels ? 1.0 : 0.01);
        pipeThickness_->setDecimals(pixels ? 0 : 2);
        // The range has to come before the value: 1250 set while the limit is still 24 would be
        // cut to 24.
        pipeThickness_->setRange(1, pixels ? 24 : 5000);
        // Rounded because hundredths are not exact in binary: step 29 is stored as 0.29, and 0.29
        // times 100 comes out just below 29, which a plain cast would turn into 28.
        pipeThickness_->setValue(
            pixels ? linkThicknessPx_ : static_cast<int>(std::lround(linkThicknessM_ * 100.0)));
    }
    // valueChanged was held back above, so the tooltip is refreshed by hand. Only the unit is
    // signalled afterwards; the container holds its own thickness for each unit.
    pipeThickness_->updateToolTip();
    emit signalLinkThicknessUnitChanged(unit);
}

void MapMonitorMenuWidget::flowArrowsMoved()
{
    emit signalFlowDirectionSizeChanged(flowArrows_->arrowSize());
}

// One step is one metre or one pixel, so unlike the other sizes the value needs no scaling.
void MapMonitorMenuWidget::radiusMoved(int value)
{
    if (heatmapRadiusUnit_ == HeatmapRadiusUnit::Pixels)
        heatmapRadiusPx_ = value;
    else
        heatmapRadiusM_ = value;
    emit signalHeatmapRadiusChanged(heatmapRadiusUnit_, value);
}

// Follows pipeUnitChosen: leave if the unit is the same, reconfigure silently, then signal the
// unit alone.
void MapMonitorMenuWidget::radiusUnitChosen(int index)
{
    const auto unit = static_cast<HeatmapRadiusUnit>(radiusUnit_->itemData(index).toInt());
    if (unit == heatmapRadiusUnit_)
        return;
    heatmapRadiusUnit_ = unit;
    const bool pixels = unit == HeatmapRadiusUnit::Pixels;
    {
        // Here the clamping can strike in both directions. From 400 m to pixels the value would
        // drop to 250, and from 6 px to metres it would rise to 10; unblocked, radiusMoved would
        // store either one over the radius remembered for the new unit.
        const QSignalBlocker blocker(radius_);
        radius_->setDefaultValue(pixels ? 50 : 400);
        radius_->setSuffix(pixels ? QStringLiteral(" px") : QStringLiteral(" m"));
        radius_->setDescription(
            pixels ? QStringLiteral("Sets each heatmap point's on-screen influence radius. It "
                                    "remains constant in pixels across zoom levels.")
                   : QStringLiteral("Sets each heatmap point's geographic influence radius. It "
                                    "remains consistent in meters across zoom levels."));
        radius_->setRange(pixels ? 5 : 10, pixels ? 250 : 1000);
        radius_->setValue(pixels ? heatmapRadiusPx_ : heatmapRadiusM_);
    }
    radius_->updateToolTip();
    emit signalHeatmapRadiusUnitChanged(unit);
}
