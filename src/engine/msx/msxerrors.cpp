/*
 * Turns a toolkit error code into a fixed English sentence through a single switch.
 */
#include "msxerrors.h"

namespace zarvo::msx {

// The result points to a string literal, so it stays valid for the whole run and must be neither
// freed nor changed. It is not null for any code, including 0 and 512, which have no case and get
// the default text.
const char* errorText(int code)
{
    switch (code) {
    // The number is spelled out inside the text of each case, so changing an enumerator means
    // changing its text as well.
    case Error::Memory: return "Error 501 - insufficient memory available.";
    case Error::NoEngine: return "Error 502 - no EPANET project is open.";
    case Error::OpenInput: return "Error 503 - could not open the multi-species input file.";
    case Error::OpenHydraulics: return "Error 504 - could not open the hydraulics file.";
    case Error::ReadHydraulics: return "Error 505 - could not read the hydraulics file.";
    case Error::Syntax: return "Error 506 - syntax error in the multi-species input file.";
    case Error::UndefinedName: return "Error 507 - undefined name in the multi-species input file.";
    case Error::BadExpression: return "Error 508 - expression cannot be parsed.";
    case Error::CircularTerms: return "Error 509 - circular reference among terms.";
    case Error::Equilibrium: return "Error 510 - equilibrium equations could not be solved.";
    case Error::Integration: return "Error 511 - numerical integration of the reactions failed.";
    case Error::NotOpen: return "Error 513 - no multi-species project is open.";
    case Error::AlreadyOpen: return "Error 514 - a multi-species project is already open.";
    case Error::NoHydraulics: return "Error 515 - no hydraulics are loaded.";
    case Error::NoQuality: return "Error 516 - water quality has not been initialised.";
    case Error::ObjectType: return "Error 517 - invalid object type.";
    case Error::ObjectIndex: return "Error 518 - invalid object index.";
    case Error::DuplicateName: return "Error 519 - a name is defined twice.";
    default: return "Unknown multi-species error code.";
    }
}

} // namespace zarvo::msx
