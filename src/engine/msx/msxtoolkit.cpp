// The toolkit functions over the global project.

#include "epanetmsx.h"

#include "msxerrors.h"
#include "msxinput.h"
#include "msxquality.h"

#include "engine/epanet2.h"
#include "engine/legacy.h"

#include <cstring>

// The one project that all toolkit calls share. Its flags enforce the order of calls: MSXopen,
// then MSXusehydfile, MSXinit, and only then MSXstep and MSXgetqual; MSXclose resets them all.
zarvo::msx::Project MSX;

namespace zarvo::msx {

int speciesCount(const Project& project)
{
    return static_cast<int>(project.species.size());
}

namespace {

// Reads MSX.engine without a check, so callers first make sure that the project is open. An
// unknown type leaves count untouched.
int objectCount(int type, int* count)
{
    const auto& net = MSX.engine->network;
    switch (type) {
    case MSX_NODE: *count = net.nodeCount; return 0;
    case MSX_LINK: *count = net.linkCount; return 0;
    case MSX_TANK: *count = net.tankCount; return 0;
    case MSX_SPECIES: *count = speciesCount(MSX); return 0;
    case MSX_TERM: *count = static_cast<int>(MSX.terms.size()); return 0;
    case MSX_PARAMETER: *count = static_cast<int>(MSX.parameters.size()); return 0;
    case MSX_CONSTANT: *count = static_cast<int>(MSX.constants.size()); return 0;
    case MSX_PATTERN: *count = static_cast<int>(MSX.patterns.size()); return 0;
    default: return Error::ObjectType;
    }
}

// Identifier of a model object; engine objects are named by the engine.
int objectId(int type, int index, const std::string** id)
{
    int count = 0;
    // Relies on the node, link and tank codes being numbered no higher than MSX_TANK.
    if (type <= MSX_TANK) return Error::ObjectType;
    if (const int error = objectCount(type, &count)) return error;
    // Callers count from 1 while the vectors start at 0, so index 1 is element 0.
    if (index < 1 || index > count) return Error::ObjectIndex;
    switch (type) {
    case MSX_SPECIES: *id = &MSX.species[index - 1].id; break;
    case MSX_TERM: *id = &MSX.terms[index - 1].id; break;
    case MSX_PARAMETER: *id = &MSX.parameters[index - 1].id; break;
    case MSX_CONSTANT: *id = &MSX.constants[index - 1].id; break;
    default: *id = &MSX.patterns[index - 1].id; break;
    }
    return 0;
}

} // namespace
} // namespace zarvo::msx

using namespace zarvo::msx;

int MSXENopen(const char* inpFile, const char* rptFile, const char* outFile)
{
    const int error = ENopen(inpFile, rptFile, outFile);
    // Codes below 100 are warnings.
    return error >= 100 ? error : 0;
}

int MSXopen(const char* msxFile)
{
    if (MSX.open) return Error::AlreadyOpen;
    EngineProject* engine = zarvo::engine::defaultproject();
    if (!engine->networkLoaded) return Error::NoEngine;
    MSX = Project{};
    MSX.engine = engine;
    // The input is read into a fresh project, and a failure resets it again so that no half-read
    // model remains. The open flag is set only after success.
    if (const int error = readInput(MSX, msxFile)) {
        MSX = Project{};
        return error;
    }
    MSX.open = true;
    return 0;
}

int MSXusehydfile(const char* hydFile)
{
    if (!MSX.open) return Error::NotOpen;
    // Any nonzero code counts as failure here, warnings included, unlike in MSXENopen.
    if (ENusehydfile(hydFile) != 0) return Error::OpenHydraulics;
    MSX.hydraulicsReady = true;
    return 0;
}

int MSXgetcount(int type, int* count)
{
    if (!MSX.open) return Error::NotOpen;
    return objectCount(type, count);
}

// The length leaves out the closing null, so a buffer for MSXgetID needs one character more.
int MSXgetIDlen(int type, int index, int* length)
{
    if (!MSX.open) return Error::NotOpen;
    const std::string* id = nullptr;
    if (const int error = objectId(type, index, &id)) return error;
    *length = static_cast<int>(id->size());
    return 0;
}

int MSXgetID(int type, int index, char* id, int length)
{
    if (!MSX.open) return Error::NotOpen;
    const std::string* text = nullptr;
    if (const int error = objectId(type, index, &text)) return error;
    if (length <= 0) return 0;
    // One place is kept for the closing null: an ID of 8 characters with length 5 is cut to its
    // first 4. A length of zero or less writes nothing.
    const std::size_t n = std::min(text->size(), static_cast<std::size_t>(length - 1));
    std::memcpy(id, text->data(), n);
    id[n] = '\0';
    return 0;
}

int MSXinit(int /*saveFlag*/)
{
    if (!MSX.open) return Error::NotOpen;
    if (!MSX.hydraulicsReady) return Error::NoHydraulics;
    // Cleared first, so that after a failed restart MSXstep and MSXgetqual refuse to work on
    // partly prepared data.
    MSX.qualityReady = false;
    if (const int error = initQuality(MSX)) return error;
    MSX.qualityReady = true;
    return 0;
}

int MSXstep(double* time, double* timeLeft)
{
    if (!MSX.open) return Error::NotOpen;
    if (!MSX.qualityReady) return Error::NoQuality;
    return stepQuality(MSX, time, timeLeft);
}

int MSXgetqual(int type, int index, int species, double* value)
{
    if (!MSX.open) return Error::NotOpen;
    if (!MSX.qualityReady) return Error::NoQuality;
    if (type != MSX_NODE && type != MSX_LINK) return Error::ObjectType;
    int count = 0;
    objectCount(type, &count);
    // Node and link numbers are passed on counting from 1, but species are shifted to start at 0.
    if (index < 1 || index > count || species < 1 || species > speciesCount(MSX)) return Error::ObjectIndex;
    *value = type == MSX_NODE ? nodeQuality(MSX, index, species - 1) : linkQuality(MSX, index, species - 1);
    return 0;
}

int MSXclose(void)
{
    if (!MSX.open) return Error::NotOpen;
    // Must come before the reset, which replaces the project's contents that closeQuality works
    // on. The engine's own project stays open until MSXENclose.
    closeQuality(MSX);
    MSX = Project{};
    return 0;
}

// Closes the engine only; the state in MSX is not changed here.
int MSXENclose(void)
{
    return ENclose();
}

int MSXgeterror(int code, char* message, int maxLength)
{
    if (message == nullptr || maxLength <= 0) return 0;
    std::strncpy(message, errorText(code), static_cast<std::size_t>(maxLength));
    // strncpy adds no closing null when the text fills the buffer, so the last character is always
    // set. A null buffer or a length below 1 is quietly ignored.
    message[maxLength - 1] = '\0';
    return 0;
}
