// Writing and reading the PNGs the program makes: a random level, a sprite sheet and the font picture,
// through the program's own encodePng/decodePng and through the deflate choices it was picked from
// (zlib at levels 1 and 6 on the same unfiltered rows, as libspng compresses an indexed picture, and
// libdeflate at levels 1, 6 and 9). The counter "bytes" is the compressed size of each case.
//
//   png_write_benchmark [--benchmark_filter=...]
#include "formats/font_data.h"
#include "formats/png_file.h"
#include "palette/palette.h"

#include "palette/picture.h"
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

using vok::Picture;

namespace {

Picture randomLevel()
{
    Picture level = vok::makeIndexedImage(504, 350);
    std::mt19937 random(7);
    for (int y = 0; y < level.height(); ++y)
        for (int x = 0; x < level.width(); ++x)
            level.scanLine(y)[x] = uchar(random());
    return level;
}

// Mostly background with blocks of colour, as drawn sprites are.
Picture spriteSheet()
{
    Picture sheet = vok::makeIndexedImage(44, 2790);
    sheet.fill(0);
    std::mt19937 random(7);
    for (int block = 0; block < 400; ++block) {
        const int x = int(random() % 40), y = int(random() % 2780);
        const int w = 2 + int(random() % 10), h = 2 + int(random() % 10), colour = 1 + int(random() % 255);
        for (int yy = y; yy < std::min(2790, y + h); ++yy)
            for (int xx = x; xx < std::min(44, x + w); ++xx)
                sheet.scanLine(yy)[xx] = uchar(colour);
    }
    return sheet;
}

const Picture& picture(int which)
{
    static const Picture pictures[] = {randomLevel(), spriteSheet(), vok::defaultFontPicture()};
    return pictures[which];
}

const char* const kPictureNames[] = {"level", "sheet", "font"};

// The rows as an indexed PNG stores them: a filter byte of 0 before each.
std::vector<unsigned char> unfilteredRows(const Picture& image)
{
    std::vector<unsigned char> rows;
    rows.reserve(size_t(image.width() + 1) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
    }
    return rows;
}

void ProgramWrite(benchmark::State& state, int which)
{
    QByteArray png;
    for (auto _ : state)
        benchmark::DoNotOptimize(png = vok::encodePng(picture(which)));
    state.counters["bytes"] = double(png.size());
}

void ProgramRead(benchmark::State& state, int which)
{
    const QByteArray png = vok::encodePng(picture(which));
    for (auto _ : state)
        benchmark::DoNotOptimize(vok::decodePng(png, QStringLiteral("bench.png")));
}

void Zlib(benchmark::State& state, int which, int level)
{
    const std::vector<unsigned char> rows = unfilteredRows(picture(which));
    std::vector<unsigned char> out(compressBound(uLong(rows.size())));
    uLongf size = 0;
    for (auto _ : state) {
        size = uLongf(out.size());
        compress2(out.data(), &size, rows.data(), uLong(rows.size()), level);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = double(size);
}

void Libdeflate(benchmark::State& state, int which, int level)
{
    const std::vector<unsigned char> rows = unfilteredRows(picture(which));
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    std::vector<unsigned char> out(libdeflate_zlib_compress_bound(compressor, rows.size()));
    size_t size = 0;
    for (auto _ : state) {
        size = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size());
        benchmark::ClobberMemory();
    }
    libdeflate_free_compressor(compressor);
    state.counters["bytes"] = double(size);
}

void registerCases()
{
    for (int which = 0; which < 3; ++which) {
        const std::string name = kPictureNames[which];
        benchmark::RegisterBenchmark(("PngWrite/" + name).c_str(), ProgramWrite, which)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("PngRead/" + name).c_str(), ProgramRead, which)->Unit(benchmark::kMicrosecond);
        for (const int level : {1, 6})
            benchmark::RegisterBenchmark(("ZlibLevel" + std::to_string(level) + "/" + name).c_str(), Zlib, which, level)
                ->Unit(benchmark::kMicrosecond);
        for (const int level : {1, 6, 9})
            benchmark::RegisterBenchmark(("LibdeflateLevel" + std::to_string(level) + "/" + name).c_str(), Libdeflate,
                                         which, level)
                ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
