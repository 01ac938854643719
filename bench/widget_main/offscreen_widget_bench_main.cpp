#include "size_ratio_reporter.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The entry of the benchmark executables that drive widgets: one
// QApplication, offscreen unless a platform is chosen. The cost ratio of
// each benchmark's largest to its smallest size is printed at the end.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    SizeRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
