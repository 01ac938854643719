/*
 * Settings page that selects, creates, renames, deletes and edits unit profiles. The hidden
 * selector_ holds the index of the profile shown; the visible menu only sets that index, and its
 * change signal refills the tree and saves the choice. The manager is used through two lists: the
 * page reads from profileList and writes to collection, matching entries by id. After an edit to
 * the collection, publish() rebuilds, stores and announces it. Dialogs open without blocking, so
 * their handlers check the profile again when the answer arrives.
 */
#include "app/units_settings_widget.h"

#include "app/settings_page_style.h"
#include "config/unit_display_text.h"
#include "config/unit_profile_manager.h"
#include "config/unit_profile_menu.h"
#include "config/unit_profile_notifications.h"
#include "config/unit_tables.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using zarvo::units::UnitProfile;
using zarvo::units::UnitProfileManager;

const QString menuArrow = QStringLiteral("  \u25be");
// Name of the dynamic property in which the dialog for a new profile keeps the index of its
// source.
const QString sourceIndexProperty = QStringLiteral("sourceIndex");

// The quantities of the page outside "Power and electrical", which shows all.
constexpr std::array<std::string_view, 42> listedQuantities{
    "length", "elevation", "altitude", "distance", "vertical_offset", "link_diameter",
    "tank_diameter", "darcy_weisbach_roughness_height", "area", "volume",
    "volumetric_flow_rate", "base_demand_flow_rate", "customer_demand_flow_rate", "velocity",
    "hydraulic_head", "pressure_head", "water_level", "tank_initial_level", "tank_minimum_level",
    "tank_maximum_level", "head_gain", "head_loss", "head_loss_gradient",
    "elapsed_time",
    "first_order_bulk_reaction_coefficient", "first_order_wall_reaction_coefficient",
    "zero_order_wall_reaction_coefficient", "leak_area_per_100m_pipe_length",
    "leak_area_expansion_per_pressure_head",
    "chemical_mass_concentration", "chemical_mass_flow_rate", "water_age",
    "hazen_williams_roughness_coefficient", "chezy_manning_roughness_coefficient",
    "minor_loss_coefficient", "pump_speed_ratio", "emitter_exponent", "mixing_fraction",
    "efficiency", "valve_position", "source_trace_percentage", "operating_time_percentage"};

bool isShown(const zarvo::units::UnitField& field)
{
    // A quantity outside this group stays off the page until it is added to listedQuantities, and
    // the array's size has to grow with it.
    return field.group == "Power and electrical"
        || std::find(listedQuantities.begin(), listedQuantities.end(), field.quantity)
        != listedQuantities.end();
}

// Groups without a unit choice of their own, listed after all others.
bool isLastGroup(std::string_view group)
{
    return group == "Dimensionless" || group == "Percentages";
}

UnitProfileManager& manager()
{
    return UnitProfileManager::instance();
}

bool validIndex(int index)
{
    return index >= 0 && index < manager().profileList.size();
}

// Finds the stored profile, not the listed one, so writing through the pointer changes what
// persist() is called for. Null when the collection has no such id.
UnitProfile* collectionProfile(const QString& id)
{
    auto& profiles = manager().collection.profiles;
    const std::string wanted = id.toStdString();
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const UnitProfile& p) { return p.id == wanted; });
    return found == profiles.end() ? nullptr : &*found;
}

// The reading counterpart of collectionProfile: it searches the list the page displays. Use the
// pointer before the next rebuild, not after it.
const UnitProfileManager::Profile* listedProfile(const QString& id)
{
    for (const UnitProfileManager::Profile& profile : manager().profileList) {
        if (profile.id == id)
            return &profile;
    }
    return nullptr;
}

// The comparison is exact and respects case, so "Plant" and "plant" can both exist. Read-only
// profiles count as well, and so does a profile that is just being renamed.
bool nameTaken(const QString& name)
{
    const auto& profiles = manager().profileList;
    return std::any_of(profiles.begin(), profiles.end(),
                       [&](const UnitProfileManager::Profile& p) { return p.name == name; });
}

QString suggestedName(int sourceIndex)
{
    return manager().profileList.value(sourceIndex).name + QStringLiteral(" (custom)");
}

