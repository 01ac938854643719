/*
 * Applies one line of options to the reader, hydraulic, quality and output file settings.
 * optiondata picks a handler by the first token, and sometimes the second; whatever it does not
 * recognise goes to numericoption, which reads a number and offers it first to nonnegativeoption
 * and then to positiveoption. Handlers return 0 or an error code, and several lines that lack
 * their value are ignored without an error, leaving the setting as it was. The two pressure limits
 * depend on each other, so the order of their lines matters.
 */
#include "reader.h"

#include "epanet.h"
#include "inputhelp.h"
#include "keywords.h"
#include "lookup.h"
#include "idtext.h"
#include "tokens.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace zarvo::engine {

namespace {

// minimumpressure compares against this exact value to tell that no required pressure has been
// set, so it must equal the initial value of requiredPressure.
constexpr double defaultRequiredPressure = 0.1;

int pressureoption(EngineProject* project)
{
    const char* word = project->reader.tokens[1];
    // The position in PressUnitsTxt is the stored code, so the table and the PressureUnits values
    // must keep the same order.
    for (int code = PressureUnits::Psi; code <= PressureUnits::Feet; ++code) {
        if (match(word, PressUnitsTxt[code])) {
            project->reader.pressureUnits = code;
            return 0;
        }
    }
    return inputerror(project->reader, 213, 1);
}

int hydraulicsoption(EngineProject* project)
{
    ReaderState& reader = project->reader;
    OutputFileState& files = project->outputFiles;
    if (reader.tokenCount < 3)
        return 0;
    if (match(reader.tokens[1], "USE"))
        files.hydFileMode = FileMode::Use;
    else if (match(reader.tokens[1], "SAVE"))
        files.hydFileMode = FileMode::Save;
    else
        return inputerror(reader, 213, 1);
    // Reached only after USE or SAVE was accepted, so a wrong word changes neither the mode nor
    // the name.
    strncpyz(files.hydFileName, reader.tokens[2], maxFileNameLength);
    return 0;
}

int qualityoption(EngineProject* project)
{
    ReaderState& reader = project->reader;
    QualityState& quality = project->quality;
    const char* word = reader.tokens[1];
    if (match(word, "NONE")) {
        quality.qualityType = QualityType::None;
    } else if (match(word, "CHEM")) {
        quality.qualityType = QualityType::Chemical;
    } else if (match(word, "AGE")) {
        quality.qualityType = QualityType::Age;
        strncpyz(quality.chemName, "AGE", maxIdLength);
        strncpyz(quality.chemUnits, "hrs", maxIdLength);
    } else if (match(word, "TRACE")) {
        // The type and the node are set only once the node is found, so a failed line leaves the
        // earlier quality settings in place. The node must already be registered when this line is
        // read.
        if (reader.tokenCount < 3)
            return 201;
        const int node = findnode(project, reader.tokens[2]);
        if (node == 0)
            return inputerror(reader, 212, 2);
        quality.qualityType = QualityType::Trace;
        quality.traceNode = node;
        // The node ID goes into the units field, so that name and units together read as "% from"
        // followed by the node.
        strncpyz(quality.chemName, "% from", maxIdLength);
        strncpyz(quality.chemUnits, reader.tokens[2], maxIdLength);
    } else {
        // Any other word is taken as the name of a chemical, so a misspelt keyword is not an error
        // here. "Chlorine mg/L" gives the name Chlorine and the units mg/L.
        quality.qualityType = QualityType::Chemical;
        strncpyz(quality.chemName, word, maxIdLength);
        if (reader.tokenCount > 2)
            strncpyz(quality.chemUnits, reader.tokens[2], maxIdLength);
    }
    return 0;
}

int unbalancedoption(EngineProject* project)
{
    ReaderState& reader = project->reader;
    // One number holds both choices: -1 means stop, while 0 or more means continue with that many
    // extra trials.
    int& extraTrials = project->hydraulics.extraTrials;
    if (match(reader.tokens[1], "STOP")) {
        extraTrials = -1;
    } else if (match(reader.tokens[1], "CONT")) {
        extraTrials = 0;
        if (reader.tokenCount > 2) {
            const char* text = reader.tokens[2];
            // When the text does not start with a number, from_chars leaves its target unchanged,
            // so the 0 set above remains.
            std::from_chars(text, text + std::strlen(text), extraTrials);
        }
    } else {
        return inputerror(reader, 213, 1);
    }
    return 0;
}

// DEMAND MODEL and BACKFLOW ALLOWED: a word looked up in its table.
int tableoption(EngineProject* project, const char* const table[], int& option)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount < 3)
        return 0;
    // The index found in the table becomes the option's value, so the table order must match the
    // constants the option is compared with.
    const int code = findmatch(reader.tokens[2], table);
    if (code < 0)
        return inputerror(reader, 213, 2);
    option = code;
    return 0;
}

