/*
 * Checks a network's multi-species model, and the species selected for a run, against the rules of
 * EPANET-MSX input, gathering problems as statuses instead of stopping at the first. A model
 * passes through four groups of checks in a fixed order: identities, references and assignments,
 * numeric values, then expressions. They append to one shared list. collectedResult hands that
 * list out and returns its first entry, so the order of the checks decides which problem becomes
 * the return value. The expression checks collect the symbols of each text, compare them with the
 * model's names and then search the terms for a cycle.
 */
#include "simulation/adapter/epanet_msx_validator.h"

#include "model/network_entity_access.h"
#include "model/network_hydraulic.h"
#include "simulation/adapter/epanet_network_validator_support.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cmath>

namespace {

using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using HydraulicSimulationStatusEnums::Stage;
using Failures = QList<HydraulicSimulationStatus>;
using EpanetNetworkValidatorSupport::appendValidationFailure;

// The library reads at most this many bytes of one input line.
constexpr qsizetype kMsxLineLimitBytes = 1023;

// The hydraulic variables of the expression language; the same names are
// reserved as identifiers so that an expression never means two things.
const QSet<QString>& hydraulicVariables()
{
    // The entries are upper case, so callers pass a name through toUpper() before the lookup. The
    // set is built on the first call and shared afterwards.
    static const QSet<QString> names{"D", "Q", "U", "RE", "US", "FF", "AV", "KC", "LEN"};
    return names;
}

const QSet<QString>& mathFunctions()
{
    // Also looked up in upper case. A name listed here is not collected as a symbol; a function
    // absent from this list would be reported as an unknown symbol unless the model defines that
    // name.
    static const QSet<QString> names{"COS", "SIN", "TAN", "COT", "ABS", "SGN", "SQRT",
        "LOG", "EXP", "ASIN", "ACOS", "ATAN", "ACOT", "SINH", "COSH", "TANH", "COTH",
        "LOG10", "STEP"};
    return names;
}

QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

// Failures built here share the stage, operation and entity and carry the name and UUID of the
// network, not of the faulty item. The message and details therefore have to identify the item or
// field.
HydraulicSimulationStatus msxValidationFailure(
    const NetworkHydraulic& network, const QString& message, const QList<QString>& details)
{
    HydraulicSimulationStatus status = makeEpanetStatus(Stage::ConfigureOptions,
        Operation::ConfigureMultiSpecies, EntityType::MultiSpeciesSolver, network.name,
        network.uuid, message);
    status.details = details;
    return status;
}

// The pointer may be null when the caller wants just the returned status. Otherwise the caller's
// list is replaced, not extended: entries it held before are lost, and success leaves it empty.
HydraulicSimulationStatus collectedResult(
    const Failures& collected, QList<HydraulicSimulationStatus>* failures)
{
    if (failures)
        *failures = collected;
    return collected.isEmpty() ? makeEpanetSuccess() : collected.first();
}

// ---------------------------------------------------------------- identities

// Working sets of one model validation: UUIDs are unique across every kind,
// species, constants, parameters and terms share one namespace, patterns have
// their own.
struct IdentitySets {
    // Patterns and reactions are entered here too, so a pattern that reuses the UUID of a species
    // counts as a duplicate.
    ThrowingSet<QUuid> modelUuids;
    QSet<QString> msxNames;
    // Kept apart from msxNames, so a pattern may have the same identifier as a species.
    // Expressions cannot refer to patterns, so this leaves no ambiguity there.
    QSet<QString> patternNames;
};

// A single token of the library's input: no white space anywhere, no comment
// delimiter, no quote and no section bracket.
bool isMsxToken(const QString& id)
{
    if (id.isEmpty() || id != id.trimmed())
        return false;
    for (const QChar c : id) {
        if (c.isSpace() || c == u';' || c == u'"' || c == u'[' || c == u']')
            return false;
    }
    return true;
}

// Tests the UUID and the identifier independently, so one record can fail on both. The first
// holder of a value is stored and later ones are reported: three records with the same valid
// identifier give two duplicate failures.
void validateIdentity(const NetworkHydraulic& network, Failures& failures, ThrowingSet<QUuid>& uuids,
    QSet<QString>& names, const QString& kind, const QString& id, const QUuid& uuid,
    bool checkReserved)
{
    // A null UUID is not stored, so several records without one are each reported as missing
    // theirs, not as duplicates of each other.
    if (uuid.isNull()) {
        failures.append(msxValidationFailure(
            network, QStringLiteral("Multi-species %1 has no UUID").arg(kind), {"ID: " + id}));
    } else if (uuids.contains(uuid)) {
        failures.append(msxValidationFailure(network, "Multi-species UUID is duplicated",
            {QStringLiteral("%1 ID: %2").arg(kind, id), "Duplicate UUID: " + uuidText(uuid)}));
    } else {
        uuids.insert(uuid);
    }

    if (!isMsxToken(id)) {
        failures.append(msxValidationFailure(network,
            QStringLiteral("Multi-species %1 has an invalid identifier").arg(kind),
            {"ID: " + id,
                "Identifiers must be non-empty single MSX tokens without whitespace, comments, "
                "quotes, or section delimiters"}));
        // A malformed identifier is neither compared with the reserved names nor stored, so it
        // causes no follow-up failures.
        return;
    }
    // Reserved names match in any case: "re" is refused like "RE". The identifier is still stored
    // below, so a second use of it is also reported as a duplicate.
    if (checkReserved && hydraulicVariables().contains(id.toUpper())) {
        failures.append(msxValidationFailure(network,
            QStringLiteral("Multi-species %1 uses a reserved MSX identifier").arg(kind),
            {"ID: " + id}));
    }
    if (names.contains(id)) {
        failures.append(
            msxValidationFailure(network, "Multi-species identifier is duplicated in the MSX namespace",
                {QStringLiteral("%1 ID: %2").arg(kind, id)}));
    } else {
        names.insert(id);
    }
}

// Works for any record type with id and uuid members. Passing the same sets to several calls is
// what makes identifiers and UUIDs unique across several lists.
template <typename Record>
void validateIdentities(const NetworkHydraulic& network, Failures& failures, ThrowingSet<QUuid>& uuids,
    QSet<QString>& names, const QList<Record>& records, const QString& kind, bool checkReserved)
{
    for (const Record& record : records)
        validateIdentity(network, failures, uuids, names, kind, record.id, record.uuid, checkReserved);
}

// Reactions have no identifier, only a UUID that must be unique in the model.
void validateReactionUuids(const NetworkHydraulic& network, Failures& failures, ThrowingSet<QUuid>& uuids)
{
    for (const MultiSpeciesReaction& reaction : network.multiSpecies.reactions) {
        if (reaction.uuid.isNull()) {
            failures.append(msxValidationFailure(network, "Multi-species reaction has no UUID", {}));
        } else if (uuids.contains(reaction.uuid)) {
            failures.append(msxValidationFailure(network, "Multi-species UUID is duplicated",
                {"Reaction UUID: " + uuidText(reaction.uuid)}));
        } else {
            uuids.insert(reaction.uuid);
        }
    }
}

void validateModelIdentities(const NetworkHydraulic& network, Failures& failures)
{
    const NetworkMultiSpecies& model = network.multiSpecies;
    // The sets live through all the calls below, and the record met later is the one reported: a
    // constant named like a species fails as a constant. Patterns get their own name set and skip
    // the reserved names.
    IdentitySets sets;
    validateIdentities(network, failures, sets.modelUuids, sets.msxNames, model.species,
        QStringLiteral("species"), true);
    validateIdentities(network, failures, sets.modelUuids, sets.msxNames, model.constants,
        QStringLiteral("constant"), true);
    validateIdentities(network, failures, sets.modelUuids, sets.msxNames, model.parameters,
        QStringLiteral("parameter"), true);
    validateIdentities(network, failures, sets.modelUuids, sets.msxNames, model.terms,
        QStringLiteral("term"), true);
    validateIdentities(network, failures, sets.modelUuids, sets.patternNames, model.patterns,
        QStringLiteral("pattern"), false);
    validateReactionUuids(network, failures, sets.modelUuids);
}

// ------------------------------------------------------------------ numerics

HydraulicSimulationStatus validateFiniteValue(
    const NetworkHydraulic& network, double value, const QString& fieldPath, bool requireNonNegative)
{
    // NaN and both infinities fail in either mode. Zero is accepted when a non-negative value is
    // required.
    const bool finite = std::isfinite(value);
    if (requireNonNegative ? finite && value >= 0.0 : finite)
        return makeEpanetSuccess();
    return msxValidationFailure(network, "Multi-species model contains an invalid numeric value",
        {"Field: " + fieldPath,
            requireNonNegative ? QStringLiteral("Value must be finite and non-negative")
                               : QStringLiteral("Value must be finite")});
}

void checkValue(const NetworkHydraulic& network, Failures& failures, double value,
    const QString& fieldPath, bool requireNonNegative)
{
    appendValidationFailure(failures, validateFiniteValue(network, value, fieldPath, requireNonNegative));
}

// One row of values per element of a list; %1 of the path is the index.
template <typename Record>
void checkListValues(const NetworkHydraulic& network, Failures& failures,
    const QList<Record>& records, double Record::*member, const QString& pathPattern,
    bool requireNonNegative)
{
    // The index in the path counts from 0: a bad third constant is reported as
    // multi_species.constants[2].value.
    for (qsizetype i = 0; i < records.size(); ++i)
        checkValue(network, failures, records.at(i).*member, pathPattern.arg(i), requireNonNegative);
}

void validateSolverOptions(const NetworkHydraulic& network, Failures& failures)
{
    const MultiSpeciesOptions& options = network.multiSpecies.options;
    // Infinity would pass the lower bound alone, hence the isfinite test. Exactly 0.001 is
    // accepted; the threshold below follows the same form with 1.0.
    if (!(std::isfinite(options.timestepS) && options.timestepS >= 0.001)) {
        failures.append(msxValidationFailure(network,
            "Multi-species timestep must be finite and at least 0.001 seconds",
            {"Field: multi_species.options.timestep_s"}));
    }
    if (!(std::isfinite(options.pecletThreshold) && options.pecletThreshold >= 1.0)) {
        failures.append(msxValidationFailure(network,
            "Multi-species Peclet-number threshold must be finite and at least 1",
            {"Field: multi_species.options.peclet_number_threshold"}));
    }
    // 50 itself is accepted and 49 is refused; no upper bound is checked here.
    if (options.segments < 50) {
        failures.append(msxValidationFailure(network,
            "Multi-species maximum segment count must be at least 50",
            {"Field: multi_species.options.maximum_segments"}));
    }
    checkValue(network, failures, options.absoluteTolerance,
        "multi_species.options.default_absolute_tolerance", true);
    checkValue(network, failures, options.relativeTolerance,
        "multi_species.options.default_relative_tolerance", true);
}

void validateSpeciesNumerics(
    const NetworkHydraulic& network, Failures& failures, const MultiSpeciesSpecies& species, qsizetype index)
{
    const QString path = QStringLiteral("multi_species.species[%1].").arg(index);
    checkValue(network, failures, species.absoluteTolerance, path + "absolute_tolerance", true);
    checkValue(network, failures, species.relativeTolerance, path + "relative_tolerance", true);
    // An unset coefficient is skipped, while a set one must be finite and may be zero.
    if (species.diffusivity) {
        checkValue(network, failures, *species.diffusivity,
            path + "molecular_diffusivity_m2_per_s", true);
    }
    if (species.fixedDiffusivity) {
        checkValue(network, failures, *species.fixedDiffusivity,
            path + "longitudinal_dispersion_coefficient_m2_per_s", true);
    }
    // Wall species do not move with the water, so dispersion means nothing for them.
    if (species.type == MultiSpeciesSpeciesType::Wall
        && (species.diffusivity || species.fixedDiffusivity)) {
        failures.append(msxValidationFailure(network,
            "Multi-species dispersion coefficients are valid only for bulk species",
            {"Species: " + species.id}));
    }
    // Tested for every species type, so a wall species with both coefficients gets this failure in
    // addition to the one above.
    if (species.diffusivity && species.fixedDiffusivity) {
        failures.append(msxValidationFailure(network,
            "Multi-species species cannot define both molecular diffusivity and fixed "
            "longitudinal dispersion",
            {"Species: " + species.id}));
    }
}

void validatePatternNumerics(
    const NetworkHydraulic& network, Failures& failures, const MultiSpeciesPattern& pattern, qsizetype index)
{
    // An empty pattern yields just this failure, because the loop below then has nothing to visit.
    if (pattern.multipliers.isEmpty()) {
        failures.append(msxValidationFailure(network,
            "Multi-species pattern must contain at least one multiplier", {"Pattern: " + pattern.id}));
    }
    // arg() replaces the lowest-numbered marker, so this call fills %1 and leaves %2 for the loop:
    // pattern 0 with multiplier 3 gives multi_species.patterns[0].multipliers[3].
    const QString path = QStringLiteral("multi_species.patterns[%1].multipliers[%2]").arg(index);
    for (qsizetype i = 0; i < pattern.multipliers.size(); ++i)
        checkValue(network, failures, pattern.multipliers.at(i), path.arg(i), false);
}

// The last argument of the list checks decides the sign rule: constants, parameters and their
// overrides may be negative, initial qualities and source strengths may not. The paths are plain
// text and differ from the member names in places, such as default_value for value, so renaming a
// member does not change them.
void validateNumerics(const NetworkHydraulic& network, Failures& failures)
{
    const NetworkMultiSpecies& model = network.multiSpecies;
    validateSolverOptions(network, failures);
    for (qsizetype i = 0; i < model.species.size(); ++i)
        validateSpeciesNumerics(network, failures, model.species.at(i), i);
    checkListValues(network, failures, model.constants, &MultiSpeciesConstant::value,
        "multi_species.constants[%1].value", false);
    checkListValues(network, failures, model.parameters, &MultiSpeciesParameter::value,
        "multi_species.parameters[%1].default_value", false);
    checkListValues(network, failures, model.pipeParameterOverrides,
        &MultiSpeciesPipeParameterOverride::value, "multi_species.parameter_overrides_pipes[%1].value",
        false);
    checkListValues(network, failures, model.tankParameterOverrides,
        &MultiSpeciesTankParameterOverride::value, "multi_species.parameter_overrides_tanks[%1].value",
        false);
    for (qsizetype i = 0; i < model.patterns.size(); ++i)
        validatePatternNumerics(network, failures, model.patterns.at(i), i);
    checkListValues(network, failures, model.initialQualityGlobal,
        &MultiSpeciesInitialQualityGlobal::value, "multi_species.initial_quality_global[%1].value", true);
    checkListValues(network, failures, model.initialQualityNodes,
        &MultiSpeciesInitialQualityNode::value, "multi_species.initial_quality_nodes[%1].value", true);
    checkListValues(network, failures, model.initialQualityLinks,
        &MultiSpeciesInitialQualityLink::value, "multi_species.initial_quality_pipes[%1].value", true);
    checkListValues(network, failures, model.sources, &MultiSpeciesSource::strength,
        "multi_species.sources[%1].value", true);
}

// --------------------------------------------------------------- expressions

struct ExpressionAnalysis {
    bool valid = true;
    // Filled when valid is false. The symbols may then be incomplete, because scanning stops at
    // the first error, so callers test valid first.
    QString error;
    // Identifiers that are neither functions nor hydraulic variables.
    QSet<QString> symbols;
};

// Narrower than QChar::isDigit(), which also accepts the decimal digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Letters outside ASCII, such as é, are not matched and end up as unsupported characters in an
// expression.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isOperator(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^';
}

