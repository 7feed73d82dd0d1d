// The core's build as a window drives it: progress through a callback, conflicts as data, and two
// mods that replace one level (or the sprites) in conflict unless forced, the later winning.
#include "files/errors.h"
#include "formats/level_file.h"
#include "mods/mod.h"
#include "mods/mod_build.h"
#include "mods/picture_conversions.h"
#include "support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sched.h>

using namespace vok;
using namespace vok::test;

namespace {

// A level of one repeated byte, so the bytes found in a built file tell where they came from: 'a'
// is mod a's, '\1' is the game's own.
QByteArray level(char fill)
{
    return QByteArray(qsizetype(kPixelBlockSize), fill);
}

// A level whose bytes are a function of `seed` and the offset, so that levels differ everywhere.
QByteArray patternedLevel(int seed)
{
    QByteArray bytes(qsizetype(kPixelBlockSize), Qt::Uninitialized);
    // For seed 1, offset 421 gives (421 * 4 + 1 * 1) % 251 = 179. Seeds that differ by a multiple
    // of 251 give equal bytes, so choose new seeds with that in mind.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * (seed + 3) + i / 420 * seed) % 251);
    return bytes;
}

// The calling thread on one CPU while it lives (as taskset does), so the build's pool has one thread.
class OnOneCpu {
public:
    OnOneCpu()
    {
        // The old mask is saved first: the choice of a CPU below and the destructor both depend on
        // it.
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        // Takes the lowest CPU the thread may already use: with 4 and 5 allowed, 4. A fixed CPU 0
        // could lie outside that set, and the system would then refuse the mask.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
    // Restores the saved mask, so the object's scope decides which builds are confined.
    ~OnOneCpu() { sched_setaffinity(0, sizeof before_, &before_); }

private:
    cpu_set_t before_;
};

// Every file under `root` by its relative name, with its bytes.
QMap<QString, QByteArray> folderBytes(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Hidden and system entries are listed too, so a stray file left in a build shows up as a
    // difference. The map sorts by name, which makes two results comparable whatever order the
    // folder is read in.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Each test gets a fresh temporary folder holding a small game with names in capitals; the mods
// and the output folder are created beside it. The sprites are in GAME.CHR here, although a mod
// calls its own sprites.chr.
class ModBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.path(QStringLiteral("game")));
        folder.write(QStringLiteral("game/ZEZIV.EXE"), syntheticExeBytes());
        folder.write(QStringLiteral("game/LEVEL1.LEV"), level('\1'));
        folder.write(QStringLiteral("game/LEVEL2.LEV"), level('\2'));
        folder.write(QStringLiteral("game/GAME.CHR"), patternedSpriteFile(4000));
    }
    // A mod named `name` with mod.json `manifest` and the files `files` (name, bytes).
    QString mod(const QString& name, const QByteArray& manifest, const QList<QPair<QString, QByteArray>>& files)
    {
        // Creates the mod folder along with its levels folder, even when no files are given, so
        // later steps can write pictures there. Nothing is cleared: files from an earlier mod of
        // the same name stay.
        QDir().mkpath(folder.path(name + QStringLiteral("/levels")));
        folder.write(name + QStringLiteral("/mod.json"), manifest);
        for (const auto& [file, bytes] : files)
            folder.write(name + QLatin1Char('/') + file, bytes);
        return folder.path(name);
    }
    QString game() const { return folder.path(QStringLiteral("game")); }
    QString out() const { return folder.path(QStringLiteral("out")); }

    TempFolder folder;
};

} // namespace

