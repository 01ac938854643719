/*
 * Tests the inspector of a demand point against a real data model. The tests find its rows by
 * group title and grid position, then either change the model and read the widgets, or operate the
 * widgets and read the model. Both directions matter: an edit must reach the model, and the
 * refresh that follows must neither write back nor disturb the typing. One group of tests covers
 * the attachment to a junction or pipe, the other the water meter.
 */
#include "inspector_groups_test_support.h"
#include "qstring_printer.h"
#include "ui/entity_inspector_demand_point.h"
#include "widget_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shown in a row that has no value, such as the target of an unattached point.
const QString kDash = QStringLiteral("\u2014");

// Junctions J1 and J2, reservoir R1, tanks T1 and T2, pipes R1-J1, T1-T2
// and J1-J2, and one unattached demand point.
struct AttachmentFixture {
    AttachmentFixture()
    {
        j1 = data.addJunction({8.0, 47.0, std::nullopt});
        j2 = data.addJunction({8.01, 47.0, std::nullopt});
        const QUuid r1 = data.addReservoir({7.99, 47.0, std::nullopt});
        const QUuid t1 = data.addTank({8.0, 47.01, std::nullopt});
        const QUuid t2 = data.addTank({8.01, 47.01, std::nullopt});
        reservoirPipe = data.addPipe(r1, j1, {});
        tankPipe = data.addPipe(t1, t2, {});
        junctionPipe = data.addPipe(j1, j2, {});
        point = data.addDemandPoint({8.005, 47.0, std::nullopt});
    }

    // For junctions alone; the other nodes have no entry to look up here.
    QString id(const QUuid& node) const { return data.junction(node)->id; }
    // A copy of the point as it is at the time of the call, so it is fetched again after each
    // edit.
    HydraulicDemandPoint stored() const { return *data.demandPoint(point); }

    ui_test::ScopedUnits units;
    HydraulicData data;
    QUuid j1, j2, reservoirPipe, tankPipe, junctionPipe, point;
};

// The rows of the attachment group, found by their place in its grid: a row added or moved in the
// inspector shifts the numbers here. The widgets belong to the inspector, so the pointers hold no
// longer than it does. They stay usable over the model changes in the tests, which read them again
// without a new lookup.
struct AttachmentRows {
    explicit AttachmentRows(EntityInspectorDemandPoint& inspector)
        : group(ui_test::groupTitled(inspector.layoutConfiguration(), "Network Attachment"))
    {
        type = ui_test::gridCell<QLabel>(group, 0, 1);
        target = ui_test::gridCell<QLabel>(group, 1, 1);
        position = ui_test::gridCell<QLabel>(group, 2, 1);
        allocation = ui_test::gridCell<QComboBox>(group, 3, 1);
        assigned = ui_test::gridCell<QComboBox>(group, 4, 1);
        attach = ui_test::gridCell<QPushButton>(group, 5, 0);
        find = ui_test::gridCell<QPushButton>(group, 6, 0);
        detach = ui_test::gridCell<QPushButton>(group, 7, 0);
    }

    GroupBoxCollapsible* group;
    QLabel* type;
    QLabel* target;
    QLabel* position;
    QComboBox* allocation;
    QComboBox* assigned;
    QPushButton* attach;
    QPushButton* find;
    QPushButton* detach;
};

TEST(EntityInspectorDemandPointTest, TagsAreTrimmedWithoutEmptyOrRepeatedEntries)
{
    AttachmentFixture f;
    EntityInspectorDemandPoint inspector(&f.data, f.point);
    GroupBoxCollapsible* details = ui_test::groupTitled(inspector.layoutConfiguration(), "Details");
    auto* tags = ui_test::gridCell<QLineEdit>(details, 1, 1);

    QTest::keyClicks(tags, QStringLiteral(" a, b,, a ,c"));
    // Typing alone stores nothing; the tags are written on Return.
    EXPECT_TRUE(f.stored().metadata.tags.isEmpty());
    QTest::keyClick(tags, Qt::Key_Return);
    // The text splits into "a", "b", an empty part, "a" and "c". Trimming comes before the
    // comparison, so " a" and " a " are the same tag; the first one keeps its place.
    EXPECT_EQ(f.stored().metadata.tags, (QStringList {"a", "b", "c"}));
    EXPECT_EQ(tags->text(), QStringLiteral("a, b, c"));
}

