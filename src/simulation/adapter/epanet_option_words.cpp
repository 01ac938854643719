/*
 * Holds the input-file wording of the engine's options in one constant table and finds rows by
 * option code or by engine name. The lookups return pointers into that table, which lives as long
 * as the program, so callers neither free nor copy them. epanetValueText stands apart from the
 * table and formats a value with the unit text its caller passes.
 */
#include "simulation/adapter/epanet_option_words.h"

#include "engine/epanet.h"

namespace {

// Section headings as the input file writes them, brackets included; the rows share these strings.
constexpr const char* options = "[OPTIONS]";
constexpr const char* energy = "[ENERGY]";
constexpr const char* reactions = "[REACTIONS]";
constexpr const char* report = "[REPORT]";
// Rule texts that several rows share. Each is worded to follow the name of an option, as the rules
// written out in the table are, so a new one should start with "must" too.
constexpr const char* nonNegative = "must be 0 or more";
constexpr const char* positive = "must be above 0";

// The rules follow the engine's option setter: a negative value is refused
// for every option but UNBALANCED and the bulk and tank orders.
constexpr EpanetOptionWords table[] = {
    {EN_TRIALS, "EN_TRIALS", options, "TRIALS", "", "must be a whole number from 1 up"},
    {EN_ACCURACY, "EN_ACCURACY", options, "ACCURACY", "", "must be from 1e-08 to 0.1"},
    {EN_TOLERANCE, "EN_TOLERANCE", options, "TOLERANCE", "", nonNegative},
    {EN_EMITEXPON, "EN_EMITEXPON", options, "EMITTER EXPONENT", "", positive},
    {EN_DEMANDMULT, "EN_DEMANDMULT", options, "DEMAND MULTIPLIER", "", nonNegative},
    {EN_HEADERROR, "EN_HEADERROR", options, "HEADERROR", "m", nonNegative},
    {EN_FLOWCHANGE, "EN_FLOWCHANGE", options, "FLOWCHANGE", "m3/h", nonNegative},
    {EN_HEADLOSSFORM, "EN_HEADLOSSFORM", options, "HEADLOSS", "", "must be H-W, D-W or C-M"},
    {EN_GLOBALEFFIC, "EN_GLOBALEFFIC", energy, "GLOBAL EFFIC", "%", "must be above 1 and at most 100"},
    {EN_GLOBALPRICE, "EN_GLOBALPRICE", energy, "GLOBAL PRICE", "", nonNegative},
    {EN_GLOBALPATTERN, "EN_GLOBALPATTERN", energy, "GLOBAL PATTERN", "", "must name a pattern of the network"},
    {EN_DEMANDCHARGE, "EN_DEMANDCHARGE", energy, "DEMAND CHARGE", "", nonNegative},
    {EN_SP_GRAVITY, "EN_SP_GRAVITY", options, "SPECIFIC GRAVITY", "", positive},
    {EN_SP_VISCOS, "EN_SP_VISCOS", options, "VISCOSITY", "", positive},
    {EN_UNBALANCED, "EN_UNBALANCED", options, "UNBALANCED", "", "must be STOP or CONTINUE with a whole number of trials"},
    {EN_CHECKFREQ, "EN_CHECKFREQ", options, "CHECKFREQ", "", "must be a whole number, 0 or more"},
    {EN_MAXCHECK, "EN_MAXCHECK", options, "MAXCHECK", "", "must be a whole number, 0 or more"},
    {EN_DAMPLIMIT, "EN_DAMPLIMIT", options, "DAMPLIMIT", "", nonNegative},
    {EN_SP_DIFFUS, "EN_SP_DIFFUS", options, "DIFFUSIVITY", "", nonNegative},
    {EN_BULKORDER, "EN_BULKORDER", reactions, "ORDER BULK", "", "must be a number"},
    {EN_WALLORDER, "EN_WALLORDER", reactions, "ORDER WALL", "", "must be 0 or 1"},
    {EN_TANKORDER, "EN_TANKORDER", reactions, "ORDER TANK", "", "must be a number"},
    {EN_CONCENLIMIT, "EN_CONCENLIMIT", reactions, "LIMITING POTENTIAL", "", nonNegative},
    {EN_DEMANDPATTERN, "EN_DEMANDPATTERN", options, "PATTERN", "", "must name a pattern of the network"},
    {EN_EMITBACKFLOW, "EN_EMITBACKFLOW", options, "BACKFLOW ALLOWED", "", "must be YES or NO"},
    {EN_STATUS_REPORT, "EN_STATUS_REPORT", report, "STATUS", "", "must be NO, YES or FULL"},
};

} // namespace

// Scans the rows and takes the first match, so a code should have one row only; a second one would
// never be found. Callers have to be ready for null.
const EpanetOptionWords* epanetOptionWords(int code)
{
    for (const EpanetOptionWords& words : table) {
        if (words.code == code)
            return &words;
    }
    return nullptr;
}

// Compares the whole name, case included: "EN_TRIALS" finds its row, while "en_trials" or the
// file's keyword "TRIALS" gives null.
const EpanetOptionWords* epanetOptionWordsByName(const QString& engineName)
{
    for (const EpanetOptionWords& words : table) {
        if (engineName == QLatin1String(words.engineName))
            return &words;
    }
    return nullptr;
}

// With unit "m", 0.30000000000000004 becomes "0.3 m"; without a unit it is "0.3". Very small or
// large values come out in exponent form, such as "1e-08".
QString epanetValueText(double value, const char* unit)
{
    // Twelve digits: the noise of a unit conversion is not what the user wrote.
    const QString number = QString::number(value, 'g', 12);
    // Tests the first character, so "no unit" must be passed as an empty string: a null pointer
    // would be dereferenced here.
    return *unit ? QStringLiteral("%1 %2").arg(number, QLatin1String(unit)) : number;
}
