/*
 * Checks how many threads forEachPart spreads a job over, and that usableCores follows the CPU
 * affinity mask. threadsOf runs a job, checks that each part ran exactly once and returns the ids
 * of the threads that took part, which the tests hold against core counts. ConfinedToCpus narrows
 * only the calling thread's mask, so it has to be in place before the job starts.
 */
#include "files/work_pool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace vok;

namespace {

// Confines the calling thread to its first `wanted` allowed CPUs while it lives, as taskset does.
class ConfinedToCpus {
public:
    explicit ConfinedToCpus(int wanted)
    {
        CPU_ZERO(&before_);
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        // With fewer allowed CPUs than wanted, count_ ends lower: wanted 2 on a one-CPU mask gives
        // 1, so tests compare with count().
        for (int cpu = 0; cpu < CPU_SETSIZE && count_ < wanted; ++cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &fewer);
                ++count_;
            }
        sched_setaffinity(0, sizeof fewer, &fewer);
    }
    ~ConfinedToCpus() { sched_setaffinity(0, sizeof before_, &before_); }
    int count() const { return count_; }

private:
    cpu_set_t before_;
    int count_ = 0;
};

// The threads that carried out parts of one job.
std::set<std::thread::id> threadsOf(int parts, int threads)
{
    std::mutex mutex;
    std::set<std::thread::id> seen;
    std::vector<std::atomic<int>> visits(static_cast<size_t>(parts));
    forEachPart(parts, threads, [&](int part) {
        ++visits[size_t(part)];
        // Long enough that every thread the pool has takes some part.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Taken after the sleep; held during it, the lock would make the parts run one by one.
        const std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    // Reading without the lock relies on forEachPart returning only once the parts are done.
    for (int p = 0; p < parts; ++p)
        EXPECT_EQ(visits[size_t(p)], 1) << "part " << p;
    return seen;
}

} // namespace

TEST(WorkPool, TakesTheCoresTheProcessMayUseNotTheMachines)
{
    const int all = usableCores();
    ASSERT_GE(all, 1);
    // hardware_concurrency may return 0 when the number is unknown.
    EXPECT_LE(all, int(std::max(1u, std::thread::hardware_concurrency())));
    for (const int wanted : {1, 2}) {
        const ConfinedToCpus confined(wanted);
        SCOPED_TRACE(testing::Message() << "confined to " << confined.count() << " of " << all << " CPUs");
        EXPECT_EQ(usableCores(), confined.count());
        const auto threads = threadsOf(48, 0);
        EXPECT_LE(int(threads.size()), confined.count());
    }
    // The full mask is back here, so a pool still held to two threads by the last round fails.
    if (all >= 3) {
        EXPECT_GE(int(threadsOf(48, 0).size()), 3) << "the pool should use more than two of " << all << " cores";
    }
}

TEST(WorkPool, AJobInsideAPartRunsOnThatPartsThread)
{
    std::atomic<int> inner{0}, elsewhere{0};
    forEachPart(16, 4, [&](int) {
        const auto outer = std::this_thread::get_id();
        forEachPart(8, 4, [&](int) {
            ++inner;
            if (std::this_thread::get_id() != outer)
                ++elsewhere;
        });
    });
    // 16 outer parts with 8 inner ones each make 128 calls.
    EXPECT_EQ(inner, 16 * 8);
    EXPECT_EQ(elsewhere, 0);
}

TEST(WorkPool, AJobOfOnePartLeavesThePoolToTheJobsInsideIt)
{
    // A batch of one file: its picture's search still gets every core.
    if (usableCores() < 3)
        GTEST_SKIP() << "needs three cores";
    std::set<std::thread::id> inside;
    // A single part writes `inside`, so it needs no lock.
    forEachPart(1, 0, [&](int) { inside = threadsOf(48, 0); });
    EXPECT_GE(int(inside.size()), 3);
}