TEST(EntityInspectorDemandPointTest, PipeAttachmentOffersOnlyEndJunctions)
{
    AttachmentFixture f;
    EntityInspectorDemandPoint inspector(&f.data, f.point);
    AttachmentRows rows(inspector);

    // The inspector exists already, so the rows below also show that it follows a change of the
    // model.
    ASSERT_TRUE(f.data.attachDemandPointToPipe(f.point, f.reservoirPipe, 0.375));
    EXPECT_EQ(rows.type->text(), QStringLiteral("Pipe"));
    EXPECT_EQ(rows.target->text(), f.data.pipe(f.reservoirPipe)->id);
    EXPECT_EQ(rows.position->text(), QStringLiteral("37.50 %"));
    // The other end is a reservoir, which cannot be assigned the demand.
    EXPECT_EQ(ui_test::comboItems(rows.assigned), QStringList {f.id(f.j1)});
    EXPECT_FALSE(rows.allocation->isHidden());
    // The point is not in the assigned junction mode yet, so the choice of a junction stays
    // hidden.
    EXPECT_TRUE(rows.assigned->isHidden());

    // Mode 1 on a pipe without junction ends can only come from a loaded network.
    NetworkHydraulic network = f.data.networkHydraulic();
    // Edits a copy of the network; the model and the inspector see it after
    // replaceNetworkHydraulic().
    HydraulicDemandPoint& point = network.demandPoints.first();
    point.attachedPipeUuid = f.tankPipe;
    point.pipeAllocationMode = HydraulicDemandPointPipeAllocationMode::AssignedJunction;
    f.data.replaceNetworkHydraulic(network, {});
    EXPECT_EQ(rows.allocation->currentText(), QStringLiteral("Assigned junction"));
    // Both ends are tanks, so there is nothing to choose. The box still shows, because the mode
    // asks for it, but it is disabled.
    EXPECT_TRUE(ui_test::comboItems(rows.assigned).isEmpty());
    EXPECT_FALSE(rows.assigned->isHidden());
    EXPECT_FALSE(rows.assigned->isEnabled());

    // A pipe that no longer exists is named by its UUID.
    const QUuid gone = QUuid::createUuid();
    // A new random UUID matches no pipe in the network.
    network.demandPoints.first().attachedPipeUuid = gone;
    f.data.replaceNetworkHydraulic(network, {});
    EXPECT_EQ(rows.target->text(), gone.toString(QUuid::WithoutBraces));
    EXPECT_FALSE(rows.assigned->isEnabled());
}

TEST(EntityInspectorDemandPointTest, AllocationModeShowsTheAssignedJunction)
{
    AttachmentFixture f;
    ASSERT_TRUE(f.data.attachDemandPointToPipe(f.point, f.junctionPipe, 0.7));
    EntityInspectorDemandPoint inspector(&f.data, f.point);
    AttachmentRows rows(inspector);
    // The start junction comes first, then the end junction; the indexes set below rely on this
    // order.
    EXPECT_EQ(ui_test::comboItems(rows.assigned), (QStringList {f.id(f.j1), f.id(f.j2)}));

    // Index 1 is the assigned junction mode and index 0 the mode without one.
    rows.allocation->setCurrentIndex(1);
    EXPECT_EQ(f.stored().pipeAllocationMode, HydraulicDemandPointPipeAllocationMode::AssignedJunction);
    // Beyond the middle of the pipe the end junction takes the demand.
    EXPECT_EQ(f.stored().assignedJunctionUuid, f.j2);
    EXPECT_FALSE(rows.assigned->isHidden());
    EXPECT_TRUE(rows.assigned->isEnabled());
    EXPECT_EQ(rows.assigned->currentText(), f.id(f.j2));

    // The user's choice replaces the default taken from the position on the pipe.
    rows.assigned->setCurrentIndex(0);
    EXPECT_EQ(f.stored().assignedJunctionUuid, f.j1);

    rows.allocation->setCurrentIndex(0);
    // Leaving the mode clears the junction in the model too, and does not just hide the box.
    EXPECT_TRUE(f.stored().assignedJunctionUuid.isNull());
    EXPECT_TRUE(rows.assigned->isHidden());
}

TEST(EntityInspectorDemandPointTest, RefreshWritesNothingBack)
{
    AttachmentFixture f;
    // At 0.2 the point is nearer to the start, so the mode set next assigns J1.
    ASSERT_TRUE(f.data.attachDemandPointToPipe(f.point, f.junctionPipe, 0.2));
    ASSERT_TRUE(f.data.setDemandPointPipeAllocationMode(
        f.point, HydraulicDemandPointPipeAllocationMode::AssignedJunction));
    EntityInspectorDemandPoint inspector(&f.data, f.point);
    int changes = 0;
    // Connected after the setup and the building of the inspector, so the count covers the two
    // calls below and what the inspector does in answer to them.
    QObject::connect(&f.data, &HydraulicData::signalDemandPointChanged, [&changes] { ++changes; });

    // Puts the same network in again, which makes the inspector fill its boxes anew. A box that
    // took this for a user's choice would write to the model.
    f.data.replaceNetworkHydraulic(f.data.networkHydraulic(), {});
    f.data.setDemandPointComment(f.point, QStringLiteral("checked"));

    // One change for the two calls together: setting the comment accounts for it, and a write-back
    // would raise the count.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.stored().assignedJunctionUuid, f.j1);
    EXPECT_EQ(f.stored().metadata.comment, QStringLiteral("checked"));
}

