#include "simulation/epanet_project_closing.h"

#include "simulation/epanet_prepared_project.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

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

void startDetachedThread(std::function<void()> work)
{
    std::thread(std::move(work)).detach();
}

void closeEpanetProjectBeside(std::unique_ptr<EpanetPreparedProject> prepared, EpanetThreadStart start)
{
    closings().begin();
    // The last owner of the project closes it and ends its count: the
    // thread, or, when none could be made, the unwinding here.
    const auto close = [](EpanetPreparedProject* project) {
        delete project;
        closings().end();
    };
    try {
        std::shared_ptr<EpanetPreparedProject> closing(prepared.release(), close);
        start([closing = std::move(closing)]() mutable { closing.reset(); });
    } catch (const std::system_error&) {
        // No thread: the unwinding closed the project.
    } catch (const std::bad_alloc&) {
        // No memory for one: likewise.
    }
}

void waitForEpanetProjectClosings()
{
    closings().wait();
}
