/*
 * Checks the builder's helper functions one at a time: registering and looking up IDs, collecting
 * failures, writing metadata, vertices and curves, and translating enums. Tests of pure lookups
 * use plain tables, while those that write to the engine use OneLinkProject and read the result
 * back. Besides the returned status they check what a refusal leaves behind in the output
 * argument, the table or the engine, because the helpers differ in this.
 */
#include "simulation/epanet_network_builder_support.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

using namespace HydraulicSimulationStatusEnums;
using namespace EpanetNetworkBuilderSupport;
using validator_fixture::uuid;

namespace {

// Fixes the stage, the entity type and the label, so a case varies only UUID and ID. The label
// becomes the first word of each message.
HydraulicSimulationStatus registerJunction(EpanetBackendIds& ids, const QUuid& uuid,
                                           const QString& id)
{
    return registerBackendId(ids, uuid, id, Stage::AddJunction, EntityType::Junction,
                             QStringLiteral("Junction"));
}

// An initialised empty project with one pipe between two junctions.
class OneLinkProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.create().ok);
        // The empty project must be set up before anything can be added to it. Flow is in cubic
        // metres per hour and head loss follows Hazen-Williams.
        ASSERT_EQ(EN_init(project.handle(), "", "", EN_CMH, EN_HW), 0);
        int index = 0;
        ASSERT_EQ(EN_addnode(project.handle(), "A", EN_JUNCTION, &index), 0);
        ASSERT_EQ(EN_addnode(project.handle(), "B", EN_JUNCTION, &index), 0);
        // A link names its end nodes by ID, so both junctions must exist first. As the first link
        // it gets index 1, which the tests use directly.
        ASSERT_EQ(EN_addlink(project.handle(), "P", EN_PIPE, "A", "B", &index), 0);
    }

    EntityContext pipeContext() const
    {
        // The last field is the noun that ends up in messages such as "Failed to set pipe
        // comment".
        return {Stage::AddPipe, EntityType::Pipe, QStringLiteral("P"), uuid(1),
                QStringLiteral("pipe")};
    }

    QString tag(int object, int index) const
    {
        std::array<char, 256> buffer{};
        EXPECT_EQ(EN_gettag(project.handle(), object, index, buffer.data()), 0);
        return QString::fromUtf8(buffer.data());
    }

    EpanetProject project;
};

} // namespace

TEST(EpanetBuilderSupport, RegistrationRefusesTheFirstFaultOnly)
{
    EpanetBackendIds ids;
    ASSERT_TRUE(registerJunction(ids, uuid(1), QStringLiteral("J1")).ok);
    struct Case {
        QUuid uuid;
        QString id;
        QString message;
    };
    // Two cases carry two faults at once and so prove the order of the checks: with neither UUID
    // nor ID the UUID is reported, and with both repeated again the UUID. An ID is judged only
    // after the UUID has passed.
    const Case cases[] = {
        {QUuid(), QString(), "Junction has no UUID"},
        {uuid(2), QString(), "Junction has no ID"},
        {uuid(1), QStringLiteral("J1"), "Junction UUID is duplicated"},
        {uuid(3), QStringLiteral("J1"), "Junction ID is duplicated"},
    };
    for (const Case& c : cases) {
        const HydraulicSimulationStatus status = registerJunction(ids, c.uuid, c.id);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(status.operation, Operation::ResolveEntity);
        EXPECT_EQ(status.stage, Stage::AddJunction);
        // The refused UUID is reported back as it was given, even when it is null.
        EXPECT_EQ(status.entityUuid, c.uuid);
    }
    // A refused registration adds nothing, so the first junction is still the only entry.
    EXPECT_EQ(ids.size(), 1);
    EXPECT_EQ(ids.value(uuid(1)), QStringLiteral("J1"));
    // Letter case tells IDs apart; blanks are not empty.
    EXPECT_TRUE(registerJunction(ids, uuid(4), QStringLiteral("j1")).ok);
    EXPECT_TRUE(registerJunction(ids, uuid(5), QStringLiteral(" ")).ok);
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(ids.value(uuid(5)), QStringLiteral(" "));

    // Past many growth steps every ID and UUID is still found once.
    for (int i = 10; i < 5000; ++i)
        ASSERT_TRUE(registerJunction(ids, uuid(i), QStringLiteral("N%1").arg(i)).ok) << i;
    for (int i = 10; i < 5000; i += 7) {
        EXPECT_EQ(ids.value(uuid(i)), QStringLiteral("N%1").arg(i));
        // The new UUID numbers start at 5010, above all those in use, so the repeated ID is the
        // only possible cause of the refusal.
        EXPECT_EQ(registerJunction(ids, uuid(i + 5000), QStringLiteral("N%1").arg(i)).message,
                  QStringLiteral("Junction ID is duplicated"));
    }
    // The loop stopped at 4999, so this is the first ID that was not registered.
    EXPECT_FALSE(ids.containsId(QStringLiteral("N5000")));
}

