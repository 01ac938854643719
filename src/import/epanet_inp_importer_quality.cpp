/*
 * Imports the water-quality setup of an EPANET project: the analysis type and its options, plus
 * the initial quality, sources, tank mixing and reactions of the network.
 * importWaterQualityConfiguration first finds the analysis type and a concentration factor, then
 * passes both down to the readers, which scale engine values to mg/L. Nodes are updated in place,
 * so junctions, reservoirs and tanks must already be in the network, and the node and pattern
 * references must be filled. An analysis record is added to the result only when an analysis is
 * active and everything before it succeeded.
 */
#include "import/epanet_inp_importer_quality.h"
#include "import/epanet_inp_importer_steps.h"
#include "import/epanet_inp_source_text.h"

#include "engine/keywords.h"
#include "model/hydraulic_node_initial_quality.h"
#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_project.h"

#include <QByteArray>

#include <array>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// The engine's return code for a node without a quality source. readSource treats it as a normal
// outcome, not as an error.
constexpr int noSourceCode = 240;

// The raw answer of EN_getqualinfo. traceNode is an engine node index and matters for EN_TRACE,
// while the chemical name and units matter for EN_CHEM.
struct QualityInfo {
    int type = EN_NONE;
    QString chemicalName;
    QString chemicalUnits;
    int traceNode = 0;
};

// For problems with the analysis as a whole. It names no entity, unlike the failures for single
// nodes further down.
HydraulicSimulationStatus qualityFailure(Operation operation, const QString& message)
{
    return makeEpanetStatus(Stage::ReadInput, operation, EntityType::QualitySolver, QString(),
                            message);
}

// The buffers start zero-filled because their text is converted before the return code is
// examined. The caller has to check the status before using info.
HydraulicSimulationStatus readQualityInfo(const EpanetProject& project, QualityInfo& info)
{
    std::array<char, engineIdBufferSize> name{};
    std::array<char, engineIdBufferSize> units{};
    const int code =
        EN_getqualinfo(project.handle(), &info.type, name.data(), units.data(), &info.traceNode);
    info.chemicalName = project.textFromEngine(name.data(), name.size());
    info.chemicalUnits = project.textFromEngine(units.data(), units.size());
    return readFailure(project, code, QStringLiteral("EN_getqualinfo"),
                       QStringLiteral("Failed to read EPANET water-quality analysis configuration"),
                       EntityType::QualitySolver);
}

// Fills the analysis record by type and gives the factor to mg/L.
HydraulicSimulationStatus startAnalysis(const QualityInfo& info, const ImportReferences& references,
                                        WaterQualitySolverOptions& analysis, double& scale)
{
    // Age and trace values are not concentrations and keep the factor 1. Only the chemical case
    // replaces it.
    scale = 1.0;
    switch (info.type) {
    case EN_AGE:
        analysis.analysisType = WaterQualityAnalysisType::WaterAge;
        return makeEpanetSuccess();
    case EN_TRACE:
        analysis.analysisType = WaterQualityAnalysisType::SourceTrace;
        // The trace node is an engine index. Without this test, value() would quietly return a
        // null UUID for an unknown index and the analysis would trace nothing.
        if (!references.nodeUuidsByIndex.contains(info.traceNode))
            return qualityFailure(Operation::ResolveEntity,
                                  QStringLiteral("Could not resolve EPANET source-trace node"));
        analysis.sourceTraceNodeUuid = references.nodeUuidsByIndex.value(info.traceNode);
        return makeEpanetSuccess();
    case EN_CHEM: {
        analysis.analysisType = WaterQualityAnalysisType::Chemical;
        analysis.chemicalName = info.chemicalName;
        // An unknown unit stops the import, because without a factor the concentrations could not
        // be converted. For ug/L the factor is 0.001, so an engine value of 500 is stored as 0.5
        // mg/L.
        const std::optional<double> factor = concentrationScaleOfUnits(info.chemicalUnits);
        if (!factor) {
            return qualityFailure(
                Operation::ReadInput,
                QStringLiteral("Unsupported EPANET chemical concentration units: %1")
                    .arg(info.chemicalUnits));
        }
        scale = *factor;
        return makeEpanetSuccess();
    }
    default:
        return qualityFailure(
            Operation::ReadInput,
            QStringLiteral("EPANET returned an unsupported water-quality analysis type"));
    }
}

