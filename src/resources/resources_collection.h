#pragma once

// Registers the "resources" collection (editor icons and other generated
// artwork) with Qt's resource system. A static library's resources are not
// registered by themselves; calling this more than once is harmless.
void registerResourcesCollection();
