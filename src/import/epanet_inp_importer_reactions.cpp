/*
 * Turns the [REACTIONS] lines of an INP file into the reaction fields of the network. The lines
 * are first reduced to plain numbers, global or per pipe and tank ID; the reaction orders and the
 * limit are then read from the engine, and unit factors are worked out from them. A pipe's or
 * tank's coefficient is settled by fileValueOr from two candidates, the text's number and the
 * engine's value, each times its factor. The network's pipes and tanks must be filled in
 * beforehand, since lines are matched against their IDs and the results are written into them.
 */
#include "import/epanet_inp_importer_quality.h"
#include "import/epanet_inp_importer_support.h"
#include "import/epanet_inp_source_units.h"
#include "import/epanet_inp_source_text.h"

#include "engine/keywords.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_project.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

constexpr double metresPerFoot = 0.3048;
constexpr double squareMetresPerSquareFoot = 0.09290304;

// The file's [REACTIONS] numbers: the engine does not keep which entities
// have their own coefficient, and gives the coefficients back through its
// units per second a few ulps off. ID -> the coefficient of its last line.
struct RawReactions {
    // Numbers stay as written in the text, in its own units, until a factor is applied; 0 is what
    // remains when no line sets them.
    double globalBulk = 0.0;
    double globalWall = 0.0;
    double roughness = 0.0;
    ThrowingHash<QString, double> bulkPipes;
    ThrowingHash<QString, double> wallPipes;
    ThrowingHash<QString, double> tanks;
};

// A later line replaces an earlier one for the same ID: after BULK P1 -0.5 and then BULK P1 -0.3,
// P1 holds -0.3.
void setCoefficients(const ThrowingSet<QString>& ids, double number, ThrowingHash<QString, double>& coefficients)
{
    for (const QString& id : ids)
        coefficients.insert(id, number);
}

// The integer value of the leading decimal digits (an optional sign first);
// 0 when the text does not start with a digit.
qint64 leadingNumber(const QString& text)
{
    // Reading stops at the first character that is no digit: "12A" gives 12, "-7" gives -7 and
    // "P7" gives 0.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    // Long digit strings saturate instead of overflowing: value stays at or below 2^53, about
    // 9.0e15, so value * 10 + 9 still fits a qint64. Numbers beyond the cap compare as equal.
    constexpr qint64 cap = qint64(1) << 53;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = std::min(cap, value * 10 + (text.at(i).unicode() - '0'));
    return negative ? -value : value;
}

// Whether the entity's ID lies in a range line's bounds: by number when both
// are positive numbers, else by text order.
bool inRange(const QString& id, const QList<QString>& tokens)
{
    const qint64 low = leadingNumber(tokens.at(1));
    const qint64 high = leadingNumber(tokens.at(2));
    // With bounds 10 and 20 the ID "15A" counts as 15 and is inside, while "P15" counts as 0 and
    // is outside.
    if (low >= 1 && high >= 1)
        return leadingNumber(id) >= low && leadingNumber(id) <= high;
    // Text order goes character by character and heeds case: between A1 and A5 the ID "A10" is
    // inside, because it sorts after "A1" and before "A5". One bound without a positive number is
    // enough to end up here.
    return id.compare(tokens.at(1)) >= 0 && id.compare(tokens.at(2)) <= 0;
}

// Three tokens name one entity exactly, found by one look-up; more name a
// range, which every entity is tested against.
template <typename Entity>
void collectOverrideIds(const RecordList<Entity>& entities, std::optional<ThrowingSet<QString>>& known,
                        const QList<QString>& tokens, ThrowingSet<QString>& ids)
{
    // The tokens are keyword, ID and coefficient, as in BULK P1 -0.5; a fourth token makes the
    // second and third the two bounds of a range.
    if (tokens.size() == 3) {
        // The set is filled once and kept by the caller across lines, so the entity IDs must not
        // change while lines are being applied.
        if (!known) {
            known.emplace();
            known->reserve(entities.size());
            for (const Entity& entity : entities)
                known->insert(entity.id);
        }
        // An ID that is not among the entities is dropped without an error.
        if (known->contains(tokens.at(1)))
            ids.insert(tokens.at(1));
        return;
    }
    if (tokens.size() < 4)
        return;
    for (const Entity& entity : entities) {
        if (inRange(entity.id, tokens))
            ids.insert(entity.id);
    }
}