// Checks characters, numbers and parentheses of one expression and collects
// its symbols. Token order is left to the library's own parser.
class ExpressionScanner {
public:
    // Keeps a reference instead of a copy, so the text must stay alive until run() has returned.
    // analyzeExpression meets this by using a temporary scanner within one statement.
    explicit ExpressionScanner(const QString& text) : text_(text) {}

    // A scanner serves for one run, since position, depth and result are not reset. The loop ends
    // because each successful scanToken moves pos_ forward by at least one character.
    ExpressionAnalysis run()
    {
        // White space is skipped as an ordinary character in the loop, so a text of blanks would
        // otherwise pass as valid.
        if (text_.trimmed().isEmpty())
            return failed(QStringLiteral("expression must not be empty"));
        while (pos_ < text_.size()) {
            const QString error = scanToken();
            if (!error.isEmpty())
                return failed(error);
        }
        // Surplus closing parentheses are caught during the scan, so a depth left here means
        // unclosed ones: "(A+(B)" goes to 1, 2 and back to 1.
        if (depth_ != 0)
            return failed(QStringLiteral("expression has unbalanced parentheses"));
        return result_;
    }

private:
    ExpressionAnalysis failed(const QString& error)
    {
        result_.valid = false;
        result_.error = error;
        return result_;
    }

