/*
 * Builds the editor's side menu and turns its buttons into calls on the editor controller and the
 * map widget. The toolbox has an editing section and a tile cache section, and both use the
 * controller's rectangle selection, so setToolboxMode() ends the activity of one before it starts
 * that of the other. Shortcut texts and keys come from the shortcut registry and follow its
 * changes. For tile deletion a rectangle enables the button, a message box asks for confirmation,
 * and the zoom range in the spin boxes is then worked through level by level.
 */
#include "app/map_editor_menu_widget.h"

#include "config/gui_shortcut_edit_menu.h"
#include "config/gui_shortcut_registry.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_controller.h"
#include "map/map_model.h"
#include "map/map_navigation_widget.h"
#include "map/map_widget.h"
#include "model/entity_metadata.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// These limits bound both spin boxes and the level taken over from the view.
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 19;

// The text has to be set first: QAbstractButton::setText() replaces the shortcut with the text's
// mnemonic, or with none, and would wipe a key set before it.
void applyShortcut(QAbstractButton* button, GuiShortcutId id, const QString& label)
{
    button->setText(QStringLiteral("[%1] %2").arg(guiShortcutPresentation(id), label));
    button->setShortcut(guiShortcutRegistry()->keySequence(id));
}

// The connection ends with the context, but the lambda holds a plain button pointer, so the button
// must not be deleted earlier than the context while shortcuts can still change.
void bindEditorShortcut(QAbstractButton* button, GuiShortcutId id, const QString& label,
                        QObject* context)
{
    if (!button)
        return;
    applyShortcut(button, id, label);
    installShortcutEditContextMenu(button, id);
    QObject::connect(guiShortcutRegistry(), &GuiShortcutRegistry::shortcutChanged, context,
                     [button, id, label](GuiShortcutId changed) {
                         if (changed == id)
                             applyShortcut(button, id, label);
                     });
}

// The radio buttons that place an entity; kind None is shown but disabled.
struct EntityButtonRow {
    const char* label;
    GuiShortcutId shortcut;
    int groupId;
    InfrastructureEntity entity;
};

// QT_TRANSLATE_NOOP only marks the labels for translation; addEntityButton() translates them with
// tr() when it builds the button. The group ids must be unique and differ from the 100 of the
// select button.
constexpr EntityButtonRow kEntityRows[] = {
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Pipe / Cable"), GuiShortcutId::MapEditorAddPipe, 1,
     InfrastructureEntity::Pipe},
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Junction"), GuiShortcutId::MapEditorAddJunction, 2,
     InfrastructureEntity::Junction},
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Valve / Switch"), GuiShortcutId::MapEditorAddValve,
     3, InfrastructureEntity::Valve},
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Demand Point"),
     GuiShortcutId::MapEditorAddDemandPoint, 4, InfrastructureEntity::DemandPoint},
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Pump"), GuiShortcutId::MapEditorAddPump, 5,
     InfrastructureEntity::Pump},
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Tank"), GuiShortcutId::MapEditorAddTank, 6,
     InfrastructureEntity::Tank},
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Power Source"),
     GuiShortcutId::MapEditorAddPowerSource, 7, InfrastructureEntity::None},
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Reservoir"), GuiShortcutId::MapEditorAddReservoir,
     8, InfrastructureEntity::Reservoir},
    {QT_TRANSLATE_NOOP("MapEditorMenuWidget", "Note"), GuiShortcutId::MapEditorAddNote, 9,
     InfrastructureEntity::None},
};

QLabel* wrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Both pages must exist before setToolboxMode() can run, since it uses the select button and the
// delete tiles button. QToolBox already emits currentChanged when its first page is added, so the
// signal is connected only afterwards and the starting section is set by an explicit call. Nobody
// can be connected to this widget's signals during that call; isEditNetworkSectionActive() gives
// the starting state.
MapEditorMenuWidget::MapEditorMenuWidget(MapWidget* mapWidget, MapCanvasWidget* canvasWidget,
                                         MapEditorController* editorController, CanvasMode mode,
                                         QWidget* parent)
    : QWidget(parent), mode(mode), mapWidget(mapWidget), canvasWidget(canvasWidget),
      editorController(editorController)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    navigationWidget = new MapNavigationWidget(mapWidget, mode, canvasWidget, this);
    toolBox = new QToolBox(this);
    toolBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    createToolboxEdit(toolBox);
    createToolboxCache(toolBox);
    layout->addWidget(navigationWidget);
    layout->addWidget(toolBox);
    layout->addStretch();
    connect(toolBox, &QToolBox::currentChanged, this, &MapEditorMenuWidget::setToolboxMode);
    connect(navigationWidget, &MapNavigationWidget::signalSlideOpacityChanged, this,
            &MapEditorMenuWidget::signalSlideOpacityChanged);
    setToolboxMode(toolBox->currentIndex());
}