// Keywords as the engine tests them, in its order.
void applyReactionLine(ReactionOverrideTargets& targets, const InpSourceText& text, const InpSourceLine& line,
                       double number, RawReactions& raw)
{
    // Expects at least three tokens, which readRawReactions checks; the second one is read below
    // without another test.
    const InpLineTokens& tokens = line.tokens;
    const auto is = [&](qsizetype i, const char* keyword) { return inpTokenMatches(tokens.at(i), keyword); };
    // Orders and the limit are taken from the engine in readReactionFactors, so their numbers are
    // not needed here.
    if (is(0, "ORDER") || is(0, "LIMIT"))
        return;
    if (is(0, "ROUG")) {
        raw.roughness = number;
    } else if (is(0, "GLOB")) {
        if (is(1, "BULK"))
            raw.globalBulk = number;
        else if (is(1, "WALL"))
            raw.globalWall = number;
    } else if (is(0, "BULK") || is(0, "WALL")) {
        ThrowingSet<QString> ids;
        targets.collectPipes(text.tokens(line), ids);
        // The line's first keyword picks the table, so a pipe can have its own bulk coefficient
        // and still use the global wall one.
        setCoefficients(ids, number, is(0, "BULK") ? raw.bulkPipes : raw.wallPipes);
    } else if (is(0, "TANK")) {
        ThrowingSet<QString> ids;
        targets.collectTanks(text.tokens(line), ids);
        setCoefficients(ids, number, raw.tanks);
    }
}

void readRawReactions(const InpSourceText& text, const NetworkHydraulic& network, RawReactions& raw)
{
    ReactionOverrideTargets targets(network);
    // The engine has refused a file whose coefficient is no number.
    for (const InpSourceLine* line : text.section(zarvo::engine::Section::Reactions)) {
        // The coefficient is the last token whether the line names one entity or a range. Lines
        // are applied in the order the section gives them, which is what lets the last one win.
        const std::optional<double> number = inpTokenNumber(line->tokens.last());
        if (line->tokens.size() >= 3 && number)
            applyReactionLine(targets, text, *line, *number, raw);
    }
}

// Multipliers that bring coefficients to mg/L and metres. The wall has two, because the text's
// number is still in the file's length units while the engine's value gets no length conversion.
struct ReactionFactors {
    double bulkOrder = 1.0;
    double wallOrder = 1.0;
    double tankOrder = 1.0;
    double limit = 0.0;
    double bulk = 1.0;    // pipe bulk coefficients
    double tank = 1.0;    // tank bulk coefficients
    double rawWall = 1.0; // GLOBAL WALL and ROUGHNESS from the raw text
    double engineWall = 1.0;
};

HydraulicSimulationStatus readReactionFactors(const EpanetProject& project, double scale,
                                              int sourceFlowUnits, ReactionFactors& factors)
{
    static constexpr EngineValueRow rows[] = {{EN_BULKORDER, "EN_BULKORDER"},
                                              {EN_WALLORDER, "EN_WALLORDER"},
                                              {EN_TANKORDER, "EN_TANKORDER"},
                                              {EN_CONCENLIMIT, "EN_CONCENLIMIT"}};
    // Paired with rows by position: an entry added or moved in one array must be added or moved in
    // the other.
    double* targets[] = {&factors.bulkOrder, &factors.wallOrder, &factors.tankOrder,
                         &factors.limit};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const HydraulicSimulationStatus status =
            readOption(project, rows[i].code, *targets[i], QString::fromLatin1(rows[i].name),
                       EntityType::QualitySolver);
        if (!status.ok)
            return status;
    }
    // A coefficient of order n holds concentration to the power 1 - n.
    factors.bulk = std::pow(scale, 1.0 - std::max(factors.bulkOrder, 0.0));
    factors.tank = std::pow(scale, 1.0 - std::max(factors.tankOrder, 0.0));
    const bool metric = isMetricEpanetFlowUnits(sourceFlowUnits);
    // A zero-order wall coefficient is a mass per area and time, so it needs the concentration
    // scale and, from US units, the area: 1 per square foot becomes about 10.76 per square metre.
    // Otherwise it is a length per time, and 1 ft becomes 0.3048 m.
    if (factors.wallOrder == 0.0) {
        factors.rawWall = scale / (metric ? 1.0 : squareMetresPerSquareFoot);
        factors.engineWall = scale;
    } else {
        factors.rawWall = metric ? 1.0 : metresPerFoot;
        factors.engineWall = 1.0;
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readPipeReactions(const EpanetProject& project,
                                            const ReactionFactors& factors, const RawReactions& raw,
                                            RecordList<HydraulicLinkPipe>& pipes)
{
    for (HydraulicLinkPipe& pipe : pipes) {
        int index = 0;
        // Held in a variable so that the bytes behind constData() live through the call.
        const QByteArray id = project.textForEngine(pipe.id);
        int code = EN_getlinkindex(project.handle(), id.constData(), &index);
        HydraulicSimulationStatus status = readFailure(
            project, code, QStringLiteral("EN_getlinkindex"),
            QStringLiteral("Failed to resolve pipe while importing water-quality reactions"),
            EntityType::Pipe);
        if (!status.ok)
            return status;
        double value = 0.0;
        code = EN_getlinkvalue(project.handle(), index, EN_KBULK, &value);
        status = readFailure(project, code, QStringLiteral("EN_getlinkvalue(EN_KBULK)"),
                             QStringLiteral("Failed to read pipe bulk reaction coefficient"),
                             EntityType::Pipe);
        if (!status.ok)
            return status;
        pipe.bulkReactionCoefficient =
            fileValueOr(raw.bulkPipes.value(pipe.id, raw.globalBulk) * factors.bulk, value * factors.bulk);
        pipe.bulkReactionOrder = factors.bulkOrder;
        // Set by the presence of a line, not by the value: a pipe named with the same number as
        // the global one still counts as an override.
        pipe.overrideBulkReaction = raw.bulkPipes.contains(pipe.id);
        code = EN_getlinkvalue(project.handle(), index, EN_KWALL, &value);
        status = readFailure(project, code, QStringLiteral("EN_getlinkvalue(EN_KWALL)"),
                             QStringLiteral("Failed to read pipe wall reaction coefficient"),
                             EntityType::Pipe);
        if (!status.ok)
            return status;
        pipe.wallReactionCoefficient = fileValueOr(raw.wallPipes.value(pipe.id, raw.globalWall) * factors.rawWall,
                                                   value * factors.engineWall);
        pipe.wallReactionOrder = factors.wallOrder;
        pipe.overrideWallReaction = raw.wallPipes.contains(pipe.id);
    }
    return makeEpanetSuccess();
}

// Works like readPipeReactions, but tanks have one coefficient and their own order.
HydraulicSimulationStatus readTankReactions(const EpanetProject& project,
                                            const ReactionFactors& factors, const RawReactions& raw,
                                            RecordList<HydraulicNodeTank>& tanks)
{
    for (HydraulicNodeTank& tank : tanks) {
        int index = 0;
        HydraulicSimulationStatus status = resolveNodeIndex(
            project, tank.id, EntityType::Tank,
            QStringLiteral("Failed to resolve tank while importing water-quality reactions"),
            index);
        if (!status.ok)
            return status;
        double value = 0.0;
        const int code = EN_getnodevalue(project.handle(), index, EN_TANK_KBULK, &value);
        status = readFailure(project, code, QStringLiteral("EN_getnodevalue(EN_TANK_KBULK)"),
                             QStringLiteral("Failed to read tank bulk reaction coefficient"),
                             EntityType::Tank);
        if (!status.ok)
            return status;
        tank.bulkReactionCoefficient =
            fileValueOr(raw.tanks.value(tank.id, raw.globalBulk) * factors.tank, value * factors.tank);
        tank.bulkReactionOrder = factors.tankOrder;
        tank.overrideBulkReaction = raw.tanks.contains(tank.id);
    }
    return makeEpanetSuccess();
}

} // namespace

