#pragma once

// Registers the resource collections compiled into this library. A static
// link drops a collection that nothing refers to, so every reader of these
// resources calls this first; later calls do nothing.
void zarvoRegisterResources();
