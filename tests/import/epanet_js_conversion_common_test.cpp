/*
 * Checks how raw epanet-js values become ids, numbers, units and lookup indexes, and how
 * diagnostics collect in a conversion result. The id and diagnostic helpers append to a result
 * passed in by reference, while the parsing helpers signal unusable input through their return
 * value: an empty optional, string or object. Each test builds its own input, so the tests share
 * no state and can run in any order.
 */
#include "import/epanet_js_conversion_common.h"

#include "qstring_printer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace EpanetJsConversionCommon;
using Severity = EpanetJsConversionDiagnosticSeverity;

// The source id is passed beside the row rather than read from it, which is why the "negative id"
// case can use an empty row and still expect an id built from -3.
struct EntityIdCase {
    const char* name;
    EpanetJsRow row;
    QString table;
    qint64 sourceId;
    QString expectedId;
    bool warned;
};

TEST(EpanetJsConversionCommon, TakesTheTrimmedLabelOrGeneratesAnId)
{
    // Blank, null and absent labels all fall back to table, hyphen, source id. With id -3 the
    // result is "valves--3": the first hyphen is the separator, the second the minus sign.
    const EntityIdCase cases[] = {
        {"padded label", {{"label", "  P-12 "}}, "pipes", 7, "P-12", false},
        {"numeric label", {{"label", qint64(1001)}}, "pipes", 7, "1001", false},
        {"blank label", {{"label", "   "}}, "pipes", 7, "pipes-7", true},
        {"null label", {{"label", QVariant(QMetaType::fromType<QString>())}}, "pipes", 7, "pipes-7", true},
        {"no label column", {{"id", 7}}, "pipes", 7, "pipes-7", true},
        {"negative id", {}, "valves", -3, "valves--3", true},
    };
    for (const EntityIdCase& entity : cases) {
        SCOPED_TRACE(entity.name);
        EpanetJsProjectConversionResult result;
        EXPECT_EQ(importedEntityId(entity.row, entity.table, entity.sourceId, result), entity.expectedId);
        // This must be an ASSERT, because constFirst() below needs a non-empty list. A mismatch
        // ends the whole test, so later cases do not run.
        ASSERT_EQ(result.diagnostics.size(), entity.warned ? 1 : 0);
        if (!entity.warned)
            continue;
        const EpanetJsConversionDiagnostic& warning = result.diagnostics.constFirst();
        EXPECT_EQ(warning.severity, Severity::Warning);
        EXPECT_EQ(warning.code, "generated-entity-id");
        EXPECT_EQ(warning.message, QString("epanet-js %1 id %2 has no label; ZARVO generated id '%3'.")
                                       .arg(entity.table)
                                       .arg(entity.sourceId)
                                       .arg(entity.expectedId));
        EXPECT_EQ(warning.table, entity.table);
        EXPECT_EQ(warning.sourceId, entity.sourceId);
        // Generating an id leaves the success flag at its initial false, so a caller cannot read
        // success from this helper.
        EXPECT_FALSE(result.success);
    }
}

TEST(EpanetJsConversionCommon, WarnsAgainForEveryCallOnAnUnlabelledRow)
{
    EpanetJsProjectConversionResult result;
    // Repeated calls are not deduplicated, so code that wants one warning per row has to resolve
    // the id once and keep it.
    importedEntityId({}, "junctions", 17, result);
    importedEntityId({}, "junctions", 17, result);
    ASSERT_EQ(result.diagnostics.size(), 2);
    EXPECT_EQ(result.diagnostics.at(0).message, result.diagnostics.at(1).message);
    EXPECT_EQ(result.diagnostics.at(0).message,
        "epanet-js junctions id 17 has no label; ZARVO generated id 'junctions-17'.");
}

TEST(EpanetJsConversionCommon, ReadsOnlyFiniteNumbersFromJson)
{
    EXPECT_EQ(finiteDouble(QJsonValue(12)), 12.0);
    EXPECT_EQ(finiteDouble(QJsonValue(-0.25)), -0.25);
    // JSON text is rejected even when it looks numeric, unlike the database variant below, where
    // "2.5" is parsed to 2.5.
    EXPECT_EQ(finiteDouble(QJsonValue("12")), std::nullopt);
    EXPECT_EQ(finiteDouble(QJsonValue(QJsonValue::Null)), std::nullopt);
    EXPECT_EQ(finiteDouble(QJsonValue(QJsonValue::Undefined)), std::nullopt);
    EXPECT_EQ(finiteDouble(QJsonValue(true)), std::nullopt);
    EXPECT_EQ(finiteDouble(QJsonArray {1}), std::nullopt);
    EXPECT_EQ(finiteDouble(QJsonObject {{"value", 1}}), std::nullopt);
}