QTreeWidgetItem* addHeading(QTreeWidget* tree, const QString& text)
{
    auto* heading = new QTreeWidgetItem(tree, {text});
    QFont font = heading->font(0);
    font.setWeight(QFont::Bold);
    heading->setFont(0, font);
    // Spanning works only for an item that is already in a tree; the constructor call above has
    // put it there.
    heading->setFirstColumnSpanned(true);
    return heading;
}

QComboBox* unitCombo(QTreeWidget* tree, const zarvo::units::UnitField& field,
                     const UnitProfileManager::Profile& profile, const QString& canonicalSymbol)
{
    auto* combo = new QComboBox(tree);
    // field.units is one string of codes separated by semicolons. Each entry shows the symbol but
    // carries the code as data, and the code is what gets looked up and stored.
    for (const QString& code : QString::fromUtf8(field.units).split(u';'))
        combo->addItem(zarvo::units::UnitDisplayText::symbol(code), code);
    const QString key = QString::fromUtf8(field.quantity);
    // findData gives -1 for a unit that is not offered, and the maximum turns that into the first
    // entry. When the second of three codes is set, the result is index 1.
    combo->setCurrentIndex(std::max(0, combo->findData(profile.units.value(key).toString())));
    combo->setToolTip(QStringLiteral("Canonical: %1").arg(canonicalSymbol));
    // A quantity with a single unit offers no choice, so its combo is disabled even in an editable
    // profile.
    combo->setEnabled(!profile.readOnly && combo->count() > 1);
    return combo;
}

// Joins all entries, not just the selected one, so a search for a unit also finds the quantities
// that could be shown in it.
QString comboItemTexts(const QComboBox* combo)
{
    QString text;
    for (int i = 0; i < combo->count(); ++i)
        text += combo->itemText(i) + u' ';
    return text;
}

} // namespace

UnitsSettingsWidget::UnitsSettingsWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(createSettingsTitle(QStringLiteral("Unit Profiles"), 2, this));
    auto* description = new QLabel(
        QStringLiteral("Display-unit preferences only. Changes update unit-aware views and "
                       "editors; canonical Model values remain unchanged."),
        this);
    description->setWordWrap(true);
    layout->addWidget(description);

    auto* profileRow = new QHBoxLayout;
    // Never shown, but it is the page's state: methods read the current profile from its index,
    // and its signal drives refresh and saving.
    selector_ = new QComboBox(this);
    selector_->hide();
    profileButton_ = new QToolButton(this);
    profileButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    profileButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    profileButton_->setPopupMode(QToolButton::InstantPopup);
    profileMenu_ = new QMenu(profileButton_);
    profileButton_->setMenu(profileMenu_);
    newProfile_ = new QPushButton(QStringLiteral("New custom profile..."), this);
    rename_ = new QPushButton(QStringLiteral("Rename..."), this);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    profileRow->addWidget(profileButton_, 1);
    for (QPushButton* button : {newProfile_, rename_, delete_})
        profileRow->addWidget(button, 0);
    layout->addLayout(profileRow);

    search_ = new QLineEdit(this);
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(QStringLiteral("Search quantities or units…"));
    layout->addWidget(search_);

    tree_ = createSettingsTree({QStringLiteral("Quantity"), QStringLiteral("Display unit"),
                                QStringLiteral("Canonical unit")},
                               this);
    layout->addWidget(tree_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this] { filterFields(); });
    load();
    // Connected after load(): filling the selector never activates a profile.
    connect(selector_, &QComboBox::currentIndexChanged, this, [this] {
        refreshFields();
        save();
    });
    connect(newProfile_, &QPushButton::clicked, this, [this] { createProfile(); });
    connect(rename_, &QPushButton::clicked, this, [this] { renameProfile(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteProfile(); });
}

// Changes from elsewhere arrive inside another component's change, so the
// page catches up in the next turn of the event loop.
void UnitsSettingsWidget::load()
{
    refreshSelector(manager().activeIndex());
    zarvo::units::UnitProfileNotifications::instance().subscribe(this, [this] {
        // The page is also the timer's context, so the delayed call is dropped if the page is gone
        // by then.
        QTimer::singleShot(0, this, [this] { refreshSelector(manager().activeIndex()); });
    });
}

