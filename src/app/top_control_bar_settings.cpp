/*
 * Adds the units menu, the run choices and the view buttons to the bar, and translates the run
 * choices between the controls and the model's types. Combo items carry their enum value as an
 * integer, so getters and setters work by that value and not by row. A unit profile takes a longer
 * way: the choice goes to the shared manager, and the button and menu are rebuilt when its
 * notification arrives.
 */
#include "app/top_control_bar.h"

#include "app/top_control_bar_widgets.h"
#include "config/gui_shortcut_edit_menu.h"
#include "config/gui_shortcut_registry.h"
#include "config/unit_profile_manager.h"
#include "config/unit_profile_menu.h"
#include "config/unit_profile_notifications.h"
#include "ui/combo_checkboxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using zarvo::units::UnitProfileManager;

// The type becomes the item's data, from which the getter casts it back.
struct AnalysisItem {
    const char* text;
    WaterQualityAnalysisType type;
    const char* tooltip;
};

// The table order is the order of the items. An analysis added here is covered by the getter and
// setter too, since both go through the box's items.
const AnalysisItem analysisItems[] = {
    {"CHEMICAL", WaterQualityAnalysisType::Chemical,
     "One dissolved constituent concentration, e.g. chlorine"},
    {"AGE", WaterQualityAnalysisType::WaterAge, "Water age"},
    {"TRACE", WaterQualityAnalysisType::SourceTrace,
     "Source tracing: percent of water originating from one node"},
};

struct HeadlossItem {
    const char* text;
    HeadlossFormula flag;
    const char* tooltip;
};

// The first entry is the initial choice, as a combo box selects the first item it is given. The
// texts are decoded as UTF-8, which matters for the Greek letter below.
const HeadlossItem headlossItems[] = {
    {"Hazen-Williams", HeadlossFormula::HazenWilliams,
     "Run simulation with the Hazen-Williams headloss formula.<br><br>Requires pipe roughness "
     "coefficient C."},
    {"Darcy-Weisbach", HeadlossFormula::DarcyWeisbach,
     "Run simulation with the Darcy-Weisbach headloss formula.<br><br>Requires an absolute pipe "
     "roughness \u03B5 value."},
    {"Chezy-Manning", HeadlossFormula::ChezyManning,
     "Run simulation with the Chezy-Manning headloss formula.<br><br>Requires Manning roughness "
     "coefficient n."},
};

// The reverse of the switch in selectedSimulationHeadlossFormula(). A new formula needs an entry
// in both and in headlossItems, or it turns into Hazen-Williams.
HeadlossFormula flagOf(HydraulicHeadlossFormula formula)
{
    switch (formula) {
    case HydraulicHeadlossFormula::DarcyWeisbach:
        return HeadlossFormula::DarcyWeisbach;
    case HydraulicHeadlossFormula::ChezyManning:
        return HeadlossFormula::ChezyManning;
    default:
        return HeadlossFormula::HazenWilliams;
    }
}

// The index is a position in the manager's profile list, from which the menu was filled. It is
// checked again because the list may have changed since: with three profiles, 0 to 2 pass and 3 is
// ignored.
void selectUnitProfile(int index)
{
    UnitProfileManager& manager = UnitProfileManager::instance();
    if (index < 0 || index >= manager.profileList.size())
        return;
    // Selection goes by the profile's id. If it fails, nothing is saved and nobody is notified.
    if (!manager.collection.select(manager.profileList[index].id.toStdString()))
        return;
    // Saved first, so the choice is already stored when the listeners react.
    manager.persist();
    manager.notify(nullptr);
}

QVBoxLayout* createBlockLayout(QWidget* block, int spacing)
{
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* createCaptionRow(QLabel* caption, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(caption);
    row->addWidget(control);
    return row;
}

} // namespace

