/*
 * Reads one tokenised line of time settings and stores the result in the project's report or time
 * data. A statistic line is handled first because its last token is a word, not a time. For other
 * lines linehours finds the value, which is checked and rounded to whole seconds before the
 * keyword selects its destination. Errors carry the position of the offending token.
 */
#include "reader.h"

#include "inputhelp.h"
#include "numtext.h"
#include "tokens.h"

namespace zarvo::engine {

namespace {

int timestatistic(EngineProject* project)
{
    ReaderState& reader = project->reader;
    const int last = reader.tokenCount - 1;
    const char* word = reader.tokens[last];
    // The index of the matching word is stored as the statistic code, so the order here is part of
    // the data's meaning.
    const char* const words[] = {"NO", "AVERAGE", "MINIMUM", "MAXIMUM", "RANGE"};
    for (int code = 0; code < 5; ++code) {
        if (match(word, words[code])) {
            project->report.timeStatistic = code;
            return 0;
        }
    }
    return inputerror(reader, 213, last);
}

// Hours from the last token, alone or after a value it gives units to;
// negative when neither reading holds. at receives the position of the
// value read, or of the last token when nothing could be read.
double linehours(const ReaderState& reader, int* at)
{
    const int n = reader.tokenCount;
    *at = n - 1;
    double hours = 0.0;
    if (getfloat(reader.tokens[n - 1], &hours) && hours >= 0.0)
        return hours;
    hours = hour(reader.tokens[n - 1], "");
    // The pair needs three tokens, so the keyword itself is not taken as a value. For a line
    // ending in "30 MIN" the last token fails alone and the pair gives 0.5 hours.
    if (hours < 0.0 && n >= 3) {
        hours = hour(reader.tokens[n - 2], reader.tokens[n - 1]);
        if (hours >= 0.0)
            *at = n - 2;
    }
    return hours;
}

// PATTERN / REPORT TIMESTEP or START.
int steporstart(ReaderState& reader, EngineTime seconds, EngineTime& step, EngineTime& start)
{
    if (match(reader.tokens[1], "TIME"))
        step = seconds;
    else if (match(reader.tokens[1], "STAR"))
        start = seconds;
    else
        return inputerror(reader, 213, 1);
    return 0;
}

} // namespace

int timedata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    TimeSettings& times = project->times;
    const int n = reader.tokenCount;
    if (n < 2)
        return 201;
    const char* keyword = reader.tokens[0];
    if (match(keyword, "STAT"))
        return timestatistic(project);

    int at = 0;
    const double hours = linehours(reader, &at);
    // The range is tested on the double, before the cast could overflow. Adding 0.5 makes the
    // truncating cast round to the nearest second, so 0.5 hours becomes 1800.5 and then 1800.
    if (hours < 0.0 || !fitsenginetime(3600.0 * hours + 0.5))
        return inputerror(reader, 213, at);
    const auto seconds = static_cast<EngineTime>(3600.0 * hours + 0.5);

    // match compares prefixes, so "DURATION" is accepted by "DURA", but a shorter word such as
    // "DUR" is not.
    if (match(keyword, "DURA"))
        times.duration = seconds;
    else if (match(keyword, "HYDR"))
        times.hydraulicStep = seconds;
    else if (match(keyword, "QUAL"))
        times.qualityStep = seconds;
    else if (match(keyword, "RULE"))
        times.ruleStep = seconds;
    else if (match(keyword, "MINI"))
        return 0;
    else if (match(keyword, "PATT"))
        return steporstart(reader, seconds, times.patternStep, times.patternStart);
    else if (match(keyword, "REPO"))
        return steporstart(reader, seconds, times.reportStep, times.reportStart);
    else if (match(keyword, "STAR"))
        times.startTime = seconds % secondsPerDay;
    else
        return inputerror(reader, 213, 0);
    return 0;
}

} // namespace zarvo::engine
