/*
 * Builds small inspectors over a live HydraulicData and checks both directions of the link between
 * them: what the widgets show for the model's state, and what an edit or a click does to the
 * model. The inspector subclasses only call the base class's building steps in a fixed order, so
 * the tests exercise EntityInspectorWidget itself. Widgets are reached through group titles and
 * child lookups, which makes titles, child order and grid positions part of what the tests rely
 * on. In each test the model is declared before the inspector, because the inspector is given a
 * pointer to it and must be destroyed first.
 */
#include "ui/entity_inspector_widget.h"

#include "model/hydraulic_data.h"
#include "qstring_printer.h"
#include "ui/group_box_collapsible.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The junction inspector's frame: what a per-kind inspector builds first.
class NodeInspector : public EntityInspectorWidget {
public:
    NodeInspector(HydraulicData* data, InfrastructureEntity kind, const QUuid& uuid)
        : EntityInspectorWidget(data)
    {
        addGroupOverviewImage(QStringLiteral(":/icon/junction.png"), QString());
        addGroupGeneral(QString());
        // Tests read filled editors straight after construction, so this call has to load the
        // current values and not wait for the first change signal.
        bindHydraulicNode(kind, uuid, QStringLiteral("Junction"));
        addGroupAlerts();
        addStretches();
    }
};

// The pump inspector's frame, endpoints built after the binding.
class PumpInspector : public EntityInspectorWidget {
public:
    PumpInspector(HydraulicData* data, const QUuid& uuid) : EntityInspectorWidget(data)
    {
        addGroupOverviewImage(QStringLiteral(":/icon/pump.png"), QString());
        addGroupGeneral(QString());
        bindHydraulicLink(InfrastructureEntity::Pump, uuid, QStringLiteral("Pump"));
        addGroupEndpoints();
        addGroupNoEntitySpecificQualityInputs(QStringLiteral("pump"));
        addGroupAlerts();
        addGroupHistory();
        addStretches();
    }
};

// Stops after the first two groups and never calls a bind method. This gives the state in which
// there is no entity to locate, and a cheap frame for the tab test, which needs no entity.
class UnboundInspector : public EntityInspectorWidget {
public:
    explicit UnboundInspector(HydraulicData* data) : EntityInspectorWidget(data)
    {
        addGroupOverviewImage(QStringLiteral(":/icon/junction.png"), QString());
        addGroupGeneral(QString());
    }
};

// Returns the first group in the column with exactly this title, or null when there is none.
// Callers that use the result directly depend on the inspector having built that group.
GroupBoxCollapsible* group(QVBoxLayout* column, const QString& title)
{
    for (int i = 0; i < column->count(); ++i) {
        // Stretches and spacers in the layout have no widget. For them widget() is null,
        // qobject_cast passes the null on, and the loop moves to the next item.
        auto* box = qobject_cast<GroupBoxCollapsible*>(column->itemAt(i)->widget());
        if (box && box->title() == title)
            return box;
    }
    return nullptr;
}

// The General group's editors, found the way a user sees them.
struct GeneralEditors {
    explicit GeneralEditors(EntityInspectorWidget& inspector)
    {
        GroupBoxCollapsible* general = group(inspector.layoutConfiguration(), "General");
        // A QDateEdit contains a line edit of its own, which a recursive search could return in
        // place of the id field, so only direct children are considered.
        name = general->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        role = general->findChild<QComboBox*>();
        // The two date editors are told apart only by their order among the children: the first is
        // the date added, the second the date installed. value() yields null, not an out-of-range
        // access, if there are fewer.
        const QList<QDateEdit*> dates = general->findChildren<QDateEdit*>();
        added = dates.value(0);
        installed = dates.value(1);
        enabled = general->findChild<QCheckBox*>();
    }
    // The pointers are borrowed from the inspector and are valid only while it lives.
    QLineEdit* name;
    QComboBox* role;
    QDateEdit* added;
    QDateEdit* installed;
    QCheckBox* enabled;
};

// Takes the first label findChild meets as the title and renders its HTML, so escapes are decoded
// as on screen: a label text of "&lt;b&gt;" comes back as "<b>".
QString renderedTitle(EntityInspectorWidget& inspector)
{
    QTextDocument document;
    document.setHtml(inspector.findChild<QLabel*>()->text());
    return document.toPlainText();
}