// Rebuilds selector, button and menu from the manager's list. Clearing and filling would each
// change the current index, and without the blocker every such change would save a profile nobody
// chose. Because the signal is blocked, refreshFields() has to be called directly at the end.
void UnitsSettingsWidget::refreshSelector(int index)
{
    const QSignalBlocker blocker(selector_);
    const QList<UnitProfileManager::Profile>& profiles = manager().profileList;
    selector_->clear();
    for (const UnitProfileManager::Profile& profile : profiles)
        selector_->addItem(profile.name);
    selector_->setCurrentIndex(index);
    profileButton_->setText(profiles.value(index).name + menuArrow);
    // Picking an entry only moves the hidden selector. Its unblocked signal then refills the tree
    // and saves.
    zarvo::units::UnitProfileMenu::populate(
        profileMenu_, this, profiles, index,
        [this](int chosen) { selector_->setCurrentIndex(chosen); }, {});
    refreshFields();
}

void UnitsSettingsWidget::refreshFields()
{
    // Cleared before the index is checked, so without a valid profile the tree stays empty instead
    // of showing the previous one.
    tree_->clear();
    const int index = selector_->currentIndex();
    if (!validIndex(index))
        return;
    const UnitProfileManager::Profile& profile = manager().profileList[index];
    rename_->setEnabled(!profile.readOnly);
    delete_->setEnabled(!profile.readOnly);
    profileButton_->setText(profile.name + menuArrow);
    // A choice made through the selector does not fill the menu again, so the check marks are
    // moved here. An action's data is compared with the profile index.
    for (QAction* action : profileMenu_->findChildren<QAction*>()) {
        if (action->isCheckable())
            action->setChecked(action->data().toInt() == index);
    }
    // Two passes over the same table: the first adds the ordinary groups, the second puts the
    // dimensionless and percentage groups below them.
    addQuantityRows(false, index);
    addQuantityRows(true, index);
    tree_->expandAll();
    // The rows are new and all visible, so the search text still in the field has to be applied
    // again.
    filterFields();
}

// Adds the rows of one pass. A new heading starts whenever the group name differs from the last
// heading, so the table must keep the fields of a group together: A, A, B gives two headings, but
// A, B, A would give three.
void UnitsSettingsWidget::addQuantityRows(bool lastGroups, int profileIndex)
{
    const UnitProfileManager::Profile& profile = manager().profileList[profileIndex];
    QTreeWidgetItem* heading = nullptr;
    for (const zarvo::units::UnitField& field : zarvo::units::unit_fields) {
        if (!isShown(field) || isLastGroup(field.group) != lastGroups)
            continue;
        const QString group = QString::fromUtf8(field.group);
        if (!heading || heading->text(0) != group)
            heading = addHeading(tree_, group);
        const QString key = QString::fromUtf8(field.quantity);
        const QString canonical = zarvo::units::UnitDisplayText::symbol(
            QString::fromUtf8(zarvo::units::canonicalUnit(field.quantity)));
        auto* row = new QTreeWidgetItem(heading);
        row->setText(0, zarvo::units::UnitDisplayText::quantity(field.quantity));
        // The quantity's key stays with the row: the search matches it, and followResolvedUnits
        // uses it to look up the unit.
        row->setData(0, Qt::UserRole, key);
        row->setText(2, canonical);
        QComboBox* combo = unitCombo(tree_, field, profile, canonical);
        tree_->setItemWidget(row, 1, combo);
        // Connected after unitCombo has set the stored unit, so filling the tree does not count as
        // an edit. The captured index belongs to the list as it was when this row was made.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, profileIndex, key, combo] { chooseUnit(profileIndex, key, combo); });
    }
}

// A match in the heading shows the whole group; otherwise each row is tested by its name, key,
// canonical unit and offered units. A group without a visible row hides its heading too. An empty
// search, or one of spaces only, shows everything.
void UnitsSettingsWidget::filterFields()
{
    const QString needle = search_->text().trimmed();
    const auto matches = [&](const QString& text) {
        return text.contains(needle, Qt::CaseInsensitive);
    };
    for (int h = 0; h < tree_->topLevelItemCount(); ++h) {
        QTreeWidgetItem* heading = tree_->topLevelItem(h);
        const bool showAll = needle.isEmpty() || matches(heading->text(0));
        bool anyShown = false;
        for (int r = 0; r < heading->childCount(); ++r) {
            QTreeWidgetItem* row = heading->child(r);
            const auto* combo = qobject_cast<const QComboBox*>(tree_->itemWidget(row, 1));
            const bool shown = showAll || matches(row->text(0))
                || matches(row->data(0, Qt::UserRole).toString()) || matches(row->text(2))
                || (combo && matches(comboItemTexts(combo)));
            row->setHidden(!shown);
            anyShown = anyShown || shown;
        }
        heading->setHidden(!anyShown);
    }
}

