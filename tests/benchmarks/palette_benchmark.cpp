// Reducing pictures to the game palette: the level and sprite windows do this on every import.
#include "palette/palette.h"

#include <benchmark/benchmark.h>

namespace {

QImage noisyPicture(int w, int h, int colours)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int c = int((seed >> 8) % quint32(colours));
            image.setPixel(x, y, qRgb(c * 37 & 255, c * 91 & 255, c * 53 & 255));
        }
    return image;
}

void ReduceLevelPicture(benchmark::State& state)
{
    const QImage picture = noisyPicture(504, 350, int(state.range(0)));
    for (auto _ : state) {
        QImage reduced = vok::reduceToGamePalette(picture);
        benchmark::DoNotOptimize(reduced.constBits());
    }
}
BENCHMARK(ReduceLevelPicture)->Arg(16)->Arg(256)->Arg(4096);

void RefitLevelToNewPalette(benchmark::State& state)
{
    QImage level = vok::reduceToGamePalette(noisyPicture(504, 350, 256));
    vok::Palette other = vok::displayPalette();
    std::reverse(other.begin(), other.end());
    for (auto _ : state) {
        QImage copy = level;
        vok::refitToPalette(copy, other);
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(RefitLevelToNewPalette);

} // namespace

BENCHMARK_MAIN();
