/*
 * Drives the units settings page through its child widgets and checks the outcome both on screen
 * and in the process-wide profile manager. The fixture restores the built-in profiles around each
 * test, because the manager is a singleton that outlives the page. Helpers find rows, buttons and
 * dialogs by key or text at the moment of use. A test that creates a profile directly in the
 * manager must run processEvents before reading the page, while a test that acts through the
 * page's own controls reads the result at once.
 */
#include "app/units_settings_widget.h"

#include "config/unit_profile_manager.h"
#include "qstring_printer.h"
#include "settings_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using zarvo::units::UnitProfileManager;

class UnitsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This comes first, so that the reset and the page below already work on the private
        // folder.
        zarvo::test::usePrivateConfigurationFolder();
        ASSERT_TRUE(app_test::resetToBuiltInUnitProfiles());
        page = std::make_unique<UnitsSettingsWidget>();
        tree = page->findChild<QTreeWidget*>();
        // Restricting the search to direct children keeps the unit combo boxes inside the tree
        // from being taken for the profile selector.
        selector = page->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
        search = page->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        profileButton = page->findChild<QToolButton*>();
        // A fatal failure in SetUp skips the test body, so the tests use these pointers without
        // checking them again.
        ASSERT_TRUE(tree && selector && search && profileButton);
    }

    // Profiles made here are not left for the tests that run after.
    void TearDown() override
    {
        // The page goes first, so that it is no longer there to react to the reset.
        page.reset();
        EXPECT_TRUE(app_test::resetToBuiltInUnitProfiles());
    }

    static UnitProfileManager& manager() { return UnitProfileManager::instance(); }

    // The manager's list index doubles as the selector index and as the data of the source menu's
    // actions. The comparison is exact, so "cmh" does not find "CMH"; an unknown name gives -1.
    static int profileIndex(const QString& name)
    {
        const auto& profiles = manager().profileList;
        for (int i = 0; i < profiles.size(); ++i) {
            if (profiles[i].name == name)
                return i;
        }
        return -1;
    }

    // Buttons inside open dialogs are deeper descendants and are not found. The text must match in
    // full, including the trailing dots; otherwise the result is null.
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : page->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

    QList<QTreeWidgetItem*> rows() const
    {
        QList<QTreeWidgetItem*> all;
        for (int h = 0; h < tree->topLevelItemCount(); ++h) {
            for (int r = 0; r < tree->topLevelItem(h)->childCount(); ++r)
                all << tree->topLevelItem(h)->child(r);
        }
        return all;
    }

    // Hiding a heading does not set the hidden flag of its rows, so a row counts as visible only
    // if both are shown. The quantity key is kept in the user data of column 0.
    QStringList visibleKeys() const
    {
        QStringList keys;
        for (QTreeWidgetItem* row : rows()) {
            if (!row->isHidden() && !row->parent()->isHidden())
                keys << row->data(0, Qt::UserRole).toString();
        }
        return keys;
    }

    // The unit editor is an item widget in column 1, not item text. An unknown key gives null.
    QComboBox* unitCombo(const QString& key) const
    {
        for (QTreeWidgetItem* row : rows()) {
            if (row->data(0, Qt::UserRole).toString() == key)
                return qobject_cast<QComboBox*>(tree->itemWidget(row, 1));
        }
        return nullptr;
    }

    QString shownProfile() const { return profileButton->text(); }

    // This relies on the click returning while the dialog is still open. Dialogs from earlier
    // calls may still be children of the page, hence the visibility check.
    QDialog* openNewProfileDialog() const
    {
        button("New custom profile...")->click();
        for (QDialog* dialog : page->findChildren<QDialog*>()) {
            if (dialog->isVisible() && dialog->windowTitle() == "New unit profile")
                return dialog;
        }
        return nullptr;
    }

    static void chooseSource(QDialog* dialog, const QString& name)
    {
        for (QAction* action : dialog->findChild<QToolButton*>()->menu()->findChildren<QAction*>()) {
            // An action without data would convert to 0 and pass for the first profile, so
            // validity is tested before the index.
            if (action->data().isValid() && action->data().toInt() == profileIndex(name))
                action->trigger();
        }
    }

    static QMessageBox* visibleMessageBox(const QWidget& parent)
    {
        for (QMessageBox* box : parent.findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }

    // The page owns the widgets behind the raw pointers below, which dangle once it is reset.
    std::unique_ptr<UnitsSettingsWidget> page;
    QTreeWidget* tree = nullptr;
    QComboBox* selector = nullptr;
    QLineEdit* search = nullptr;
    QToolButton* profileButton = nullptr;
};

