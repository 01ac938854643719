#pragma once

#include <sys/stat.h>

// Removes what the folder holds but the folders of running instances in it,
// at any depth, and the way to them; a link is removed, never followed.
// Each folder is looked at for a live marker just before anything in it
// goes, and only what was seen there then is removed: a folder that an
// instance makes meanwhile keeps what leads to it. A folder's marker goes
// last, so one that keeps a running instance's folder stays one that a
// later start removes. own is the marker this process holds. True when the
// folder was left empty.
bool removeInstanceFolderContents(int folder, const struct stat& own);