TEST(EpanetJsConversionCommon, ReadsDatabaseValuesWithoutAcceptingJunk)
{
    // A typed null holds a default 0 that Qt would convert without complaint, so the helpers have
    // to test for null before converting.
    const QVariant sqlNull(QMetaType::fromType<qlonglong>());
    EXPECT_EQ(finiteVariantDouble(QVariant("2.5")), 2.5);
    EXPECT_EQ(finiteVariantDouble(QVariant(qint64(3))), 3.0);
    EXPECT_EQ(finiteVariantDouble(sqlNull), std::nullopt);
    EXPECT_EQ(finiteVariantDouble(QVariant()), std::nullopt);
    // Qt parses the text "inf" successfully, so a successful conversion is not enough and
    // finiteness needs its own check.
    EXPECT_EQ(finiteVariantDouble(QVariant("inf")), std::nullopt);
    EXPECT_EQ(finiteVariantDouble(QVariant(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
    EXPECT_EQ(finiteVariantDouble(QVariant("abc")), std::nullopt);

    EXPECT_EQ(integerValue(QVariant("42")), 42);
    // This value does not fit in 32 bits, so narrowing to int anywhere on the way would change it.
    EXPECT_EQ(integerValue(QVariant(qint64(-9000000000))), -9000000000);
    EXPECT_EQ(integerValue(QVariant("forty-two")), std::nullopt);
    EXPECT_EQ(integerValue(sqlNull), std::nullopt);
    EXPECT_EQ(integerValue(QVariant()), std::nullopt);
}

TEST(EpanetJsConversionCommon, PicksTheFirstUsableUnitToken)
{
    // A blank string and a non-string count as unusable and the search moves on: "flow" is blank,
    // so the first lookup reaches "psi". The winning token is trimmed, " ft " to "ft".
    const QJsonObject units {{"flow", "  "}, {"pressure", "psi"}, {"length", 3}, {"head", " ft "}};
    EXPECT_EQ(firstUnit(units, {"flow", "pressure"}), "psi");
    EXPECT_EQ(firstUnit(units, {"length", "head"}), "ft");
    EXPECT_EQ(firstUnit(units, {"flow", "length", "missing"}), QString());

    EXPECT_EQ(projectUnitsObject(QJsonObject {{"units", units}}), units);
    EXPECT_EQ(projectUnitsObject(QJsonObject {{"units", "metric"}}), QJsonObject());
    EXPECT_EQ(projectUnitsObject(QJsonObject()), QJsonObject());
}

TEST(EpanetJsConversionCommon, IndexesRecordsByUuid)
{
    const QUuid shared = QUuid::createUuid();
    QList<HydraulicPatternTime> patterns(6);
    for (HydraulicPatternTime& pattern : patterns)
        pattern.uuid = QUuid::createUuid();
    // Positions 2 and 5 share a uuid and position 4 has the null one. Six records therefore give
    // five keys, the first position wins for the duplicate (2, not 5), and null is indexed like
    // any other uuid.
    patterns[2].uuid = shared;
    patterns[5].uuid = shared;
    patterns[4].uuid = QUuid();

    const ThrowingHash<QUuid, qint64> positions = uuidPositionIndex(patterns);
    EXPECT_EQ(positions.size(), 5);
    EXPECT_EQ(positions.value(shared), 2);
    EXPECT_EQ(positions.value(QUuid()), 4);
    EXPECT_EQ(positions.value(patterns[3].uuid), 3);

    const ThrowingSet<QUuid> members = uuidMembershipIndex(patterns);
    EXPECT_EQ(members.size(), 5);
    EXPECT_TRUE(members.contains(QUuid()));

    EXPECT_TRUE(uuidPositionIndex(QList<HydraulicPatternTime>()).isEmpty());
}

TEST(EpanetJsConversionResult, SummarisesOnlyErrorsInOrder)
{
    EpanetJsProjectConversionResult result;
    appendDiagnostic(result, Severity::Warning, "w", "first warning", "pipes", 1);
    EXPECT_FALSE(result.hasErrors());
    EXPECT_EQ(result.errorSummary(), QString());

    appendDiagnostic(result, Severity::Error, "e", "first error", "pipes", 2);
    appendDiagnostic(result, Severity::Warning, "w", "second warning", QString(), std::nullopt);
    appendDiagnostic(result, Severity::Error, "e", "second error", QString(), std::nullopt);
    EXPECT_TRUE(result.hasErrors());
    // Warnings before and between the errors leave no trace in the summary, not even an empty
    // line.
    EXPECT_EQ(result.errorSummary(), "first error\nsecond error");
    ASSERT_EQ(result.diagnostics.size(), 4);
    EXPECT_EQ(result.diagnostics.at(1).sourceId, 2);
    EXPECT_EQ(result.diagnostics.at(3).sourceId, std::nullopt);
    EXPECT_FALSE(result.success);
}

} // namespace