void TopControlBar::addFlowUnitCombo()
{
    content->centreLayout->addWidget(createGroupSeparator(content));

    auto* button = new QToolButton(content);
    button->setMinimumSize(82, 30);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    button->setMenu(menu);

    // Rebuilds the text and the menu from the manager's present state, so it can run any number of
    // times. It is copied into the subscription and therefore holds the button and menu as
    // pointers, which live as long as the bar's content.
    const auto refresh = [this, button, menu] {
        const UnitProfileManager& manager = UnitProfileManager::instance();
        const int active = manager.activeIndex();
        // value() returns a default profile for an index outside the list, so an active index of
        // -1 does not read past its bounds.
        button->setText(manager.profileList.value(active).name + QStringLiteral("  \u25BE"));
        zarvo::units::UnitProfileMenu::populate(menu, this, manager.profileList, active,
                                                selectUnitProfile,
                                                [this] { emit signalManageUnitsRequested(); });
    };
    // Profiles change from inside menus and managers; rebuild once they are done.
    zarvo::units::UnitProfileNotifications::instance().subscribe(
        this, [this, refresh] { QTimer::singleShot(0, this, refresh); });
    // The first fill is made directly, without waiting for a notification.
    refresh();

    auto* block = new QWidget(content);
    QVBoxLayout* layout = createBlockLayout(block, 1);
    layout->addWidget(createCaption(QStringLiteral("Units"), block));
    // The button was created under the content widget; adding it to this layout makes it a child
    // of the block, and its menu goes with it.
    layout->addWidget(button);
    content->centreLayout->addWidget(block);
}

void TopControlBar::addQualityHeadlossControls()
{
    qualityAnalysesBox = new ComboCheckboxes(content);
    qualityAnalysesBox->setFixedSize(190, 30);
    qualityAnalysesBox->setSummaryLimit(2);
    for (const AnalysisItem& item : analysisItems)
        qualityAnalysesBox->addItem(QString::fromUtf8(item.text), static_cast<int>(item.type), true,
                                    QString::fromUtf8(item.tooltip));

    headlossFormulaCombo = new QComboBox(content);
    headlossFormulaCombo->setFixedSize(190, 30);
    for (const HeadlossItem& item : headlossItems) {
        headlossFormulaCombo->addItem(QString::fromUtf8(item.text), static_cast<int>(item.flag));
        headlossFormulaCombo->setItemData(headlossFormulaCombo->count() - 1,
                                          QString::fromUtf8(item.tooltip), Qt::ToolTipRole);
    }
    // Connected after the items are in, so filling the list emits nothing. Later changes made by
    // code emit the signal just as the user's do.
    connect(headlossFormulaCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 means that no item is selected and is sent as flag 0.
        const int flag = i < 0 ? 0 : headlossFormulaCombo->itemData(i).toInt();
        emit signalHeadlossFormulaChanged(HeadlossFormulas::fromInt(flag));
    });

    auto* block = new QWidget(content);
    QVBoxLayout* layout = createBlockLayout(block, 2);
    QLabel* qualityCaption = createCaption(QStringLiteral("Water quality"), block);
    QLabel* headlossCaption = createCaption(QStringLiteral("Headloss"), block);
    alignCaptions(qualityCaption, headlossCaption);
    layout->addLayout(createCaptionRow(qualityCaption, qualityAnalysesBox));
    layout->addLayout(createCaptionRow(headlossCaption, headlossFormulaCombo));
    content->centreLayout->addWidget(block);
}

// A missing combo box is read as flag 0. A flag other than the two named below gives
// Hazen-Williams.
HydraulicHeadlossFormula TopControlBar::selectedSimulationHeadlossFormula() const
{
    const int flag = headlossFormulaCombo ? headlossFormulaCombo->currentData().toInt() : 0;
    switch (static_cast<HeadlossFormula>(flag)) {
    case HeadlossFormula::DarcyWeisbach:
        return HydraulicHeadlossFormula::DarcyWeisbach;
    case HeadlossFormula::ChezyManning:
        return HydraulicHeadlossFormula::ChezyManning;
    default:
        return HydraulicHeadlossFormula::HazenWilliams;
    }
}

