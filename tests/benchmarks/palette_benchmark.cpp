// Reducing true-colour pictures to a 256-entry palette: what "open bmp" and "paste" do in the level,
// sprite and font windows, against the plain loop over all entries.
//
//   palette_benchmark                       runs every case and ends with a table of ratios
//   palette_benchmark --write-pictures=DIR  writes the pictures as DIR/<name>.bmp and the display
//                                           palette as DIR/palette.bmp, and exits (compare_pillow.py
//                                           times Pillow on them)
#include "palette/nearest_colour.h"
#include "palette/palette.h"

#include <QDir>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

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

QImage noisePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    Random random{quint64(w) * 1000003u + quint64(h)};
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = 0xFF000000u | QRgb(random.next() >> 40);
    }
    return image;
}

// Smooth in every direction, as a photograph is over most of its area.
QImage gradientPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + 2 * y) * 255 / (w + 2 * h - 3)));
    return image;
}

// Only colours of the display palette, as a picture that went out and came back unchanged.
QImage paletteColourPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    Random random{7};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, vok::displayPalette()[random.next() >> 56]);
    return image;
}

struct Picture {
    const char* name;
    QImage (*make)(int, int);
    int width, height;
};
const Picture kPictures[] = {
    {"noise_504x350", noisePicture, 504, 350},
    {"gradient_504x350", gradientPicture, 504, 350},
    {"palette_504x350", paletteColourPicture, 504, 350},
    {"noise_1024", noisePicture, 1024, 1024},
    {"noise_4096", noisePicture, 4096, 4096},
};

const QImage& picture(int which)
{
    static std::map<int, QImage> made;
    QImage& image = made[which];
    if (image.isNull())
        image = kPictures[which].make(kPictures[which].width, kPictures[which].height);
    return image;
}

// The search every entry, every pixel: the result the fast search must equal, and the baseline.
QImage plainLoopReduce(const QImage& picture, const vok::Palette& palette)
{
    QImage out = vok::makeIndexedImage(picture.width(), picture.height(), palette);
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            row[x] = uchar(vok::nearestIndex(palette, in[x])); // the loop over all 256 entries
    }
    return out;
}