    // Consumes one token or one white-space character at pos_. An empty return value means
    // success, any other text is the error.
    QString scanToken()
    {
        const QChar c = text_.at(pos_);
        // Has to come before the white-space test below, because isSpace() is also true for line
        // breaks and would let them through. An expression has to fit on one input line.
        if (c == u'\n' || c == u'\r' || c == u';')
            return QStringLiteral("expression must not contain newlines or MSX comment delimiters");
        if (isAsciiDigit(c) || c == u'.')
            return readNumber();
        if (isAsciiLetter(c) || c == u'_') {
            readIdentifier();
            return {};
        }
        if (c == u'(') {
            ++depth_;
        } else if (c == u')') {
            // Catches ")A(" at its first character, although the two kinds of parentheses are
            // equal in number. It also keeps depth_ from going negative.
            if (depth_ == 0)
                return QStringLiteral("expression has an unmatched closing parenthesis");
            --depth_;
        } else if (!c.isSpace() && !isOperator(c)) {
            return QStringLiteral("expression contains an unsupported character '%1'")
                .arg(characterAt(pos_));
        }
        // Reached by single-character tokens and white space. Numbers and identifiers have
        // returned above, because their readers move pos_ themselves.
        ++pos_;
        return {};
    }

    // Digits with an optional fraction (at least one digit in all), then an
    // optional exponent that must have digits.
    QString readNumber()
    {
        // "2.5e-3" passes with two digits before the exponent and one in it. "5." and ".5" pass
        // with one digit each, "." fails with none, and "1e+" fails for want of exponent digits.
        qsizetype digits = skipDigits();
        if (pos_ < text_.size() && text_.at(pos_) == u'.') {
            ++pos_;
            digits += skipDigits();
        }
        if (digits == 0)
            return QStringLiteral("expression contains an invalid number");
        // An e directly after a number is taken as an exponent, so "2exp(1)" fails here while
        // "2*exp(1)" passes.
        if (pos_ < text_.size() && (text_.at(pos_) == u'e' || text_.at(pos_) == u'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_.at(pos_) == u'+' || text_.at(pos_) == u'-'))
                ++pos_;
            if (skipDigits() == 0)
                return QStringLiteral("expression contains an invalid scientific-notation exponent");
        }
        return {};
    }

    // Returns how many digits were passed over; with 0 the position is unchanged.
    qsizetype skipDigits()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && isAsciiDigit(text_.at(pos_)))
            ++pos_;
        return pos_ - start;
    }

    void readIdentifier()
    {
        // The first character was tested by scanToken and is stepped over here. Digits are
        // accepted from the second character on, which keeps identifiers and numbers apart.
        const qsizetype start = pos_++;
        while (pos_ < text_.size()
            && (isAsciiLetter(text_.at(pos_)) || isAsciiDigit(text_.at(pos_)) || text_.at(pos_) == u'_'))
            ++pos_;
        const QString identifier = text_.mid(start, pos_ - start);
        // Upper case serves the lookup alone. The symbol keeps its spelling, because the model's
        // names are compared with case. "k1*Exp(D)" yields just k1: Exp is a function and D a
        // hydraulic variable.
        const QString upper = identifier.toUpper();
        if (!mathFunctions().contains(upper) && !hydraulicVariables().contains(upper))
            result_.symbols.insert(identifier);
    }

    // The whole character, also when it needs a surrogate pair.
    QString characterAt(qsizetype pos) const
    {
        // The length test keeps the look at the next position inside the text. A surrogate without
        // its partner is returned by itself.
        const bool pair = text_.at(pos).isHighSurrogate() && pos + 1 < text_.size()
            && text_.at(pos + 1).isLowSurrogate();
        return text_.mid(pos, pair ? 2 : 1);
    }

    const QString& text_;
    qsizetype pos_ = 0;
    int depth_ = 0;
    ExpressionAnalysis result_;
};

