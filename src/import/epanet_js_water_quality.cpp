/*
 * Copies initial quality, chemical sources, tank mixing and reaction coefficients from snapshot
 * rows onto nodes and pipes already in the result's network, converted to the model's units. Rows
 * find their entities through the id map, so the entities, the time patterns and the network's
 * reaction orders must be in place before importWaterQualityEntityData runs. Project settings give
 * the units, simulation settings the kind of analysis. Reaction factors are worked out once per
 * table and handed to the row importers. A value that cannot be read or converted adds an error
 * and leaves its field as it was, while the row's other data is still imported.
 */
#include "import/epanet_js_water_quality.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_settings.h"
#include "import/epanet_js_units.h"

#include "model/hydraulic_node_initial_quality.h"
#include "model/throwing_hash.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace EpanetJsSchema;

using namespace EpanetJsConversionCommon;
using Analysis = WaterQualityAnalysisType;

QString orderText(double order)
{
    return QString::number(order, 'g', 6);
}

// A missing, non-string or unknown setting ends as None without a diagnostic, and
// importInitialQuality then stores the values unconverted.
Analysis epanetJsQualityAnalysis(const QJsonObject& simulationSettings)
{
    const QString token = EpanetJsSettings::normalizedSettingToken(
        simulationSettings.value(QStringLiteral("qualitySimulationType")).toString());
    if (token == QLatin1String("chemical") || token == QLatin1String("chem"))
        return Analysis::Chemical;
    if (token == QLatin1String("waterage") || token == QLatin1String("age"))
        return Analysis::WaterAge;
    if (token == QLatin1String("trace") || token == QLatin1String("sourcetrace"))
        return Analysis::SourceTrace;
    return Analysis::None;
}

// No value means an unknown word, which qualitySource reports; Type::None means a known way of
// saying that there is no source, which is no error. Keys have to be in normalised form, so that
// "Flow-Paced" finds "flowpaced".
std::optional<HydraulicNodeQualitySourceType> qualitySourceType(const QString& text)
{
    using Type = HydraulicNodeQualitySourceType;
    static const QHash<QString, Type> types = {{"", Type::None}, {"none", Type::None},
        {"concen", Type::Concentration}, {"concentration", Type::Concentration}, {"mass", Type::MassBooster},
        {"massbooster", Type::MassBooster}, {"flowpaced", Type::FlowPacedBooster},
        {"flowpacedbooster", Type::FlowPacedBooster}, {"setpoint", Type::SetpointBooster},
        {"setpointbooster", Type::SetpointBooster}};
    const auto type = types.constFind(EpanetJsSettings::normalizedSettingToken(text));
    return type == types.constEnd() ? std::nullopt : std::optional<Type>(*type);
}

// Takes the keywords of EPANET input files, such as "2comp" and "fifo", as well as spelled-out
// names. Unknown text gives no value, so that importTankRow can report it instead of falling back
// to complete mixing.
std::optional<HydraulicNodeTankMixingModel> mixingModel(const QString& text)
{
    using Model = HydraulicNodeTankMixingModel;
    static const QHash<QString, Model> models = {{"", Model::CompleteMix}, {"mixed", Model::CompleteMix},
        {"mix1", Model::CompleteMix}, {"completemix", Model::CompleteMix}, {"completemixing", Model::CompleteMix},
        {"2comp", Model::TwoCompartment}, {"mix2", Model::TwoCompartment},
        {"twocompartment", Model::TwoCompartment}, {"twocompartmentmixing", Model::TwoCompartment},
        {"fifo", Model::FirstInFirstOut}, {"firstinfirstout", Model::FirstInFirstOut},
        {"lifo", Model::LastInFirstOut}, {"lastinfirstout", Model::LastInFirstOut}};
    const auto model = models.constFind(EpanetJsSettings::normalizedSettingToken(text));
    return model == models.constEnd() ? std::nullopt : std::optional<Model>(*model);
}

// A concentration dimension to the power 1 - n; without a known unit only a
// first-order coefficient, which has none, converts.
std::optional<double> bulkFactor(std::optional<double> scale, double order)
{
    // A rate k * c^n restated for c in mg/L needs k multiplied by scale^(1 - n). With a scale of
    // 0.001, order 2 gives 0.001^-1 = 1000, order 1 gives 1 and order 0 gives 0.001. A negative
    // order counts as 0.
    if (scale)
        return std::pow(*scale, 1.0 - std::max(order, 0.0));
    // The order is a floating-point number, so first order is recognised with a small tolerance
    // and not by equality.
    if (std::abs(order - 1.0) <= 1e-12)
        return 1.0;
    return std::nullopt;
}