// Only a reference is kept, so the network must outlive this object.
ReactionOverrideTargets::ReactionOverrideTargets(const NetworkHydraulic& network)
    : network_(network)
{
}

// Adds to ids without clearing it, and matches pipes alone.
void ReactionOverrideTargets::collectPipes(const QList<QString>& tokens, ThrowingSet<QString>& ids)
{
    collectOverrideIds(network_.pipes, pipeIds_, tokens, ids);
}

void ReactionOverrideTargets::collectTanks(const QList<QString>& tokens, ThrowingSet<QString>& ids)
{
    collectOverrideIds(network_.tanks, tankIds_, tokens, ids);
}

// On a failure the network keeps what was written up to then, so the caller must not use it as
// complete.
HydraulicSimulationStatus importQualityReactions(EpanetProject& project, const InpSourceText& text,
                                                 NetworkHydraulic& network,
                                                 double concentrationScale, int sourceFlowUnits)
{
    RawReactions raw;
    // Comes before the pipe and tank passes, which need the full tables to tell overrides from
    // global values.
    readRawReactions(text, network, raw);
    ReactionFactors factors;
    HydraulicSimulationStatus status = readReactionFactors(project, concentrationScale, sourceFlowUnits, factors);
    if (!status.ok)
        return status;
    network.reactionGlobalBulkCoefficient = raw.globalBulk * factors.bulk;
    network.reactionBulkOrder = factors.bulkOrder;
    network.reactionGlobalWallCoefficient = raw.globalWall * factors.rawWall;
    network.reactionWallOrder = factors.wallOrder;
    network.reactionGlobalTankBulkCoefficient = raw.globalBulk * factors.tank;
    network.reactionTankOrder = factors.tankOrder;
    // The limit is a plain concentration, so it takes the scale itself and no power of it.
    network.reactionLimitingConcentrationMgPerL = factors.limit * concentrationScale;
    network.reactionRoughnessCorrelation = raw.roughness * factors.rawWall;
    status = readPipeReactions(project, factors, raw, network.pipes);
    if (!status.ok)
        return status;
    return readTankReactions(project, factors, raw, network.tanks);
}

} // namespace epanet_inp_import