ExpressionAnalysis analyzeExpression(const QString& expression)
{
    return ExpressionScanner(expression).run();
}

// Counts UTF-8 bytes, not characters, so an é in an identifier takes two. A line of exactly 1023
// bytes is accepted.
bool exceedsLineLimit(const QString& line)
{
    return line.toUtf8().size() > kMsxLineLimitBytes;
}

// Pattern identifiers are left out, so an expression that names a pattern gets an unknown-symbol
// failure unless another item has that name. All terms are included before any is checked, so a
// term may use one listed after it.
QSet<QString> knownSymbols(const NetworkMultiSpecies& model)
{
    QSet<QString> symbols;
    for (const MultiSpeciesSpecies& species : model.species)
        symbols.insert(species.id);
    for (const MultiSpeciesConstant& constant : model.constants)
        symbols.insert(constant.id);
    for (const MultiSpeciesParameter& parameter : model.parameters)
        symbols.insert(parameter.id);
    for (const MultiSpeciesTerm& term : model.terms)
        symbols.insert(term.id);
    return symbols;
}

using TermDependencies = QHash<QString, QSet<QString>>;

// Also fills in, for the later cycle search, which known names the term uses. A term that cannot
// be scanned gets no entry, since its symbols may be incomplete.
void validateTermExpression(const NetworkHydraulic& network, Failures& failures,
    const QSet<QString>& known, const MultiSpeciesTerm& term, TermDependencies& dependencies)
{
    const QString termDetail = "Term: " + term.id;
    const ExpressionAnalysis analysis = analyzeExpression(term.expression);
    if (!analysis.valid) {
        failures.append(msxValidationFailure(
            network, "Multi-species term has an invalid expression", {termDetail, analysis.error}));
        return;
    }
    // Measures the identifier, one space and the expression as one line: a two-byte identifier
    // leaves 1020 bytes. An overlong term is still examined further, so its symbols and cycles are
    // reported too.
    if (exceedsLineLimit(term.id + u' ' + term.expression)) {
        failures.append(msxValidationFailure(
            network, "Multi-species term exceeds the EPANET-MSX input line limit", {termDetail}));
    }
    QSet<QString> uses;
    // A set holds each symbol once, so an unknown name is reported once per term however often it
    // occurs. Its order is not fixed, so neither is the order of these failures.
    for (const QString& symbol : analysis.symbols) {
        if (known.contains(symbol)) {
            uses.insert(symbol);
        } else {
            failures.append(msxValidationFailure(network,
                "Multi-species term references an unknown expression symbol",
                {termDetail, "Symbol: " + symbol}));
        }
    }
    dependencies.insert(term.id, uses);
}