int minimumpressure(EngineProject* project, double value, int at)
{
    HydraulicState& hydraulics = project->hydraulics;
    // While the required pressure is still the default it moves along with the minimum: a minimum
    // of 20 makes it 20.1. Without this, a minimum given first would be compared with a required
    // pressure of 0.1. A later minimum is checked against 20.1 and does not shift it again.
    if (hydraulics.requiredPressure == defaultRequiredPressure) {
        hydraulics.requiredPressure = value + defaultRequiredPressure;
    } else if (!EN_pdapressuresapart(value, hydraulics.requiredPressure)) {
        return inputerror(project->reader, 208, at);
    }
    hydraulics.minimumPressure = value;
    return 0;
}

int requiredpressure(EngineProject* project, double value, int at)
{
    HydraulicState& hydraulics = project->hydraulics;
    // Checks against the minimum in force now. On error the old required pressure stays.
    if (!EN_pdapressuresapart(hydraulics.minimumPressure, value))
        return inputerror(project->reader, 208, at);
    hydraulics.requiredPressure = value;
    return 0;
}

// Options that take any value or a value not below zero; done is false when
// the keyword is none of them.
int nonnegativeoption(EngineProject* project, const char* keyword, double value, int at, bool* done)
{
    HydraulicState& hydraulics = project->hydraulics;
    QualityState& quality = project->quality;
    *done = true;
    // Handled before the sign test because this option alone takes negative values.
    if (match(keyword, "DAMPLIMIT")) {
        hydraulics.dampLimit = value;
        return 0;
    }
    const bool minimum = match(keyword, "MINI");
    const bool required = match(keyword, "REQ");
    const std::pair<const char*, double*> plain[] = {
        {"TOLER", &quality.qualityTolerance}, {"DIFF", &quality.diffusivity},
        {"FLOWCHANGE", &hydraulics.flowChangeLimit}, {"HEADERROR", &hydraulics.headErrorLimit},
        {"PRESSURE", &hydraulics.pressureExponent}};
    double* target = nullptr;
    // The first matching word wins; later matches are skipped once target is set.
    for (const auto& [word, field] : plain) {
        if (!target && match(keyword, word))
            target = field;
    }
    // With done false the returned 0 carries no meaning; numericoption then goes on to
    // positiveoption.
    if (!target && !minimum && !required) {
        *done = false;
        return 0;
    }
    // Tested only after the keyword is known to belong here, so a negative value for another
    // keyword is left for positiveoption to judge.
    if (value < 0.0)
        return inputerror(project->reader, 213, at);
    if (minimum)
        return minimumpressure(project, value, at);
    if (required)
        return requiredpressure(project, value, at);
    *target = value;
    return 0;
}

// A count of trials or checks: the whole part of the value, which must be at
// least 1 and fit an int.
int wholecount(EngineProject* project, double value, int at, int& count)
{
    // Written as a negated comparison so that NaN is refused too. The range test must come before
    // the cast, since converting a double that does not fit an int is undefined. 40.7 becomes 40,
    // and 0.9 is refused.
    if (!(value >= 1.0) || !fitsint(value))
        return inputerror(project->reader, 213, at);
    count = static_cast<int>(value);
    return 0;
}

// This list and the branches of positiveoption must agree: the last branch there takes whatever is
// left, so a word added only here would set the demand multiplier.
bool positivekeyword(const char* keyword)
{
    for (const char* word :
         {"VISC", "SPEC", "TRIAL", "ACCU", "HTOL", "QTOL", "RQTOL", "CHECKFREQ", "MAXCHECK", "EMIT", "DEMAND"}) {
        if (match(keyword, word))
            return true;
    }
    return false;
}

// Options whose value must be above zero. An unknown keyword is named as
// such, whatever its value.
int positiveoption(EngineProject* project, const char* keyword, double value, int at)
{
    HydraulicState& hydraulics = project->hydraulics;
    if (!positivekeyword(keyword))
        return inputerror(project->reader, 201, 0);
    if (value <= 0.0)
        return inputerror(project->reader, 213, at);
    // Two values are not stored as given: the accuracy is clamped to 1e-5 to 0.1, so 0.5 becomes
    // 0.1, and the emitter exponent is inverted, so 0.5 becomes 2.
    if (match(keyword, "VISC"))
        hydraulics.viscosity = value;
    else if (match(keyword, "SPEC"))
        hydraulics.specificGravity = value;
    else if (match(keyword, "TRIAL"))
        return wholecount(project, value, at, hydraulics.maxTrials);
    else if (match(keyword, "ACCU"))
        hydraulics.accuracy = std::clamp(value, 1e-5, 1e-1);
    else if (match(keyword, "HTOL"))
        hydraulics.headTolerance = value;
    else if (match(keyword, "QTOL"))
        hydraulics.flowTolerance = value;
    else if (match(keyword, "RQTOL")) {
        // Together with the test above, this keeps the tolerance strictly between 0 and 1.
        if (value >= 1.0)
            return inputerror(project->reader, 213, at);
        hydraulics.resistanceTolerance = value;
    } else if (match(keyword, "CHECKFREQ"))
        return wholecount(project, value, at, hydraulics.checkFrequency);
    else if (match(keyword, "MAXCHECK"))
        return wholecount(project, value, at, hydraulics.maxChecks);
    else if (match(keyword, "EMIT"))
        hydraulics.emitterHeadExponent = 1.0 / value;
    else
        hydraulics.demandMultiplier = value;
    return 0;
}

