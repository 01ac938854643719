/*
 * Finds the comment or tag of a network element and copies it out or replaces it. Each public
 * function passes the pointer from commentOf or tagOf straight to copyOut or copyIn. A null
 * pointer, the answer to a bad type or index, becomes error 251 there, so the look-ups need no
 * error codes of their own.
 */
#include "comments.h"

#include "idtext.h"

namespace zarvo::engine {
namespace {

// Elements are numbered from 1, so index 0 is refused. The upper limit is the count and not the
// vector's size, which also covers slot 0.
template <class Record>
Record* elementAt(std::vector<Record>& records, int count, int index)
{
    return index >= 1 && index <= count ? &records[index] : nullptr;
}

// The pointer leads into the project's vectors, so it must be used before anything resizes them.
std::string* commentOf(EngineProject* project, int objectType, int index)
{
    NetworkData& network = project->network;
    switch (objectType) {
    case ObjectType::Node:
        if (auto* node = elementAt(network.nodes, network.nodeCount, index)) return &node->comment;
        return nullptr;
    case ObjectType::Link:
        if (auto* link = elementAt(network.links, network.linkCount, index)) return &link->comment;
        return nullptr;
    case ObjectType::Pattern:
        if (auto* pattern = elementAt(network.patterns, network.patternCount, index)) return &pattern->comment;
        return nullptr;
    case ObjectType::Curve:
        if (auto* curve = elementAt(network.curves, network.curveCount, index)) return &curve->comment;
        return nullptr;
    default:
        return nullptr;
    }
}

// Patterns and curves get no tag here and end in the same null as a bad index.
std::string* tagOf(EngineProject* project, int objectType, int index)
{
    NetworkData& network = project->network;
    if (objectType == ObjectType::Node) {
        if (auto* node = elementAt(network.nodes, network.nodeCount, index)) return &node->tag;
    } else if (objectType == ObjectType::Link) {
        if (auto* link = elementAt(network.links, network.linkCount, index)) return &link->tag;
    }
    return nullptr;
}

int copyOut(const std::string* text, char* buffer)
{
    if (text == nullptr) return 251;
    strncpyz(buffer, text->c_str(), maxMessageLength);
    return 0;
}

int copyIn(std::string* text, const char* value)
{
    if (text == nullptr) return 251;
    xstrcpy(*text, value, maxMessageLength);
    return 0;
}

} // namespace

int getcomment(EngineProject* project, int objectType, int index, char* buffer)
{
    return copyOut(commentOf(project, objectType, index), buffer);
}

int setcomment(EngineProject* project, int objectType, int index, const char* text)
{
    return copyIn(commentOf(project, objectType, index), text);
}

int gettag(EngineProject* project, int objectType, int index, char* buffer)
{
    return copyOut(tagOf(project, objectType, index), buffer);
}

int settag(EngineProject* project, int objectType, int index, const char* text)
{
    return copyIn(tagOf(project, objectType, index), text);
}

} // namespace zarvo::engine
