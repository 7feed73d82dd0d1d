// A 1 GB file picked where a small one belongs: each reader refuses it or reads only what it uses.
// Time per pick, and the process's peak memory after all of them (it would pass 1 GB if any
// reader took the whole file). The file is sparse: it takes no disk space.
#include "formats/level_file.h"
#include "formats/sprite_file.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_plugin.h"
#include "formats/bitmap_file.h"
#include "files/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <sys/resource.h>

using vok::Picture;

namespace {

const QString& hugeFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("huge"));
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1) << 30))
            std::abort();
        return p;
    }();
    return path;
}

void pick(benchmark::State& state, const std::function<void(const QString&)>& read)
{
    const QString& path = hugeFile();
    vok::setSpriteScratchFilePath(QFileInfo(path).absolutePath() + QStringLiteral("/temp.vok"));
    for (auto _ : state) {
        try {
            read(path);
        } catch (const vok::Error&) {
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
}

void Plugin(benchmark::State& s) { pick(s, [](const QString& p) { vok::readWeaponPlugin(p); }); }
void SpriteFile(benchmark::State& s)
{
    pick(s, [](const QString& p) {
        Picture working, largeSprites, smallSprites, smallestSprites;
        vok::readSpriteFile(p, working, largeSprites, smallSprites, smallestSprites);
    });
}
void Pack(benchmark::State& s) { pick(s, [](const QString& p) { vok::readWeaponPack(p); }); }
void Bitmap(benchmark::State& s) { pick(s, [](const QString& p) { vok::loadBitmapFile(p); }); }
void Powerlevel(benchmark::State& s) { pick(s, [](const QString& p) { vok::readLevelFileParts(p); }); }
void ExePalette(benchmark::State& s) { pick(s, [](const QString& p) { vok::readExePalette(p); }); }

} // namespace

BENCHMARK(Plugin);
BENCHMARK(SpriteFile);
BENCHMARK(Pack);
BENCHMARK(Bitmap);
BENCHMARK(Powerlevel);
BENCHMARK(ExePalette);
BENCHMARK_MAIN();
