// Reducing true-colour pictures to a 256-entry palette: what "open bmp" and "paste" do in the level,
// sprite and font windows, against the plain loop over all entries and against the memory floor.
//
//   palette_benchmark                       runs every case and ends with a table of ratios
//   palette_benchmark --benchmark_format=json
//                                           Google Benchmark's own JSON, without the table
//   palette_benchmark --write-pictures=DIR  writes every picture as DIR/<picture>.bmp and every
//                                           palette as DIR/palette_<palette>.rgb (red, green, blue
//                                           bytes per entry), and exits
//   palette_benchmark --not-nearest=PICTURE,PALETTE,FILE
//                                           reads FILE as one palette index per pixel of the named
//                                           picture and prints how many of them are not a nearest
//                                           entry of the named palette, and of how many pixels
//
// compare_pillow.py uses the last two to time and check Pillow on the same pictures.
//
// Case names: <group>/<content>_<size> with the display palette, <group>/<palette>_<size> for
// noise with another palette, <group>/<palette>_<content>_<size> for the other contents with one.
#include "palette/nearest_colour.h"
#include "palette/palette.h"

#include <QDir>
#include <QFile>
#include "formats/bitmap_file.h"
#include "palette/picture.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

using vok::Picture;
using vok::Rgb;
using vok::rgb;
using vok::redOf;
using vok::greenOf;
using vok::blueOf;

namespace {

// splitmix64: every pixel of a noise picture an independent 24-bit colour.
struct Random {
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// A palette as a powerlevel brings it: the display palette darker and bluer, its repeats kept.
vok::Palette powerlevelPalette()
{
    vok::Palette p = vok::displayPalette();
    for (Rgb& c : p)
        c = rgb(redOf(c) * 5 / 8, greenOf(c) * 3 / 4, std::min(255, blueOf(c) + 40));
    return p;
}

vok::Palette greyPalette()
{
    vok::Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = rgb(i, i, i);
    return p;
}

// Three dense ramps and a quarter of repeated black, the hardest kind for the cells (many entries
// stay candidates in every cell near a ramp).
vok::Palette rampPalette()
{
    vok::Palette p{};
    for (int i = 0; i < 256; ++i) {
        const int level = (i % 64) * 4;
        p[i] = i < 192 ? rgb(level, level * (i / 64) / 2, 255 - level) : rgb(0, 0, 0);
    }
    return p;
}

// 64 blacks, then pure red, green and blue ramps of 64 steps each: cells along a ramp hold two
// of its entries, and every ramp starts at black again.
vok::Palette pureRampPalette()
{
    vok::Palette p{};
    for (int i = 0; i < 256; ++i) {
        const int level = (i % 64) * 255 / 63;
        p[i] = i < 64 ? rgb(0, 0, 0) : i < 128 ? rgb(level, 0, 0) : i < 192 ? rgb(0, level, 0) : rgb(0, 0, level);
    }
    return p;
}

vok::Palette randomPalette()
{
    vok::Palette p{};
    Random random{99};
    for (Rgb& c : p)
        c = 0xFF000000u | Rgb(random.next() >> 40);
    return p;
}

struct PaletteKind {
    const char* name;
    vok::Palette (*make)();
};
const PaletteKind kPalettes[] = {
    {"display", [] { return vok::displayPalette(); }},
    {"powerlevel", powerlevelPalette},
    {"greys", greyPalette},
    {"ramps", rampPalette},
    {"random", randomPalette},
    {"rgbramps", pureRampPalette},
};
constexpr int kDisplay = 0;

const vok::Palette& paletteOfKind(int kind)
{
    static std::map<int, vok::Palette> made;
    const auto it = made.find(kind);
    return it != made.end() ? it->second : made.emplace(kind, kPalettes[kind].make()).first->second;
}

Picture noisePicture(int w, int h, const vok::Palette&)
{
    Picture image(w, h, Picture::Format_RGB32);
    Random random{quint64(w) * 1000003u + quint64(h)};
    for (int y = 0; y < h; ++y) {
        Rgb* row = reinterpret_cast<Rgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = 0xFF000000u | Rgb(random.next() >> 40);
    }
    return image;
}

// Smooth in every direction, as a photograph is over most of its area.
Picture gradientPicture(int w, int h, const vok::Palette&)
{
    Picture image(w, h, Picture::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        Rgb* row = reinterpret_cast<Rgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = rgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + 2 * y) * 255 / (w + 2 * h - 3));
    }
    return image;
}

// Only colours of the palette, as a picture that went out and came back unchanged.
Picture paletteColourPicture(int w, int h, const vok::Palette& palette)
{
    Picture image(w, h, Picture::Format_RGB32);
    Random random{7};
    for (int y = 0; y < h; ++y) {
        Rgb* row = reinterpret_cast<Rgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = palette[random.next() >> 56];
    }
    return image;
}