// Checks like those for terms, but without recording dependencies: no expression can refer to a
// reaction, so a reaction cannot be part of a cycle.
void validateReactionExpression(const NetworkHydraulic& network, Failures& failures,
    const QSet<QString>& known, const MultiSpeciesReaction& reaction)
{
    const QString reactionDetail = "Reaction UUID: " + uuidText(reaction.uuid);
    const ExpressionAnalysis analysis = analyzeExpression(reaction.expression);
    if (!analysis.valid) {
        failures.append(msxValidationFailure(network,
            "Multi-species reaction has an invalid expression", {reactionDetail, analysis.error}));
        return;
    }
    for (const QString& symbol : analysis.symbols) {
        if (!known.contains(symbol)) {
            failures.append(msxValidationFailure(network,
                "Multi-species reaction references an unknown expression symbol",
                {reactionDetail, "Symbol: " + symbol}));
        }
    }
    // FORMULA is the longest of the reaction keywords, so this bound holds
    // for every kind of reaction.
    const MultiSpeciesSpecies* species = network_entity_access::findByUuid(
        network.multiSpecies.species, reaction.speciesUuid);
    // An unresolved species has been reported by the reference checks, which run earlier. The
    // length is then measured with an empty identifier.
    const QString speciesId = species ? species->id : QString();
    // With a three-byte species identifier the prefix takes 8 + 3 + 1 = 12 bytes, which leaves
    // 1011 for the expression.
    if (exceedsLineLimit("FORMULA " + speciesId + u' ' + reaction.expression)) {
        failures.append(msxValidationFailure(network,
            "Multi-species reaction exceeds the EPANET-MSX input line limit", {reactionDetail}));
    }
}

// NotVisited doubles as the default for a name without an entry in the state hash. OnPath marks
// the chain being followed, where meeting a term again means a cycle; Finished terms have been
// searched completely.
enum TermSearchState { NotVisited = 0, OnPath = 1, Finished = 2 };

// Depth-first search with an explicit stack: a long chain of terms must not
// exhaust the call stack. Symbols without an entry in `dependencies` are
// species, constants, parameters or terms with invalid expressions and end
// the search along that edge.
bool findTermCycle(const QString& term, const TermDependencies& dependencies,
    QHash<QString, int>& state, QList<QString>& path, QList<QString>& cycle)
{
    // Holds, for each term on path, the names it uses that are still to be followed. The two lists
    // grow and shrink together, so the last entry of pending belongs to the last term on path.
    QList<QList<QString>> pending;
    // Values are copied out of dependencies, so taking names off pending leaves the hash intact.
    // They come in no fixed order, so with several cycles the one found may vary.
    const auto enter = [&](const QString& next) {
        state.insert(next, OnPath);
        path.append(next);
        pending.append(dependencies.value(next).values());
    };
    enter(term);
    while (!pending.isEmpty()) {
        // Everything the last term uses has been followed without closing a cycle, so the search
        // steps back to the term before it.
        if (pending.last().isEmpty()) {
            pending.removeLast();
            state.insert(path.takeLast(), Finished);
            continue;
        }
        // Taken off before it is followed, so that the search goes on with the next name after
        // stepping back. It is held by value because enter() may move the lists when pending
        // grows.
        const QString next = pending.last().takeLast();
        if (!dependencies.contains(next))
            continue;
        const int nextState = state.value(next, NotVisited);
        // The term is met again on its own chain. With path X, A, B and next A, the part from A on
        // plus A itself gives A, B, A. X leads into the cycle without being part of it and is left
        // out.
        if (nextState == OnPath) {
            cycle = path.mid(path.indexOf(next));
            cycle.append(next);
            return true;
        }
        // A Finished term is passed over, so two terms that both use a third one are not mistaken
        // for a cycle.
        if (nextState == NotVisited)
            enter(next);
    }
    return false;
}

