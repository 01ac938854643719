#pragma once

// Error codes of the multi-species toolkit and their texts.

namespace zarvo::msx {

namespace Error {
enum : int {
    Memory = 501,
    NoEngine = 502,
    OpenInput = 503,
    OpenHydraulics = 504,
    ReadHydraulics = 505,
    Syntax = 506,
    UndefinedName = 507,
    BadExpression = 508,
    CircularTerms = 509,
    Equilibrium = 510,
    Integration = 511,
    NotOpen = 513,
    AlreadyOpen = 514,
    NoHydraulics = 515,
    NoQuality = 516,
    ObjectType = 517,
    ObjectIndex = 518,
    DuplicateName = 519,
};
}

// The text of a code; an unknown code has a text that says so.
const char* errorText(int code);

} // namespace zarvo::msx
