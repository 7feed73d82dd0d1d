#include "files/work_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vok {

int usableCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// Set while this thread carries out parts of a job: a job started from there runs here alone.
thread_local bool insideJob = false;

// Threads that wait for parts, started as first needed and kept: starting fourteen threads for
// every picture costs about as long as reading a large one.
class WorkPool {
public:
    static WorkPool& instance()
    {
        // Never destroyed: its threads still wait when the program ends.
        static WorkPool* pool = new WorkPool;
        return *pool;
    }

    // False when another job holds the pool or no thread could be started.
    bool run(int threads, int parts, const std::function<void(int)>& part)
    {
        std::unique_lock job(busy_, std::try_to_lock);
        if (!job.owns_lock())
            return false;
        std::unique_lock lock(mutex_);
        startWorkers(threads - 1);
        if (workers_.empty())
            return false;
        part_ = &part;
        parts_ = parts;
        nextPart_ = 0;
        helpersWanted_ = std::min<int>(threads - 1, int(workers_.size()));
        helpersBusy_ = helpersWanted_;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        takeParts();
        lock.lock();
        done_.wait(lock, [&] { return helpersBusy_ == 0; });
        part_ = nullptr;
        return true;
    }

private:
    void startWorkers(int wanted)
    {
        try {
            while (int(workers_.size()) < wanted)
                workers_.emplace_back([this] { work(); }).detach();
        } catch (const std::system_error&) {
            // no more threads to be had: the ones there are do the work
        }
    }

    void takeParts()
    {
        insideJob = true;
        for (int p = nextPart_++; p < parts_; p = nextPart_++)
            (*part_)(p);
        insideJob = false;
    }

    void work()
    {
        quint64 seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (helpersWanted_ == 0)
                continue;
            --helpersWanted_;
            lock.unlock();
            takeParts();
            lock.lock();
            if (--helpersBusy_ == 0)
                done_.notify_one();
        }
    }

    using quint64 = unsigned long long;
    std::mutex busy_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* part_ = nullptr;
    int parts_ = 0;
    std::atomic<int> nextPart_{0};
    int helpersWanted_ = 0, helpersBusy_ = 0;
    quint64 generation_ = 0;
};

} // namespace

void forEachPart(int parts, int threads, const std::function<void(int)>& part)
{
    if (parts <= 0)
        return;
    threads = std::min(threads > 0 ? threads : usableCores(), parts);
    if (threads > 1 && !insideJob && WorkPool::instance().run(threads, parts, part))
        return;
    for (int p = 0; p < parts; ++p)
        part(p);
}

} // namespace vok