// Reports at most one cycle: one is enough to make the model unusable.
void validateTermCycles(const NetworkHydraulic& network, Failures& failures,
    const TermDependencies& dependencies)
{
    // Shared by all starting terms, so a term finished in one search is not entered again in
    // another, either as a start or along the way.
    QHash<QString, int> state;
    for (const MultiSpeciesTerm& term : network.multiSpecies.terms) {
        if (state.value(term.id, NotVisited) != NotVisited)
            continue;
        QList<QString> path;
        QList<QString> cycle;
        if (findTermCycle(term.id, dependencies, state, path, cycle)) {
            failures.append(msxValidationFailure(network,
                "Multi-species terms contain a cyclic expression dependency",
                {"Cycle: " + QStringList(cycle).join(" -> ")}));
            // Going on with this state would fail: the terms of the found chain are still marked
            // OnPath, but a new search starts with an empty path and could not locate them in it.
            return;
        }
    }
}

void validateExpressions(const NetworkHydraulic& network, Failures& failures)
{
    const NetworkMultiSpecies& model = network.multiSpecies;
    const QSet<QString> known = knownSymbols(model);
    TermDependencies dependencies;
    for (const MultiSpeciesTerm& term : model.terms)
        validateTermExpression(network, failures, known, term, dependencies);
    for (const MultiSpeciesReaction& reaction : model.reactions)
        validateReactionExpression(network, failures, known, reaction);
    // Needs the dependencies of all terms, so it has to follow the loop that fills them.
    validateTermCycles(network, failures, dependencies);
}

// ------------------------------------------------- references and assignments

ThrowingSet<QUuid> enabledNodeUuids(const NetworkHydraulic& network)
{
    using EpanetNetworkValidatorSupport::enabledEntities;
    using EpanetNetworkValidatorSupport::entityUuids;
    return entityUuids(enabledEntities(network.junctions))
        .unite(entityUuids(enabledEntities(network.reservoirs)))
        .unite(entityUuids(enabledEntities(network.tanks)));
}

// What the references of the model may point to.
struct ReferenceSets {
    // Nodes, pipes and tanks are held twice, once in full and once reduced to the enabled ones.
    // The other kinds have a single set. Everything is collected once, so later changes to the
    // network are not seen.
    explicit ReferenceSets(const NetworkHydraulic& network)
    {
        using namespace EpanetNetworkValidatorSupport;
        const NetworkMultiSpecies& model = network.multiSpecies;
        species = entityUuids(model.species);
        parameters = entityUuids(model.parameters);
        patterns = entityUuids(model.patterns);
        nodes = nodeUuids(network);
        enabledNodes = enabledNodeUuids(network);
        pipes = entityUuids(network.pipes);
        enabledPipes = entityUuids(enabledEntities(network.pipes));
        tanks = entityUuids(network.tanks);
        enabledTanks = entityUuids(enabledEntities(network.tanks));
        for (const MultiSpeciesSpecies& entry : model.species)
            speciesTypes.insert(entry.uuid, entry.type);
    }

    ThrowingSet<QUuid> species;
    ThrowingSet<QUuid> parameters;
    ThrowingSet<QUuid> patterns;
    ThrowingSet<QUuid> nodes;
    ThrowingSet<QUuid> enabledNodes;
    ThrowingSet<QUuid> pipes;
    ThrowingSet<QUuid> enabledPipes;
    ThrowingSet<QUuid> tanks;
    ThrowingSet<QUuid> enabledTanks;
    ThrowingHash<QUuid, MultiSpeciesSpeciesType> speciesTypes;
};

// The checks every assignment section is made of.
class AssignmentChecks {
public:
    // Keeps references to the network and the failure list, so both must outlive this object. The
    // lookup sets are built here once and reused by the assignment sections.
    AssignmentChecks(const NetworkHydraulic& network, Failures& failures)
        : network_(network), failures_(failures), sets_(network)
    {
    }

    const ReferenceSets& sets() const { return sets_; }

    void appendReferenceFailure(const ThrowingSet<QUuid>& all, const ThrowingSet<QUuid>& enabled,
        const QUuid& reference, const QString& label)
    {
        HydraulicSimulationStatus status = EpanetNetworkValidatorSupport::validateReference(all,
            enabled, reference, EntityType::MultiSpeciesSolver, network_.name, network_.uuid, label,
            false);
        if (status.ok)
            return;
        // Overwritten so that a bad reference is reported under the same stage and operation as
        // the failures made by fail().
        status.stage = Stage::ConfigureOptions;
        status.operation = Operation::ConfigureMultiSpecies;
        failures_.append(status);
    }

    // Species have no enabled flag, so a species reference is never disabled.
    void appendSpeciesReferenceFailure(const QUuid& reference, const QString& label)
    {
        appendReferenceFailure(sets_.species, sets_.species, reference, label);
    }