TEST(EntityInspectorDemandPointTest, FindAndDetachFollowTheAttachment)
{
    AttachmentFixture f;
    EntityInspectorDemandPoint inspector(&f.data, f.point);
    AttachmentRows rows(inspector);
    // Collects the requests in order; they are compared once, after a click on a junction and one
    // on a pipe.
    QList<std::pair<InfrastructureEntity, QUuid>> located;
    QObject::connect(&f.data, &HydraulicData::signalEntityLocateRequested,
        [&located](InfrastructureEntity kind, const QUuid& uuid) { located.append({kind, uuid}); });
    QList<QUuid> attachRequests;
    QObject::connect(&f.data, &HydraulicData::signalDemandPointAttachmentSelectionRequested,
        [&attachRequests](const QUuid& uuid) { attachRequests.append(uuid); });

    ASSERT_TRUE(f.data.attachDemandPointToJunction(f.point, f.j2));
    EXPECT_EQ(rows.type->text(), QStringLiteral("Junction"));
    EXPECT_EQ(rows.target->text(), f.id(f.j2));
    // A position makes sense along a pipe, not at a junction.
    EXPECT_EQ(rows.position->text(), kDash);
    EXPECT_TRUE(rows.allocation->isHidden());
    EXPECT_TRUE(rows.assigned->isHidden());
    rows.find->click();

    // Attaches to the pipe without a detach in between; the new attachment replaces the junction.
    ASSERT_TRUE(f.data.attachDemandPointToPipe(f.point, f.junctionPipe, 0.5));
    EXPECT_EQ(rows.position->text(), QStringLiteral("50.00 %"));
    rows.find->click();
    EXPECT_EQ(located, (QList<std::pair<InfrastructureEntity, QUuid>> {
                           {InfrastructureEntity::Junction, f.j2}, {InfrastructureEntity::Pipe, f.junctionPipe}}));

    rows.detach->click();
    EXPECT_EQ(f.stored().attachmentType, HydraulicDemandPointAttachmentType::None);
    EXPECT_EQ(rows.type->text(), QStringLiteral("Unattached"));
    EXPECT_EQ(rows.target->text(), kDash);
    EXPECT_EQ(rows.position->text(), kDash);
    // Without a target there is nothing to find or detach, but attaching remains possible.
    EXPECT_FALSE(rows.find->isEnabled());
    EXPECT_FALSE(rows.detach->isEnabled());
    EXPECT_TRUE(rows.attach->isEnabled());
    // The click asks for a target to be selected, naming the point.
    rows.attach->click();
    EXPECT_EQ(attachRequests, QList<QUuid> {f.point});
}

TEST(EntityInspectorDemandPointTest, AttachmentTargetIsPlainText)
{
    AttachmentFixture f;
    // An id is free text and may look like markup. A label left to detect the format itself would
    // show a bold J instead of the characters typed.
    ASSERT_TRUE(f.data.setNodeId(f.j1, QStringLiteral("<b>J</b>")));
    ASSERT_TRUE(f.data.attachDemandPointToJunction(f.point, f.j1));
    EntityInspectorDemandPoint inspector(&f.data, f.point);
    // The row object is a temporary, but the label belongs to the inspector and outlives it.
    auto* target = AttachmentRows(inspector).target;
    EXPECT_EQ(target->text(), QStringLiteral("<b>J</b>"));
    EXPECT_EQ(target->textFormat(), Qt::PlainText);
}

// The rows of the meter group. The uuid and the two buttons sit in the group's own grid; the
// fields sit in a second grid inside the details widget, which is shown or hidden as a whole. The
// row numbers therefore start again from 0 there.
struct MeterRows {
    explicit MeterRows(EntityInspectorDemandPoint& inspector)
        : group(ui_test::groupTitled(inspector.layoutSimMeas(), "Water Meter"))
    {
        uuid = ui_test::gridCell<QLabel>(group, 0, 1);
        add = ui_test::gridCell<QPushButton>(group, 1, 0);
        remove = ui_test::gridCell<QPushButton>(group, 2, 0);
        details = ui_test::gridCell<QWidget>(group, 3, 0);
        auto* grid = static_cast<QGridLayout*>(details->layout());
        const auto cell = [grid](int row, int column) { return grid->itemAtPosition(row, column)->widget(); };
        // The cast gives null when another kind of widget sits in the cell.
        id = qobject_cast<QLineEdit*>(cell(0, 1));
        enabled = qobject_cast<QCheckBox*>(cell(1, 0));
        role = qobject_cast<QComboBox*>(cell(2, 1));
        dateAdded = qobject_cast<QDateEdit*>(cell(3, 1));
        installed = qobject_cast<QDateEdit*>(cell(4, 1));
        tags = qobject_cast<QLineEdit*>(cell(9, 1));
    }