bool MapEditorMenuWidget::isEditNetworkSectionActive() const
{
    return toolBox->currentIndex() == editSectionIndex;
}

// The checkbox emits toggled only on a real change, so passing the present state sends no
// visibility signal, and feedback between the guide and the checkbox comes to rest.
void MapEditorMenuWidget::setMapEditorGuideChecked(bool checked)
{
    guideCheckBox->setChecked(checked);
}

void MapEditorMenuWidget::createToolboxEdit(QToolBox* box)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    entityButtonGroup = new QButtonGroup(this);
    entityButtonGroup->setExclusive(true);

    selectButton = new QRadioButton;
    selectButton->setToolTip(tr("Cancel placement and return to selection mode"));
    bindEditorShortcut(selectButton, GuiShortcutId::MapEditorSelect, tr("Select"), this);
    entityButtonGroup->addButton(selectButton, 100);
    layout->addWidget(selectButton);
    // clicked, unlike toggled, does not fire when setToolboxMode() checks the button from code;
    // that method starts the selection itself.
    connect(selectButton, &QRadioButton::clicked, this, [this] {
        // Outside the edit section a click must not replace the rectangle selection that belongs
        // to the tile cache.
        if (!isEditNetworkSectionActive())
            return;
        editorController->stopEntityPositioning();
        editorController->startRectangleSelection(false, true);
    });

    auto* deleteButton = new QToolButton;
    deleteButton->setEnabled(false);
    bindEditorShortcut(deleteButton, GuiShortcutId::MapEditorDelete, tr("Delete Selected"), this);
    layout->addWidget(deleteButton);
    connect(deleteButton, &QToolButton::clicked, editorController,
            &MapEditorController::deleteSelectedEntities);
    connect(editorController, &MapEditorController::signalEntitySelectionChanged, deleteButton,
            &QToolButton::setEnabled);

    layout->addWidget(new QLabel(tr("Add:")));
    for (int row = 0; row < int(std::size(kEntityRows)); ++row)
        addEntityButton(layout, row);
    // Changing the checked button emits toggled before clicked, so the old placement is stopped
    // here before the new button's clicked handler starts its own. The reverse order would cancel
    // the placement just started. Clicking the button that is already checked toggles nothing and
    // simply starts its placement again.
    connect(entityButtonGroup, &QButtonGroup::idToggled, editorController,
            [this] { editorController->stopEntityPositioning(); });

    guideCheckBox = new QCheckBox(tr("Map Editor Guide"));
    // Checked before the connection below is made, so the initial state emits no visibility
    // signal.
    guideCheckBox->setChecked(true);
    guideCheckBox->setToolTip(tr("Show or hide the Map Editor Guide"));
    layout->addWidget(guideCheckBox);
    connect(guideCheckBox, &QCheckBox::toggled, this,
            &MapEditorMenuWidget::signalMapEditorGuideVisibilityChanged);
    editSectionIndex = box->addItem(page, tr("Edit Network"));
}

void MapEditorMenuWidget::addEntityButton(QLayout* layout, int row)
{
    const EntityButtonRow& entry = kEntityRows[row];
    auto* button = new QRadioButton;
    bindEditorShortcut(button, entry.shortcut, tr(entry.label), this);
    entityButtonGroup->addButton(button, entry.groupId);
    layout->addWidget(button);
    // The button keeps its place and shortcut label but gets no click handler, and
    // triggerButtonShortcut() passes over it because it is disabled.
    if (entry.entity == InfrastructureEntity::None) {
        button->setEnabled(false);
        return;
    }
    const InfrastructureEntity entity = entry.entity;
    connect(button, &QRadioButton::clicked, editorController,
            [this, entity] { editorController->startEntityPositioning(entity); });
}

