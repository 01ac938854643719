// Input-file import and export of a generated k x k grid with coordinates,
// one vertex per pipe and a label per hundred junctions. Items are junctions
// plus pipes, so time per item stays flat when the lookups by ID are hashed;
// the same holds for the check of what a run or an export would refuse, and
// for a file in the Windows code page whose every junction ID is longer in
// UTF-8 than a built network holds, and for a grid whose every pipe has a
// [REACTIONS] line of its own.

#include "grid_network.h"
#include "heap_in_use.h"

#include "import/epanet_inp_exporter.h"
#include "import/epanet_inp_importer.h"
#include "import/epanet_inp_source_text.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/epanet_run_readiness.h"
#include "simulation/epanet_runner.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

namespace {

using JunctionId = std::string (*)(int r, int c);

// Each pipe with a [REACTIONS] line of its own, as a calibrated network's
// wall coefficients stand.
void writeWallLines(std::ostream& out, int pipes)
{
    out << "[REACTIONS]\nGLOBAL WALL -0.1\n";
    for (int p = 1; p <= pipes; ++p)
        out << "WALL P" << p << " -0." << 1 + p % 9 << "\n";
    out << "WALL F1 -0.5\n";
}

void writeMappedGrid(std::ostream& out, int k, JunctionId id, bool wallLines)
{
    out << "[JUNCTIONS]\n";
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c)
            out << id(r, c) << " " << (r * 7 + c * 3) % 11 << " 0.05\n";
    }
    out << "[RESERVOIRS]\nR1 80\n[PIPES]\n";
    const int pipes = writegridpipes(out, k, id);
    out << "F1 R1 " << id(0, 0) << " 50 400 120\n";
    if (wallLines)
        writeWallLines(out, pipes);
    out << "[COORDINATES]\nR1 -50 -50\n";
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c)
            out << id(r, c) << " " << c * 100 << " " << r * 100 << "\n";
    }
    out << "[VERTICES]\n";
    for (int p = 1; p <= pipes; ++p)
        out << "P" << p << " " << p % 997 << ".5 " << p % 991 << ".5\n";
    out << "[LABELS]\n";
    for (int r = 0; r < k; r += 10) {
        for (int c = 0; c < k; c += 10)
            out << c * 100 + 5 << " " << r * 100 + 5 << " \"Label " << r << "_" << c << "\" " << id(r, c) << "\n";
    }
    out << "[BACKDROP]\nUNITS METERS\n[OPTIONS]\nUNITS LPS\n[END]\n";
}

// The grid's junction name padded to 30 bytes and ended by an accented
// letter of the Windows code page: 31 bytes in the file, 32 in UTF-8.
std::string longJunction(int r, int c)
{
    const std::string name = junction(r, c);
    return name + std::string(30 - name.size(), '_') + "\xE9";
}

// One file per naming, size and reaction lines for the whole run.
QString gridFile(int k, JunctionId id = junction, bool wallLines = false)
{
    static QTemporaryDir directory;
    static std::map<std::tuple<JunctionId, int, bool>, QString> files;
    const auto key = std::make_tuple(id, k, wallLines);
    if (!files.count(key)) {
        const QString path = directory.filePath(QStringLiteral("grid%1_%2.inp").arg(k).arg(files.size()));
        std::ofstream out(path.toStdString());
        writeMappedGrid(out, k, id, wallLines);
        files[key] = path;
    }
    return files[key];
}

// About 50 MB of short lines in a section no pass of the import reads.
QString unreadSectionFile()
{
    static QTemporaryDir directory;
    static const QString path = [] {
        const QString file = directory.filePath(QStringLiteral("quality.inp"));
        std::ofstream out(file.toStdString());
        out << "[JUNCTIONS]\nJ1 0\n[QUALITY]\n";
        for (int i = 0; i < 7'150'000; ++i)
            out << "J1 0." << i % 10 << "\n";
        out << "[END]\n";
        return file;
    }();
    return path;
}