// The project's unit texts as written, kept for later conversion and for error messages, beside
// the concentration factor. An empty scale means that the concentration unit was not recognised,
// so it has to be tested before it is dereferenced.
struct QualityUnits {
    QString chemical;
    QString waterAge;
    QString flow;
    std::optional<double> scale;   // chemical unit to mg/L
};

QualityUnits qualityUnits(const QJsonObject& projectSettings)
{
    const QJsonObject units = projectUnitsObject(projectSettings);
    const QString chemical = units.value(QStringLiteral("chemicalConcentration")).toString();
    return {chemical, units.value(QStringLiteral("waterAge")).toString(),
        firstUnit(units, {QStringLiteral("flow")}), EpanetJsUnits::chemicalConcentrationScaleToMgPerL(chemical)};
}

// Calls visit(row, id, entity) for each row whose entity was converted.
template <typename List, typename Visit>
void forEachConvertedRow(
    const EpanetJsTableSnapshot& table, List& entities, const EpanetJsProjectConversionResult& result, Visit visit)
{
    // Positions are indexed once, before the loop. The visitor may change an entity's fields but
    // must not add, remove or reorder entities, or later rows would reach the wrong one.
    const ThrowingHash<QUuid, qint64> positions = uuidPositionIndex(entities);
    for (const EpanetJsRow& row : table.rows) {
        const std::optional<qint64> id = integerValue(row.value(QStringLiteral("id")));
        if (!id)
            continue;
        // A row whose entity is not in the list is skipped without a diagnostic, as there is
        // nothing to write to.
        const auto position = positions.find(result.idMap.uuidFor(table.name, *id));
        if (position != nullptr)
            visit(row, *id, entities[*position]);
    }
}

// The value converted to the field the analysis reads. Under none and a
// source trace it is kept as the project holds it, as an input file's
// initial qualities are, and a trace run starts from it.
template <typename Node>
void importInitialQuality(const EpanetJsRow& row, const QString& table, qint64 id, const QualityUnits& units,
    Analysis analysis, Node& node, EpanetJsProjectConversionResult& result)
{
    // A blank cell is no error; the node keeps the value it has.
    if (!hasValue(row, QStringLiteral("initial_quality")))
        return;
    const QString idText = QString::number(id);
    std::optional<double> value = finiteVariantDouble(row.value(QStringLiteral("initial_quality")));
    // Zero is valid, a negative quality is not.
    if (!value || *value < 0) {
        appendError(result, QStringLiteral("invalid-initial-quality"),
            QStringLiteral("epanet-js %1 id %2 has invalid initial_quality.").arg(table, idText), table, id);
        return;
    }
    // For example, 500 in a unit with scale 0.001 is stored as 0.5 mg/L. Without a scale the value
    // is dropped with an error, since storing the bare number would pass it off as mg/L.
    if (analysis == Analysis::Chemical) {
        if (!units.scale) {
            appendError(result, QStringLiteral("unsupported-initial-quality-unit"),
                QStringLiteral("ZARVO cannot convert epanet-js %1 id %2 initial chemical quality unit '%3'.")
                    .arg(table, idText, units.chemical),
                table, id);
            return;
        }
        *value *= *units.scale;
    } else if (analysis == Analysis::WaterAge) {
        // A blank unit converts as hours, so the error below concerns a unit text that was given
        // but not recognised.
        value = EpanetJsUnits::waterAgeToHours(*value, units.waterAge);
        if (!value) {
            appendError(result, QStringLiteral("unsupported-initial-water-age-unit"),
                QStringLiteral("ZARVO cannot convert epanet-js %1 id %2 initial water-age unit '%3'.")
                    .arg(table, idText, units.waterAge),
                table, id);
            return;
        }
    }
    // nodeInitialQuality gives access to the node's field for this analysis, so the assignment
    // writes into the node itself. Failed conversions have returned by now and leave it untouched.
    nodeInitialQuality(node, analysis) = *value;
}

