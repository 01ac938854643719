#pragma once

#include "simulation/epanet_run_records.h"

#include <QtGlobal>

#include <atomic>
#include <memory>

class EpanetRunProgress;

// What the worker thread of one run does: runs the request and leaves the
// finished result in the record. The record is made on the GUI thread
// holding the run's memory shortfall, and keeps it when memory runs out on
// the way, which asks for no memory. Never throws: an exception that left
// the thread would end the program.
struct SimulationRunWork {
    EpanetRunRequest request;
    std::shared_ptr<EpanetResultRun> result;
    std::shared_ptr<std::atomic<bool>> stopFlag;
    std::shared_ptr<EpanetRunProgress> progress;
    qint64 resultBudgetBytes = 0;
    qint64 diskReserveBytes = 0;

    void operator()() const noexcept;
};