struct Content {
    const char* name;
    Picture (*make)(int, int, const vok::Palette&);
    bool usesPalette;
};
const Content kContents[] = {
    {"noise", noisePicture, false},
    {"gradient", gradientPicture, false},
    {"palette", paletteColourPicture, true},
};

struct Size {
    const char* name;
    int width, height;
};
const Size kSizes[] = {{"504x350", 504, 350}, {"1024", 1024, 1024}, {"4096", 4096, 4096}};

struct Case {
    int content, size, palette;
    std::string name() const
    {
        const std::string sizeName = kSizes[size].name;
        if (palette == kDisplay)
            return std::string(kContents[content].name) + "_" + sizeName;
        const std::string prefix = std::string(kPalettes[palette].name) + "_";
        return content == 0 ? prefix + sizeName : prefix + kContents[content].name + "_" + sizeName;
    }
    qint64 pixels() const { return qint64(kSizes[size].width) * kSizes[size].height; }
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (int palette = 0; palette < int(std::size(kPalettes)); ++palette)
        for (int content = 0; content < int(std::size(kContents)); ++content)
            for (int size = 0; size < int(std::size(kSizes)); ++size)
                cases.push_back({content, size, palette});
    return cases;
}

const Picture& picture(const Case& c)
{
    static std::map<std::string, Picture> made;
    // A picture that does not use the palette is made once for all of them.
    const std::string key = kContents[c.content].usesPalette ? c.name() : Case{c.content, c.size, kDisplay}.name();
    Picture& image = made[key];
    if (image.isNull())
        image = kContents[c.content].make(kSizes[c.size].width, kSizes[c.size].height, paletteOfKind(c.palette));
    return image;
}

// The search every entry, every pixel: the result the fast search must equal, and the baseline.
Picture plainLoopReduce(const Picture& picture, const vok::Palette& palette)
{
    Picture out = vok::makeIndexedImage(picture.width(), picture.height(), palette);
    for (int y = 0; y < picture.height(); ++y) {
        const Rgb* in = reinterpret_cast<const Rgb*>(picture.constScanLine(y));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            row[x] = uchar(vok::nearestIndex(palette, in[x])); // the loop over all 256 entries
    }
    return out;
}