// The source as the row gives it; no value when there is none to set.
std::optional<HydraulicNodeQualitySource> qualitySource(const EpanetJsRow& row, const QString& table, qint64 id,
    const QualityUnits& units, const ThrowingSet<QUuid>& patterns, EpanetJsProjectConversionResult& result)
{
    // The checks go from type to strength, unit and pattern, and the first failure ends them. The
    // caller cannot tell a rejected source from an absent one; in both cases the node's
    // qualitySource stays as it is.
    const QString idText = QString::number(id);
    const QString typeText = hasValue(row, QStringLiteral("chemical_source_type"))
        ? row.value(QStringLiteral("chemical_source_type")).toString()
        : QString();
    const bool strengthGiven = hasValue(row, QStringLiteral("chemical_source_strength"));
    const QString patternColumn = QStringLiteral("chemical_source_pattern_id");
    if (typeText.trimmed().isEmpty()) {
        // Strength or pattern without a type is reported because the kind of source cannot be told
        // from them. With all three blank the node simply has no source.
        if (strengthGiven || hasValue(row, patternColumn))
            appendError(result, QStringLiteral("missing-quality-source-type"),
                QStringLiteral("epanet-js %1 id %2 has water-quality source data without chemical_source_type.")
                    .arg(table, idText),
                table, id);
        return std::nullopt;
    }
    const std::optional<HydraulicNodeQualitySourceType> type = qualitySourceType(typeText);
    if (!type) {
        appendError(result, QStringLiteral("unknown-quality-source-type"),
            QStringLiteral("epanet-js %1 id %2 has unknown chemical source type '%3'.")
                .arg(table, idText, typeText),
            table, id);
        return std::nullopt;
    }
    // An explicit "none" ends here, before the strength is read, so strength or pattern data left
    // in the row is ignored without an error.
    if (*type == HydraulicNodeQualitySourceType::None)
        return std::nullopt;
    const std::optional<double> strength
        = finiteVariantDouble(row.value(QStringLiteral("chemical_source_strength")));
    // Zero strength is accepted.
    if (!strength || *strength < 0) {
        appendError(result, QStringLiteral("invalid-quality-source-strength"),
            QStringLiteral("epanet-js %1 id %2 has invalid chemical source strength.").arg(table, idText), table,
            id);
        return std::nullopt;
    }
    if (!units.scale) {
        appendError(result, QStringLiteral("unsupported-quality-source-unit"),
            QStringLiteral("ZARVO cannot convert epanet-js %1 id %2 chemical source unit '%3'.")
                .arg(table, idText, units.chemical),
            table, id);
        return std::nullopt;
    }
    const Reference pattern = resolveReference(row, patternColumn, QStringLiteral("patterns"), patterns, result);
    // These two states reject the whole source, because importing it without its pattern would
    // change how it varies over time.
    if (pattern.state == ReferenceState::NotInteger || pattern.state == ReferenceState::Missing) {
        appendError(result, QStringLiteral("missing-quality-source-pattern-reference"),
            QStringLiteral("epanet-js %1 id %2 references a missing water-quality source pattern.")
                .arg(table, idText),
            table, id);
        return std::nullopt;
    }
    const double amount = *strength * *units.scale;
    const bool mass = *type == HydraulicNodeQualitySourceType::MassBooster;
    // The amount goes into one of two fields and the other is zero. Strength 200 with scale 0.001
    // gives 0.2, so a setpoint booster becomes {type, 0.2, 0.0, pattern} and a mass booster {type,
    // 0.0, 0.2, pattern}. The initialiser is positional and relies on the member order of the
    // struct.
    return HydraulicNodeQualitySource {*type, mass ? 0.0 : amount, mass ? amount : 0.0, pattern.uuid};
}

// Shared by junctions, reservoirs and tanks. The name selects both the snapshot table and the ids
// in the id map, so it has to belong to the list passed as nodes; otherwise the rows would find no
// entity there.
template <typename Node>
void importNodeQualityRows(const EpanetJsProjectSnapshot& snapshot, const QString& name, RecordList<Node>& nodes,
    const QJsonObject& projectSettings, const QJsonObject& simulationSettings, const ThrowingSet<QUuid>& patterns,
    EpanetJsProjectConversionResult& result)
{
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, name);
    if (!table)
        return;
    const QualityUnits units = qualityUnits(projectSettings);
    const Analysis analysis = epanetJsQualityAnalysis(simulationSettings);
    forEachConvertedRow(*table, nodes, result, [&](const EpanetJsRow& row, qint64 id, Node& node) {
        importInitialQuality(row, name, id, units, analysis, node, result);
        // The source does not depend on the analysis type, nor on whether the initial quality of
        // the row could be imported.
        if (const auto source = qualitySource(row, name, id, units, patterns, result))
            node.qualitySource = *source;
    });
}

