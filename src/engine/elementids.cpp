#include "reader.h"

#include "hash.h"
#include "lookup.h"

#include <cstring>

namespace zarvo::engine {

namespace {

// The reader takes quoted IDs with blanks as they are; only the length and
// uniqueness are checked.
int addid(IdHashTable* table, bool taken, char* field, int index, const char* id)
{
    if (taken)
        return 215;
    if (std::strlen(id) > static_cast<size_t>(maxIdLength))
        return 252;
    std::strcpy(field, id);
    return hashtable_insert(table, field, index) ? 0 : 101;
}

} // namespace

int addnodeID(EngineProject* project, int index, const char* id)
{
    NetworkData& network = project->network;
    return addid(network.nodeHashTable.get(), findnode(project, id) > 0, network.nodes[index].id,
                 index, id);
}

int addlinkID(EngineProject* project, int index, const char* id)
{
    NetworkData& network = project->network;
    return addid(network.linkHashTable.get(), findlink(project, id) > 0, network.links[index].id,
                 index, id);
}

} // namespace zarvo::engine