void setPixelCounters(benchmark::State& state, const Picture& image)
{
    state.counters["Mpixel/s"] = benchmark::Counter(double(image.width()) * image.height(),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// The quickest single run of a case, as the counter "least_ms": on a machine others use as well,
// the mean of a repetition takes in every time the thread waited for a core, a single run often none.
class LeastRun {
public:
    void start() { began_ = std::chrono::steady_clock::now(); }
    void stop()
    {
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - began_;
        least_ = std::min(least_, took.count());
    }
    void report(benchmark::State& state) const { state.counters["least_ms"] = least_; }

private:
    std::chrono::steady_clock::time_point began_;
    double least_ = 1e300;
};

// The whole reduction as a window does it, on every core: a new 8-bit picture, every pixel matched.
void Reduce(benchmark::State& state, Case c)
{
    const Picture& in = picture(c);
    const QList<Rgb> table = vok::toColorTable(paletteOfKind(c.palette));
    for (auto _ : state) {
        if (c.palette == kDisplay) {
            Picture reduced = vok::reduceToGamePalette(in);
            benchmark::DoNotOptimize(reduced.constBits());
            continue;
        }
        Picture reduced(in.width(), in.height(), Picture::Format_Indexed8);
        reduced.setColorTable(table);
        vok::NearestColour::forTable(table)->mapRows(in.constBits(), in.bytesPerLine(), reduced.bits(),
                                                     reduced.bytesPerLine(), in.width(), in.height());
        benchmark::DoNotOptimize(reduced.constBits());
    }
    setPixelCounters(state, in);
}

// "open bmp" of a true-colour picture over a level that is already there: every pixel is also
// checked against the index it had.
void DrawOver(benchmark::State& state, Case c)
{
    const Picture& in = picture(c);
    const Picture level = vok::reduceToGamePalette(picture({0, 0, kDisplay})).copy(0, 0, in.width(), in.height());
    for (auto _ : state) {
        Picture target = level;
        vok::drawImage(target, in, 0, 0);
        benchmark::DoNotOptimize(target.constBits());
    }
    setPixelCounters(state, in);
}

// The search alone on one thread, into a picture made beforehand.
void ReduceOneCore(benchmark::State& state, Case c)
{
    const Picture& in = picture(c);
    const auto search = vok::NearestColour::forTable(vok::toColorTable(paletteOfKind(c.palette)));
    Picture out = vok::makeIndexedImage(in.width(), in.height());
    LeastRun least;
    for (auto _ : state) {
        least.start();
        search->mapRows(in.constBits(), in.bytesPerLine(), out.bits(), out.bytesPerLine(), in.width(),
                        in.height(), 1);
        benchmark::DoNotOptimize(out.constBits());
        least.stop();
    }
    setPixelCounters(state, in);
    least.report(state);
}

// A palette's first use on one thread: its search built (as for a table the program has not seen),
// then the picture mapped; against Pillow with a new palette image.
void FirstUseOneCore(benchmark::State& state, Case c)
{
    const Picture& in = picture(c);
    const QList<Rgb> table = vok::toColorTable(paletteOfKind(c.palette));
    Picture out = vok::makeIndexedImage(in.width(), in.height());
    LeastRun least;
    for (auto _ : state) {
        least.start();
        {
            const vok::NearestColour search(table);
            search.mapRows(in.constBits(), in.bytesPerLine(), out.bits(), out.bytesPerLine(), in.width(), in.height(), 1);
        }
        benchmark::DoNotOptimize(out.constBits());
        least.stop();
    }
    setPixelCounters(state, in);
    least.report(state);
}

// What no search can beat: each pixel's 4 bytes read and 1 byte written, over the same bands of
// rows on the same threads as the search (maxThreads 1: one core, 0: all).
void Floor(benchmark::State& state, Case c, int maxThreads)
{
    const Picture& in = picture(c);
    Picture out = vok::makeIndexedImage(in.width(), in.height());
    const int width = in.width();
    for (auto _ : state) {
        vok::forEachBandOfRows(in.height(), width, maxThreads, [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                const Rgb* row = reinterpret_cast<const Rgb*>(in.constScanLine(y));
                uchar* indices = out.scanLine(y);
                for (int x = 0; x < width; ++x)
                    indices[x] = uchar(row[x]);
            }
        });
        benchmark::DoNotOptimize(out.constBits());
    }
    setPixelCounters(state, in);
}

void PlainLoop(benchmark::State& state, Case c)
{
    const Picture& in = picture(c);
    for (auto _ : state) {
        Picture reduced = plainLoopReduce(in, paletteOfKind(c.palette));
        benchmark::DoNotOptimize(reduced.constBits());
    }
    setPixelCounters(state, in);
}

void BuildSearch(benchmark::State& state, int palette)
{
    const vok::Palette& entries = paletteOfKind(palette);
    for (auto _ : state) {
        vok::NearestColour search(entries.data(), 256);
        benchmark::DoNotOptimize(search.nearest(entries[0])); // the first colour asked makes the tables
    }
}

// The level's palette change rule: a level picture given another palette.
void Refit(benchmark::State& state)
{
    const Picture level = vok::reduceToGamePalette(picture({1, 0, kDisplay}));
    const vok::Palette& other = paletteOfKind(3);
    for (auto _ : state) {
        Picture copy = level;
        vok::refitToPalette(copy, other);
        benchmark::DoNotOptimize(copy.constBits());
    }
}

void registerCases()
{
    const auto add = [](const std::string& name, auto&&... args) {
        return benchmark::RegisterBenchmark(name.c_str(), args...)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    for (const Case& c : allCases()) {
        const std::string name = c.name();
        add("Reduce/" + name, Reduce, c);
        add("ReduceOneCore/" + name, ReduceOneCore, c);
        add("FirstUseOneCore/" + name, FirstUseOneCore, c);
        // The plain loop takes seconds on the largest pictures: the display palette's, and of
        // those at 4096² only noise.
        if (c.palette == kDisplay && (c.size < 2 || c.content == 0))
            add("PlainLoop/" + name, PlainLoop, c);
        if (c.palette == kDisplay && c.size == 0)
            add("DrawOver/" + name, DrawOver, c);
        if (c.palette == kDisplay && c.content == 0) {
            add("Floor/" + name, Floor, c, 0);
            add("FloorOneCore/" + name, Floor, c, 1);
        }
    }
    for (int palette = 0; palette < int(std::size(kPalettes)); ++palette)
        benchmark::RegisterBenchmark((std::string("BuildSearch/") + kPalettes[palette].name).c_str(), BuildSearch,
                                     palette)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Refit/level_504x350", Refit)->Unit(benchmark::kMillisecond);
}

// The console output as usual, then each picture's time against the plain loop's and the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                ms_[run.run_name.function_name] = run.GetAdjustedRealTime()
                                                  * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond)
                                                  / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %10s %12s %13s %13s %10s %14s %14s\n", "picture", "Reduce ms", "one core ms",
                    "first use ms", "PlainLoop ms", "plain/one", "Reduce/floor", "one/floor one");
        for (const Case& c : allCases()) {
            const std::string size = kSizes[c.size].name;
            const auto find = [&](const std::string& name) {
                const auto it = ms_.find(name);
                return it == ms_.end() ? -1.0 : it->second;
            };
            const double fast = find("Reduce/" + c.name()), one = find("ReduceOneCore/" + c.name()),
                         plain = find("PlainLoop/" + c.name()), floor = find("Floor/noise_" + size),
                         floorOne = find("FloorOneCore/noise_" + size), first = find("FirstUseOneCore/" + c.name());
            if (fast < 0 && one < 0 && first < 0)
                continue;
            const auto text = [](double v, const char* form) {
                char buffer[32] = "-";
                if (v >= 0)
                    std::snprintf(buffer, sizeof buffer, form, v);
                return std::string(buffer);
            };
            const auto ratio = [](double a, double b) { return a >= 0 && b > 0 ? a / b : -1; };
            std::printf("%-26s %10s %12s %13s %13s %10s %14s %14s\n", c.name().c_str(), text(fast, "%.3f").c_str(),
                        text(one, "%.3f").c_str(), text(first, "%.3f").c_str(), text(plain, "%.1f").c_str(),
                        text(ratio(plain, one), "%.0fx").c_str(), text(ratio(fast, floor), "%.2f").c_str(),
                        text(ratio(one, floorOne), "%.2f").c_str());
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> ms_;
};