HydraulicSimulationStatus readAnalysisOptions(const EpanetProject& project, double scale,
                                              WaterQualitySolverOptions& analysis)
{
    double tolerance = 0.0;
    HydraulicSimulationStatus status =
        readOption(project, EN_TOLERANCE, tolerance, QStringLiteral("EN_TOLERANCE"),
                   EntityType::QualitySolver);
    if (!status.ok)
        return status;
    if (analysis.analysisType == WaterQualityAnalysisType::Chemical)
        analysis.chemicalToleranceMgPerL = tolerance * scale;
    else if (analysis.analysisType == WaterQualityAnalysisType::WaterAge)
        analysis.waterAgeToleranceH = tolerance;
    else
        analysis.sourceTraceTolerancePercent = tolerance;
    return readOption(project, EN_SP_DIFFUS, analysis.relativeDiffusivity,
                      QStringLiteral("EN_SP_DIFFUS"), EntityType::QualitySolver);
}

// Looks up each node's engine index by ID, because the engine numbers all nodes in one sequence
// while the network keeps junctions, reservoirs and tanks in separate lists. nodeInitialQuality
// returns a reference to the value that belongs to the analysis type, and the scaled number is
// written through it.
template <typename Node>
HydraulicSimulationStatus readInitialQuality(const EpanetProject& project, EntityType entityType,
                                             WaterQualityAnalysisType analysisType, double scale,
                                             RecordList<Node>& nodes)
{
    for (Node& node : nodes) {
        int index = 0;
        HydraulicSimulationStatus status = resolveNodeIndex(
            project, node.id, entityType,
            QStringLiteral("Failed to resolve node while importing initial water quality"), index);
        if (!status.ok)
            return status;
        double value = 0.0;
        status = readNodeValue(project, index, EN_INITQUAL, value, entityType,
                               QStringLiteral("EN_INITQUAL"));
        if (!status.ok)
            return status;
        nodeInitialQuality(node, analysisType) = value * scale;
    }
    return makeEpanetSuccess();
}

// readSource rejects codes outside the range up to EN_FLOWPACED beforehand, so the default branch
// is left with the plain concentration source.
HydraulicNodeQualitySourceType sourceType(int engineType)
{
    switch (engineType) {
    case EN_MASS: return HydraulicNodeQualitySourceType::MassBooster;
    case EN_SETPOINT: return HydraulicNodeQualitySourceType::SetpointBooster;
    case EN_FLOWPACED: return HydraulicNodeQualitySourceType::FlowPacedBooster;
    default: return HydraulicNodeQualitySourceType::Concentration;
    }
}

// Reads the source type first, since it tells whether the node has a source at all. The source is
// assembled locally and assigned to the node at the end, so a failure leaves node.qualitySource
// unchanged.
template <typename Node>
HydraulicSimulationStatus readSource(const EpanetProject& project, EntityType entityType,
                                     const ImportReferences& references, double scale, int index,
                                     Node& node)
{
    double typeValue = 0.0;
    const int code = EN_getnodevalue(project.handle(), index, EN_SOURCETYPE, &typeValue);
    // Must come before readFailure, which would otherwise report every node without a source as a
    // failed read.
    if (code == noSourceCode)
        return makeEpanetSuccess();
    HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getnodevalue(EN_SOURCETYPE)"),
                    QStringLiteral("Failed to read node water-quality source type"), entityType);
    if (!status.ok)
        return status;
    const int type = roundHalfAway(typeValue);
    // The unsigned cast covers both ends of the range: -1 wraps to 4294967295 and is rejected just
    // like a code above EN_FLOWPACED.
    if (static_cast<unsigned>(type) > EN_FLOWPACED) {
        return importFailure(
            entityType, node.id, node.uuid,
            QStringLiteral("EPANET returned an unsupported node water-quality source type"));
    }
    // The row order fixes the meaning of the results: values[0] is the source strength and
    // values[1] the pattern index.
    static constexpr EngineValueRow rows[] = {{EN_SOURCEQUAL, "EN_SOURCEQUAL"},
                                              {EN_SOURCEPAT, "EN_SOURCEPAT"}};
    double values[2] = {};
    status = readNodeValues(project, index, rows, values, entityType);
    if (!status.ok)
        return status;
    HydraulicNodeQualitySource source;
    // The conditional below selects a field to assign to, not a value. A mass source stores its
    // strength as mass flow and the other types store a concentration, with the same factor for
    // both: 2000 in ug units becomes 2 in mg units.
    source.type = sourceType(type);
    (type == EN_MASS ? source.massFlowMgPerMin : source.chemicalConcentrationMgPerL) =
        values[0] * scale;
    const int pattern = roundHalfAway(values[1]);
    // Index 0 means the source has no pattern, so patternUuid keeps its default. A positive index
    // must be known to the references.
    if (pattern >= 1) {
        if (!references.patternUuids.contains(pattern)) {
            return resolveFailure(
                entityType, node.id, node.uuid,
                QStringLiteral("Could not resolve EPANET water-quality source pattern"));
        }
        source.patternUuid = references.patternUuids.value(pattern);
    }
    node.qualitySource = source;
    return makeEpanetSuccess();
}

