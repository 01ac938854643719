/*
 * Runs prepareEpanetNetwork on variants of the valid fixture and checks the network it writes, its
 * status and its failure list. Preparation resolves pipe roughness from the material library,
 * leaves out disabled entities and turns demand points into junction demands; when it fails, the
 * target network stays as it was. The reference date is passed in as a function, so the pipe ages
 * expected here do not depend on the clock.
 */
#include "simulation/epanet_network_preparer.h"

#include "validator_fixture.h"

#include <gtest/gtest.h>

using namespace HydraulicSimulationStatusEnums;
using validator_fixture::uuid;

namespace {

// Expected ages and the reference_date text follow from this date: a pipe installed in 2000 is 26
// years old. Changing the year changes them.
const QDate today(2026, 6, 15);

QDate fixedToday()
{
    return today;
}

// An absent roughness and a roughness of 0 are different inputs: a row without a value for the
// active formula is passed over, while a row with 0 is chosen and then refused. The Darcy-Weisbach
// value is absent unless given.
HydraulicPipeMaterialRoughnessAtAge row(int age, std::optional<double> hw,
                                        std::optional<double> dw = std::nullopt)
{
    HydraulicPipeMaterialRoughnessAtAge result;
    result.ageYears = age;
    result.roughnessHw = hw;
    result.roughnessDwMm = dw;
    return result;
}

// The fixture's P1 takes its roughness from material "Cast iron".
NetworkHydraulic materialNetwork(QList<HydraulicPipeMaterialRoughnessAtAge> rows, QDate installed)
{
    NetworkHydraulic network = validator_fixture::validNetwork();
    HydraulicPipeMaterial material;
    material.name = QStringLiteral("Cast iron");
    material.uuid = uuid(60);
    material.roughnessByAge = rows;
    // This is the whole library, so a pipe that refers to a UUID other than 60 finds no material.
    // The name serves just as text in the failure details.
    network.pipeMaterials = {material};
    HydraulicLinkPipe& pipe = validator_fixture::pipe(network, "P1");
    pipe.roughnessMode = HydraulicPipeRoughnessMode::MaterialAndAge;
    pipe.materialUuid = uuid(60);
    pipe.metadata.dateInstalled = installed;
    return network;
}

// Holds the three outputs of one preparation. The network starts out empty, so finding it empty
// after a failure shows that nothing was written to it.
struct PreparedNetwork {
    HydraulicSimulationStatus status;
    NetworkHydraulic network;
    QList<HydraulicSimulationStatus> failures;
};

PreparedNetwork prepare(const NetworkHydraulic& source)
{
    PreparedNetwork result;
    result.status = prepareEpanetNetwork(source, result.network, &result.failures, fixedToday);
    return result;
}

} // namespace

TEST(NetworkPreparer, MaterialRoughnessByPipeAge)
{
    // 15 years old: the first age-10 row with a Hazen-Williams value; the
    // Darcy-Weisbach-only row at 12 is passed over.
    PreparedNetwork prepared = prepare(materialNetwork(
        {row(0, 140.0), row(10, 120.0), row(10, 115.0), row(12, std::nullopt, 0.5),
         row(20, 90.0)},
        QDate(2011, 12, 31)));
    ASSERT_TRUE(prepared.status.ok) << prepared.status.message.toStdString();
    const HydraulicLinkPipe& pipe = validator_fixture::pipe(prepared.network, "P1");
    // The age is the difference of calendar years, 2026 - 2011 = 15, although the anniversary in
    // December is still ahead. Of the two rows for age 10 the earlier one wins, so 115 is not
    // used, and the row for age 20 is not reached yet.
    EXPECT_EQ(pipe.roughnessHw, 120.0);
    // The other formula's roughness keeps its default; the 0.5 of the skipped row is not carried
    // over.
    EXPECT_EQ(pipe.roughnessDwMm, HydraulicLinkPipe().roughnessDwMm);
    EXPECT_EQ(pipe.roughnessMode, HydraulicPipeRoughnessMode::MaterialAndAge);

    // Any day of the current year is age 0.
    prepared = prepare(materialNetwork({row(0, 140.0), row(1, 130.0)}, QDate(2026, 12, 31)));
    ASSERT_TRUE(prepared.status.ok);
    // The installation date lies after the reference day but in the same year, so it is accepted
    // and the row for age 1 does not apply.
    EXPECT_EQ(validator_fixture::pipe(prepared.network, "P1").roughnessHw, 140.0);
}