void MapEditorMenuWidget::createToolboxCache(QToolBox* box)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(
        wrappedLabel(tr("<b>Select a region first:</b> right-click and drag on the map.")), 0, 0,
        1, 2);
    grid->addWidget(wrappedLabel(tr("<b>Select the zoom level range</b> (from - to) for the "
                                    "tiles you want to delete:")),
                    1, 0, 1, 2);
    fromZoomSpinBox = new QSpinBox;
    fromZoomSpinBox->setRange(kMinZoom, kMaxZoom);
    fromZoomSpinBox->setValue(kMinZoom);
    toZoomSpinBox = new QSpinBox;
    toZoomSpinBox->setRange(kMinZoom + 1, kMaxZoom);
    toZoomSpinBox->setValue(kMaxZoom);
    grid->addWidget(fromZoomSpinBox, 2, 0);
    grid->addWidget(toZoomSpinBox, 2, 1);
    grid->addWidget(
        wrappedLabel(tr("Then delete the cached tiles for the selected area and zoom levels:")), 3,
        0, 1, 2);
    deleteTilesButton = new QToolButton;
    deleteTilesButton->setText(tr("Delete Tiles"));
    deleteTilesButton->setCheckable(true);
    deleteTilesButton->setEnabled(false);
    grid->addWidget(deleteTilesButton, 4, 0, 1, 2);
    cacheSectionIndex = box->addItem(page, tr("Tile Cache"));

    // Raising the lower bound pulls the upper one along: with 5 to 10 selected, a new lower value
    // of 12 makes the range 12 to 12. The first value therefore never exceeds the second, and the
    // deletion loop has at least one level.
    connect(fromZoomSpinBox, &QSpinBox::valueChanged, toZoomSpinBox,
            [this](int from) { toZoomSpinBox->setRange(from, kMaxZoom); });
    connect(mapWidget, &MapWidget::signalZoomLevelChanged, fromZoomSpinBox,
            [this](double zoom) { followViewZoom(zoom); });
    // The controller also runs rectangle selections for the edit section, and those must not
    // enable tile deletion.
    connect(editorController, &MapEditorController::signalRectangleSelected, deleteTilesButton,
            [this] {
                if (toolBox->currentIndex() == cacheSectionIndex)
                    deleteTilesButton->setEnabled(true);
            });
    connect(editorController, &MapEditorController::signalRectangleSelectionCanceled,
            deleteTilesButton, [this] {
                if (toolBox->currentIndex() != cacheSectionIndex)
                    return;
                deleteTilesButton->setChecked(false);
                deleteTilesButton->setEnabled(false);
            });
    connect(deleteTilesButton, &QToolButton::clicked, this,
            &MapEditorMenuWidget::confirmTileDeletion);
}

// Moves the start of the deletion range to the zoom the user is looking at, in the 2D view only. A
// zoom of 12.6 gives level 13, and 22 is clamped to 19. Infinity and NaN are caught before
// std::lround(), which has no defined result for them, and give level 1. Setting the value can
// also lift the upper spin box through its range.
void MapEditorMenuWidget::followViewZoom(double zoom)
{
    if (!mapWidget->model() || mapWidget->model()->viewMode() != MapViewMode::Map2d)
        return;
    const int level = std::isfinite(zoom)
                          ? int(std::clamp(std::lround(zoom), long(kMinZoom), long(kMaxZoom)))
                          : kMinZoom;
    fromZoomSpinBox->setValue(level);
}

void MapEditorMenuWidget::confirmTileDeletion()
{
    // The button is checkable, so the click that led here has just checked it; it must not stay
    // pressed if the user cancels.
    deleteTilesButton->setChecked(false);
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(tr("Delete selected map tiles?"));
    box->setIcon(QMessageBox::Warning);
    box->setText(tr("This will permanently delete all cached map tiles in the selected area for "
                    "zoom levels %1 through %2.")
                     .arg(fromZoomSpinBox->value())
                     .arg(toZoomSpinBox->value()));
    box->setInformativeText(
        tr("Only continue when you have an internet connection. Deleted tiles may need to be "
           "downloaded again; without internet access, the affected map area can remain blank."));
    QPushButton* deleteButton = box->addButton(tr("Delete Tiles"), QMessageBox::DestructiveRole);
    QPushButton* cancelButton = box->addButton(QMessageBox::Cancel);
    // Cancel answers both Enter and Escape, so deleting takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancelButton);
    box->setEscapeButton(cancelButton);
    connect(deleteButton, &QPushButton::clicked, this, &MapEditorMenuWidget::deleteSelectedTiles);
    // open() returns at once and the box deletes itself on closing; deletion continues from the
    // button's clicked signal, not from here.
    box->open();
}

