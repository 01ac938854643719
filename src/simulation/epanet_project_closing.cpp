#include "simulation/epanet_project_closing.h"

#include "simulation/epanet_prepared_project.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The closings under way. As a static it is destroyed at the process's
// exit, which then waits for them.
class Closings {
public:
    ~Closings() { wait(); }

    void begin()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++pending_;
    }

    void end()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        --pending_;
        done_.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t pending_ = 0;
};

Closings& closings()
{
    static Closings instance;
    return instance;
}

} // namespace

void closeEpanetProjectBeside(std::unique_ptr<EpanetPreparedProject> prepared)
{
    Closings& under = closings();
    under.begin();
    try {
        std::thread([&under, closing = std::move(prepared)]() mutable {
            closing.reset();
            under.end();
        }).detach();
    } catch (const std::system_error&) {
        // The project went with the thread's closure, closed here.
        under.end();
    }
}

void waitForEpanetProjectClosings()
{
    closings().wait();
}