// Stores which profile is active. No profile's content changes here, so unlike publish() it does
// not rebuild the list.
void UnitsSettingsWidget::save()
{
    const int index = selector_->currentIndex();
    if (!validIndex(index))
        return;
    manager().collection.select(manager().profileList[index].id.toStdString());
    manager().persist();
    manager().notify(this);
}

// To be called after each edit of the collection. The rebuild comes first, so that listeners and
// the code after this call read a list that includes the edit.
void UnitsSettingsWidget::publish()
{
    manager().rebuild();
    manager().persist();
    manager().notify(this);
}

// Stores the unit picked in a row. A unit that is not allowed for the quantity, an index no longer
// valid or a profile missing from the collection ends the call before anything is written.
void UnitsSettingsWidget::chooseUnit(int profileIndex, const QString& quantity, QComboBox* combo)
{
    const std::string key = quantity.toStdString();
    const std::string code = combo->currentData().toString().toStdString();
    if (!zarvo::units::isAllowedUnit(key, code) || !validIndex(profileIndex))
        return;
    // The index counts in profileList and is not used for the collection; the id leads from one to
    // the other.
    UnitProfile* profile = collectionProfile(manager().profileList[profileIndex].id);
    if (!profile || !zarvo::units::setProfileUnit(*profile, key, code))
        return;
    publish();
    followResolvedUnits(profileIndex);
}

// Quantities that follow another one (the demand flow rates follow the flow
// rate) show their new unit at once.
void UnitsSettingsWidget::followResolvedUnits(int profileIndex)
{
    // Checked again because publish() has rebuilt the list since the index was last tested. The
    // reference below is likewise taken only after that rebuild.
    if (!validIndex(profileIndex))
        return;
    const UnitProfileManager::Profile& profile = manager().profileList[profileIndex];
    for (int h = 0; h < tree_->topLevelItemCount(); ++h) {
        QTreeWidgetItem* heading = tree_->topLevelItem(h);
        for (int r = 0; r < heading->childCount(); ++r) {
            QTreeWidgetItem* row = heading->child(r);
            auto* combo = qobject_cast<QComboBox*>(tree_->itemWidget(row, 1));
            const QString unit
                = profile.units.value(row->data(0, Qt::UserRole).toString()).toString();
            // -1 stands both for a row without a combo and for a unit the combo does not offer.
            // The test for wanted >= 0 therefore also guards the use of combo below.
            const int wanted = combo ? combo->findData(unit) : -1;
            if (wanted >= 0 && wanted != combo->currentIndex()) {
                // Without the blocker, each combo that follows would run chooseUnit and store a
                // unit for a quantity the user never touched.
                const QSignalBlocker blocker(combo);
                combo->setCurrentIndex(wanted);
            }
        }
    }
}

// Only opens the dialog and returns; the profile is created in the accepted handler. The dialog
// deletes itself when closed, so name and source must not be used beyond that.
void UnitsSettingsWidget::createProfile()
{
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("New unit profile"));
    dialog->setMinimumWidth(440);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Start from profile:"), dialog));
    auto* source = new QToolButton(dialog);
    source->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    source->setPopupMode(QToolButton::InstantPopup);
    auto* sourceMenu = new QMenu(source);
    source->setMenu(sourceMenu);
    layout->addWidget(source);
    layout->addWidget(new QLabel(QStringLiteral("Profile name:"), dialog));
    auto* name = new QLineEdit(dialog);
    layout->addWidget(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // With nothing selected the index is -1, and the dialog then starts from the first profile.
    const int shown = std::max(0, selector_->currentIndex());
    // Kept on the dialog so that both lambdas below work on the same value after this method has
    // returned.
    dialog->setProperty(sourceIndexProperty.toUtf8(), shown);
    source->setText(manager().profileList.value(shown).name + menuArrow);
    name->setText(suggestedName(shown));
    // A name the user typed survives a change of source; a suggestion follows it.
    const auto chooseSource = [dialog, source, name](int chosen) {
        // Read before it is overwritten: the old index is needed to tell whether the name is still
        // the suggestion. An untouched "A (custom)" becomes "B (custom)", while "Plant" is kept.
        const int previous = dialog->property(sourceIndexProperty.toUtf8()).toInt();
        dialog->setProperty(sourceIndexProperty.toUtf8(), chosen);
        source->setText(manager().profileList.value(chosen).name + menuArrow);
        if (name->text() == suggestedName(previous))
            name->setText(suggestedName(chosen));
    };
    zarvo::units::UnitProfileMenu::populate(sourceMenu, dialog, manager().profileList, -1,
                                            chooseSource, {});
    connect(dialog, &QDialog::accepted, this, [this, dialog, name] {
        // The list may have changed while the dialog was open, so the index is tested against the
        // current one. An index out of range or a name of spaces only ends here without a message.
        const int sourceIndex = dialog->property(sourceIndexProperty.toUtf8()).toInt();
        const QString trimmed = name->text().trimmed();
        if (!validIndex(sourceIndex) || trimmed.isEmpty())
            return;
        if (nameTaken(trimmed)) {
            showDuplicateNameWarning();
            return;
        }
        // The page is refreshed only when create() reports success, and it then shows whichever
        // profile the manager has as active.
        if (manager().create(sourceIndex, trimmed, this))
            refreshSelector(manager().activeIndex());
    });
    dialog->open();
}