// Resolves the engine index again for each node instead of relying on the initial-quality pass, so
// the two passes do not depend on each other.
template <typename Node>
HydraulicSimulationStatus readSources(const EpanetProject& project, EntityType entityType,
                                      const ImportReferences& references, double scale,
                                      RecordList<Node>& nodes)
{
    for (Node& node : nodes) {
        int index = 0;
        HydraulicSimulationStatus status = resolveNodeIndex(
            project, node.id, entityType,
            QStringLiteral("Failed to resolve node while importing water-quality source"), index);
        if (!status.ok)
            return status;
        status = readSource(project, entityType, references, scale, index, node);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

// The fractions the [MIXING] lines give tanks whose model does not use one:
// the engine keeps a fraction under two compartments only, and the whole
// volume under every other model, but an export writes each tank's own, and
// a user who switches the tank to two compartments later expects it back.
// Each tank's last line sets its model, so its last line counts.
ThrowingHash<QString, std::optional<double>> unusedMixingFractions(const InpSourceText& text)
{
    ThrowingHash<QString, std::optional<double>> fractions;
    for (const InpSourceLine* line : text.section(zarvo::engine::Section::Mixing)) {
        // A line needs at least a tank ID and a model to count. Shorter lines do not replace an
        // earlier entry for the same tank.
        if (line->tokens.size() < 2)
            continue;
        const QString id = text.token(*line, 0);
        // A fraction is taken only from a line with exactly three tokens: tank, model and
        // fraction. Any other length gives no fraction.
        const std::optional<double> fraction =
            line->tokens.size() == 3 ? inpTokenNumber(line->tokens.at(2)) : std::nullopt;
        const bool valid = fraction && *fraction >= 0.0 && *fraction <= 1.0;
        // Stores an empty entry too, so that a later line without a usable fraction cancels an
        // earlier one. With "T1 FIFO 0.4" followed by "T1 LIFO", the entry for T1 ends up empty,
        // and readTankMixing keeps the engine's fraction.
        fractions.insert(id, valid ? fraction : std::nullopt);
    }
    return fractions;
}

// Takes the model from the engine, and the fraction from the engine or from the file's text
// depending on that model.
HydraulicSimulationStatus readTankMixing(const EpanetProject& project, const InpSourceText& text,
                                         RecordList<HydraulicNodeTank>& tanks)
{
    const ThrowingHash<QString, std::optional<double>> unusedFractions = unusedMixingFractions(text);
    for (HydraulicNodeTank& tank : tanks) {
        int index = 0;
        HydraulicSimulationStatus status = resolveNodeIndex(
            project, tank.id, EntityType::Tank,
            QStringLiteral("Failed to resolve tank while importing water-quality mixing"), index);
        if (!status.ok)
            return status;
        double model = 0.0;
        status = readNodeValue(project, index, EN_MIXMODEL, model, EntityType::Tank,
                               QStringLiteral("EN_MIXMODEL"));
        if (!status.ok)
            return status;
        const int rounded = roundHalfAway(model);
        // The range check must precede the cast below, which would accept any number as a mixing
        // model.
        if (rounded < EN_MIX1 || rounded > EN_LIFO) {
            return importFailure(
                EntityType::Tank, tank.id, tank.uuid,
                QStringLiteral("EPANET returned an unsupported tank mixing model"));
        }
        tank.qualityMixingModel = static_cast<HydraulicNodeTankMixingModel>(rounded);
        status = readNodeValue(project, index, EN_MIXFRACTION, tank.qualityMixingFraction,
                               EntityType::Tank, QStringLiteral("EN_MIXFRACTION"));
        if (!status.ok)
            return status;
        // Under two compartments the engine's own fraction stands. For the other models the file's
        // fraction wins if there is a valid one. A tank that is absent from the map yields an
        // empty optional, just like an unusable entry, and value_or then keeps the number read
        // from the engine.
        if (rounded != EN_MIX2)
            tank.qualityMixingFraction = unusedFractions.value(tank.id).value_or(tank.qualityMixingFraction);
    }
    return makeEpanetSuccess();
}

// Junctions, then reservoirs, then tanks; the first failure ends it.
template <typename Read>
HydraulicSimulationStatus readEveryNode(NetworkHydraulic& network, Read read)
{
    // The three lists have different element types, so read must be callable with each of them.
    // The callers pass lambdas with an auto& parameter for this reason.
    HydraulicSimulationStatus status = read(EntityType::Junction, network.junctions);
    if (status.ok)
        status = read(EntityType::Reservoir, network.reservoirs);
    if (status.ok)
        status = read(EntityType::Tank, network.tanks);
    return status;
}

// Initial qualities, sources, tank mixing and reactions are kept whatever
// the analysis: a user who switches the analysis off to run hydraulics only
// keeps them in the file.
HydraulicSimulationStatus readKeptQualityData(EpanetProject& project, const InpSourceText& text,
                                              NetworkHydraulic& network,
                                              const ImportReferences& references,
                                              WaterQualityAnalysisType type, double scale,
                                              int sourceFlowUnits)
{
    // The steps run in a chain in which each one starts only if the previous one succeeded.
    // Reactions come last and receive the same concentration factor.
    HydraulicSimulationStatus status =
        readEveryNode(network, [&](EntityType entityType, auto& nodes) {
            return readInitialQuality(project, entityType, type, scale, nodes);
        });
    if (status.ok)
        status = readEveryNode(network, [&](EntityType entityType, auto& nodes) {
            return readSources(project, entityType, references, scale, nodes);
        });
    if (status.ok)
        status = readTankMixing(project, text, network.tanks);
    if (!status.ok)
        return status;
    return importQualityReactions(project, text, network, scale, sourceFlowUnits);
}

} // namespace

// The comparison ignores case, so "MG/L" also gives 1. An empty result means that the unit is not
// supported, and startAnalysis turns it into a failure.
std::optional<double> concentrationScaleOfUnits(const QString& units)
{
    if (units.compare(QLatin1String("mg/L"), Qt::CaseInsensitive) == 0)
        return 1.0;
    if (units.compare(QLatin1String("ug/L"), Qt::CaseInsensitive) == 0)
        return 0.001;
    return std::nullopt;
}

HydraulicSimulationStatus resolveNodeIndex(const EpanetProject& project, const QString& id,
                                           EntityType entityType, const QString& message,
                                           int& index)
{
    // Kept in a named variable because constData() points into it, and the bytes must stay alive
    // until the engine call returns.
    const QByteArray bytes = project.textForEngine(id);
    const int code = EN_getnodeindex(project.handle(), bytes.constData(), &index);
    return readFailure(project, code, QStringLiteral("EN_getnodeindex"), message, entityType);
}

// Entry point for the quality import. Data that belongs to nodes and tanks is read with or without
// an active analysis, but the analysis type decides the scale and the target of the initial
// qualities.
HydraulicSimulationStatus importWaterQualityConfiguration(EpanetProject& project,
                                                          const InpSourceText& text,
                                                          EpanetResultImport& result,
                                                          const ImportReferences& references,
                                                          int sourceFlowUnits)
{
    QualityInfo info;
    HydraulicSimulationStatus status = readQualityInfo(project, info);
    if (!status.ok)
        return status;
    // With no analysis there are no chemical units to convert from, so values are kept with a
    // factor of 1 and no analysis record is added. This must come before startAnalysis, which
    // rejects EN_NONE as unsupported.
    if (info.type == EN_NONE)
        return readKeptQualityData(project, text, result.network, references,
                                   WaterQualityAnalysisType::None, 1.0, sourceFlowUnits);
    WaterQualitySolverOptions analysis;
    double scale = 1.0;
    status = startAnalysis(info, references, analysis, scale);
    if (!status.ok)
        return status;
    status = readAnalysisOptions(project, scale, analysis);
    if (!status.ok)
        return status;
    status = readKeptQualityData(project, text, result.network, references,
                                 analysis.analysisType, scale, sourceFlowUnits);
    if (!status.ok)
        return status;
    // Added last, so a failure while reading node, mixing or reaction data leaves no analysis
    // record behind, although node values read up to then stay in the network.
    result.qualityAnalyses.append(analysis);
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import
