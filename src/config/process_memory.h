#pragma once

// Runs and imports build and drop lists of many megabytes each time. Left to
// the allocator's defaults, each such list is mapped fresh from the system
// and handed back when freed, so every run pays again for faulting its pages
// in. Called once at start-up, this keeps such lists on the heap and up to a
// bounded amount of freed heap in the process for the next run. Without
// glibc it does nothing.
void keepFreedMemoryForReuse();

// Once imports and runs have paused: everything freed goes back to the
// system.
void giveBackFreedMemory();
