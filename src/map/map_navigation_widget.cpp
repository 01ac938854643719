/*
 * Builds the controls of the strip and turns each user change into either a provider change on the
 * map widget or a signal. Icon sizes are remembered separately for the globe and for the 2D map,
 * so one slider serves two stored values and has to be reloaded whenever the view mode changes.
 * Reloading runs with the slider's signals blocked and then emits the resulting size once, which
 * keeps range changes from overwriting stored sizes. The editor has a percentage slider, while the
 * monitor has a slider whose unit can be metres or pixels.
 */
#include "map/map_navigation_widget.h"

#include "config/gui_shortcut_edit_menu.h"
#include "config/gui_shortcut_registry.h"
#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "map/map_model.h"
#include "map/map_symbology_length_units.h"
#include "map/map_symbology_slider.h"
#include "map/map_widget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Limits of the editor's icon size slider, in percent. The lower bound is shared by both views,
// but the globe stops at 200 where the 2D map goes on to 250.
constexpr int kEditorMinPercent = 50;
constexpr int kEditorMaxPercent2d = 250;
constexpr int kEditorMaxPercentGlobe = 200;
constexpr int kColumns = 3;

using zarvo::units::activeUnitContext;

} // namespace

// Creates every control before fillGrid() places them, because fillGrid() uses null pointers to
// tell which optional controls this mode lacks.
MapNavigationWidget::MapNavigationWidget(MapWidget* mapWidget, CanvasMode mode,
                                         QWidget* focusTarget, QWidget* parent)
    : QWidget(parent), mode_(mode), mapWidget_(mapWidget),
      focusTarget_(focusTarget ? focusTarget : mapWidget),
      providers_{{{GuiShortcutId::MapProviderArcgisSat, "[%1] ArcGIS SAT", MapProvider::Satellite},
                  {GuiShortcutId::MapProviderOpenstreetmap, "[%1] OpenStreetMap",
                   MapProvider::StreetMap},
                  {GuiShortcutId::MapProviderOpentopomap, "[%1] OpenTopoMap",
                   MapProvider::TopographicMap},
                  {GuiShortcutId::MapProviderCycloosm, "[%1] CycloOSM", MapProvider::CyclingMap}}}
{
    // Lets the settings struct travel through queued connections, which need a registered metatype
    // to store the signal argument.
    qRegisterMetaType<MapLabelSettings>("MapLabelSettings");
    layout_ = new QGridLayout(this);
    createProviderButtons();
    connect(guiShortcutRegistry(), &GuiShortcutRegistry::shortcutChanged, this,
            [this] { refreshShortcutPresentation(); });

    // Without a map widget or model this is Map2d, and the strip then gets no view mode updates
    // through the connection below.
    const MapViewMode viewMode = currentViewMode();
    if (mapWidget_ && mapWidget_->model()) {
        connect(mapWidget_->model(), &MapModel::viewModeChanged, this, [this](MapViewMode m) {
            sync3dIconsForViewMode(m);
            syncIconSizeSliderForViewMode(m);
        });
    }
    if (mode_ == CanvasMode::Monitor) {
        // Created in the monitor only, so the pointer stays null in the editor and
        // sync3dIconsForViewMode() does nothing there.
        icons3dBox_ = new QCheckBox(QStringLiteral("3D Icons"), this);
        icons3dBox_->setToolTip(
            QStringLiteral("Use the 3D tank and reservoir models instead of their billboard icons."));
        connect(icons3dBox_, &QCheckBox::toggled, this, &MapNavigationWidget::signal3dIconsChanged);
        sync3dIconsForViewMode(viewMode);
    }
    opacityLabel_ = new QLabel(QStringLiteral("Opacity"));
    opacitySlider_ = new QSlider(Qt::Horizontal);
    opacitySlider_->setRange(0, 100);
    connect(opacitySlider_, &QSlider::valueChanged, this,
            &MapNavigationWidget::signalSlideOpacityChanged);
    createIconSizeControls();
    syncIconSizeSliderForViewMode(viewMode);

    syncMapMovementBox_ = new QCheckBox(QStringLiteral("Sync Map Movement"));
    syncMapMovementBox_->setToolTip(
        QStringLiteral("Synchronize map center and scale between Editor and Monitor, and between "
                       "Monitor 2D and 3D views."));
    // Checked before the connection is made, so the initial state emits no signal.
    syncMapMovementBox_->setChecked(true);
    connect(syncMapMovementBox_, &QCheckBox::stateChanged, this,
            [this] { emit signalSyncMapMovementStateChanged(syncMapMovementBox_->isChecked()); });
    // Must come after the controls above: it adds them to the layout, which also makes this widget
    // the parent of those created without one.
    fillGrid();

    providerGroup_ = new QButtonGroup(this);
    // Ids run from 1 to 4 in the order of providers_. The group makes the buttons exclusive, so
    // checking one unchecks the others.
    for (int i = 0; i < int(providers_.size()); ++i)
        providerGroup_->addButton(providers_[i].button, i + 1);

    if (mode_ == CanvasMode::Monitor) {
        new zarvo::units::UnitAwareView(this, activeUnitContext(),
                                        [this] { refreshIconSizeUnitPresentation(); });
        // Replaces the provisional "m" entry with the label of the active unit context.
        refreshIconSizeUnitPresentation();
    }
    opacitySlider_->setValue(50);
    // Hosts connect after construction; this hands them the initial opacity.
    QTimer::singleShot(0, this, [this] { emit signalSlideOpacityChanged(opacitySlider_->value()); });
}