    GroupBoxCollapsible* group;
    QLabel* uuid;
    QPushButton* add;
    QPushButton* remove;
    QWidget* details;
    QLineEdit* id;
    QCheckBox* enabled;
    QComboBox* role;
    QDateEdit* dateAdded;
    QDateEdit* installed;
    QLineEdit* tags;
};

// Follows one meter from adding to removing, so each step builds on the state the one before it
// left.
TEST(EntityInspectorDemandPointMeterTest, AddEditAndRemoveTheMeter)
{
    AttachmentFixture f;
    EntityInspectorDemandPoint inspector(&f.data, f.point);
    MeterRows rows(inspector);
    // Without a meter the add button shows, and the remove button and the details are hidden;
    // adding and removing swap the two states.
    EXPECT_EQ(rows.uuid->text(), kDash);
    EXPECT_FALSE(rows.add->isHidden());
    EXPECT_TRUE(rows.remove->isHidden());
    EXPECT_TRUE(rows.details->isHidden());

    rows.add->click();
    ASSERT_TRUE(f.stored().meter);
    // A copy from before the edits, kept to compare the UUID at the end.
    const WaterMeter meter = *f.stored().meter;
    EXPECT_EQ(rows.uuid->text(), meter.uuid.toString(QUuid::WithoutBraces));
    EXPECT_EQ(rows.id->text(), QStringLiteral("M1"));
    EXPECT_TRUE(rows.enabled->isChecked());
    EXPECT_EQ(rows.role->currentText(), QStringLiteral("[Unspecified]"));
    EXPECT_EQ(rows.dateAdded->date(), QDate::currentDate());
    EXPECT_EQ(rows.installed->text(), QStringLiteral("[Not set]"));
    EXPECT_TRUE(rows.add->isHidden());
    EXPECT_FALSE(rows.details->isHidden());

    rows.installed->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(f.stored().meter->metadata.dateInstalled, QDate(2024, 3, 1));
    // A date field cannot be empty, so 1 January 100 stands for "not set": the model then holds no
    // date, and the field shows the words instead.
    rows.installed->setDate(QDate(100, 1, 1));
    EXPECT_FALSE(f.stored().meter->metadata.dateInstalled);
    EXPECT_EQ(rows.installed->text(), QStringLiteral("[Not set]"));

    // Finds the entry by the role stored with it, not by its position or text.
    rows.role->setCurrentIndex(rows.role->findData(static_cast<int>(EntityModelRole::PlannedAsset)));
    rows.enabled->setChecked(false);
    QTest::keyClicks(rows.tags, QStringLiteral("x, y,x"));
    QTest::keyClick(rows.tags, Qt::Key_Return);
    const WaterMeter edited = *f.stored().meter;
    // Edits change the fields of the same meter and do not make a new one.
    EXPECT_EQ(edited.uuid, meter.uuid);
    EXPECT_EQ(edited.metadata.modelRole, EntityModelRole::PlannedAsset);
    EXPECT_FALSE(edited.metadata.enabled);
    // The second "x" is dropped as a repeat, as with the tags of the point itself.
    EXPECT_EQ(edited.metadata.tags, (QStringList {"x", "y"}));
    EXPECT_EQ(rows.tags->text(), QStringLiteral("x, y"));

    rows.remove->click();
    EXPECT_FALSE(f.stored().meter);
    EXPECT_EQ(rows.uuid->text(), kDash);
    EXPECT_FALSE(rows.add->isHidden());
    EXPECT_TRUE(rows.details->isHidden());
}

TEST(EntityInspectorDemandPointMeterTest, TypingKeepsTheCursorThroughTheModelsEcho)
{
    AttachmentFixture f;
    // The meter is added before the inspector is built, so its rows are filled from the start.
    ASSERT_TRUE(f.data.addDemandPointMeter(f.point));
    EntityInspectorDemandPoint inspector(&f.data, f.point);
    MeterRows rows(inspector);
    // Between the "M" and the "1" of the id. The id is stored without Return, so the model's
    // answer to the "a" comes before the "b" is typed. If that answer set the text anew, the
    // cursor would jump to the end and the result would be "Ma1b".
    rows.id->setCursorPosition(1);

    QTest::keyClicks(rows.id, QStringLiteral("ab"));

    EXPECT_EQ(f.stored().meter->id, QStringLiteral("Mab1"));
    EXPECT_EQ(rows.id->text(), QStringLiteral("Mab1"));
    // One step for each typed letter from position 1.
    EXPECT_EQ(rows.id->cursorPosition(), 3);
}

} // namespace
