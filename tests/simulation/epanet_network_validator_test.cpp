/*
 * Tests the two entry points of validation, one for a whole network and one for a water-quality
 * run. Each returns a single status and can also fill a list supplied by the caller, so the tests
 * compare both results. The network tests plant faults in a valid network and fix the order in
 * which they are reported. The quality tests share a fixture whose network and options are changed
 * before each call, and read the failures as flattened text of message and details.
 */
#include "simulation/adapter/epanet_network_validator.h"

#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace validator_fixture;
using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using HydraulicSimulationStatusEnums::Stage;

namespace {

// A failure placed in the list before validating. If the validator appended without clearing the
// list, this record would show up in the results.
HydraulicSimulationStatus staleRecord()
{
    HydraulicSimulationStatus status;
    status.ok = false;
    status.message = "left over from an earlier validation";
    return status;
}

TEST(NetworkValidation, ValidNetworkPassesAndEmptiesTheList)
{
    QList<HydraulicSimulationStatus> failures {staleRecord()};
    const HydraulicSimulationStatus status = validateEpanetNetwork(validNetwork(), &failures);
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.backend, "EPANET");
    EXPECT_TRUE(failures.isEmpty());
}

// The faults are planted in a different order from the one expected back: identities, references,
// topology, numerics, then the multi-species model.
TEST(NetworkValidation, FamiliesRunInOrderAndTheFirstFailureIsReturned)
{
    NetworkHydraulic network = validNetwork();
    network.specificGravity = std::numeric_limits<double>::quiet_NaN();   // numerics
    network.pipes[0].diameterMm = -1.0;                                    // numerics
    network.valves.append(makeValve("V9", 50, HydraulicLinkValveType::PRV, uuid(5), uuid(6)));   // topology
    network.pipes[1].node2Uuid = uuid(kStray);                             // references
    network.tanks[0].id = "J1";                                            // identities
    network.multiSpecies.constants.append(MultiSpeciesConstant {});        // multi-species model

    QList<HydraulicSimulationStatus> failures {staleRecord()};
    const HydraulicSimulationStatus first = validateEpanetNetwork(network, &failures);
    // Only the first six entries are fixed, so further failures that follow from the planted
    // faults may come after them.
    ASSERT_GE(failures.size(), 6);
    EXPECT_EQ(text(failures[0]), "Tank ID is duplicated in the EPANET node namespace | Duplicate ID: J1");
    EXPECT_EQ(failures[1].message, "P2 references a missing end node");
    EXPECT_TRUE(failures[2].message.startsWith("EPANET cannot represent valve 'V9' (PRV) together with valve 'V1'"));
    // Within the numeric family, the value of the network itself comes before that of a pipe.
    EXPECT_EQ(failures[3].details, QStringList {"specific_gravity: must be finite"});
    EXPECT_EQ(failures[4].details, QStringList {"diameter_mm: must be finite and positive"});
    EXPECT_EQ(failures[5].message, "A non-empty multi-species model must define at least one species");
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(text(first), text(failures[0]));
    EXPECT_EQ(first.entityType, EntityType::Tank);

    // The list is optional. Without it the same first failure must still be returned.
    const HydraulicSimulationStatus withoutList = validateEpanetNetwork(network, nullptr);
    EXPECT_EQ(text(withoutList), text(first));
    EXPECT_EQ(withoutList.entityUuid, first.entityUuid);
}

// GoogleTest creates a new fixture object for each test, so changes to the network or options do
// not carry over. Both are read when validate is called, which lets one test change them step by
// step.
class QualityRun : public ::testing::Test {
protected:
    HydraulicSimulationStatus validate(QList<HydraulicSimulationStatus>* failures = nullptr) const
    {
        return validateEpanetQualityRun(network, options, failures);
    }

    std::vector<std::string> failureTexts() const
    {
        QList<HydraulicSimulationStatus> failures;
        validate(&failures);
        return texts(failures);
    }

    NetworkHydraulic network = validNetwork();
    WaterQualitySolverOptions options;
};