void MapNavigationWidget::createProviderButtons()
{
    for (ProviderButton& entry : providers_) {
        entry.button = new QRadioButton;
        const MapProvider provider = entry.provider;
        connect(entry.button, &QRadioButton::clicked, this,
                [this, provider] { activateMapProvider(provider); });
        // The context menu edits the shortcut of this entry; shortcutChanged from the registry
        // then refreshes the texts and keys of the buttons.
        installShortcutEditContextMenu(entry.button, entry.shortcut);
    }
    refreshShortcutPresentation();
    // Preselects the first provider in the strip only. setChecked() does not emit clicked, so the
    // map widget is not asked to change its provider here.
    providers_[0].button->setChecked(true);
}

void MapNavigationWidget::createIconSizeControls()
{
    // The editor returns early and leaves the unit box and monitor slider null; fillGrid() and the
    // sync methods choose their branch by these pointers.
    if (mode_ == CanvasMode::Editor) {
        iconSizeLabel_ = new QLabel(QStringLiteral("Icon Size [%]"));
        editorIconSizeSlider_ = new QSlider(Qt::Horizontal);
        editorIconSizeSlider_->setToolTip(QStringLiteral("Scales entity icons and 3D entity models."));
        connect(editorIconSizeSlider_, &QSlider::valueChanged, this,
                [this](int v) { setEditorIconSize(v); });
        return;
    }
    iconSizeLabel_ = new QLabel(QStringLiteral("Icon Size"));
    iconSizeUnitBox_ = new QComboBox(this);
    // The enum value is kept as item data, so the visible text can change with the unit system
    // without affecting how the unit is looked up.
    iconSizeUnitBox_->addItem(QStringLiteral("m"), int(NetworkSymbologySizeUnit::Metres));
    iconSizeUnitBox_->addItem(QStringLiteral("px"), int(NetworkSymbologySizeUnit::Pixels));
    // Pixels is also the default unit in MonitorIconSize. The box is connected only further down,
    // so this selection does not reach setMonitorIconSizeUnit().
    iconSizeUnitBox_->setCurrentIndex(1);
    monitorIconSizeSlider_ = new MapSymbologySlider(5, 90, 20, QString(), QStringLiteral(" px"), this);
    connect(monitorIconSizeSlider_, &QSlider::valueChanged, this,
            [this](int v) { setMonitorIconSize(v); });
    connect(iconSizeUnitBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setMonitorIconSizeUnit(index); });
}