    // Only a species that resolves has a type.
    bool isWallSpecies(const QUuid& species) const
    {
        // The null test covers a species missing from the table. The answer is then false, so an
        // unresolved reference does not also produce a wall-species failure.
        const MultiSpeciesSpeciesType* type = sets_.speciesTypes.find(species);
        return type && *type == MultiSpeciesSpeciesType::Wall;
    }

    void fail(const QString& message, const QList<QString>& details = {})
    {
        failures_.append(msxValidationFailure(network_, message, details));
    }

    // The first assignment with a key registers it; every later one fails.
    void failIfDuplicate(ThrowingSet<QString>& keys, const QString& key, const QString& message,
        const QList<QString>& details = {})
    {
        // Three equal assignments give two failures, because the first registers the key and the
        // other two find it.
        if (keys.contains(key))
            fail(message, details);
        else
            keys.insert(key);
    }

private:
    const NetworkHydraulic& network_;
    Failures& failures_;
    const ReferenceSets sets_;
};

QString pairKey(const QUuid& first, const QUuid& second)
{
    // The order of the arguments matters: callers pass the place first, then the species or
    // parameter. The UUID texts have a fixed length and contain no colon, so different pairs
    // cannot give the same key.
    return uuidText(first) + u':' + uuidText(second);
}

void validateReactionAssignments(AssignmentChecks& checks, const NetworkMultiSpecies& model)
{
    ThrowingSet<QString> keys;
    for (const MultiSpeciesReaction& reaction : model.reactions) {
        const QString speciesDetail = "Species UUID: " + uuidText(reaction.speciesUuid);
        const int location = static_cast<int>(reaction.location);
        checks.appendSpeciesReferenceFailure(reaction.speciesUuid, "reaction species");
        if (reaction.location == MultiSpeciesReactionLocation::Tank
            && checks.isWallSpecies(reaction.speciesUuid)) {
            checks.fail("Wall species cannot define a tank reaction because EPANET-MSX tank "
                        "chemistry only processes bulk species",
                {speciesDetail});
        }
        // The location is part of the key, so a species may have one reaction in each location but
        // not two in the same one.
        checks.failIfDuplicate(keys, uuidText(reaction.speciesUuid) + u':' + QString::number(location),
            "Multi-species model defines more than one reaction for the same species and location",
            {speciesDetail, "Location: " + QString::number(location)});
    }
}

// The member pointer selects the UUID of the pipe or tank, which lets one function serve both
// kinds of override.
template <typename Override>
void validateParameterOverrides(AssignmentChecks& checks, const QList<Override>& overrides,
    QUuid Override::*place, const ThrowingSet<QUuid>& all, const ThrowingSet<QUuid>& enabled,
    const QString& placeLabel, const QString& duplicateMessage)
{
    // Local to the call, so pipe and tank overrides are compared within their own list. A
    // parameter may be overridden in many places, once in each.
    ThrowingSet<QString> keys;
    for (const Override& entry : overrides) {
        checks.appendReferenceFailure(all, enabled, entry.*place, placeLabel);
        // The same set serves as full and enabled set, so a parameter that exists also counts as
        // enabled.
        checks.appendReferenceFailure(checks.sets().parameters, checks.sets().parameters,
            entry.parameterUuid, "parameter-override parameter");
        checks.failIfDuplicate(keys, pairKey(entry.*place, entry.parameterUuid), duplicateMessage);
    }
}

// Each of the three sections has its own keys, so a species may have a global value and further
// values on nodes and pipes. The global key is the species alone, the others combine place and
// species.
void validateInitialQualities(AssignmentChecks& checks, const NetworkMultiSpecies& model)
{
    const ReferenceSets& sets = checks.sets();
    ThrowingSet<QString> globalKeys;
    for (const MultiSpeciesInitialQualityGlobal& quality : model.initialQualityGlobal) {
        checks.appendSpeciesReferenceFailure(quality.speciesUuid, "global initial-quality species");
        checks.failIfDuplicate(globalKeys, uuidText(quality.speciesUuid),
            "Multi-species global initial quality is duplicated for a species");
    }
    ThrowingSet<QString> nodeKeys;
    for (const MultiSpeciesInitialQualityNode& quality : model.initialQualityNodes) {
        checks.appendReferenceFailure(sets.nodes, sets.enabledNodes, quality.nodeUuid,
            "initial-quality node");
        checks.appendSpeciesReferenceFailure(quality.speciesUuid, "initial-quality species");
        // The pipe section below has no such test: a wall species may have an initial quality on a
        // pipe.
        if (checks.isWallSpecies(quality.speciesUuid))
            checks.fail("Wall species cannot define node initial quality because EPANET-MSX ignores it");
        checks.failIfDuplicate(nodeKeys, pairKey(quality.nodeUuid, quality.speciesUuid),
            "Multi-species node initial quality is duplicated");
    }
    ThrowingSet<QString> pipeKeys;
    for (const MultiSpeciesInitialQualityLink& quality : model.initialQualityLinks) {
        checks.appendReferenceFailure(sets.pipes, sets.enabledPipes, quality.linkUuid,
            "initial-quality pipe");
        checks.appendSpeciesReferenceFailure(quality.speciesUuid, "initial-quality species");
        checks.failIfDuplicate(pipeKeys, pairKey(quality.linkUuid, quality.speciesUuid),
            "Multi-species pipe initial quality is duplicated");
    }
}