TEST_F(ModBuild, ReportsEveryStepOnceInOrderUpToTheTotal)
{
    const QString a = mod(QStringLiteral("a"), R"({"name": "a"})", {{QStringLiteral("levels/level1.lev"), level('a')}});
    const QString b = mod(QStringLiteral("b"), R"({"name": "b"})", {{QStringLiteral("levels/LEVEL2.lev"), level('b')}});
    std::vector<BuildStep> steps;
    const BuildResult result = buildMods(game(), {a, b}, out(), {}, [&](const BuildStep& step) { steps.push_back(step); });

    // Copy, two levels, publish, and the closing report at the total.
    ASSERT_EQ(steps.size(), 5u);
    // `done` counts the steps finished before the report: 0 for the copy, 1 and 2 for the levels,
    // 3 for publishing, and 4 of 4 for the closing one.
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].done, int(i));
        EXPECT_EQ(steps[i].total, 4);
    }
    // The step names the level as the mod spells it, while the built files below carry the game's
    // capitals.
    EXPECT_TRUE(steps[1].doing.contains(QStringLiteral("level1.lev"))) << steps[1].doing.toStdString();
    EXPECT_TRUE(steps.back().doing.isEmpty());
    EXPECT_TRUE(result.conflicts.empty());
    EXPECT_EQ(folder.read(QStringLiteral("out/LEVEL1.LEV")), level('a'));
    EXPECT_EQ(folder.read(QStringLiteral("out/LEVEL2.LEV")), level('b'));
}

