/*
 * Turns the multi-species model of a network into the library's input text, collecting it section
 * by section in a list of lines that is joined at the end. Two validations run first; then tables
 * from UUID to text ID are built, and the sections that refer to other records resolve their
 * references through them. The first status that is not ok ends the work, and the caller's text,
 * cleared at the start, stays empty. Initial qualities, source strengths and absolute tolerances
 * are converted to the declared units on the way out, while reaction expressions, constants and
 * parameters are written as they stand.
 */
#include "simulation/epanet_msx_writer.h"

#include "model/list_slice.h"
#include "model/network_hydraulic.h"
#include "model/throwing_hash.h"
#include "simulation/epanet_msx_units.h"
#include "simulation/adapter/epanet_msx_validator.h"
#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QStringList>

#include <algorithm>

using namespace HydraulicSimulationStatusEnums;

namespace {

// What grows with the network is held where its growth throws.
using IdMap = ThrowingHash<QUuid, QString>;

// Tables from UUID to the ID used in the text. Tanks are in both nodeIds and tankIds: sources and
// initial qualities may name any node, while a tank override must not resolve to a junction or
// reservoir.
struct MsxLookups {
    IdMap nodeIds;
    IdMap tankIds;
    IdMap pipeIds;
    IdMap speciesIds;
    IdMap parameterIds;
    IdMap patternIds;
    ThrowingHash<QUuid, MultiSpeciesSpecies> speciesByUuid;
};

// Diffusivity in the text is a multiple of 1.29e-8 square feet per second.
constexpr double kSquareMetresPerSquareFoot = 0.09290304;
constexpr double kDiffusivityUnit = 1.29e-8;

// Fifteen significant digits keep a typed decimal as it was: 0.1 stays 0.1, where seventeen digits
// would show binary rounding. QString::number ignores the user's locale, so the decimal separator
// is a point everywhere.
QString number(double value)
{
    return QString::number(value, 'g', 15);
}

template <typename Records>
void addIds(IdMap& map, const Records& records)
{
    for (const auto& record : records)
        map.insert(record.uuid, record.id);
}

MsxLookups buildLookups(const NetworkHydraulic& network)
{
    MsxLookups lookups;
    addIds(lookups.nodeIds, network.junctions);
    addIds(lookups.nodeIds, network.reservoirs);
    addIds(lookups.nodeIds, network.tanks);
    addIds(lookups.tankIds, network.tanks);
    addIds(lookups.pipeIds, network.pipes);
    const NetworkMultiSpecies& model = network.multiSpecies;
    addIds(lookups.speciesIds, model.species);
    addIds(lookups.parameterIds, model.parameters);
    addIds(lookups.patternIds, model.patterns);
    // The whole species is kept here, not just its ID, because the conversion factor depends on
    // its units and type.
    for (const MultiSpeciesSpecies& species : model.species)
        lookups.speciesByUuid.insert(species.uuid, species);
    return lookups;
}

// Looks up the text ID for a UUID. On failure id is left unchanged, so callers must check the
// status before using it; kind is the wording that tells the user which reference was broken, such
// as "source node".
HydraulicSimulationStatus resolveOrFail(const IdMap& map, const QUuid& uuid,
    const NetworkHydraulic& network, const QString& kind, QString& id)
{
    const QString* found = map.find(uuid);
    if (!found) {
        return makeEpanetStatus(Stage::ConfigureOptions, Operation::ConfigureMultiSpecies,
            EntityType::MultiSpeciesSolver, network.name, network.uuid,
            QStringLiteral("Multi-species model references an unresolved %1 UUID %2")
                .arg(kind, uuid.toString(QUuid::WithoutBraces)));
    }
    id = *found;
    return makeEpanetSuccess();
}

// The value is used as an index, so the order of each list passed in must match the numeric values
// of its enum or option. Out of range gives an empty string instead of an invalid access.
QString keyword(const QStringList& keywords, int value)
{
    return value >= 0 && value < keywords.size() ? keywords.at(value) : QString();
}

QString areaKeyword(MultiSpeciesAreaUnits units)
{
    return keyword({"FT2", "M2", "CM2"}, static_cast<int>(units));
}

QString typeKeyword(MultiSpeciesSpeciesType type)
{
    return type == MultiSpeciesSpeciesType::Wall ? QStringLiteral("WALL") : QStringLiteral("BULK");
}

QString unitsKeyword(MultiSpeciesUnits units)
{
    // Position carries the meaning: the enumerator with value 1 is written as UG. Reordering the
    // enum would change the text without any compile error.
    return keyword({"MG", "UG", "MOLE", "MMOL"}, static_cast<int>(units));
}

// The area unit only matters for wall species. One declared in micrograms with square feet gets
// 1000 * 0.09290304 = 92.90304, while a bulk one gets 1000.
double speciesFactor(const MultiSpeciesSpecies& species, MultiSpeciesAreaUnits areaUnits)
{
    return msxConcentrationFactor(species.units, species.type, areaUnits);
}

// Initial qualities convert like the species; a species not in the model
// leaves the value as it is.
double convertedQuality(const MsxLookups& lookups, const QUuid& speciesUuid, double value,
    MultiSpeciesAreaUnits areaUnits)
{
    const MultiSpeciesSpecies* found = lookups.speciesByUuid.find(speciesUuid);
    return found ? value * speciesFactor(*found, areaUnits) : value;
}

// Source strengths carry mass units only.
double convertedStrength(const MsxLookups& lookups, const QUuid& speciesUuid, double value)
{
    const MultiSpeciesSpecies* found = lookups.speciesByUuid.find(speciesUuid);
    if (!found)
        return value;
    // Passing Bulk whatever the species' own type skips the area step, so a wall species in
    // micrograms is scaled by 1000 alone.
    return value * msxConcentrationFactor(found->units, MultiSpeciesSpeciesType::Bulk, MultiSpeciesAreaUnits::SquareMeters);
}

// Zero and negative values select the fallback, and so does NaN, since its comparison is false.
double positiveOr(double value, double fallback)
{
    return value > 0.0 ? value : fallback;
}

// Rate units and solver are plain indexes, so 2 gives HR and ROS2. Coupling is tested for 1 alone,
// and every other value writes FULL. The default tolerances are not written here;
// appendSpeciesSection applies them per species.
void appendOptionsSection(QStringList& lines, const MultiSpeciesOptions& options)
{
    lines << "[OPTIONS]" << "AREA_UNITS " + areaKeyword(options.areaUnits)
          << "RATE_UNITS " + keyword({"SEC", "MIN", "HR", "DAY"}, options.rateUnits)
          << "SOLVER " + keyword({"EUL", "RK5", "ROS2"}, options.solver)
          << QStringLiteral("COUPLING %1").arg(options.coupling == 1 ? "NONE" : "FULL")
          << "TIMESTEP " + number(options.timestepS) << "SEGMENTS " + QString::number(options.segments)
          << "PECLET " + number(options.pecletThreshold) << QString();
}

void appendSpeciesSection(QStringList& lines, const NetworkHydraulic& network)
{
    const MultiSpeciesOptions& options = network.multiSpecies.options;
    lines << "[SPECIES]";
    for (const MultiSpeciesSpecies& species : network.multiSpecies.species) {
        // The fallback is chosen before the factor is applied, so a species' own tolerance and the
        // model-wide one are both taken as canonical. A tolerance of 0.01 for a bulk species in
        // micrograms is written as 10.
        const double absolute = positiveOr(species.absoluteTolerance, options.absoluteTolerance)
            * speciesFactor(species, options.areaUnits);
        // A relative tolerance is a ratio without units, so it takes no conversion factor.
        const double relative = positiveOr(species.relativeTolerance, options.relativeTolerance);
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(typeKeyword(species.type), species.id, unitsKeyword(species.units),
                         number(absolute), number(relative));
    }
    lines << QString();
}

void appendCoefficientsSection(QStringList& lines, const NetworkMultiSpecies& model)
{
    lines << "[COEFFICIENTS]";
    for (const MultiSpeciesConstant& constant : model.constants)
        lines << QStringLiteral("CONSTANT %1 %2").arg(constant.id, number(constant.value));
    // These are the general parameter values; the lines from appendParametersSection give
    // differing values for single pipes and tanks.
    for (const MultiSpeciesParameter& parameter : model.parameters)
        lines << QStringLiteral("PARAMETER %1 %2").arg(parameter.id, number(parameter.value));
    lines << QString();
}

void appendTermsSection(QStringList& lines, const NetworkMultiSpecies& model)
{
    lines << "[TERMS]";
    // Both strings go into a single arg call, which substitutes in one pass. With chained calls, a
    // sequence like %1 inside an ID would be taken for a placeholder.
    for (const MultiSpeciesTerm& term : model.terms)
        lines << QStringLiteral("%1 %2").arg(term.id, term.expression);
    lines << QString();
}

// Called once per location over the same reaction list, keeping the model's order within each
// section. The header is written even when no reaction matches. Lines added before a failure stay
// in the list, which the caller then drops.
HydraulicSimulationStatus appendReactionSection(QStringList& lines, const QString& sectionName,
    MultiSpeciesReactionLocation location, const NetworkHydraulic& network, const MsxLookups& lookups)
{
    lines << QStringLiteral("[%1]").arg(sectionName);
    for (const MultiSpeciesReaction& reaction : network.multiSpecies.reactions) {
        if (reaction.location != location)
            continue;
        QString species;
        const HydraulicSimulationStatus status =
            resolveOrFail(lookups.speciesIds, reaction.speciesUuid, network, "reaction species", species);
        if (!status.ok)
            return status;
        lines << QStringLiteral("%1 %2 %3")
                     .arg(keyword({"RATE", "FORMULA", "EQUIL"}, reaction.kind), species, reaction.expression);
    }
    lines << QString();
    return makeEpanetSuccess();
}

// Writes type, node, species and strength, then the pattern if there is one. For a species S in
// micrograms at node J, type 0 and strength 0.5 give "CONC J S 500".
HydraulicSimulationStatus appendSourcesSection(
    QStringList& lines, const NetworkHydraulic& network, const MsxLookups& lookups)
{
    lines << "[SOURCES]";
    for (const MultiSpeciesSource& source : network.multiSpecies.sources) {
        QString species;
        QString node;
        HydraulicSimulationStatus status =
            resolveOrFail(lookups.speciesIds, source.speciesUuid, network, "source species", species);
        // The node is looked up only once the species is found, so the message of the first
        // failure is not overwritten.
        if (status.ok)
            status = resolveOrFail(lookups.nodeIds, source.nodeUuid, network, "source node", node);
        if (!status.ok)
            return status;
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(keyword({"CONC", "MASS", "FLOWPACED", "SETPOINT"}, source.type), node,
                               species, number(convertedStrength(lookups, source.speciesUuid, source.strength)));
        // A null pattern UUID means a source without a pattern and simply ends the line after the
        // strength. A UUID that is set but unknown is an error.
        if (!source.patternUuid.isNull()) {
            QString pattern;
            status = resolveOrFail(lookups.patternIds, source.patternUuid, network, "source pattern", pattern);
            if (!status.ok)
                return status;
            line += u' ' + pattern;
        }
        lines << line;
    }
    lines << QString();
    return makeEpanetSuccess();
}

// One initial quality: its species, then its node or pipe when it has one.
HydraulicSimulationStatus appendQualityLine(QStringList& lines, const NetworkHydraulic& network,
    const MsxLookups& lookups, const QString& keywordText, const IdMap* entities,
    const QString& entityKind, const QUuid& entityUuid, const QUuid& speciesUuid, double value)
{
    QString species;
    HydraulicSimulationStatus status =
        resolveOrFail(lookups.speciesIds, speciesUuid, network, "initial-quality species", species);
    QString prefix = keywordText;
    // A null entities pointer marks a global quality, whose line has no entity: "GLOBAL S 2"
    // against "NODE J S 2". The status test keeps a species failure from being replaced by the
    // result of the entity lookup.
    if (status.ok && entities != nullptr) {
        QString entity;
        status = resolveOrFail(*entities, entityUuid, network, entityKind, entity);
        prefix += u' ' + entity;
    }
    // After a failed entity lookup the prefix is incomplete, so nothing may be added to the list
    // in that case.
    if (status.ok) {
        // The species was resolved just above, and both species tables are filled from the same
        // list, so the conversion finds it here.
        const double converted = convertedQuality(lookups, speciesUuid, value, network.multiSpecies.options.areaUnits);
        lines << QStringLiteral("%1 %2 %3").arg(prefix, species, number(converted));
    }
    return status;
}

HydraulicSimulationStatus appendQualitySection(
    QStringList& lines, const NetworkHydraulic& network, const MsxLookups& lookups)
{
    const NetworkMultiSpecies& model = network.multiSpecies;
    lines << "[QUALITY]";
    for (const MultiSpeciesInitialQualityGlobal& quality : model.initialQualityGlobal) {
        const HydraulicSimulationStatus status = appendQualityLine(
            lines, network, lookups, "GLOBAL", nullptr, {}, {}, quality.speciesUuid, quality.value);
        if (!status.ok)
            return status;
    }
    // Node and pipe values follow the global ones so that, read from top to bottom, the specific
    // value replaces the general one.
    for (const MultiSpeciesInitialQualityNode& quality : model.initialQualityNodes) {
        const HydraulicSimulationStatus status = appendQualityLine(lines, network, lookups, "NODE",
            &lookups.nodeIds, "initial-quality node", quality.nodeUuid, quality.speciesUuid, quality.value);
        if (!status.ok)
            return status;
    }
    // Links resolve against pipes only, so the UUID of another kind of link ends in the
    // unresolved-reference status.
    for (const MultiSpeciesInitialQualityLink& quality : model.initialQualityLinks) {
        const HydraulicSimulationStatus status = appendQualityLine(lines, network, lookups, "LINK",
            &lookups.pipeIds, "initial-quality pipe", quality.linkUuid, quality.speciesUuid, quality.value);
        if (!status.ok)
            return status;
    }
    lines << QString();
    return makeEpanetSuccess();
}

// Shared by pipes and tanks, which differ in the keyword and the table passed in. The line is
// added only when both entity and parameter resolve, and the value is written without unit
// conversion.
HydraulicSimulationStatus appendOverrideLine(QStringList& lines, const NetworkHydraulic& network,
    const MsxLookups& lookups, const QString& keywordText, const IdMap& entities,
    const QString& entityKind, const QUuid& entityUuid, const QUuid& parameterUuid, double value)
{
    QString entity;
    QString parameter;
    HydraulicSimulationStatus status = resolveOrFail(entities, entityUuid, network, entityKind, entity);
    if (status.ok) {
        status = resolveOrFail(
            lookups.parameterIds, parameterUuid, network, "parameter-override parameter", parameter);
    }
    if (status.ok)
        lines << QStringLiteral("%1 %2 %3 %4").arg(keywordText, entity, parameter, number(value));
    return status;
}

HydraulicSimulationStatus appendParametersSection(
    QStringList& lines, const NetworkHydraulic& network, const MsxLookups& lookups)
{
    const NetworkMultiSpecies& model = network.multiSpecies;
    lines << "[PARAMETERS]";
    for (const MultiSpeciesPipeParameterOverride& item : model.pipeParameterOverrides) {
        const HydraulicSimulationStatus status = appendOverrideLine(lines, network, lookups, "PIPE",
            lookups.pipeIds, "parameter-override pipe", item.pipeUuid, item.parameterUuid, item.value);
        if (!status.ok)
            return status;
    }
    for (const MultiSpeciesTankParameterOverride& item : model.tankParameterOverrides) {
        const HydraulicSimulationStatus status = appendOverrideLine(lines, network, lookups, "TANK",
            lookups.tankIds, "parameter-override tank", item.tankUuid, item.parameterUuid, item.value);
        if (!status.ok)
            return status;
    }
    lines << QString();
    return makeEpanetSuccess();
}

void appendPatternsSection(QStringList& lines, const NetworkMultiSpecies& model)
{
    lines << "[PATTERNS]";
    constexpr qsizetype kPerLine = 6;
    for (const MultiSpeciesPattern& pattern : model.patterns) {
        // Long patterns are spread over several lines that each repeat the ID, which the reader
        // takes as continuation. With 14 multipliers, first is 0, 6 and 12, giving three lines; a
        // pattern without multipliers gives none.
        for (qsizetype first = 0; first < pattern.multipliers.size(); first += kPerLine) {
            QStringList numbers;
            for (const double multiplier : listSlice(pattern.multipliers, first, kPerLine))
                numbers << number(multiplier);
            lines << QStringLiteral("%1 %2").arg(pattern.id, numbers.join(u' '));
        }
    }
    lines << QString();
}

// Converts square metres to square feet, then expresses the result in the unit of the text: 1.2e-9
// m2/s is about 1.2917e-8 ft2/s, which is written as about 1.0013.
double diffusivityText(double squareMetresPerSecond)
{
    return squareMetresPerSecond / kSquareMetresPerSquareFoot / kDiffusivityUnit;
}

void appendDiffusivitySection(QStringList& lines, const NetworkMultiSpecies& model)
{
    // The section, header included, is left out when no species has a diffusivity. The test is for
    // presence, not size, so a value of zero that is set still counts.
    const bool any = std::any_of(model.species.cbegin(), model.species.cend(),
        [](const MultiSpeciesSpecies& species) { return species.diffusivity || species.fixedDiffusivity; });
    if (!any)
        return;
    lines << "[DIFFUSIVITY]";
    for (const MultiSpeciesSpecies& species : model.species) {
        if (species.diffusivity)
            lines << QStringLiteral("%1 %2").arg(species.id, number(diffusivityText(*species.diffusivity)));
        // This is not an alternative to the plain value: a species with both set gets two lines,
        // the FIXED one second.
        if (species.fixedDiffusivity) {
            lines << QStringLiteral("%1 %2 FIXED")
                         .arg(species.id, number(diffusivityText(*species.fixedDiffusivity)));
        }
    }
    lines << QString();
}

} // namespace

