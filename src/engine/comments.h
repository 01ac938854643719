#pragma once

// Comments of nodes, links, patterns and curves; tags of nodes and links.
// objectType: 0 node, 1 link, 2 pattern, 3 curve. 251 for another type or
// an index outside 1..count.

#include "project.h"

namespace zarvo::engine {

// buffer holds at least 256 characters; empty when there is no comment.
int getcomment(EngineProject* project, int objectType, int index, char* buffer);
// Keeps at most 255 characters; an empty text removes the comment.
int setcomment(EngineProject* project, int objectType, int index, const char* text);
int gettag(EngineProject* project, int objectType, int index, char* buffer);
int settag(EngineProject* project, int objectType, int index, const char* text);

} // namespace zarvo::engine