CoordinateWGS84 at(double longitude)
{
    return CoordinateWGS84 {longitude, 0.0, std::nullopt};
}

struct JunctionFixture {
    JunctionFixture()
    {
        uuid = data.addJunction(at(1.0));
        data.setNodeId(uuid, QStringLiteral("J1"));
    }
    HydraulicData data;
    QUuid uuid;
};

TEST(EntityInspectorWidgetTest, TitleShowsTheIdLiterally)
{
    JunctionFixture f;
    // The id holds a tag and a bare ampersand. If it went into the title unescaped, the rendering
    // would swallow "<b>" and the comparison would fail.
    f.data.setNodeId(f.uuid, QStringLiteral("<b>&"));
    NodeInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);

    EXPECT_EQ(renderedTitle(inspector), QStringLiteral("Junction <b>&"));
    EXPECT_EQ(GeneralEditors(inspector).name->text(), QStringLiteral("<b>&"));
}

TEST(EntityInspectorWidgetTest, EditorsWriteIntoTheModel)
{
    JunctionFixture f;
    NodeInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    GeneralEditors editors(inspector);
    inspector.show();

    // setText leaves the cursor at the end, so without the selection the typed text would be
    // appended and give "J1J7".
    editors.name->selectAll();
    // No Return and no change of focus follows, so the id must reach the model from the typing
    // alone.
    QTest::keyClicks(editors.name, QStringLiteral("J7"));
    // Index 2 is the entry for PlannedAsset, as the check on modelRole below shows. Reordering the
    // combo box entries changes what this line picks.
    editors.role->setCurrentIndex(2);
    editors.installed->setDate(QDate(2001, 2, 3));
    editors.enabled->click();

    const HydraulicNodeJunction stored = *f.data.junction(f.uuid);
    EXPECT_EQ(stored.id, QStringLiteral("J7"));
    EXPECT_EQ(stored.metadata.modelRole, EntityModelRole::PlannedAsset);
    EXPECT_EQ(stored.metadata.dateInstalled, QDate(2001, 2, 3));
    EXPECT_FALSE(stored.metadata.enabled);
    EXPECT_EQ(renderedTitle(inspector), QStringLiteral("Junction J7"));
}

TEST(EntityInspectorWidgetTest, UnknownRoleShowsUnspecifiedAndIsNotWrittenBack)
{
    JunctionFixture f;
    // Starting from a real role puts the combo box on another entry, so the later "[Unspecified]"
    // proves that it moved.
    f.data.setNodeModelRole(f.uuid, EntityModelRole::PlannedAsset);
    NodeInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    // No combo box entry has the value 9. The fallback entry is selected by the program and not by
    // a user, so it must not be written over the stored 9.
    f.data.setNodeModelRole(f.uuid, static_cast<EntityModelRole>(9));

    EXPECT_EQ(GeneralEditors(inspector).role->currentText(), QStringLiteral("[Unspecified]"));
    EXPECT_EQ(static_cast<int>(f.data.junction(f.uuid)->metadata.modelRole), 9);
}

TEST(EntityInspectorWidgetTest, PickingTheMinimumDateClearsTheDate)
{
    JunctionFixture f;
    f.data.setNodeDateAdded(f.uuid, QDate(2020, 5, 6));
    NodeInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    QDateEdit* added = GeneralEditors(inspector).added;
    ASSERT_EQ(added->date(), QDate(2020, 5, 6));

    // This date is the editor's minimum, which stands for no date: the editor shows "[Not set]"
    // and the model's optional becomes empty instead of holding the year 100.
    added->setDate(QDate(100, 1, 1));

    EXPECT_FALSE(f.data.junction(f.uuid)->metadata.dateAdded.has_value());
    EXPECT_EQ(added->text(), QStringLiteral("[Not set]"));
}

TEST(EntityInspectorWidgetTest, RefreshesOnlyForTheBoundKindAndUuid)
{
    JunctionFixture f;
    NodeInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    QLineEdit* name = GeneralEditors(inspector).name;
    // Puts a text into the editor that the model does not have. It works as a marker: still
    // "stale" means no refresh, "J1" means the value was read from the model again.
    name->setText(QStringLiteral("stale"));

    // The uuid matches and only the kind differs, so a comparison by uuid alone would refresh
    // here.
    emit f.data.signalNodeChanged(InfrastructureEntity::Reservoir, f.uuid);
    EXPECT_EQ(name->text(), QStringLiteral("stale"));

    emit f.data.signalNodeChanged(InfrastructureEntity::Junction, f.uuid);
    EXPECT_EQ(name->text(), QStringLiteral("J1"));
}

