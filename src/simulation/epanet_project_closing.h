#pragma once

#include <functional>
#include <memory>

class EpanetPreparedProject;

// Starts work on a thread of its own, or throws as std::thread does when
// none can be made.
using EpanetThreadStart = void (*)(std::function<void()> work);
void startDetachedThread(std::function<void()> work);

// Closing a project removes its scratch files, which a long run makes many
// gigabytes large and a disk takes seconds to free: the caller, who has the
// results, need not wait for it. The project closes on a thread of its own;
// without one to be had, here. Never throws.
void closeEpanetProjectBeside(std::unique_ptr<EpanetPreparedProject> prepared,
                              EpanetThreadStart start = startDetachedThread);

// Returns once every project handed over so far has closed and its scratch
// files are gone. The process's exit waits for them too, so that a program
// that ends right after a run leaves nothing behind.
void waitForEpanetProjectClosings();
