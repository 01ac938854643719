#pragma once

#include <QCoreApplication>

// The model defers its start-up announcement to an event loop, so the
// benchmarks that create one need an application object.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "zarvo-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}