TEST_F(ModBuild, TwoModsReplacingOneFileConflictNamingBothUnlessForced)
{
    struct Case {
        const char* what;
        QString fileA, fileB; // the mods' files
        QByteArray bytesA, bytesB;
        QString replaced;     // the build's file both replace
    };
    // One byte is exchanged, so the two sprite files keep the same length and differ at offset 100
    // alone.
    const QByteArray spritesA = patternedSpriteFile(4000).replace(100, 1, "A");
    const QByteArray spritesB = patternedSpriteFile(4000).replace(100, 1, "B");
    const Case cases[] = {
        {"one level in two spellings", QStringLiteral("levels/level1.lev"), QStringLiteral("levels/LEVEL1.lev"), level('a'), level('b'),
         QStringLiteral("LEVEL1.LEV")},
        {"the sprites", QStringLiteral("sprites.chr"), QStringLiteral("sprites.chr"), spritesA, spritesB, QStringLiteral("GAME.CHR")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the sprites case would still hold the level files of the case before it and
        // report two conflicts, and the folder from the forced build would fail the check that a
        // refused build leaves none.
        QDir(folder.path(QStringLiteral("a"))).removeRecursively();
        QDir(folder.path(QStringLiteral("b"))).removeRecursively();
        QDir(out()).removeRecursively();
        const QString a = mod(QStringLiteral("a"), "{}", {{c.fileA, c.bytesA}});
        const QString b = mod(QStringLiteral("b"), "{}", {{c.fileB, c.bytesB}});
        try {
            buildMods(game(), {a, b}, out());
            // Reached when no exception comes; without it a build that ignored the conflict would
            // pass this part.
            ADD_FAILURE() << "built despite the conflict";
        } catch (const ConflictsError& e) {
            ASSERT_EQ(e.conflicts().size(), 1u);
            const ChangeConflict& conflict = e.conflicts().front();
            EXPECT_EQ(conflict.member, c.replaced);
            EXPECT_EQ(conflict.earlierSource, a);
            EXPECT_EQ(conflict.laterSource, b);
            EXPECT_TRUE(conflict.laterValue.contains(c.fileB)) << conflict.laterValue.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(out()));

        // With force the same conflict is returned in the result instead of thrown, and b's bytes
        // win because b stands later in the list.
        BuildOptions force;
        force.force = true;
        const BuildResult result = buildMods(game(), {a, b}, out(), force);
        ASSERT_EQ(result.conflicts.size(), 1u);
        EXPECT_EQ(result.conflicts.front().member, c.replaced);
        EXPECT_EQ(folder.read(QStringLiteral("out/") + c.replaced), c.bytesB);
    }
}

TEST_F(ModBuild, ModKeepsWhatItDoesNotChangeAndResolvesItsFilesInside)
{
    const QString a = mod(QStringLiteral("a"), R"({"name": "a", "author": "me", "new_levels": ["x.lev"]})",
                          {{QStringLiteral("tables.json"), "{}"}});
    Mod opened = Mod::open(a);
    EXPECT_EQ(opened.manifest().author, QStringLiteral("me"));
    opened.manifest().version = QStringLiteral("2.0");
    opened.manifest().documents = {QStringLiteral("tables.json")};
    opened.save();
    const Mod again = Mod::open(a);
    EXPECT_EQ(again.manifest().version, QStringLiteral("2.0"));
    EXPECT_EQ(again.manifest().name, QStringLiteral("a"));
    EXPECT_EQ(again.manifest().newLevels, QStringList{QStringLiteral("x.lev")});
    EXPECT_EQ(again.documentPaths(), QStringList{QDir(a).filePath(QStringLiteral("tables.json"))});

    // A document named outside the folder is refused by name, before anything reads it.
    Mod outside(a, again.manifest());
    // This file exists in the fixture, so the refusal comes from leaving the folder and not from a
    // missing file. The change is made in memory and not saved to mod.json.
    outside.manifest().documents = {QStringLiteral("../game/ZEZIV.EXE")};
    EXPECT_THROW(outside.documentPaths(), Error);
}

// What one build gave: its files, the steps it reported, the conflicts it forced, or its error.
struct BuildOutcome {
    QMap<QString, QByteArray> files;
    QStringList steps;
    QStringList conflicts;
    // Empty after a successful build. When it is set, `files` and `conflicts` are empty, but
    // `steps` keeps what was reported before the failure.
    QString error;
};

BuildOutcome buildOutcome(const QString& game, const QStringList& mods, const QString& out)
{
    BuildOutcome outcome;
    BuildOptions force;
    // Forced, so that conflicts are collected for comparison instead of ending the build.
    force.force = true;
    try {
        const BuildResult result = buildMods(game, mods, out, force, [&](const BuildStep& step) {
            outcome.steps << QStringLiteral("%1/%2 %3").arg(step.done).arg(step.total).arg(step.doing);
        });
        for (const ChangeConflict& conflict : result.conflicts)
            outcome.conflicts << conflict.member + QLatin1Char(' ') + conflict.earlierSource + QLatin1Char(' ') + conflict.laterSource;
        outcome.files = folderBytes(out);
        // Removed once its bytes are read, so the next run starts without an output folder. After
        // a failure nothing is removed here, which lets the caller check that the build left none.
        QDir(out).removeRecursively();
    } catch (const std::exception& e) {
        outcome.error = QString::fromUtf8(e.what());
    }
    return outcome;
}

TEST_F(ModBuild, ManyLevelsOnAllCoresGiveWhatOneCoreGives)
{
    // Levels as pictures and as .lev, one level twice in one mod (the later drawn over the earlier),
    // and a second mod over some of the first one's levels.
    constexpr int kLevels = 24;
    QList<QPair<QString, QByteArray>> filesA, filesB;
    for (int i = 0; i < kLevels; ++i) {
        const QString name = QStringLiteral("LEVEL%1.LEV").arg(i + 10);
        folder.write(QStringLiteral("game/") + name, patternedLevel(i));
        // LEVEL10.LEV loses its last four characters and becomes levels/level10.lev, so each mod
        // file differs in case from the game's.
        filesA.append({QStringLiteral("levels/%1.lev").arg(name.chopped(4).toLower()), patternedLevel(100 + i)});
    }
    for (int i = 0; i < kLevels; i += 2)
        filesA[i].second = patternedLevel(200 + i);
    const QString a = mod(QStringLiteral("a"), "{}", filesA);
    const QString b = mod(QStringLiteral("b"), "{}", {});
    QDir().mkpath(folder.path(QStringLiteral("pictures")));
    for (int i = 0; i < kLevels; i += 2) {
        // Every other level of `a` is a picture, and `b` draws pictures over the first few.
        const QString lev = folder.write(QStringLiteral("pictures/level%1.lev").arg(i + 10), patternedLevel(300 + i));
        convert(lev, QDir(a).filePath(QStringLiteral("levels/level%1.png").arg(i + 10)), {});
        // The picture takes the place of the .lev file; with both present the mod would hold this
        // level twice.
        QFile::remove(QDir(a).filePath(QStringLiteral("levels/level%1.lev").arg(i + 10)));
        // True for i = 0, 2, 4 and 6, so b draws over levels 10, 12, 14 and 16: the four conflicts
        // expected below.
        if (i < 8) {
            const QString other = folder.write(QStringLiteral("pictures/other%1.lev").arg(i + 10), patternedLevel(500 + i));
            convert(other, QDir(b).filePath(QStringLiteral("levels/Level%1.png").arg(i + 10)), {});
        }
    }
    // Level 13 has an odd index, so its level13.lev is still there and this second spelling
    // doubles it. Two files within one mod add no conflict to the count.
    folder.write(QStringLiteral("a/levels/LEVEL13.lev"), patternedLevel(400));

    BuildOutcome oneCore;
    {
        // The inner block ends the confinement before the builds that are to use all cores.
        const OnOneCpu confined;
        oneCore = buildOutcome(game(), {a, b}, out());
    }
    ASSERT_TRUE(oneCore.error.isEmpty()) << oneCore.error.toStdString();
    ASSERT_EQ(oneCore.conflicts.size(), 4);
    // Repeated because a result that depends on which thread finishes first may come out right in
    // a single run.
    for (int round = 0; round < 3; ++round) {
        const BuildOutcome allCores = buildOutcome(game(), {a, b}, out());
        ASSERT_TRUE(allCores.error.isEmpty()) << allCores.error.toStdString();
        EXPECT_EQ(allCores.steps, oneCore.steps);
        EXPECT_EQ(allCores.conflicts, oneCore.conflicts);
        // Stops here if the names differ, so the loop below compares files that both builds have.
        ASSERT_EQ(allCores.files.keys(), oneCore.files.keys());
        for (const QString& file : oneCore.files.keys())
            EXPECT_TRUE(allCores.files[file] == oneCore.files[file]) << file.toStdString();
    }
}

TEST_F(ModBuild, TheFirstBadLevelInOrderNamesItsFileEveryRun)
{
    // A picture that fails only once decoded, before a level refused at once by its size.
    QList<QPair<QString, QByteArray>> files;
    for (int i = 10; i < 30; ++i)
        files.append({QStringLiteral("levels/level%1.lev").arg(i), level(char(i))});
    // Index 3 is level 13 and index 15 is level 25. With several threads level 25 can fail first
    // in time, yet the error has to name level 13, which comes first in order.
    files[3] = {QStringLiteral("levels/level13.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4000, 'x')};
    files[15] = {QStringLiteral("levels/level25.lev"), QByteArray(1000, 'x')};
    // The game needs all twenty levels, or the mod's files could be refused as levels the game
    // lacks instead of for their contents.
    for (int i = 10; i < 30; ++i)
        folder.write(QStringLiteral("game/LEVEL%1.LEV").arg(i), level('g'));
    const QString a = mod(QStringLiteral("a"), "{}", files);

    BuildOutcome oneCore;
    {
        const OnOneCpu confined;
        oneCore = buildOutcome(game(), {a}, out());
    }
    EXPECT_TRUE(oneCore.error.contains(QStringLiteral("levels/level13.png"))) << oneCore.error.toStdString();
    for (int round = 0; round < 5; ++round) {
        const BuildOutcome allCores = buildOutcome(game(), {a}, out());
        EXPECT_EQ(allCores.error, oneCore.error);
        // The steps reported before the failure must match too, so work done ahead on later levels
        // may not show in the progress.
        EXPECT_EQ(allCores.steps, oneCore.steps);
        EXPECT_FALSE(QFileInfo::exists(out()));
    }
}