TEST_F(UnitsPageTest, ListsTheChosenQuantitiesWithTheUnitlessGroupsLast)
{
    QStringList headings;
    for (int h = 0; h < tree->topLevelItemCount(); ++h)
        headings << tree->topLevelItem(h)->text(0);
    EXPECT_EQ(headings, (QStringList{"Lengths and geometry", "Flow and transport",
                                     "Hydraulics and pressure", "Time", "Reactions and leakage",
                                     "Water quality", "Power and electrical", "Dimensionless",
                                     "Percentages"}));
    EXPECT_EQ(rows().size(), 49);
    EXPECT_FALSE(visibleKeys().contains("pressure"));
    EXPECT_FALSE(visibleKeys().contains("latitude"));

    const QComboBox* diameter = unitCombo("link_diameter");
    EXPECT_EQ(diameter->count(), 5);
    EXPECT_EQ(diameter->currentData().toString(), "mm");
    EXPECT_EQ(diameter->toolTip(), "Canonical: mm");
}

TEST_F(UnitsPageTest, SearchLooksAtLabelsKeysUnitsAndHeadings)
{
    // Surrounding spaces and letter case do not matter: " kpa " still leaves pressure_head. A
    // heading without a matching row is hidden too.
    search->setText(" kpa ");
    EXPECT_EQ(visibleKeys(), QStringList{"pressure_head"});
    EXPECT_TRUE(tree->topLevelItem(0)->isHidden());

    // None of the three keys contains this text; it matches their heading, which brings in the
    // whole group.
    search->setText("Water Quality");
    EXPECT_EQ(visibleKeys(), (QStringList{"chemical_mass_concentration", "chemical_mass_flow_rate",
                                          "water_age"}));
    search->clear();
    EXPECT_EQ(visibleKeys().size(), 49);
}

TEST_F(UnitsPageTest, ReadOnlyProfilesCannotBeChanged)
{
    // The button text ends in two spaces and a small down arrow, which belong to the expected
    // string.
    EXPECT_EQ(shownProfile(), "ZARVO Canonical  \u25be");
    EXPECT_FALSE(button("Rename...")->isEnabled());
    EXPECT_FALSE(button("Delete")->isEnabled());
    for (QTreeWidgetItem* row : rows())
        EXPECT_FALSE(tree->itemWidget(row, 1)->isEnabled());

    ASSERT_TRUE(manager().create(0, "Mine", nullptr));
    QCoreApplication::processEvents();  // the page follows changes made elsewhere
    EXPECT_EQ(shownProfile(), "Mine  \u25be");
    EXPECT_TRUE(button("Rename...")->isEnabled());
    EXPECT_TRUE(unitCombo("length")->isEnabled());
    EXPECT_TRUE(unitCombo("efficiency")->isEnabled());
    // Being editable also depends on the quantity: this one stays locked even in a custom profile.
    EXPECT_FALSE(unitCombo("mixing_fraction")->isEnabled());
}

