// Writing and reading the PNGs the program makes: a random level, a sprite sheet and the font picture,
// or the PNG files given, through the program's own encodePng/decodePng and through the deflate
// choices it was picked from, all on unfiltered rows (zlib at levels 1 and 6, as libspng compresses an
// indexed picture, and libdeflate at levels 1, 6 to 9; libdeflate's level 6 on unfiltered rows is how
// indexed PNGs were written before their filters were chosen: BeforeWrite is that writer whole, chunks
// and all). The counter "bytes" is the compressed size of each case (the file's size for the writers).
//
//   png_write_benchmark [--benchmark_filter=...] [PICTURE.png...]   (tests/benchmarks/png_sizes.sh)
#include "files/errors.h"
#include "files/files.h"
#include "formats/bitmap_file.h"
#include "formats/font_data.h"
#include "formats/png_file.h"
#include "palette/palette.h"

#include "palette/picture.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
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

std::vector<Picture>& pictures()
{
    static std::vector<Picture> all;
    return all;
}

const Picture& picture(int which) { return pictures()[size_t(which)]; }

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

// The program's writer as it was before row filters were chosen: every row unfiltered, deflated at
// libdeflate's level 6, with the chunks around it.
QByteArray unfilteredPng(const Picture& image)
{
    const std::vector<unsigned char> rows = unfilteredRows(image);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    QByteArray pixels(qsizetype(libdeflate_zlib_compress_bound(compressor, rows.size())), Qt::Uninitialized);
    pixels.truncate(qsizetype(
        libdeflate_zlib_compress(compressor, rows.data(), rows.size(), pixels.data(), size_t(pixels.size()))));
    libdeflate_free_compressor(compressor);
    QByteArray plte(768, '\0');
    for (int i = 0; i < 256 && i < image.colorCount(); ++i) {
        plte[3 * i] = char(vok::redOf(image.color(i)));
        plte[3 * i + 1] = char(vok::greenOf(image.color(i)));
        plte[3 * i + 2] = char(vok::blueOf(image.color(i)));
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const std::pair<const char*, QByteArray> chunks[] = {{"IHDR", QByteArray(13, '\0')}, {"PLTE", plte}, {"IDAT", pixels}, {"IEND", {}}};
    for (const auto& [type, data] : chunks) {
        const quint32 size = quint32(data.size());
        png.append(reinterpret_cast<const char*>(&size), 4);
        png.append(type, 4);
        png.append(data);
        const quint32 crc = quint32(libdeflate_crc32(0, png.constData() + png.size() - data.size() - 4, size_t(data.size()) + 4));
        png.append(reinterpret_cast<const char*>(&crc), 4);
    }
    return png;
}

void BeforeWrite(benchmark::State& state, int which)
{
    QByteArray png;
    for (auto _ : state)
        benchmark::DoNotOptimize(png = unfilteredPng(picture(which)));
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

void registerCases(const std::vector<std::string>& names)
{
    for (int which = 0; which < int(names.size()); ++which) {
        const std::string& name = names[size_t(which)];
        benchmark::RegisterBenchmark(("PngWrite/" + name).c_str(), ProgramWrite, which)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BeforeWrite/" + name).c_str(), BeforeWrite, which)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("PngRead/" + name).c_str(), ProgramRead, which)->Unit(benchmark::kMicrosecond);
        for (const int level : {1, 6})
            benchmark::RegisterBenchmark(("ZlibLevel" + std::to_string(level) + "/" + name).c_str(), Zlib, which, level)
                ->Unit(benchmark::kMicrosecond);
        for (const int level : {1, 6, 7, 8, 9})
            benchmark::RegisterBenchmark(("LibdeflateLevel" + std::to_string(level) + "/" + name).c_str(), Libdeflate,
                                         which, level)
                ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (path.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 1;
        }
        try {
            pictures().push_back(vok::decodePng(vok::readFileStart(path, vok::kBitmapFileLimit), path));
        } catch (const vok::Error& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
        names.push_back(QFileInfo(path).completeBaseName().toStdString());
    }
    if (names.empty()) {
        pictures() = {randomLevel(), spriteSheet(), vok::defaultFontPicture()};
        names = {"level", "sheet", "font"};
    }
    registerCases(names);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
