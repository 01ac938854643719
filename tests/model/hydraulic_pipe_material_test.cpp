/*
 * Checks how a pipe's age is derived from two dates and how that age then selects a roughness
 * value from a material's table. The table holds one optional value per headloss formula in each
 * row, so the choice depends on both age and formula, and the result is empty when no row fits.
 * Results can be compared exactly because they are taken from the table without interpolation.
 */
#include "model/hydraulic_pipe_material.h"

#include <gtest/gtest.h>

namespace {

// Columns left out stay empty, meaning that the row says nothing about that formula.
HydraulicPipeMaterialRoughnessAtAge row(int age, std::optional<double> hw,
                                        std::optional<double> dw = std::nullopt,
                                        std::optional<double> cm = std::nullopt)
{
    return {age, hw, dw, cm};
}

} // namespace

TEST(HydraulicPipeAge, CountsCalendarYears)
{
    struct Case {
        QDate installed;
        QDate reference;
        std::optional<int> age;
    };
    // The age is the difference of the year numbers, so one day across New Year counts as 1.
    // Within one year a reference before the installation still gives 0, while an earlier year or
    // an invalid date gives no age.
    const Case cases[] = {
        {QDate(2020, 12, 31), QDate(2021, 1, 1), 1},
        {QDate(2000, 1, 1), QDate(2024, 12, 31), 24},
        {QDate(2024, 6, 1), QDate(2024, 1, 1), 0},
        {QDate(2025, 1, 1), QDate(2024, 12, 31), std::nullopt},
        {QDate(), QDate(2024, 1, 1), std::nullopt},
        {QDate(2020, 1, 1), QDate(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hydraulicPipeAgeYears(c.installed, c.reference), c.age)
            << c.installed.toString(Qt::ISODate).toStdString() << " -> "
            << c.reference.toString(Qt::ISODate).toStdString();
}

TEST(HydraulicPipeMaterialRoughness, PicksTheOldestRowNotAboveThePipeAge)
{
    HydraulicPipeMaterial material;
    // Deliberately unsorted.
    material.roughnessByAge = {row(20, 100.0, 0.5, 0.016), row(0, 140.0, 0.01, 0.011),
                               row(10, 120.0, 0.1, 0.013)};

    // Age 15 takes the row for 10, since 20 is still ahead; an age of exactly 10 already uses that
    // row. As the rows are unsorted, ages must be compared and not list positions.
    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::HazenWilliams, 15), 120.0);
    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::HazenWilliams, 25), 100.0);
    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::HazenWilliams, 0), 140.0);
    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::HazenWilliams, 10), 120.0);
    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::DarcyWeisbach, 15), 0.1);
    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::ChezyManning, 15), 0.013);
}

TEST(HydraulicPipeMaterialRoughness, SkipsRowsWithoutTheFormulaAndKeepsTheFirstOfEqualAges)
{
    HydraulicPipeMaterial material;
    // At age 12 both rows for 10 qualify, and the first one that has the formula wins: 125.0 and
    // not 110.0. Darcy-Weisbach is missing in both, so the search falls back to the row for 0.
    material.roughnessByAge = {row(0, 140.0, 0.02), row(10, 125.0), row(10, 110.0, std::nullopt, 0.014)};

    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::HazenWilliams, 12), 125.0);
    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::DarcyWeisbach, 12), 0.02);
    EXPECT_EQ(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::ChezyManning, 12), 0.014);
    // At age 9 the one row with a Chezy-Manning value is still too old to apply.
    EXPECT_FALSE(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::ChezyManning, 9));
}

TEST(HydraulicPipeMaterialRoughness, GivesNoValueWhereNoRowQualifies)
{
    HydraulicPipeMaterial material;
    EXPECT_FALSE(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::HazenWilliams, 5));

    material.roughnessByAge = {row(5, 130.0), row(-1, 150.0)};
    // A negative age gives nothing even though a row for -1 exists. That row is ignored for age 4
    // as well, where the row for 5 does not apply yet.
    EXPECT_FALSE(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::HazenWilliams, -1));
    EXPECT_FALSE(resolveHydraulicPipeMaterialRoughness(material, HydraulicHeadlossFormula::HazenWilliams, 4));
    // The row for 5 fits the age, but a formula value without a column gives no result instead of
    // falling back to another formula.
    EXPECT_FALSE(resolveHydraulicPipeMaterialRoughness(material, static_cast<HydraulicHeadlossFormula>(3), 5));
}