HydraulicSimulationStatus retrieveEpanetMsxText(
    const NetworkHydraulic& network, const MultiSpeciesRunOptions& options, QString& text)
{
    text.clear();
    HydraulicSimulationStatus status = validateEpanetMultiSpeciesModel(network, nullptr);
    if (!status.ok)
        return status;
    // The run options are only checked here; no line of the text is taken from them.
    status = validateEpanetMultiSpeciesRun(network, options, nullptr);
    if (!status.ok)
        return status;
    const MsxLookups lookups = buildLookups(network);
    const NetworkMultiSpecies& model = network.multiSpecies;

    QStringList lines;
    // Only the first title line is used. Entries are joined with newlines at the end, so a line
    // break left inside the title would start a new line of input.
    if (!network.titleLine1.isEmpty())
        lines << "[TITLE]" << epanetSingleLineText(network.titleLine1) << QString();
    appendOptionsSection(lines, model.options);
    appendSpeciesSection(lines, network);
    appendCoefficientsSection(lines, model);
    appendTermsSection(lines, model);
    status = appendReactionSection(lines, "PIPES", MultiSpeciesReactionLocation::Pipe, network, lookups);
    // From here on each fallible section runs only while the status is ok, so the status returned
    // below is that of the first failure.
    if (status.ok)
        status = appendReactionSection(lines, "TANKS", MultiSpeciesReactionLocation::Tank, network, lookups);
    if (status.ok)
        status = appendSourcesSection(lines, network, lookups);
    if (status.ok)
        status = appendQualitySection(lines, network, lookups);
    if (status.ok)
        status = appendParametersSection(lines, network, lookups);
    if (!status.ok)
        return status;
    appendPatternsSection(lines, model);
    appendDiffusivitySection(lines, model);
    lines << "[END]";
    // The output is assigned only after every section has succeeded, so a caller never receives a
    // partial text.
    text = lines.join(u'\n');
    return makeEpanetSuccess();
}