void MapNavigationWidget::fillGrid()
{
    // The row counter closes the gaps left by absent controls. The label controls, for example,
    // land in row 10 in the monitor and in row 9 in the editor, which has no 3D icons box.
    int row = 0;
    for (const ProviderButton& entry : providers_)
        layout_->addWidget(entry.button, row++, 0, 1, kColumns);
    layout_->addWidget(opacityLabel_, row++, 0, 1, kColumns);
    layout_->addWidget(opacitySlider_, row++, 0, 1, kColumns);
    if (icons3dBox_)
        layout_->addWidget(icons3dBox_, row++, 0, 1, kColumns);
    if (iconSizeUnitBox_) {
        layout_->addWidget(iconSizeLabel_, row, 0, 1, 2);
        layout_->addWidget(iconSizeUnitBox_, row++, 2);
    } else {
        layout_->addWidget(iconSizeLabel_, row++, 0, 1, kColumns);
    }
    if (editorIconSizeSlider_)
        layout_->addWidget(editorIconSizeSlider_, row++, 0, 1, kColumns);
    else
        layout_->addWidget(monitorIconSizeSlider_, row++, 0, 1, kColumns);
    layout_->addWidget(syncMapMovementBox_, row++, 0, 1, kColumns);
    layout_->addWidget(createLabelControls(), row, 0, 1, kColumns);
}