// Handles mixing model, mixing fraction and bulk coefficient in that order. The fraction step
// looks at the tank's model, so the model has to be set first. An error in one step does not stop
// the next.
void importTankRow(const EpanetJsRow& row, qint64 id, const QualityUnits& units, std::optional<double> bulk,
    double order, HydraulicNodeTank& tank, EpanetJsProjectConversionResult& result)
{
    if (hasValue(row, QStringLiteral("mixing_model"))) {
        const QString text = row.value(QStringLiteral("mixing_model")).toString();
        if (const auto model = mixingModel(text))
            tank.qualityMixingModel = *model;
        else
            appendError(result, QStringLiteral("unknown-tank-mixing-model"),
                QStringLiteral("epanet-js tank id %1 has unknown mixing model '%2'.").arg(id).arg(text),
                tanks_table, id);
    }
    // Both bounds are allowed, and a given fraction is stored whatever the model is. A blank one
    // is an error just for two-compartment mixing, which needs it to split the volume.
    if (hasValue(row, QStringLiteral("mixing_fraction"))) {
        const std::optional<double> fraction = finiteVariantDouble(row.value(QStringLiteral("mixing_fraction")));
        if (fraction && *fraction >= 0 && *fraction <= 1)
            tank.qualityMixingFraction = *fraction;
        else
            appendError(result, QStringLiteral("invalid-tank-mixing-fraction"),
                QStringLiteral("epanet-js tank id %1 has mixing_fraction outside [0, 1].").arg(id), tanks_table,
                id);
    } else if (tank.qualityMixingModel == HydraulicNodeTankMixingModel::TwoCompartment) {
        appendError(result, QStringLiteral("missing-tank-mixing-fraction"),
            QStringLiteral("epanet-js tank id %1 uses two-compartment mixing without mixing_fraction.").arg(id),
            tanks_table, id);
    }
    if (!hasValue(row, QStringLiteral("bulk_reaction_coeff")))
        return;
    const std::optional<double> k = finiteVariantDouble(row.value(QStringLiteral("bulk_reaction_coeff")));
    if (!k) {
        appendError(result, QStringLiteral("invalid-tank-bulk-reaction"),
            QStringLiteral("epanet-js tank id %1 has invalid bulk_reaction_coeff.").arg(id), tanks_table, id);
    } else if (bulk) {
        // The flag and the coefficient are set together once a factor exists, so a failed
        // conversion does not switch on an override without a number. The sign is not restricted:
        // with a factor of 1000, -0.5 becomes -500.
        tank.overrideBulkReaction = true;
        tank.bulkReactionCoefficient = *k * *bulk;
    } else {
        // Reached when bulkFactor found no factor, that is, for an unrecognised concentration unit
        // with an order other than 1. The message therefore names both.
        appendError(result, QStringLiteral("unsupported-tank-bulk-reaction-unit"),
            QStringLiteral(
                "ZARVO cannot convert epanet-js tank id %1 bulk reaction coefficient for chemical unit '%2' "
                "and reaction order %3.")
                .arg(id)
                .arg(units.chemical, orderText(order)),
            tanks_table, id);
    }
}

// Works like the bulk step of importTankRow, but the factor and order passed in belong to the
// network's bulk order and not to its tank order, so the two factors can differ.
void importPipeBulk(const EpanetJsRow& row, qint64 id, const QualityUnits& units, std::optional<double> bulk,
    double order, HydraulicLinkPipe& pipe, EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, QStringLiteral("bulk_reaction_coeff")))
        return;
    const std::optional<double> k = finiteVariantDouble(row.value(QStringLiteral("bulk_reaction_coeff")));
    if (!k) {
        appendError(result, QStringLiteral("invalid-pipe-bulk-reaction"),
            QStringLiteral("epanet-js pipe id %1 has invalid bulk_reaction_coeff.").arg(id), pipes_table, id);
    } else if (bulk) {
        pipe.overrideBulkReaction = true;
        pipe.bulkReactionCoefficient = *k * *bulk;
    } else {
        appendError(result, QStringLiteral("unsupported-pipe-bulk-reaction-unit"),
            QStringLiteral(
                "ZARVO cannot convert epanet-js pipe id %1 bulk reaction coefficient for chemical unit '%2' "
                "and reaction order %3.")
                .arg(id)
                .arg(units.chemical, orderText(order)),
            pipes_table, id);
    }
}