int numericoption(EngineProject* project)
{
    ReaderState& reader = project->reader;
    const char* keyword = reader.tokens[0];
    // Accepted and ignored, before its value is even read.
    if (match(keyword, "SEGM"))
        return 0;
    // Keywords made of two words have their number in token 2, the others in token 1. A new
    // two-word option must be added to this list, or its second word would be read as the number.
    int at = 1;
    for (const char* word : {"SPEC", "EMIT", "DEMAND", "MINI", "REQ", "PRESSURE", "PREC"}) {
        if (match(keyword, word))
            at = 2;
    }
    if (at >= reader.tokenCount)
        return 0;
    double value = 0.0;
    if (int code = readnumber(reader, at, &value))
        return code;
    bool done = false;
    const int code = nonnegativeoption(project, keyword, value, at, &done);
    if (done)
        return code;
    return positiveoption(project, keyword, value, at);
}

} // namespace

// Returns 1 when the word is a known unit and 0 when not, the reverse of the line handlers, so the
// caller turns 0 into an error.
int getunitsoption(EngineProject* project, const char* token)
{
    int code = -1;
    for (int units = FlowUnits::Cfs; units <= FlowUnits::Cms && code < 0; ++units) {
        if (match(token, FlowUnitsTxt[units]))
            code = units;
    }
    // SI is tried only when no unit name matched, and stands for litres per second.
    if (code < 0 && match(token, "SI"))
        code = FlowUnits::Lps;
    if (code < 0)
        return 0;
    project->reader.flowUnits = code;
    // Relies on the order of FlowUnits: US units come before Lps, metric ones from Lps on. A unit
    // added on the wrong side would get the wrong system.
    project->reader.unitSystem = code >= FlowUnits::Lps ? UnitSystem::Si : UnitSystem::Us;
    return 1;
}

// Returns 1 for a match and 0 otherwise, like getunitsoption; on 0 the formula in use stays.
int getheadlossoption(EngineProject* project, const char* token)
{
    for (int formula = HeadLossFormula::HazenWilliams; formula <= HeadLossFormula::ChezyManning;
         ++formula) {
        if (match(token, FormTxt[formula])) {
            project->hydraulics.headLossFormula = formula;
            return 1;
        }
    }
    return 0;
}

int optiondata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    // A keyword alone is ignored; past this point token 1 exists.
    if (reader.tokenCount < 2)
        return 0;
    const char* keyword = reader.tokens[0];
    const char* word = reader.tokens[1];
    if (match(keyword, "UNIT"))
        return getunitsoption(project, word) ? 0 : inputerror(reader, 213, 1);
    // PRESSURE introduces two options: with EXP as second word it is the pressure exponent, whose
    // number is token 2, and with any other word it names the pressure units.
    if (match(keyword, "PRESSURE") && !match(word, "EXP"))
        return pressureoption(project);
    if (match(keyword, "PRESSURE"))
        return numericoption(project);
    if (match(keyword, "HEADL"))
        return getheadlossoption(project, word) ? 0 : inputerror(reader, 213, 1);
    if (match(keyword, "HYDR"))
        return hydraulicsoption(project);
    if (match(keyword, "QUAL"))
        return qualityoption(project);
    if (match(keyword, "MAP")) {
        strncpyz(reader.mapFileName, word, maxFileNameLength);
        return 0;
    }
    if (match(keyword, "VERI"))
        return 0;
    if (match(keyword, "UNBA"))
        return unbalancedoption(project);
    if (match(keyword, "PATT")) {
        // Only the text is kept and nothing is looked up, so the pattern need not be defined yet.
        strncpyz(reader.defaultPatternId, word, maxIdLength);
        return 0;
    }
    // DEMAND followed by any other word falls through to numericoption, where it sets the demand
    // multiplier.
    if (match(keyword, "DEMAND") && match(word, "MODEL"))
        return tableoption(project, DemandModelTxt, project->hydraulics.demandModel);
    if (match(keyword, "BACK") && match(word, "ALLOW"))
        return tableoption(project, BackflowTxt, project->hydraulics.emitterBackflow);
    return numericoption(project);
}

} // namespace zarvo::engine
