/*
 * Opens the unit-system dialog directly with unit selections and a network name, works its widgets
 * as a user would, and checks both the dialog's texts and the unit profiles left behind. The tests
 * share one profile manager, reached through the fixture by reference, so a profile made or
 * activated in one test would be seen by the next unless the fixture's destructor removed it. Two
 * paths are covered: units that fit no built-in profile, where a new named one is made, and units
 * that match one, where a copy is optional.
 */
#include "simulation/epanet_js_unit_system_dialog.h"

#include "import/epanet_js_unit_profile.h"

#include "dialog_finder.h"
#include "qstring_printer.h"
#include "unit_profile_test_environment.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using zarvo::units::UnitProfileManager;

const QString title = "Unit system for imported EPANET-JS project";

class EpanetJsUnitSystemDialogTest : public ::testing::Test {
protected:
    EpanetJsUnitSystemDialogTest() : manager(testUnitProfiles()) {}
    // Runs after a failed assertion too, so a dialog or message box left open by one test cannot
    // be found by the next.
    ~EpanetJsUnitSystemDialogTest() override
    {
        if (QDialog* dialog = openWindow<QDialog>(title))
            dialog->close();
        takeMessageBoxes();
        // Created profiles stand after the read-only ones, so removal from the end stops at the
        // first read-only profile. The list tested here is refreshed by the rebuild, which
        // therefore belongs inside the loop.
        while (!manager.profileList.last().readOnly) {
            manager.collection.profiles.pop_back();
            manager.rebuild();
        }
        manager.collection.select("canonical");
        manager.persist();
        manager.notify(nullptr);
    }

    // Looked up afresh on each call, because the dialog deletes itself on closing and a kept
    // pointer would dangle. The helpers below dereference the result, so they need an open dialog.
    static QDialog* dialog() { return openWindow<QDialog>(title); }
    static QCheckBox* checkBox(const QString& prefix)
    {
        for (QCheckBox* box : dialog()->findChildren<QCheckBox*>())
            if (box->text().startsWith(prefix))
                return box;
        return nullptr;
    }
    // The prefix fits both wordings, "Use the new unit system after import" and "Use "LPS" after
    // import".
    static QCheckBox* activation() { return checkBox("Use "); }
    static QLineEdit* nameField() { return dialog()->findChild<QLineEdit*>(); }
    static void pressOk()
    {
        dialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    static QStringList labels()
    {
        QStringList texts;
        // Unit names come from the imported project, so each label must be plain text:
        // "<b>bar</b>" has to appear with its tags, not in bold.
        for (const QLabel* label : dialog()->findChildren<QLabel*>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            texts.append(label->text());
        }
        return texts;
    }

    UnitProfileManager& manager;
};

} // namespace

TEST_F(EpanetJsUnitSystemDialogTest, UnitsOfNoBuiltInProfileOfferANewNamedOne)
{
    QStringList unavailable;
    const QJsonObject selections = EpanetJsUnitProfile::selections(
        {{"flow", "l/s"}, {"length", "km"}, {"pressure", "<b>bar</b>"}}, &unavailable);
    ASSERT_FALSE(selections.isEmpty());
    ASSERT_TRUE(EpanetJsUnitProfile::matchingBuiltinId(selections).isEmpty());

    // The blanks around the name are trimmed before the suffix is added, giving "Town (EPANET-JS
    // units)".
    openEpanetJsUnitSystemDialog(nullptr, selections, unavailable, "  Town  ");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(checkBox("Create"), nullptr);
    EXPECT_TRUE(nameField()->isVisible());
    EXPECT_EQ(nameField()->text(), "Town (EPANET-JS units)");
    EXPECT_EQ(activation()->text(), "Use the new unit system after import");
    EXPECT_TRUE(activation()->isChecked());
    const QStringList texts = labels();
    EXPECT_TRUE(texts.first().startsWith("The imported project's units do not match any built-in"));
    EXPECT_TRUE(texts.last().startsWith("Some source unit choices are not available as ZARVO display "
                                        "settings: pressure = <b>bar</b>\n"))
        << texts.last().toStdString();

    pressOk();
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_EQ(manager.profileList.last().name, "Town (EPANET-JS units)");
    EXPECT_EQ(manager.profileList.at(manager.activeIndex()).name, "Town (EPANET-JS units)");
    EXPECT_EQ(manager.context.unit("length"), "km");
    EXPECT_EQ(manager.context.unit("volumetric_flow_rate"), "L/s");
}

