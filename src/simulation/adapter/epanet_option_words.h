#pragma once

#include <QString>

// How an input file names an engine option, and what the engine's setter
// takes for it: what a refusal says to the user, who knows the file and not
// the engine's calls.
struct EpanetOptionWords {
    int code;
    const char* engineName; // "EN_DAMPLIMIT"
    const char* section;    // "[OPTIONS]"
    const char* keyword;    // "DAMPLIMIT"
    const char* unit;       // of the model's value; empty when it has none
    const char* rule;       // "must be 0 or more"
};

// Null for an option that no input-file line sets.
const EpanetOptionWords* epanetOptionWords(int code);
const EpanetOptionWords* epanetOptionWordsByName(const QString& engineName);

// A model value as the user reads it, to twelve significant digits and
// followed by its unit when it has one.
QString epanetValueText(double value, const char* unit = "");
