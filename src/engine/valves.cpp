#include "valves.h"

#include "units.h"

#include <algorithm>

namespace zarvo::engine {
namespace {

bool isRegulatingValve(int type)
{
    return type == LinkType::Prv || type == LinkType::Psv || type == LinkType::Fcv;
}

// Whether a new valve (type, start ns, end ne) conflicts with another valve
// (type, start os, end oe): pressure valves may not share the node they
// control with another valve acting on that node.
bool conflicts(int newType, int ns, int ne, int otherType, int os, int oe)
{
    using namespace LinkType;
    if (newType == Prv && otherType == Prv) return oe == ne || oe == ns || os == ne;
    if (newType == Psv && otherType == Psv) return os == ns || os == ne || oe == ns;
    if (newType == Prv && otherType == Psv) return os == ne;
    if (newType == Psv && otherType == Prv) return oe == ns;
    if (newType == Psv && otherType == Fcv) return oe == ns;
    if (newType == Prv && otherType == Fcv) return os == ne;
    if (newType == Fcv && otherType == Psv) return os == ne;
    if (newType == Fcv && otherType == Prv) return oe == ns;
    return false;
}


bool isValve(int type)
{
    return type >= LinkType::Prv && type <= LinkType::Pcv;
}

} // namespace

int valvecheck(const EngineProject* project, int linkIndex, int type, int startNode, int endNode)
{
    if (!isRegulatingValve(type)) return 0;
    const NetworkData& network = project->network;
    if (startNode > network.junctionCount || endNode > network.junctionCount) return 219;
    for (int k = 1; k <= network.valveCount; ++k) {
        const int other = network.valves[k].link;
        if (other == linkIndex) continue;
        const LinkRecord& link = network.links[other];
        if (conflicts(type, startNode, endNode, link.type, link.startNode, link.endNode)) return 220;
    }
    return 0;
}

int changevalvetype(EngineProject* project, int linkIndex, int newType)
{
    LinkRecord& link = project->network.links[linkIndex];
    if (!isValve(link.type)) return 264;
    if (const int error = valvecheck(project, linkIndex, newType, link.startNode, link.endNode)) {
        return error;
    }
    // A GPV's setting is a curve index, which means nothing to other types.
    const double userSetting =
        link.type == LinkType::Gpv ? 0.0 : link.initialSetting * settingunitfactor(project, link.type);
    double setting = 0;
    if (newType == LinkType::Pcv) {
        setting = std::min(userSetting, 100.0);
    } else if (newType != LinkType::Gpv) {
        setting = userSetting / settingunitfactor(project, newType);
    }
    link.roughnessOrSetting = setting;
    link.initialSetting = setting;
    link.type = newType;
    return 0;
}

} // namespace zarvo::engine