// Goes through the outcomes in turn: no UUID, an unknown one, a disabled node, and finally an
// enabled node that passes.
TEST_F(QualityRun, SourceTraceNodeMustBeAnEnabledNode)
{
    options.analysisType = WaterQualityAnalysisType::SourceTrace;
    EXPECT_EQ(failureTexts(), std::vector<std::string> {"Fixture has no source-trace node UUID"});

    // The UUID does exist in the network here, but on a demand point, which does not count as a
    // node, so the reference is still missing.
    HydraulicDemandPoint point;
    point.uuid = uuid(kStray);
    network.demandPoints = {point};
    options.sourceTraceNodeUuid = uuid(kStray);
    EXPECT_EQ(failureTexts(), std::vector<std::string> {"Fixture references a missing source-trace node | "
                                                        "Referenced UUID: "
                                                        + uuidText(kStray).toStdString()});

    network.tanks[0].metadata.enabled = false;
    options.sourceTraceNodeUuid = uuid(8);
    QList<HydraulicSimulationStatus> failures;
    const HydraulicSimulationStatus status = validate(&failures);
    EXPECT_EQ(texts(failures), std::vector<std::string> {"Fixture references a disabled source-trace node | "
                                                         "Referenced UUID: "
                                                         + uuidText(8).toStdString()});
    EXPECT_EQ(status.stage, Stage::ConfigureOptions);
    EXPECT_EQ(status.operation, Operation::ResolveEntity);
    EXPECT_EQ(status.entityType, EntityType::QualitySolver);
    // The failure names the identity of the network, Fixture and uuid(40), and not the trace node
    // that could not be resolved.
    EXPECT_EQ(status.entityId, "Fixture");
    EXPECT_EQ(status.entityUuid, uuid(40));

    options.sourceTraceNodeUuid = uuid(1);
    EXPECT_TRUE(validate().ok);
}

// The trace node UUID stays unset throughout, and the chemical name is filled in only for the
// chemical analysis.
TEST_F(QualityRun, OtherAnalysesNeedNoTraceNodeAndAgeNeedsNoChemicalName)
{
    options.analysisType = WaterQualityAnalysisType::WaterAge;
    EXPECT_EQ(failureTexts(), std::vector<std::string> {});
    options.analysisType = WaterQualityAnalysisType::Chemical;
    options.chemicalName = "Chlorine";
    EXPECT_EQ(failureTexts(), std::vector<std::string> {});
}

TEST_F(QualityRun, TolerancesComeBeforeTheChemicalName)
{
    options.analysisType = WaterQualityAnalysisType::Chemical;
    // A name made of blanks and tabs counts as no name.
    options.chemicalName = " \t ";
    options.sourceTraceTolerancePercent = -0.01;
    options.relativeDiffusivity = std::numeric_limits<double>::infinity();
    // Zero is a valid tolerance, so the four settings changed after the analysis type give three
    // failures.
    options.waterAgeToleranceH = 0.0;
    QList<HydraulicSimulationStatus> failures;
    validate(&failures);
    EXPECT_EQ(texts(failures),
              (std::vector<std::string> {
                  "Fixture contains an invalid numeric value | quality_run.source_trace_tolerance_percent: must be "
                  "finite and non-negative",
                  "Fixture contains an invalid numeric value | quality_run.relative_diffusivity: must be finite and "
                  "non-negative",
                  "Chemical water-quality analysis requires a chemical name",
              }));
    ASSERT_EQ(failures.size(), 3);
    for (const HydraulicSimulationStatus& failure : failures) {
        EXPECT_EQ(failure.stage, Stage::ConfigureOptions);
        EXPECT_EQ(failure.operation, Operation::ConfigureQuality);
        EXPECT_EQ(failure.entityType, EntityType::QualitySolver);
        EXPECT_EQ(failure.entityUuid, uuid(40));
    }
}

// The analysis type is left at its default, so the tolerance is checked without a chemical
// analysis having been chosen.
TEST_F(QualityRun, ChemicalToleranceIsCheckedWhateverTheAnalysis)
{
    options.chemicalToleranceMgPerL = std::numeric_limits<double>::quiet_NaN();
    const HydraulicSimulationStatus status = validate();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.details,
              QStringList {"quality_run.chemical_tolerance_mg_per_l: must be finite and non-negative"});
}

} // namespace