// A null UUID means that nothing is referenced, which is a success with an empty result. A UUID
// that is set but not found is a failure.
TEST(EpanetBuilderSupport, LookupsTellAbsentReferencesFromMissingOnes)
{
    EpanetBackendIds ids;
    ids.insert(uuid(1), QStringLiteral("Ä1"));
    // insert() takes the empty ID that registration would refuse. The lookup then treats this
    // entry like a missing one.
    ids.insert(uuid(2), QString());
    // The old text makes it visible whether a call clears the output or leaves it alone.
    QByteArray id = "old";
    EXPECT_TRUE(resolveBackendId(ids, QUuid(), id));
    EXPECT_TRUE(id.isEmpty());
    id = "old";
    EXPECT_FALSE(resolveBackendId(ids, uuid(2), id));
    EXPECT_FALSE(resolveBackendId(ids, uuid(3), id));
    // After a failed ID lookup the output keeps its former value, so a caller must look at the
    // result before using it.
    EXPECT_EQ(id, QByteArray("old"));
    EXPECT_TRUE(resolveBackendId(ids, uuid(1), id));
    // IDs leave as UTF-8, where "Ä" takes two bytes, so this one is three bytes long.
    EXPECT_EQ(id, QStringLiteral("Ä1").toUtf8());

    UuidIndexTable indices;
    indices.insert(uuid(1), 4);
    // EPANET counts from 1, so a stored 0 is no valid index and the lookup must fail although the
    // UUID is present.
    indices.insert(uuid(2), 0);
    int index = -1;
    EXPECT_TRUE(resolveBackendIndex(indices, QUuid(), index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(resolveBackendIndex(indices, uuid(1), index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(resolveBackendIndex(indices, uuid(2), index));
    // Unlike the ID lookup, a failed index lookup overwrites the output: the 4 from the call
    // before is replaced by 0.
    EXPECT_EQ(index, 0);
    // Set back to -1 so that the 0 from the previous call cannot pass for the result of this one.
    index = -1;
    EXPECT_FALSE(resolveBackendIndex(indices, uuid(3), index));
    EXPECT_EQ(index, 0);
}

TEST(EpanetBuilderSupport, CollectKeepsTheFirstFailureAndRecordsEach)
{
    EpanetProject project;
    // Starting as a success means that no failure has been seen yet, and the first failure takes
    // this place.
    HydraulicSimulationStatus first = makeEpanetSuccess();
    // A success leaves no diagnostic, which is why three and not four are counted at the end.
    collectBuildFailure(project, makeEpanetSuccess(), first);
    for (const char* message : {"one", "two", "three"})
        collectBuildFailure(project,
                            makeEpanetStatus(Stage::AddPipe, Operation::AddLink, EntityType::Pipe,
                                             QString(), QString::fromLatin1(message)),
                            first);
    // The later failures do not replace the first one, but they are not lost: each is in the
    // project's diagnostics.
    EXPECT_EQ(first.message, QStringLiteral("one"));
    ASSERT_EQ(project.diagnostics().size(), 3);
    for (const HydraulicSimulationDiagnostic& diagnostic : project.diagnostics())
        EXPECT_EQ(diagnostic.severity, HydraulicSimulationDiagnosticSeverity::Error);
}

TEST(EpanetBuilderSupport, LeakageMustBeFiniteAndNotNegative)
{
    NetworkHydraulic network;
    network.name = QStringLiteral("N");
    HydraulicLinkPipe pipe;
    pipe.id = QStringLiteral("P0");
    network.pipes = {pipe};
    // A pipe with untouched leakage fields passes, so the defaults count as valid.
    EXPECT_TRUE(validateSupportedFeatures(network).ok);
    pipe.id = QStringLiteral("P1");
    // Every ordered comparison with NaN is false, so a test for values below zero would let it
    // through. It takes a check for finite values to refuse it.
    pipe.leakAreaMm2Per100M = std::numeric_limits<double>::quiet_NaN();
    pipe.leakExpansionMm2PerMHead = -1.0;
    network.pipes.append(pipe);
    const HydraulicSimulationStatus status = validateSupportedFeatures(network);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message,
              QStringLiteral("Network contains invalid hydraulic leakage configuration"));
    // Both faults of the pipe are listed in one pass instead of stopping at the first, and P0 is
    // not mentioned.
    EXPECT_EQ(status.details,
              (QStringList{QStringLiteral("Pipe P1 has an invalid fixed leakage area"),
                           QStringLiteral("Pipe P1 has an invalid leakage expansion coefficient")}));
    // The status names the network as the entity, since the details may cover several pipes; which
    // pipe is meant stands only in the text.
    EXPECT_EQ(status.entityType, EntityType::Network);
    EXPECT_EQ(status.entityId, QStringLiteral("N"));
}

TEST_F(OneLinkProject, MetadataWritesTheFirstNonBlankTagTrimmed)
{
    EntityMetadata metadata;
    metadata.comment = QStringLiteral("main line");
    // EPANET keeps one tag for each node or link. The blank and the empty tag are skipped, " trunk
    // " is taken and trimmed, and "second" is dropped.
    metadata.tags = {QStringLiteral("  "), QString(), QStringLiteral(" trunk "),
                     QStringLiteral("second")};
    ASSERT_TRUE(setNodeOrLinkMetadata(project, EN_LINK, 1, metadata, pipeContext()).ok);
    EXPECT_EQ(tag(EN_LINK, 1), QStringLiteral("trunk"));
    std::array<char, 256> comment{};
    ASSERT_EQ(EN_getcomment(project.handle(), EN_LINK, 1, comment.data()), 0);
    EXPECT_STREQ(comment.data(), "main line");

    // Nothing to write makes no call, so a bad index goes unnoticed.
    EXPECT_TRUE(setNodeOrLinkMetadata(project, EN_LINK, 99, EntityMetadata(), pipeContext()).ok);
    // The comment is written before the tag, so with both present a bad index is reported for the
    // comment.
    const HydraulicSimulationStatus refused =
        setNodeOrLinkMetadata(project, EN_LINK, 99, metadata, pipeContext());
    EXPECT_EQ(refused.message, QStringLiteral("Failed to set pipe comment"));
    EXPECT_EQ(refused.backendFunction, QStringLiteral("EN_setcomment"));
    // With the comment gone its call is skipped, and the same bad index now fails at the tag.
    metadata.comment.clear();
    EXPECT_EQ(setNodeOrLinkMetadata(project, EN_LINK, 99, metadata, pipeContext()).message,
              QStringLiteral("Failed to set pipe tag"));
}

TEST_F(OneLinkProject, VerticesReplaceTheLinkBends)
{
    // An empty list is valid and leaves the link without bends.
    ASSERT_TRUE(setLinkVertices(project, 1, {}, pipeContext()).ok);
    int count = -1;
    ASSERT_EQ(EN_getvertexcount(project.handle(), 1, &count), 0);
    EXPECT_EQ(count, 0);
    HydraulicLinkVertex a;
    a.coordinate.longitude = 18.1;
    a.coordinate.latitude = 59.3;
    // The copy differs in longitude only, so reading 18.2 as x of the second vertex proves both
    // the order and the axis.
    HydraulicLinkVertex b = a;
    b.coordinate.longitude = 18.2;
    ASSERT_TRUE(setLinkVertices(project, 1, {a, b}, pipeContext()).ok);
    ASSERT_EQ(EN_getvertexcount(project.handle(), 1, &count), 0);
    EXPECT_EQ(count, 2);
    double x = 0.0;
    double y = 0.0;
    ASSERT_EQ(EN_getvertex(project.handle(), 1, 2, &x, &y), 0);
    EXPECT_EQ(x, 18.2);
    EXPECT_EQ(y, 59.3);
    // The project has a single link, so index 7 is refused by the engine.
    EXPECT_EQ(setLinkVertices(project, 7, {a}, pipeContext()).message,
              QStringLiteral("Failed to set pipe vertices"));
}

TEST_F(OneLinkProject, CurveDataEntersTheMapOnlyWhenComplete)
{
    UuidIndexTable indices;
    // The two lists are parallel: the first holds x and the second y, so point 2 is (20, 30).
    ASSERT_TRUE(addCurveData(project, QStringLiteral("C1"), uuid(5), QStringLiteral("note"),
                             {10.0, 20.0}, {40.0, 30.0}, EN_PUMP_CURVE, indices,
                             QStringLiteral("pump head curve"))
                    .ok);
    ASSERT_EQ(indices.value(uuid(5)), 1);
    int type = -1;
    ASSERT_EQ(EN_getcurvetype(project.handle(), 1, &type), 0);
    EXPECT_EQ(type, EN_PUMP_CURVE);
    double x = 0.0;
    double y = 0.0;
    ASSERT_EQ(EN_getcurvevalue(project.handle(), 1, 2, &x, &y), 0);
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 30.0);

    const HydraulicSimulationStatus refused =
        addCurveData(project, QStringLiteral("C2"), uuid(6), QString(), {20.0, 10.0},
                     {1.0, 2.0}, EN_GENERIC_CURVE, indices, QStringLiteral("generic curve"));
    EXPECT_EQ(refused.message, QStringLiteral("Failed to set generic curve data"));
    // EPANET's error 230 stands for x values that do not increase, here 20 followed by 10.
    EXPECT_EQ(refused.backendCode, 230);
    EXPECT_EQ(refused.stage, Stage::AddCurve);
    EXPECT_FALSE(indices.contains(uuid(6)));
    int curveCount = 0;
    ASSERT_EQ(EN_getcount(project.handle(), EN_CURVECOUNT, &curveCount), 0);
    // The curve is created before its data is set, so the refused C2 still counts in the engine.
    // Whether a curve is complete is told by the index table and not by this count.
    EXPECT_EQ(curveCount, 2);
}

TEST(EpanetBuilderSupport, TablesRefuseValuesOutsideThem)
{
    int code = -1;
    EXPECT_TRUE(resolveValveType(HydraulicLinkValveType::PBV, code));
    EXPECT_EQ(code, EN_PBV);
    EXPECT_TRUE(resolveValveType(HydraulicLinkValveType::PCV, code));
    EXPECT_EQ(code, EN_PCV);
    EXPECT_FALSE(resolveValveType(HydraulicLinkValveType(7), code));
    // A refused value leaves the output as it was, here at the PCV code from the call before.
    EXPECT_EQ(code, EN_PCV);
    EXPECT_TRUE(resolveSimpleControlType(HydraulicControlSimpleType::AtTimeOfDay, code));
    EXPECT_EQ(code, EN_TIMEOFDAY);
    EXPECT_FALSE(resolveSimpleControlType(HydraulicControlSimpleType(4), code));
    EXPECT_EQ(ruleLogicalOperatorText(HydraulicControlRuleLogicalOperator::Or), "OR");
    // The text tables answer a value outside them with an empty text, also for a negative one, so
    // callers must test for it.
    EXPECT_EQ(ruleLogicalOperatorText(HydraulicControlRuleLogicalOperator(3)), "");
    EXPECT_EQ(ruleVariableText(HydraulicControlRuleVariable::DrainTime), "DRAINTIME");
    EXPECT_EQ(ruleVariableText(HydraulicControlRuleVariable(-1)), "");
    EXPECT_EQ(ruleComparisonText(HydraulicControlRuleOperator::Above), "ABOVE");
    EXPECT_EQ(ruleComparisonText(HydraulicControlRuleOperator(10)), "");
    EXPECT_EQ(ruleStatusText(HydraulicControlRuleStatus::Active), "ACTIVE");
    EXPECT_EQ(ruleStatusText(HydraulicControlRuleStatus(3)), "");
    EXPECT_FALSE(isTimeRuleVariable(HydraulicControlRuleVariable::Power));
    EXPECT_TRUE(isTimeRuleVariable(HydraulicControlRuleVariable::Time));
    EXPECT_TRUE(isTimeRuleVariable(HydraulicControlRuleVariable::DrainTime));
}

TEST(EpanetBuilderSupport, ValueCountsCountEveryFilledSlot)
{
    HydraulicControlRulePremise premise;
    EXPECT_EQ(rulePremiseNumericValueCount(premise), 0);
    premise.status = HydraulicControlRuleStatus::Open;
    // A status is not a number, so it does not count.
    EXPECT_EQ(rulePremiseNumericValueCount(premise), 0);
    premise.levelM = 1.0;
    premise.drainTimeS = 5;
    premise.setting.valvePositionPercent = 3.0;
    premise.setting.pumpSpeed = 1.0;
    // Level and drain time count one each and the two filled setting fields count two, which makes
    // 4. Slots that exclude each other in meaning are still all counted.
    EXPECT_EQ(rulePremiseNumericValueCount(premise), 4);
    EXPECT_EQ(controlLinkSettingValueCount(premise.setting), 2);
}