// The heap the one reading of the file holds for the rest of an import,
// over the file's size.
void readSourceText(benchmark::State& state, const QString& path)
{
    std::size_t kept = 0;
    for (auto _ : state) {
        const std::size_t before = zarvo::bench::heapBytesInUse();
        QString errorText;
        const std::optional<epanet_inp_import::InpSourceText> text =
            epanet_inp_import::InpSourceText::read(path, errorText);
        kept = zarvo::bench::heapBytesInUse() - before;
        if (!text)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(text);
    }
    state.counters["keptPerFileByte"] = double(kept) / double(QFileInfo(path).size());
    state.counters["fileMB"] = double(QFileInfo(path).size()) / 1e6;
}

void BM_InpSourceRead(benchmark::State& state)
{
    readSourceText(state, gridFile(gridside(state)));
}

void BM_InpSourceReadUnreadSection(benchmark::State& state)
{
    readSourceText(state, unreadSectionFile());
}

void setItems(benchmark::State& state, const NetworkHydraulic& network)
{
    state.SetItemsProcessed(state.iterations() * (network.junctions.size() + network.pipes.size()));
}

// The network of the last of the benchmark's imports of the file.
NetworkHydraulic importEach(benchmark::State& state, const QString& path)
{
    NetworkHydraulic network;
    for (auto _ : state) {
        EpanetResultImport result = importEpanetInp(path);
        if (!result.status.ok)
            state.SkipWithError("import failed");
        network = std::move(result.network);
    }
    return network;
}

void BM_InpImport(benchmark::State& state)
{
    setItems(state, importEach(state, gridFile(gridside(state))));
}

void BM_InpExport(benchmark::State& state)
{
    const QString path = gridFile(gridside(state));
    const EpanetResultImport imported = importEpanetInp(path);
    const QTemporaryDir directory;
    EpanetProject project;
    if (!imported.status.ok
        || !project.openInput(path, directory.filePath(QStringLiteral("bench.rpt"))).ok) {
        state.SkipWithError("setup failed");
        return;
    }
    for (auto _ : state) {
        QString text;
        if (!retrieveEpanetInpText(project, imported.network, text).ok)
            state.SkipWithError("export failed");
        benchmark::DoNotOptimize(text);
    }
    setItems(state, imported.network);
}

// The check an import runs: what a run or an export of the network would refuse.
void BM_InpRunReadiness(benchmark::State& state)
{
    const EpanetResultImport imported = importEpanetInp(gridFile(gridside(state)));
    if (!imported.status.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    for (auto _ : state) {
        if (!runReadinessWarnings(imported.network, imported.qualityAnalyses).isEmpty())
            state.SkipWithError("the grid should run");
    }
    setItems(state, imported.network);
}

// What the user gets on opening the file: the import and the check of what
// a run would refuse, each ID told in one warning of each.
void BM_InpImportLongIds(benchmark::State& state)
{
    const QString path = gridFile(gridside(state), longJunction);
    NetworkHydraulic network;
    for (auto _ : state) {
        EpanetResultImport result = EpanetRunner().importInp(path);
        if (!result.status.ok)
            state.SkipWithError("import failed");
        network = std::move(result.network);
    }
    setItems(state, network);
}

// A grid of about range(0) pipes, with a WALL line for each pipe when
// range(1) is 1 and without when 0: the lines cost one look-up each.
void BM_InpImportWallLines(benchmark::State& state)
{
    const int k = static_cast<int>(std::lround(std::sqrt(double(state.range(0)) / 2.0)));
    const NetworkHydraulic network = importEach(state, gridFile(k, junction, state.range(1) == 1));
    const auto overridden = std::count_if(network.pipes.cbegin(), network.pipes.cend(),
                                          [](const HydraulicLinkPipe& pipe) { return pipe.overrideWallReaction; });
    state.counters["pipes"] = double(network.pipes.size());
    state.counters["wallLines"] = double(overridden);
}

} // namespace

BENCHMARK(BM_InpImportWallLines)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"pipes", "wallLines"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_InpImportLongIds)->Arg(1000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpImport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpSourceRead)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpSourceReadUnreadSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpExport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpRunReadiness)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