TEST(NetworkPreparer, MaterialRoughnessFailures)
{
    const QString material = QStringLiteral("material: Cast iron");
    // Details are compared as a whole list, so their order and number count as well as their text.
    struct Case {
        const char* name;
        NetworkHydraulic network;
        QString message;
        QStringList details;
    };
    NetworkHydraulic noDate = materialNetwork({row(0, 140.0)}, QDate());
    // Resetting the optional leaves the pipe with no date at all, as opposed to holding an invalid
    // QDate.
    validator_fixture::pipe(noDate, "P1").metadata.dateInstalled.reset();
    NetworkHydraulic noMaterial = materialNetwork({row(0, 140.0)}, QDate(2000, 1, 1));
    validator_fixture::pipe(noMaterial, "P1").materialUuid = uuid(61);
    const Case cases[] = {
        {"installed next year", materialNetwork({row(0, 140.0)}, QDate(2027, 1, 1)),
         "Pipe installation date is invalid for material-library roughness",
         {material, "date_installed: 2027-01-01", "reference_date: 2026-06-15"}},
        {"zero roughness", materialNetwork({row(0, 0.0)}, QDate(2000, 1, 1)),
         "Resolved material roughness must be finite and greater than zero",
         {material, "pipe_age_years: 26", "roughness: 0"}},
        {"no row for the formula", materialNetwork({row(0, std::nullopt, 0.1)}, QDate(2000, 1, 1)),
         "No applicable material roughness is defined for the pipe age and active headloss "
         "formula",
         {material, "pipe_age_years: 26"}},
        {"no date", noDate, "Pipe material-library roughness requires an installation date",
         {material}},
        {"unknown material", noMaterial,
         "Pipe references a material that is not present in the network material library",
         {QStringLiteral("material_uuid: %1").arg(validator_fixture::uuidText(61))}},
    };
    for (const Case& c : cases) {
        const PreparedNetwork prepared = prepare(c.network);
        EXPECT_FALSE(prepared.status.ok) << c.name;
        EXPECT_EQ(prepared.status.message, c.message) << c.name;
        EXPECT_EQ(prepared.status.details, c.details) << c.name;
        EXPECT_EQ(prepared.status.entityId, QStringLiteral("P1")) << c.name;
        EXPECT_EQ(prepared.status.operation, Operation::ResolveEntity) << c.name;
        // One bad pipe gives one failure, with no follow-up failures from later checks.
        ASSERT_EQ(prepared.failures.size(), 1) << c.name;
        // The target is untouched.
        EXPECT_TRUE(prepared.network.pipes.isEmpty()) << c.name;
    }
}

TEST(NetworkPreparer, LeavesDisabledEntitiesOut)
{
    NetworkHydraulic network = validator_fixture::validNetwork();
    HydraulicNodeJunction spare = validator_fixture::makeJunction("J9", 9, 18.3);
    spare.metadata.enabled = false;
    network.junctions.append(spare);
    HydraulicLinkPipe& disabledPipe = validator_fixture::pipe(network, "P2");
    disabledPipe.metadata.enabled = false;
    // A disabled pipe's roughness is never resolved.
    disabledPipe.roughnessMode = HydraulicPipeRoughnessMode::MaterialAndAge;
    // The list names just the disabled J9. Removing it leaves the list empty, and the mode then
    // drops from 2 to 0.
    network.reportOptions.nodes = {2, {uuid(9)}};
    network.reportOptions.links = {2, {uuid(10), uuid(11), uuid(validator_fixture::kStray)}};
    const PreparedNetwork prepared = prepare(network);
    ASSERT_TRUE(prepared.status.ok) << prepared.status.message.toStdString();
    EXPECT_EQ(prepared.network.junctions.size(), 6);
    EXPECT_EQ(prepared.network.pipes.size(), 2);
    EXPECT_EQ(prepared.network.reportOptions.nodes.mode, 0);
    EXPECT_TRUE(prepared.network.reportOptions.nodes.entityUuids.isEmpty());
    // The unknown UUID stays; the disabled pipe goes.
    EXPECT_EQ(prepared.network.reportOptions.links.entityUuids,
              (QList<QUuid>{uuid(10), uuid(validator_fixture::kStray)}));
    EXPECT_EQ(prepared.network.controlRules.size(), 1);
}

TEST(NetworkPreparer, ReferenceToADisabledNodeFailsTheFirstValidation)
{
    NetworkHydraulic network = validator_fixture::validNetwork();
    // J1 is one end of P2, so leaving it out leaves that pipe with a reference to a node that is
    // gone.
    validator_fixture::junction(network, "J1").metadata.enabled = false;
    const PreparedNetwork prepared = prepare(network);
    EXPECT_FALSE(prepared.status.ok);
    EXPECT_FALSE(prepared.failures.isEmpty());
    EXPECT_EQ(prepared.failures.first().message, prepared.status.message);
    EXPECT_TRUE(prepared.network.junctions.isEmpty());
}

TEST(NetworkPreparer, ProjectsDemandPoints)
{
    NetworkHydraulic network = validator_fixture::validNetwork();
    HydraulicDemandPoint point;
    point.id = QStringLiteral("D1");
    point.uuid = uuid(70);
    point.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
    point.attachedPipeUuid = uuid(11);   // P2, J1 to J2
    // The position is a fraction counted from the pipe's first node, J1. The nearer node takes the
    // larger share: 10.0 * (1 - 0.25) = 7.5 for J1.
    point.pipePosition = 0.25;
    point.demands = {{QStringLiteral("shop"), 10.0, HydraulicTimePatternMode::Constant, {}, {}, {}}};
    network.demandPoints = {point};
    const PreparedNetwork prepared = prepare(network);
    ASSERT_TRUE(prepared.status.ok) << prepared.status.message.toStdString();
    EXPECT_TRUE(prepared.network.demandPoints.isEmpty());
    // The prepared result is const, so the lookup is given a copy that it may hand out for
    // changes.
    NetworkHydraulic mutableCopy = prepared.network;
    // The share is added behind the demands the junction already had, hence last().
    EXPECT_EQ(validator_fixture::junction(mutableCopy, "J1")
                  .demands.last()
                  .baseDemandM3PerH,
              7.5);
}