TEST(EntityInspectorWidgetTest, DeletedEntityKeepsItsValuesAndEditsChangeNothing)
{
    JunctionFixture f;
    // A second junction stays in the model, so that an edit applied to the wrong entity would show
    // up in the last check.
    const QUuid other = f.data.addJunction(at(2.0));
    NodeInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    GeneralEditors editors(inspector);
    ASSERT_TRUE(f.data.deleteJunction(f.uuid));
    int nodeSignals = 0;
    // Connected after the deletion, so signals sent by the deletion itself are not counted.
    QObject::connect(&f.data, &HydraulicData::signalNodeChanged, [&] { ++nodeSignals; });

    editors.enabled->click();

    EXPECT_EQ(editors.name->text(), QStringLiteral("J1"));
    EXPECT_EQ(renderedTitle(inspector), QStringLiteral("Junction J1"));
    EXPECT_EQ(nodeSignals, 0);
    EXPECT_TRUE(f.data.junction(other)->metadata.enabled);
}

TEST(EntityInspectorWidgetTest, OverviewLocateButtonIsOfferedOnlyOnceBound)
{
    JunctionFixture f;
    UnboundInspector unbound(&f.data);
    NodeInspector bound(&f.data, InfrastructureEntity::Junction, f.uuid);
    const auto locateButton = [](EntityInspectorWidget& inspector) {
        return group(inspector.layoutOverview(), "General")->findChild<QPushButton*>();
    };
    QList<QUuid> located;
    QObject::connect(&f.data, &HydraulicData::signalEntityLocateRequested,
        [&](InfrastructureEntity, const QUuid& uuid) { located.append(uuid); });

    // The inspectors are not shown here, so isVisible() would be false for both. isHidden() tells
    // a button that was explicitly hidden from one that merely waits for its parent.
    EXPECT_TRUE(locateButton(unbound)->isHidden());
    EXPECT_FALSE(locateButton(bound)->isHidden());
    locateButton(bound)->click();

    EXPECT_EQ(located, QList<QUuid> {f.uuid});
}

TEST(EntityInspectorWidgetTest, TabIndexOutsideTheTabsIsIgnored)
{
    HydraulicData data;
    UnboundInspector inspector(&data);
    QList<int> reported;
    QObject::connect(&inspector, &EntityInspectorWidget::signalCurrentTabChanged,
        [&](int index) { reported.append(index); });

    // Index 3 is valid and is reported once. After it, -1 and 5 must neither move the tab nor
    // emit, so the list stays at {3}.
    inspector.setCurrentTabIndex(3);
    inspector.setCurrentTabIndex(-1);
    inspector.setCurrentTabIndex(5);

    EXPECT_EQ(inspector.findChild<QTabWidget*>()->currentIndex(), 3);
    EXPECT_EQ(reported, QList<int> {3});
}

// Two junctions (the second unnamed) and a pump between them.
struct EndpointPumpFixture {
    // The uuid members have their initial values before this body runs, so the network can refer
    // to them. The second junction gets no id, which leads to the "[Unnamed Node]" text.
    EndpointPumpFixture()
    {
        NetworkHydraulic network;
        network.junctions.resize(2);
        network.junctions[0].id = QStringLiteral("J1");
        network.junctions[0].uuid = j1;
        network.junctions[1].uuid = j2;
        network.pumps.resize(1);
        network.pumps[0].id = QStringLiteral("PU1");
        network.pumps[0].uuid = pump;
        network.pumps[0].node1Uuid = j1;
        network.pumps[0].node2Uuid = j2;
        data.replaceNetworkHydraulic(network, {});
    }
    HydraulicData data;
    QUuid j1 = QUuid::createUuid();
    QUuid j2 = QUuid::createUuid();
    QUuid pump = QUuid::createUuid();
};