const Case* caseNamed(const std::string& name)
{
    static const std::vector<Case> cases = allCases();
    for (const Case& c : cases)
        if (c.name() == name)
            return &c;
    return nullptr;
}

int writePictures(const QString& dir)
{
    QDir().mkpath(dir);
    for (const Case& c : allCases())
        if (c.palette == kDisplay || kContents[c.content].usesPalette)
            vok::saveBitmapFile(picture(c).convertToFormat(Picture::Format_RGB888), dir + "/" + QString::fromStdString(c.name()) + ".bmp");
    for (int kind = 0; kind < int(std::size(kPalettes)); ++kind) {
        QByteArray components;
        for (Rgb c : paletteOfKind(kind))
            components.append(char(redOf(c))).append(char(greenOf(c))).append(char(blueOf(c)));
        QFile file(dir + "/palette_" + kPalettes[kind].name + ".rgb");
        if (!file.open(QIODevice::WriteOnly) || file.write(components) != components.size())
            return 1;
    }
    return 0;
}

// A pixel is not nearest when its entry is farther from its colour than the nearest entry.
int countNotNearest(const std::string& arguments)
{
    const auto comma = arguments.find(','), second = arguments.find(',', comma + 1);
    if (second == std::string::npos) {
        std::fprintf(stderr, "--not-nearest=PICTURE,PALETTE,FILE\n");
        return 1;
    }
    const std::string paletteName = arguments.substr(comma + 1, second - comma - 1);
    int kind = -1;
    for (int k = 0; k < int(std::size(kPalettes)); ++k)
        if (paletteName == kPalettes[k].name)
            kind = k;
    const Case* pictureCase = caseNamed(arguments.substr(0, comma));
    QFile file(QString::fromStdString(arguments.substr(second + 1)));
    if (!pictureCase || kind < 0 || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no such picture, palette or file: %s\n", arguments.c_str());
        return 1;
    }
    Case c = *pictureCase;
    c.palette = kind;
    const Picture& in = picture(c);
    const QByteArray indices = file.readAll();
    if (indices.size() != in.width() * in.height()) {
        std::fprintf(stderr, "%lld indices for %d pixels\n", qlonglong(indices.size()), in.width() * in.height());
        return 1;
    }
    const QList<Rgb> table = vok::toColorTable(paletteOfKind(kind));
    const vok::NearestColour search(table);
    qint64 notNearest = 0;
    for (int y = 0; y < in.height(); ++y) {
        const Rgb* row = reinterpret_cast<const Rgb*>(in.constScanLine(y));
        for (int x = 0; x < in.width(); ++x)
            notNearest += search.distance(quint8(indices[y * in.width() + x]), row[x])
                          > search.nearestMatch(row[x]).distance;
    }
    std::printf("%lld %lld\n", qlonglong(notNearest), qlonglong(indices.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool console = true;
    for (int i = 1; i < argc; ++i) {
        const auto value = [&](const char* flag) -> const char* {
            return std::strncmp(argv[i], flag, std::strlen(flag)) == 0 ? argv[i] + std::strlen(flag) : nullptr;
        };
        if (const char* dir = value("--write-pictures="))
            return writePictures(QString::fromLocal8Bit(dir));
        if (const char* what = value("--not-nearest="))
            return countNotNearest(what);
        if (const char* format = value("--benchmark_format="))
            console = std::strcmp(format, "console") == 0;
    }
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    else
        benchmark::RunSpecifiedBenchmarks(); // the format asked for, as the library's own programs print it
    benchmark::Shutdown();
    return 0;
}
