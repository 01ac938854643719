/*
 * Pins the enum names, numbers and counts that Qt's meta-object system exposes for simulation
 * status, together with the defaults of a new status record. Adding or renumbering enum entries
 * needs matching changes here.
 */
#include "model/hydraulic_simulation_status.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

TEST(HydraulicSimulationStatusEnums, NamesAndCountsAreAvailableAtRunTime)
{
    using namespace HydraulicSimulationStatusEnums;
    const QMetaEnum stage = QMetaEnum::fromType<Stage>();
    const QMetaEnum operation = QMetaEnum::fromType<Operation>();
    const QMetaEnum property = QMetaEnum::fromType<Property>();
    const QMetaEnum entityType = QMetaEnum::fromType<EntityType>();

    EXPECT_EQ(stage.keyCount(), 34);
    EXPECT_EQ(operation.keyCount(), 45);
    EXPECT_EQ(property.keyCount(), 20);
    EXPECT_EQ(entityType.keyCount(), 21);
    // ReadInput is 33 as a stage but 44 as an operation, so the two enums cannot be cast into each
    // other.
    EXPECT_STREQ(stage.valueToKey(29), "GenerateReport");
    EXPECT_STREQ(stage.valueToKey(33), "ReadInput");
    EXPECT_STREQ(operation.valueToKey(44), "ReadInput");
    EXPECT_STREQ(operation.valueToKey(19), "OpenHydraulics");
    EXPECT_STREQ(property.valueToKey(19), "InitialStatus");
    EXPECT_STREQ(entityType.valueToKey(20), "DemandPoint");
}

TEST(HydraulicSimulationStatus, DefaultIsAnEmptyRecord)
{
    const HydraulicSimulationStatus status;
    // A new record reports success until something marks it as failed.
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.stage, HydraulicSimulationStatusEnums::Stage::None);
    EXPECT_EQ(status.entityIndex, 0);
    EXPECT_TRUE(status.backend.isEmpty());
    EXPECT_EQ(status.backendCode, 0);

}