TEST_F(UnitsPageTest, TheSuggestedNameFollowsTheSourceUntilTheUserTypes)
{
    // Choosing a profile in the selector activates it, and the dialog then starts with the active
    // profile as its source.
    selector->setCurrentIndex(profileIndex("CMH"));
    EXPECT_EQ(manager().activeIndex(), profileIndex("CMH"));
    QDialog* dialog = openNewProfileDialog();
    ASSERT_TRUE(dialog);
    auto* name = dialog->findChild<QLineEdit*>();
    EXPECT_EQ(name->text(), "CMH (custom)");

    chooseSource(dialog, "GPM");
    EXPECT_EQ(name->text(), "GPM (custom)");
    // From here the name no longer matches the suggestion, so choosing LPS must leave it alone,
    // though the units still come from LPS, as the "L/s" below shows.
    name->setText("Field crew");
    chooseSource(dialog, "LPS");
    EXPECT_EQ(name->text(), "Field crew");

    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    const int created = profileIndex("Field crew");
    ASSERT_GE(created, 0);
    EXPECT_EQ(manager().activeIndex(), created);
    EXPECT_EQ(manager().profileList[created].units.value("volumetric_flow_rate").toString(), "L/s");
    EXPECT_EQ(shownProfile(), "Field crew  \u25be");
}

TEST_F(UnitsPageTest, ANameInUseIsRefusedWithAWarning)
{
    struct Case {
        QString name;
        bool created;
    };
    // The padded name is refused because it equals CMH once trimmed, while "cmh" is accepted
    // because case counts.
    for (const Case& c : {Case{" CMH ", false}, Case{"cmh", true}}) {
        const qsizetype before = manager().profileList.size();
        QDialog* dialog = openNewProfileDialog();
        dialog->findChild<QLineEdit*>()->setText(c.name);
        dialog->accept();
        EXPECT_EQ(manager().profileList.size(), before + (c.created ? 1 : 0)) << c.name.toStdString();
        QMessageBox* warning = visibleMessageBox(*page);
        EXPECT_EQ(warning != nullptr, !c.created) << c.name.toStdString();
        if (warning) {
            EXPECT_EQ(warning->windowTitle(), "Unit profiles");
            EXPECT_EQ(warning->text(), "A profile with this name already exists.");
            // Left open, this box would be found again in the next round, where no warning is
            // expected.
            warning->close();
        }
    }
}

TEST_F(UnitsPageTest, DeletingTheActiveCustomProfileActivatesCanonical)
{
    ASSERT_TRUE(manager().create(profileIndex("GPM"), "Night shift", nullptr));
    QCoreApplication::processEvents();
    ASSERT_EQ(shownProfile(), "Night shift  \u25be");

    // The question must not block the click, since the test answers it afterwards.
    button("Delete")->click();
    QMessageBox* question = visibleMessageBox(*page);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(),
              "Delete the custom unit profile \"Night shift\"?\nThis cannot be undone.");
    question->button(QMessageBox::Yes)->click();

    // Confirming removes the profile and falls back to canonical in the manager, the selector, the
    // button and the stored setting alike.
    EXPECT_EQ(profileIndex("Night shift"), -1);
    EXPECT_EQ(manager().collection.activeId, "canonical");
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_EQ(shownProfile(), "ZARVO Canonical  \u25be");
    EXPECT_EQ(app_test::storedValue("units/selected_profile_id").toString(), "canonical");
}

TEST_F(UnitsPageTest, AFlowUnitMovesTheDemandRatesThatFollowIt)
{
    ASSERT_TRUE(manager().create(0, "Metric custom", nullptr));
    QCoreApplication::processEvents();
    QComboBox* flow = unitCombo("volumetric_flow_rate");
    flow->setCurrentIndex(flow->findData("L/s"));

    // The change must reach the page's other combo boxes, the manager's unit context and the
    // profile itself.
    EXPECT_EQ(unitCombo("base_demand_flow_rate")->currentData().toString(), "L/s");
    EXPECT_EQ(unitCombo("customer_demand_flow_rate")->currentData().toString(), "L/s");
    EXPECT_EQ(manager().context.unit("base_demand_flow_rate"), "L/s");
    const UnitProfileManager::Profile& active = manager().profileList[manager().activeIndex()];
    EXPECT_EQ(active.name, "Metric custom");
    EXPECT_EQ(active.units.value("customer_demand_flow_rate").toString(), "L/s");
}

} // namespace
