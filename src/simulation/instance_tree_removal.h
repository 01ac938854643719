#pragma once

#include <sys/stat.h>

#include <chrono>

// Removes what the folder holds but the folders of running instances in it,
// at any depth, and the way to them; a link is removed, never followed, and
// the walk never leaves the folder. It holds a few files open however deep
// the tree is. Each folder is looked at for a live marker each time it is
// listed, and only what was seen there then is removed: a folder that an
// instance makes meanwhile keeps what leads to it.
//
// A folder is listed again after each pass that removed something, until a
// listing shows nothing more to remove, so that a file made there meanwhile
// does not stay behind. Past the deadline a folder is listed only once
// after its first pass: a writer that never stops holds the removal up no
// longer, and what it wrote stays. A folder's marker goes only once a
// listing shows nothing else in it, so that a folder that keeps anything
// keeps its marker and stays one that a later start removes. own is the
// marker this process holds. True when the folder was left empty.
bool removeInstanceFolderContents(int folder, const struct stat& own,
                                  std::chrono::steady_clock::time_point deadline);