// Reads one row of the Endpoints grid by position: column 1 is the label, 2 locates, 3 inspects.
// Row 0 is the pump's first node and row 1 its second. The widgets belong to the inspector, so a
// temporary EndpointRow is enough to click a button.
struct EndpointRow {
    EndpointRow(EntityInspectorWidget& inspector, int row)
    {
        auto* grid = static_cast<QGridLayout*>(group(inspector.layoutConfiguration(), "Endpoints")->layout());
        label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget());
        locate = qobject_cast<QPushButton*>(grid->itemAtPosition(row, 2)->widget());
        inspect = qobject_cast<QPushButton*>(grid->itemAtPosition(row, 3)->widget());
    }
    QLabel* label;
    QPushButton* locate;
    QPushButton* inspect;
};

TEST(EntityInspectorEndpointsTest, RowsNameTheEndNodes)
{
    EndpointPumpFixture f;
    PumpInspector inspector(&f.data, f.pump);

    const EndpointRow start(inspector, 0);
    const EndpointRow end(inspector, 1);
    EXPECT_EQ(start.label->text(), QStringLiteral("J1"));
    EXPECT_EQ(start.label->textFormat(), Qt::PlainText);
    EXPECT_EQ(end.label->text(), QStringLiteral("[Unnamed Node]"));
    EXPECT_EQ(end.label->toolTip(), f.j2.toString(QUuid::WithoutBraces));
    EXPECT_TRUE(end.locate->isEnabled());
    EXPECT_TRUE(end.inspect->isEnabled());

    // The inspector is bound to the pump, yet renaming an end node must update the row. The label
    // pointer was taken before the rename, so the text has to change in the existing label.
    f.data.setNodeId(f.j1, QStringLiteral("J9"));
    EXPECT_EQ(start.label->text(), QStringLiteral("J9"));
}

TEST(EntityInspectorEndpointsTest, MissingEndNodeIsShownWithItsUuidAndDisabledButtons)
{
    EndpointPumpFixture f;
    const QUuid missing = QUuid::createUuid();
    NetworkHydraulic network = f.data.networkHydraulic();
    // Points the pump at a uuid that no junction has. The changed copy is put back before the
    // inspector is built, so the binding meets the dangling end at once.
    network.pumps[0].node2Uuid = missing;
    f.data.replaceNetworkHydraulic(network, {});
    PumpInspector inspector(&f.data, f.pump);

    const EndpointRow end(inspector, 1);
    EXPECT_EQ(end.label->text(), QStringLiteral("[Missing Node]"));
    EXPECT_EQ(end.label->toolTip(), missing.toString(QUuid::WithoutBraces));
    EXPECT_FALSE(end.locate->isEnabled());
    EXPECT_FALSE(end.inspect->isEnabled());
}

TEST(EntityInspectorEndpointsTest, ButtonsActOnTheirRowsNode)
{
    EndpointPumpFixture f;
    PumpInspector inspector(&f.data, f.pump);
    QList<QUuid> selected;
    QList<QUuid> located;
    QObject::connect(&f.data, &HydraulicData::signalSelectedJunction,
        [&](const HydraulicNodeJunction& junction) { selected.append(junction.uuid); });
    QObject::connect(&f.data, &HydraulicData::signalEntityLocateRequested,
        [&](InfrastructureEntity kind, const QUuid& uuid) {
            EXPECT_EQ(kind, InfrastructureEntity::Junction);
            located.append(uuid);
        });

    // Each row gets a different button. With j1 expected in one list and j2 in the other, swapped
    // rows or swapped buttons would both fail.
    EndpointRow(inspector, 0).inspect->click();
    EndpointRow(inspector, 1).locate->click();

    EXPECT_EQ(selected, QList<QUuid> {f.j1});
    EXPECT_EQ(located, QList<QUuid> {f.j2});
}

TEST(EntityInspectorEndpointsTest, LinkWithoutQualityInputsSaysSo)
{
    EndpointPumpFixture f;
    PumpInspector inspector(&f.data, f.pump);

    GroupBoxCollapsible* inputs = group(inspector.layoutQuality(), "Water Quality Inputs");
    // Ends the test if the group was not built, before the next check follows the pointer.
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(inputs->findChild<QLabel*>()->text(),
        QStringLiteral("EPANET defines no pump-specific water-quality input parameters."));
}

} // namespace