void setPixelCounters(benchmark::State& state, const QImage& image)
{
    state.counters["Mpixel/s"] = benchmark::Counter(double(image.width()) * image.height(),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void Reduce(benchmark::State& state, int which)
{
    const QImage& in = picture(which);
    for (auto _ : state) {
        QImage reduced = vok::reduceToGamePalette(in);
        benchmark::DoNotOptimize(reduced.constBits());
    }
    setPixelCounters(state, in);
}

// "open bmp" of a true-colour picture over a level that is already there: every pixel is also
// checked against the index it had.
void DrawOver(benchmark::State& state, int which)
{
    const QImage& in = picture(which);
    const QImage level = vok::reduceToGamePalette(picture(0)).copy(0, 0, in.width(), in.height());
    for (auto _ : state) {
        QImage target = level;
        vok::drawImage(target, in, 0, 0);
        benchmark::DoNotOptimize(target.constBits());
    }
    setPixelCounters(state, in);
}

// The same work on one thread, through the search itself.
void ReduceOneCore(benchmark::State& state, int which)
{
    const QImage& in = picture(which);
    const auto search = vok::NearestColour::forTable(vok::toColorTable(vok::displayPalette()));
    QImage out = vok::makeIndexedImage(in.width(), in.height());
    for (auto _ : state) {
        search->mapRows(in.constBits(), in.bytesPerLine(), out.bits(), out.bytesPerLine(), in.width(),
                        in.height(), 1);
        benchmark::DoNotOptimize(out.constBits());
    }
    setPixelCounters(state, in);
}

void PlainLoop(benchmark::State& state, int which)
{
    const QImage& in = picture(which);
    for (auto _ : state) {
        QImage reduced = plainLoopReduce(in, vok::displayPalette());
        benchmark::DoNotOptimize(reduced.constBits());
    }
    setPixelCounters(state, in);
}

// A palette as a powerlevel might bring: three dense ramps and a quarter of repeated black, the
// hardest kind for the cells (many entries stay candidates in every cell near a ramp).
vok::Palette powerlevelPalette()
{
    vok::Palette p{};
    for (int i = 0; i < 256; ++i) {
        const int level = (i % 64) * 4;
        p[i] = i < 192 ? qRgb(level, level * (i / 64) / 2, 255 - level) : qRgb(0, 0, 0);
    }
    return p;
}

vok::Palette randomPalette()
{
    vok::Palette p{};
    Random random{99};
    for (QRgb& c : p)
        c = 0xFF000000u | QRgb(random.next() >> 40);
    return p;
}

void BuildSearch(benchmark::State& state, vok::Palette (*make)())
{
    const vok::Palette palette = make();
    for (auto _ : state) {
        vok::NearestColour search(palette.data(), 256);
        benchmark::DoNotOptimize(&search);
    }
}

// The level's palette change rule: a level picture given a powerlevel's palette.
void Refit(benchmark::State& state)
{
    const QImage level = vok::reduceToGamePalette(picture(1));
    const vok::Palette other = powerlevelPalette();
    for (auto _ : state) {
        QImage copy = level;
        vok::refitToPalette(copy, other);
        benchmark::DoNotOptimize(copy.constBits());
    }
}

void registerCases()
{
    for (int i = 0; i < int(std::size(kPictures)); ++i) {
        const std::string name = kPictures[i].name;
        benchmark::RegisterBenchmark(("Reduce/" + name).c_str(), Reduce, i)->Unit(benchmark::kMillisecond)->UseRealTime();
        if (kPictures[i].width * kPictures[i].height > (1 << 18))
            benchmark::RegisterBenchmark(("ReduceOneCore/" + name).c_str(), ReduceOneCore, i)
                ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("PlainLoop/" + name).c_str(), PlainLoop, i)->Unit(benchmark::kMillisecond)->UseRealTime();
        if (kPictures[i].width == 504)
            benchmark::RegisterBenchmark(("DrawOver/" + name).c_str(), DrawOver, i)
                ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("BuildSearch/display", BuildSearch, [] { return vok::displayPalette(); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BuildSearch/powerlevel", BuildSearch, powerlevelPalette)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BuildSearch/random", BuildSearch, randomPalette)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Refit/level_504x350", Refit)->Unit(benchmark::kMillisecond);
}

// The console output as usual, then each picture's time against the plain loop's.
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
        std::printf("\n%-18s %10s %12s %13s %10s %16s\n", "picture", "Reduce ms", "one core ms", "PlainLoop ms",
                    "ratio", "ratio one core");
        for (const Picture& p : kPictures) {
            const auto find = [&](const std::string& group) {
                const auto it = ms_.find(group + "/" + p.name);
                return it == ms_.end() ? -1.0 : it->second;
            };
            const double fast = find("Reduce"), one = find("ReduceOneCore"), plain = find("PlainLoop");
            if (fast < 0)
                continue;
            const auto text = [](double v, const char* form) {
                char buffer[32] = "-";
                if (v >= 0)
                    std::snprintf(buffer, sizeof buffer, form, v);
                return std::string(buffer);
            };
            const double single = one >= 0 ? one : fast; // small pictures stay on one thread anyway
            std::printf("%-18s %10.3f %12s %13s %10s %16s\n", p.name, fast, text(one, "%.3f").c_str(),
                        text(plain, "%.1f").c_str(), text(plain >= 0 ? plain / fast : -1, "%.0fx").c_str(),
                        text(plain >= 0 ? plain / single : -1, "%.0fx").c_str());
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> ms_;
};

} // namespace

int main(int argc, char** argv)
{
    const char* flag = "--write-pictures=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            const QString dir = QString::fromLocal8Bit(argv[i] + std::strlen(flag));
            QDir().mkpath(dir);
            for (int k = 0; k < int(std::size(kPictures)); ++k)
                if (!picture(k).convertToFormat(QImage::Format_RGB888)
                         .save(dir + "/" + kPictures[k].name + ".bmp", "BMP"))
                    return 1;
            QImage palette = vok::makeIndexedImage(16, 16);
            for (int i = 0; i < 256; ++i)
                palette.setPixel(i % 16, i / 16, uint(i));
            return palette.save(dir + "/palette.bmp", "BMP") ? 0 : 1;
        }
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