QWidget* MapNavigationWidget::createLabelControls()
{
    auto* group = new QWidget(this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    // The monitor menu is narrow: the two columns keep the room for their texts.
    grid->setHorizontalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Labels")), 0, 0, 1, 2);
    nodeIdsBox_ = createLabelBox(
        QStringLiteral("Node IDs"),
        QStringLiteral("Write the ID of every junction, tank, reservoir and demand point next to it "
                       "(where there is room; zoom in for more)."));
    linkIdsBox_ = createLabelBox(
        QStringLiteral("Link IDs"),
        QStringLiteral("Write the ID of every pipe, pump and valve at its middle (where there is "
                       "room; zoom in for more)."));
    grid->addWidget(nodeIdsBox_, 1, 0);
    grid->addWidget(linkIdsBox_, 1, 1);
    // The value boxes exist in the monitor only; in the editor labelSettings() reports both as
    // false.
    if (mode_ == CanvasMode::Monitor) {
        nodeValuesBox_ = createLabelBox(
            QStringLiteral("Node Values"),
            QStringLiteral("Write the value of the node metric the map is coloured by (legend unit)."));
        linkValuesBox_ = createLabelBox(
            QStringLiteral("Link Values"),
            QStringLiteral("Write the value of the link metric the map is coloured by (legend unit)."));
        grid->addWidget(nodeValuesBox_, 2, 0);
        grid->addWidget(linkValuesBox_, 2, 1);
    }
    return group;
}

QCheckBox* MapNavigationWidget::createLabelBox(const QString& text, const QString& toolTip)
{
    auto* box = new QCheckBox(text);
    box->setToolTip(toolTip);
    // Any toggle sends the complete set of label settings, not just the box that changed, so a
    // receiver needs no state of its own.
    connect(box, &QCheckBox::toggled, this,
            [this] { emit signalLabelSettingsChanged(labelSettings()); });
    return box;
}

MapLabelSettings MapNavigationWidget::labelSettings() const
{
    // A null box counts as unchecked, which covers the value boxes missing in the editor.
    const auto checked = [](const QCheckBox* box) { return box && box->isChecked(); };
    return {checked(nodeIdsBox_), checked(linkIdsBox_), checked(nodeValuesBox_),
            checked(linkValuesBox_)};
}

MapViewMode MapNavigationWidget::currentViewMode() const
{
    return mapWidget_ && mapWidget_->model() ? mapWidget_->model()->viewMode()
                                             : MapViewMode::Map2d;
}

void MapNavigationWidget::refocus()
{
    // Focus moves only after control returns to the event loop, so the click is handled first.
    // With the target as context object, the call is dropped if the target is destroyed before
    // then.
    QWidget* target = focusTarget_;
    if (!target)
        return;
    QTimer::singleShot(0, target, [target] {
        if (target->isVisible())
            target->setFocus(Qt::ShortcutFocusReason);
    });
}

void MapNavigationWidget::activateMapProvider(MapProvider provider)
{
    if (mapWidget_)
        mapWidget_->changeMapProvider(provider);
    refocus();
}

// Reflects a provider chosen elsewhere. Checking a button emits toggled but not clicked, so this
// does not call activateMapProvider() again. A provider without a button leaves the selection as
// it is.
void MapNavigationWidget::mapProviderChange(MapProvider provider)
{
    for (const ProviderButton& entry : providers_) {
        if (entry.provider == provider)
            entry.button->setChecked(true);
    }
}

void MapNavigationWidget::mapMovementSyncStateChange(bool sync)
{
    // Blocked so that a state coming from outside is not sent back out as
    // signalSyncMapMovementStateChanged.
    const QSignalBlocker blocker(syncMapMovementBox_);
    syncMapMovementBox_->setChecked(sync);
}

void MapNavigationWidget::sync3dIconsForViewMode(MapViewMode mode)
{
    if (icons3dBox_)
        icons3dBox_->setVisible(mode == MapViewMode::Globe);
}

void MapNavigationWidget::refreshShortcutPresentation()
{
    for (const ProviderButton& entry : providers_) {
        // The text has to be set before the shortcut, because QAbstractButton::setText()
        // overwrites or clears the button's shortcut.
        entry.button->setText(
            QString::fromLatin1(entry.pattern).arg(guiShortcutPresentation(entry.shortcut)));
        entry.button->setShortcut(guiShortcutRegistry()->keySequence(entry.shortcut));
    }
}

// Returns a reference so callers can write the stored percentage of that view. A 2D size of 230
// therefore survives a visit to the globe, whose own value stays within 200.
int& MapNavigationWidget::editorPercent(MapViewMode mode)
{
    return mode == MapViewMode::Globe ? editorPercentGlobe_ : editorPercent2d_;
}

MapNavigationWidget::MonitorIconSize& MapNavigationWidget::monitorSize(MapViewMode mode)
{
    return mode == MapViewMode::Globe ? monitorSizeGlobe_ : monitorSize2d_;
}

void MapNavigationWidget::setEditorIconSize(int percent)
{
    editorPercent(currentViewMode()) = percent;
    emit signalIconSizeChanged(percent);
}

void MapNavigationWidget::setMonitorIconSize(int value)
{
    // Stores the raw slider value under the view's current unit and leaves the other unit's value
    // alone, so switching units back restores the earlier size.
    MonitorIconSize& settings = monitorSize(currentViewMode());
    if (settings.unit == NetworkSymbologySizeUnit::Pixels)
        settings.pixels = value;
    else
        settings.metres = value;
    emit signalMonitorIconSizeChanged(settings.unit, value);
}

void MapNavigationWidget::setMonitorIconSizeUnit(int comboIndex)
{
    const auto unit = NetworkSymbologySizeUnit(iconSizeUnitBox_->itemData(comboIndex).toInt());
    const MapViewMode viewMode = currentViewMode();
    MonitorIconSize& settings = monitorSize(viewMode);
    // The unit belongs to the current view only; the other view keeps its own.
    if (settings.unit == unit)
        return;
    // Stored before the sync, which reads it to choose the slider's range and value. Receivers get
    // signalMonitorIconSizeChanged from the sync first and the unit signal after it.
    settings.unit = unit;
    syncIconSizeSliderForViewMode(viewMode);
    emit signalMonitorIconSizeUnitChanged(unit);
}

void MapNavigationWidget::syncIconSizeSliderForViewMode(MapViewMode mode)
{
    if (editorIconSizeSlider_) {
        const int maximum = mode == MapViewMode::Globe ? kEditorMaxPercentGlobe : kEditorMaxPercent2d;
        const int value = std::clamp(editorPercent(mode), kEditorMinPercent, maximum);
        {
            // Narrowing the range can move the slider by itself: at 230 in 2D, the globe's maximum
            // would force it to 200 and emit that as if the user had chosen it.
            const QSignalBlocker blocker(editorIconSizeSlider_);
            editorIconSizeSlider_->setRange(kEditorMinPercent, maximum);
            editorIconSizeSlider_->setValue(value);
        }
        editorPercent(mode) = value;
        // Emitted by hand because the slider was blocked, and also when the number is unchanged,
        // so receivers get the size that applies to the new view.
        emit signalIconSizeChanged(value);
        return;
    }
    if (!monitorIconSizeSlider_)
        return;
    const MonitorIconSize& settings = monitorSize(mode);
    loadMonitorSlider(settings);
    if (iconSizeUnitBox_) {
        // Selecting the stored unit must not look like a user's choice and enter
        // setMonitorIconSizeUnit().
        const QSignalBlocker blocker(iconSizeUnitBox_);
        const int index = iconSizeUnitBox_->findData(int(settings.unit));
        if (index >= 0)
            iconSizeUnitBox_->setCurrentIndex(index);
    }
    emit signalMonitorIconSizeChanged(settings.unit, double(monitorIconSizeSlider_->value()));
}

void MapNavigationWidget::loadMonitorSlider(const MonitorIconSize& settings)
{
    MapSymbologySlider* slider = monitorIconSizeSlider_;
    // The settings are a reference to the stored sizes, so a stray valueChanged could alter them
    // midway. Going from 150 metres to pixels, the range 5 to 90 would clamp the slider to 90, and
    // setMonitorIconSize() would replace a stored 20 with it.
    const QSignalBlocker blocker(slider);
    if (settings.unit == NetworkSymbologySizeUnit::Pixels) {
        slider->setDefaultValue(20);
        slider->setDescription(QStringLiteral("Sets the reservoir, tank, pump and valve icon size "
                                              "at the 3D focus depth or directly on the 2D map."));
        slider->setSuffix(QStringLiteral(" px"));
        slider->setDisplayScale(1.0);
        slider->setDecimals(0);
        slider->setRange(5, 90);
        slider->setValue(settings.pixels);
    } else {
        // The value stays in metres; only its display is converted.
        const MapSymbologyLengthUnits units = MapSymbologyLengthUnits::forContext(activeUnitContext());
        slider->setDefaultValue(150);
        slider->setDescription(
            QStringLiteral("Sets the true world-space reservoir, tank, pump and valve icon size."));
        slider->setSuffix(QStringLiteral(" ") + units.label);
        slider->setDisplayScale(units.scale);
        slider->setDecimals(units.decimals);
        // Range before value: a 150 set while the pixel range 5 to 90 still applied would be cut
        // to 90.
        slider->setRange(25, 450);
        slider->setValue(int(std::lround(settings.metres)));
    }
    slider->updateToolTip();
}

void MapNavigationWidget::refreshIconSizeUnitPresentation()
{
    if (mode_ != CanvasMode::Monitor || !iconSizeUnitBox_ || !monitorIconSizeSlider_)
        return;
    const MapSymbologyLengthUnits units = MapSymbologyLengthUnits::forContext(activeUnitContext());
    // Index 0 is the metres entry added first in createIconSizeControls().
    iconSizeUnitBox_->setItemText(0, units.label);
    iconSizeUnitBox_->setToolTip(QStringLiteral("World-space icon sizes are stored in metres and "
                                                "displayed in %1. Pixels retain their independent "
                                                "screen-space sizing.")
                                     .arg(units.label));
    // With pixels active the slider keeps its "px" display; loadMonitorSlider() fetches the length
    // units afresh when metres are selected. For metres only the display changes here, so neither
    // the stored size nor the slider value moves.
    if (monitorSize(currentViewMode()).unit != NetworkSymbologySizeUnit::Metres)
        return;
    monitorIconSizeSlider_->setSuffix(QStringLiteral(" ") + units.label);
    monitorIconSizeSlider_->setDisplayScale(units.scale);
    monitorIconSizeSlider_->setDecimals(units.decimals);
    monitorIconSizeSlider_->updateToolTip();
}