// The wall factor depends on the flow unit, which decides the length unit, so the error names it
// beside the concentration unit. Bulk and wall coefficients are independent: a pipe can override
// one and not the other.
void importPipeWall(const EpanetJsRow& row, qint64 id, const QualityUnits& units, std::optional<double> wall,
    double order, HydraulicLinkPipe& pipe, EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, QStringLiteral("wall_reaction_coeff")))
        return;
    const std::optional<double> k = finiteVariantDouble(row.value(QStringLiteral("wall_reaction_coeff")));
    if (!k) {
        appendError(result, QStringLiteral("invalid-pipe-wall-reaction"),
            QStringLiteral("epanet-js pipe id %1 has invalid wall_reaction_coeff.").arg(id), pipes_table, id);
    } else if (wall) {
        pipe.overrideWallReaction = true;
        pipe.wallReactionCoefficient = *k * *wall;
    } else {
        appendError(result, QStringLiteral("unsupported-pipe-wall-reaction-unit"),
            QStringLiteral(
                "ZARVO cannot convert epanet-js pipe id %1 wall reaction coefficient for flow unit '%2', "
                "chemical unit '%3', and reaction order %4.")
                .arg(id)
                .arg(units.flow, units.chemical, orderText(order)),
            pipes_table, id);
    }
}

// Copies the network-wide orders onto every pipe and tank, including those without a coefficient
// of their own. The coefficients are converted for these same orders, so a coefficient and the
// order stored beside it agree.
void stampReactionOrders(NetworkHydraulic& network)
{
    for (HydraulicLinkPipe& pipe : network.pipes) {
        pipe.bulkReactionOrder = network.reactionBulkOrder;
        pipe.wallReactionOrder = network.reactionWallOrder;
    }
    for (HydraulicNodeTank& tank : network.tanks)
        tank.bulkReactionOrder = network.reactionTankOrder;
}

} // namespace

namespace EpanetJsWaterQuality {

void importWaterQualityEntityData(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    const QJsonObject& simulationSettings, EpanetJsProjectConversionResult& result)
{
    NetworkHydraulic& network = result.network;
    // The known patterns against which source references are resolved, so the time patterns have
    // to be in the network by now.
    const ThrowingSet<QUuid> patterns = uuidMembershipIndex(network.timePatterns);
    importNodeQualityRows(snapshot, QStringLiteral("junctions"), network.junctions, projectSettings,
        simulationSettings, patterns, result);
    importNodeQualityRows(snapshot, QStringLiteral("reservoirs"), network.reservoirs, projectSettings,
        simulationSettings, patterns, result);
    // Tanks are passed over twice: here for the quality data they share with other nodes, and
    // below for mixing and bulk reaction.
    importNodeQualityRows(
        snapshot, tanks_table, network.tanks, projectSettings, simulationSettings, patterns, result);

    const QualityUnits units = qualityUnits(projectSettings);
    // Done outside the table checks, so the orders are set even if the snapshot has no tanks or
    // pipes table.
    stampReactionOrders(network);
    if (const EpanetJsTableSnapshot* tanks = EpanetJsSchema::tableByName(snapshot, tanks_table)) {
        const double order = network.reactionTankOrder;
        // Tanks have an order of their own. With a scale of 0.001, tank order 0 and pipe bulk
        // order 1 give the factors 0.001 and 1.
        const std::optional<double> bulk = bulkFactor(units.scale, order);
        forEachConvertedRow(
            *tanks, network.tanks, result, [&](const EpanetJsRow& row, qint64 id, HydraulicNodeTank& tank) {
                importTankRow(row, id, units, bulk, order, tank, result);
            });
    }
    if (const EpanetJsTableSnapshot* pipes = EpanetJsSchema::tableByName(snapshot, pipes_table)) {
        const double bulkOrder = network.reactionBulkOrder;
        const double wallOrder = network.reactionWallOrder;
        const std::optional<double> bulk = bulkFactor(units.scale, bulkOrder);
        // The bulk and wall factors are found separately, so one can be missing while the other
        // still converts. A missing factor is reported row by row, and just for pipes that give
        // such a coefficient.
        const std::optional<double> wall = EpanetJsUnits::wallCoefficientFactor(units.flow, units.scale, wallOrder);
        forEachConvertedRow(
            *pipes, network.pipes, result, [&](const EpanetJsRow& row, qint64 id, HydraulicLinkPipe& pipe) {
                importPipeBulk(row, id, units, bulk, bulkOrder, pipe, result);
                importPipeWall(row, id, units, wall, wallOrder, pipe, result);
            });
    }
}

} // namespace EpanetJsWaterQuality