TEST_F(EpanetJsUnitSystemDialogTest, TheSuggestedNameAvoidsExistingProfilesAndABadNameIsRefused)
{
    const QJsonObject selections{{"length", "km"}};
    // Passing false creates the profile without activating it, which is why "canonical" is still
    // active at the end.
    ASSERT_TRUE(manager.createFromUnits("Imported EPANET-JS units", selections, false, nullptr));
    ASSERT_TRUE(manager.createFromUnits("Imported EPANET-JS units (2)", selections, false, nullptr));

    // A blank network name falls back to "Imported"; with the plain name and "(2)" both taken, the
    // suggestion moves on to "(3)".
    openEpanetJsUnitSystemDialog(nullptr, selections, {}, " ");
    EXPECT_EQ(nameField()->text(), "Imported EPANET-JS units (3)");
    EXPECT_EQ(labels().size(), 2) << "no line about unavailable choices";

    for (const QString& name : {QString("  "), QString("Imported EPANET-JS units (2)")}) {
        nameField()->setText(name);
        pressOk();
        ASSERT_NE(dialog(), nullptr) << "stays open";
        // Taking the boxes in each round empties the list, so the count of one holds for the
        // second bad name as well.
        const QList<MessageBoxText> boxes = takeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "Invalid unit profile name");
        EXPECT_EQ(boxes[0].text,
                  "The profile name must be nonempty and unique. Choose a different name.");
    }
    const qsizetype before = manager.profileList.size();
    dialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(manager.profileList.size(), before);
    EXPECT_EQ(manager.collection.activeId, "canonical");
}

TEST_F(EpanetJsUnitSystemDialogTest, APlaceholderInTheNetworkNameStaysText)
{
    const QJsonObject selections{{"length", "km"}};
    // Taking the plain name forces a numbered suggestion. Were the number filled in by a second
    // arg() call, it would replace the "%1" inside the network name instead.
    ASSERT_TRUE(manager.createFromUnits("Zone %1 (EPANET-JS units)", selections, false, nullptr));

    openEpanetJsUnitSystemDialog(nullptr, selections, {}, "Zone %1");
    EXPECT_EQ(nameField()->text(), "Zone %1 (EPANET-JS units) (2)");
}

TEST_F(EpanetJsUnitSystemDialogTest, AMatchingBuiltInProfileIsOfferedFirst)
{
    QJsonObject units;
    for (const auto& [key, unit] : std::initializer_list<std::pair<const char*, const char*>>{
             {"flow", "l/s"}, {"length", "m"}, {"pressure", "m"}, {"head", "m"}})
        units.insert(key, unit);
    const QJsonObject selections = EpanetJsUnitProfile::selections(units, nullptr);
    ASSERT_EQ(EpanetJsUnitProfile::matchingBuiltinId(selections), "LPS");

    openEpanetJsUnitSystemDialog(nullptr, selections, {}, "Town");
    EXPECT_TRUE(labels().first().startsWith(
        "The imported project's units match the built-in \"LPS\" unit system."));
    QCheckBox* copy = checkBox("Create a named, editable copy instead");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isChecked());
    EXPECT_FALSE(nameField()->isVisible());
    EXPECT_EQ(activation()->text(), "Use \"LPS\" after import");

    // Ticking and unticking must leave no trace: the OK below then activates the built-in profile
    // and adds none.
    copy->setChecked(true);
    EXPECT_TRUE(nameField()->isVisible());
    EXPECT_EQ(activation()->text(), "Use the new unit system after import");
    copy->setChecked(false);
    EXPECT_FALSE(nameField()->isVisible());
    EXPECT_EQ(activation()->text(), "Use \"LPS\" after import");

    const qsizetype before = manager.profileList.size();
    pressOk();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(manager.collection.activeId, "LPS");
    EXPECT_EQ(manager.profileList.size(), before);
    EXPECT_EQ(manager.context.unit("volumetric_flow_rate"), "L/s");
}