// Does nothing for read-only profiles. The reference to the profile serves only to set up the
// dialog; the handler keeps a copy of the id, because the list can be rebuilt before the user
// answers.
void UnitsSettingsWidget::renameProfile()
{
    const int index = selector_->currentIndex();
    if (!validIndex(index) || manager().profileList[index].readOnly)
        return;
    const UnitProfileManager::Profile& profile = manager().profileList[index];
    auto* dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Rename unit profile"));
    dialog->setLabelText(QStringLiteral("Profile name:"));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(profile.name);
    connect(dialog, &QInputDialog::textValueSelected, this,
            [this, id = profile.id](const QString& text) {
                // Looked up afresh: the profile may have been deleted in the meantime, which gives
                // null and ends the renaming.
                const UnitProfileManager::Profile* current = listedProfile(id);
                if (!current || current->readOnly)
                    return;
                const QString trimmed = text.trimmed();
                // An unchanged name has to leave here, since nameTaken would find the profile
                // itself and report a duplicate.
                if (trimmed.isEmpty() || trimmed == current->name)
                    return;
                if (nameTaken(trimmed)) {
                    showDuplicateNameWarning();
                    return;
                }
                // current comes from the list for reading; the new name has to go into the
                // collection's own entry.
                UnitProfile* editable = collectionProfile(id);
                if (!editable || editable->readOnly)
                    return;
                editable->name = trimmed.toStdString();
                publish();
                refreshSelector(manager().activeIndex());
            });
    dialog->open();
}

// Asks first and deletes in the finished handler. Like renaming, it carries the id and not the
// index, so a list reordered in the meantime cannot lead to another profile being deleted.
void UnitsSettingsWidget::deleteProfile()
{
    const int index = selector_->currentIndex();
    if (!validIndex(index) || manager().profileList[index].readOnly)
        return;
    const UnitProfileManager::Profile& profile = manager().profileList[index];
    auto* box = new QMessageBox(
        QMessageBox::Question, QStringLiteral("Delete unit profile"),
        QStringLiteral("Delete the custom unit profile \"%1\"?\nThis cannot be undone.")
            .arg(profile.name),
        QMessageBox::Yes | QMessageBox::No, this);
    // Enter and Escape both answer No, so deleting takes a deliberate choice of Yes.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, id = profile.id](int result) {
        if (result != QMessageBox::Yes)
            return;
        auto& profiles = manager().collection.profiles;
        const std::string wanted = id.toStdString();
        const auto found = std::find_if(profiles.begin(), profiles.end(), [&](const UnitProfile& p) {
            // Read-only is tested again at the moment of deletion, this time on the collection's
            // entry.
            return p.id == wanted && !p.readOnly;
        });
        if (found == profiles.end())
            return;
        profiles.erase(found);
        // Without this, activeId would go on naming the erased profile. It is set before
        // publish(), so the rebuild and the stored data already have the new choice.
        if (manager().collection.activeId == wanted)
            manager().collection.activeId = "canonical";
        publish();
        refreshSelector(manager().activeIndex());
    });
    box->open();
}

// Opens without blocking and deletes itself, so the calling handler returns at once. The name
// dialog is not opened again.
void UnitsSettingsWidget::showDuplicateNameWarning()
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Unit profiles"),
                                QStringLiteral("A profile with this name already exists."),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