// The selected rectangle covers different tile numbers at each zoom, so the range is asked for
// again per level; 5 to 7 makes three passes. A level without a valid range is skipped and the
// others still run. The overlay is cleared only after all ranges have been read, and the button
// then stays disabled until another rectangle is selected.
void MapEditorMenuWidget::deleteSelectedTiles()
{
    for (int zoom = fromZoomSpinBox->value(); zoom <= toZoomSpinBox->value(); ++zoom) {
        const MapEditorController::TileSelection range = editorController->tileSelectionRange(zoom);
        if (range.valid)
            mapWidget->deleteCachedTiles(zoom, range.xMin, range.xMax, range.yMin, range.yMax);
    }
    mapWidget->update();
    editorController->clearTileSelectionOverlay();
    deleteTilesButton->setEnabled(false);
}

// Everything left from the previous section is reset before the new one starts its rectangle
// selection. The two sections differ in the second argument: false for the tile cache, true for
// editing. An index that matches neither section leaves the tools stopped.
void MapEditorMenuWidget::setToolboxMode(int index)
{
    emit signalEditNetworkSectionActive(index == editSectionIndex);
    editorController->stopEntityPositioning();
    editorController->clearTileSelectionOverlay();
    deleteTilesButton->setChecked(false);
    deleteTilesButton->setEnabled(false);
    if (index == cacheSectionIndex) {
        editorController->startRectangleSelection(false, false);
    } else if (index == editSectionIndex) {
        // This can toggle the button group, which stops entity positioning again, so it comes
        // before the selection is started.
        selectButton->setChecked(true);
        editorController->startRectangleSelection(false, true);
    }
    updateToolboxHeight(index);
}

void MapEditorMenuWidget::updateToolboxHeight(int index)
{
    // The page's height for width is only right once the layout ran.
    QTimer::singleShot(0, this, [this, index] {
        // The user may have switched sections before the timer fired; the height of a page no
        // longer shown must not be applied.
        if (toolBox->currentIndex() == index)
            adjustToolboxHeight(index);
    });
}

// Fixes the toolbox at the height its current page needs, so the space below goes to the stretch
// in the outer layout. A page of 300 pixels under two headers of 25 gives 300 + 50 + 16 = 366,
// plus the contents margins. An index without a page changes nothing.
void MapEditorMenuWidget::adjustToolboxHeight(int index)
{
    QWidget* page = toolBox->widget(index);
    if (!page)
        return;
    const int width = std::max(1, toolBox->contentsRect().width());
    int height = page->sizeHint().height();
    if (QLayout* layout = page->layout()) {
        // Dropping the cached sizes makes the layout measure its present content. Word-wrapped
        // labels need more height in a narrow menu, so the size hint alone is not enough.
        layout->invalidate();
        layout->activate();
        if (layout->hasHeightForWidth())
            height = layout->totalHeightForWidth(width);
    } else if (page->hasHeightForWidth()) {
        height = page->heightForWidth(width);
    }
    int tabs = 0;
    for (QAbstractButton* header :
         toolBox->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        tabs += header->sizeHint().height();
    // Without any headers found, the space the toolbox occupies beyond its page stands in for
    // them.
    if (tabs == 0)
        tabs = std::max(0, toolBox->height() - page->height());
    const QMargins margins = toolBox->contentsMargins();
    toolBox->setFixedHeight(height + tabs + margins.top() + margins.bottom() + 16);
    toolBox->updateGeometry();
    updateGeometry();
}

bool MapEditorMenuWidget::triggerButtonShortcut(const QKeyEvent* event)
{
    if (!event || event->isAutoRepeat())
        return false;
    // One key press makes a sequence of one key, so a shortcut of several keys matches only
    // partially and is not triggered here.
    const QKeySequence sequence(event->keyCombination());
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // Visibility is judged relative to this widget, so buttons of the folded section do not
        // react even when their key matches.
        if (!button->isEnabled() || !button->isVisibleTo(this) || button->shortcut().isEmpty())
            continue;
        if (button->shortcut().matches(sequence) == QKeySequence::ExactMatch) {
            // The first match ends the search, so of two buttons with the same key just one is
            // clicked.
            button->click();
            return true;
        }
    }
    return false;
}
