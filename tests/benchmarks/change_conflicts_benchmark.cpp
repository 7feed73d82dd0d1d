// What apply pays for N byte ranges from two documents: about N log N, so 160k ranges take some
// eight times what 20k do (quadratic would be 64 times).
#include "mods/change_conflicts.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

void RangesFromTwoDocuments(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        vok::ChangeConflicts run(false);
        for (int source = 0; source < 2; ++source) {
            run.beginSource(QString::number(source));
            for (int i = 0; i < count; ++i)
                run.admitsBytes(qint64(i) * 4, {}, std::nullopt, QByteArray(2, 'a'));
        }
        benchmark::DoNotOptimize(run.conflicts().size());
    }
    state.SetComplexityN(count);
}
BENCHMARK(RangesFromTwoDocuments)->RangeMultiplier(8)->Range(2500, 160000)->Complexity(benchmark::oNLogN);

} // namespace

BENCHMARK_MAIN();