void validateSourceAssignments(AssignmentChecks& checks, const NetworkMultiSpecies& model)
{
    const ReferenceSets& sets = checks.sets();
    ThrowingSet<QString> keys;
    for (const MultiSpeciesSource& source : model.sources) {
        checks.appendReferenceFailure(sets.nodes, sets.enabledNodes, source.nodeUuid, "source node");
        checks.appendSpeciesReferenceFailure(source.speciesUuid, "source species");
        // A null pattern UUID means a source without a pattern and is accepted; a set one has to
        // resolve.
        if (!source.patternUuid.isNull()) {
            checks.appendReferenceFailure(sets.patterns, sets.patterns, source.patternUuid,
                "source pattern");
        }
        if (checks.isWallSpecies(source.speciesUuid))
            checks.fail("Wall species cannot define a node source because EPANET-MSX ignores it");
        checks.failIfDuplicate(keys, pairKey(source.nodeUuid, source.speciesUuid),
            "Multi-species node source is duplicated for a species");
    }
}

void validateReferencesAndAssignments(const NetworkHydraulic& network, Failures& failures)
{
    const NetworkMultiSpecies& model = network.multiSpecies;
    // One object serves all the sections, so the reference sets are built a single time and the
    // failures arrive in the order of the calls below.
    AssignmentChecks checks(network, failures);
    const ReferenceSets& sets = checks.sets();
    validateReactionAssignments(checks, model);
    validateParameterOverrides(checks, model.pipeParameterOverrides,
        &MultiSpeciesPipeParameterOverride::pipeUuid, sets.pipes, sets.enabledPipes,
        "parameter-override pipe", "Multi-species pipe parameter override is duplicated");
    validateParameterOverrides(checks, model.tankParameterOverrides,
        &MultiSpeciesTankParameterOverride::tankUuid, sets.tanks, sets.enabledTanks,
        "parameter-override tank", "Multi-species tank parameter override is duplicated");
    validateInitialQualities(checks, model);
    validateSourceAssignments(checks, model);
}

// --------------------------------------------------------------------- entry

bool modelIsAbsent(const NetworkMultiSpecies& model)
{
    // The solver options are not considered: a model that holds nothing else counts as absent, and
    // its options are then not checked.
    return model.species.isEmpty() && model.constants.isEmpty() && model.parameters.isEmpty()
        && model.pipeParameterOverrides.isEmpty() && model.tankParameterOverrides.isEmpty()
        && model.terms.isEmpty() && model.reactions.isEmpty() && model.patterns.isEmpty()
        && model.initialQualityGlobal.isEmpty() && model.initialQualityNodes.isEmpty()
        && model.initialQualityLinks.isEmpty() && model.sources.isEmpty();
}

} // namespace

HydraulicSimulationStatus validateEpanetMultiSpeciesModel(
    const NetworkHydraulic& network, QList<HydraulicSimulationStatus>* failures)
{
    const NetworkMultiSpecies& model = network.multiSpecies;
    Failures collected;
    // An absent model is valid. Returning through collectedResult also empties the caller's list,
    // so no failures from an earlier call remain in it.
    if (modelIsAbsent(model))
        return collectedResult(collected, failures);
    // Collected first, so this becomes the returned status when, say, a model defines constants
    // but no species. The other checks still run to complete the list.
    if (model.species.isEmpty()) {
        collected.append(msxValidationFailure(
            network, "A non-empty multi-species model must define at least one species", {}));
    }
    // The four groups run whatever the earlier ones found, so each must cope with duplicate
    // identifiers and unresolved references. Reordering them changes which failure is returned,
    // not which ones are collected.
    validateModelIdentities(network, collected);
    validateReferencesAndAssignments(network, collected);
    validateNumerics(network, collected);
    validateExpressions(network, collected);
    return collectedResult(collected, failures);
}

// Checks the output selection and the presence of at least one species; the model's contents are
// not validated here. An empty selection adds no failure.
HydraulicSimulationStatus validateEpanetMultiSpeciesRun(const NetworkHydraulic& network,
    const MultiSpeciesRunOptions& options, QList<HydraulicSimulationStatus>* failures)
{
    const ThrowingSet<QUuid> modelSpecies = EpanetNetworkValidatorSupport::entityUuids(network.multiSpecies.species);
    Failures collected;
    if (network.multiSpecies.species.isEmpty()) {
        collected.append(msxValidationFailure(network,
            "multi_species_run requires a multi-species model with at least one species", {}));
    }
    ThrowingSet<QUuid> selected;
    for (const QUuid& uuid : options.outputSpeciesUuids) {
        if (uuid.isNull()) {
            collected.append(msxValidationFailure(
                network, "multi_species_run contains a null output-species UUID", {}));
            // Null entries skip the tests below, so several of them are each reported as null and
            // not as duplicates.
            continue;
        }
        // There is no continue here, so an unresolved UUID also takes part in the duplicate test.
        // The same unknown UUID listed twice gives three failures: two unresolved and one
        // duplicate.
        if (!modelSpecies.contains(uuid)) {
            collected.append(msxValidationFailure(network,
                QStringLiteral("multi_species_run selects an unresolved species UUID %1")
                    .arg(uuidText(uuid)),
                {}));
        }
        if (selected.contains(uuid)) {
            collected.append(msxValidationFailure(network,
                "multi_species_run selects the same output species more than once",
                {"Species UUID: " + uuidText(uuid)}));
            continue;
        }
        selected.insert(uuid);
    }
    return collectedResult(collected, failures);
}
