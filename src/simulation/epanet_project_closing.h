#pragma once

#include <memory>

class EpanetPreparedProject;

// Closing a project removes its scratch files, which a long run makes many
// gigabytes large and a disk takes seconds to free: the caller, who has the
// results, need not wait for it. The project closes on a thread of its own;
// without one to be had, here.
void closeEpanetProjectBeside(std::unique_ptr<EpanetPreparedProject> prepared);

// Returns once every project handed over so far has closed and its scratch
// files are gone. The process's exit waits for them too, so that a program
// that ends right after a run leaves nothing behind.
void waitForEpanetProjectClosings();