void TopControlBar::setSelectedSimulationHeadlossFormula(HydraulicHeadlossFormula formula)
{
    if (!headlossFormulaCombo)
        return;
    // Searches the item data for the flag, so the order of the list does not matter. If it is not
    // found, the selection stays as it was.
    const int index = headlossFormulaCombo->findData(static_cast<int>(flagOf(formula)), Qt::UserRole,
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Emits signalHeadlossFormulaChanged when the row really changes; setting the formula already
    // shown is silent.
    if (index >= 0)
        headlossFormulaCombo->setCurrentIndex(index);
}

// An empty result means either that nothing is checked or that the box does not exist yet.
QList<WaterQualityAnalysisType> TopControlBar::selectedSimulationQualityAnalyses() const
{
    QList<WaterQualityAnalysisType> analyses;
    if (!qualityAnalysesBox)
        return analyses;
    for (int i : qualityAnalysesBox->checkedIndexes())
        analyses.append(static_cast<WaterQualityAnalysisType>(qualityAnalysesBox->itemData(i).toInt()));
    return analyses;
}

void TopControlBar::setSelectedSimulationQualityAnalyses(
    const QList<WaterQualityAnalysisType>& analyses)
{
    if (!qualityAnalysesBox)
        return;
    // Each item is set on or off, so the list replaces the earlier choice instead of adding to it.
    // A list with only WaterAge checks AGE and unchecks CHEMICAL and TRACE; an empty list unchecks
    // all three.
    for (int i = 0; i < qualityAnalysesBox->count(); ++i) {
        const auto type = static_cast<WaterQualityAnalysisType>(qualityAnalysesBox->itemData(i).toInt());
        qualityAnalysesBox->setItemChecked(i, analyses.contains(type));
    }
}

void TopControlBar::addViewControls()
{
    content->rightLayout->addWidget(createGroupSeparator(content));
    auto* column = new QWidget(content);
    QVBoxLayout* layout = createBlockLayout(column, 0);

    fullScreenButton = new QToolButton(column);
    fullScreenButton->setAutoRaise(true);
    configureStackedToolbarIconButton(fullScreenButton);
    connect(fullScreenButton, &QToolButton::clicked, this, &TopControlBar::signalFullScreenToggle);
    installShortcutEditContextMenu(fullScreenButton, GuiShortcutId::Fullscreen);
    // The tooltip contains the shortcut's key, so it has to be rebuilt when that key changes.
    // Other shortcuts do not concern this button.
    connect(guiShortcutRegistry(), &GuiShortcutRegistry::shortcutChanged, this,
            [this](GuiShortcutId id) {
                if (id != GuiShortcutId::Fullscreen)
                    return;
                const QWidget* top = window();
                // The state is read from the window itself, as the bar keeps no copy of it.
                setFullScreenState(top && top->isFullScreen());
            });

    auto* exportButton = new QToolButton(column);
    exportButton->setAutoRaise(true);
    exportButton->setIcon(QIcon(QStringLiteral(":/icon/save.png")));
    exportButton->setToolTip(QStringLiteral("Export EPANET network"));
    configureStackedToolbarIconButton(exportButton);
    connect(exportButton, &QToolButton::clicked, this, &TopControlBar::signalExportEpanetNetwork);

    // Gives the button its first icon and tooltip, which it lacks until now.
    setFullScreenState(false);
    layout->addWidget(fullScreenButton);
    layout->addWidget(exportButton);
    content->rightLayout->addWidget(column);
}

void TopControlBar::setFullScreenState(bool fullScreen)
{
    if (!fullScreenButton)
        return;
    fullScreenButton->setIcon(QIcon(fullScreen ? QStringLiteral(":/icon/fullscreen_undo.png")
                                               : QStringLiteral(":/icon/fullscreen.png")));
    // The key is looked up at each call, which is why calling this method again is enough after a
    // shortcut change.
    const QString key = shortcutTooltipToken(GuiShortcutId::Fullscreen);
    fullScreenButton->setToolTip(
        (fullScreen ? QStringLiteral("Leave fullscreen ") : QStringLiteral("Enter fullscreen ")) + key);
}
