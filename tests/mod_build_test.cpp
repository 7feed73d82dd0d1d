// The core's build as a window drives it: progress through a callback, conflicts as data, and two
// mods that replace one level (or the sprites) in conflict unless forced, the later winning.
#include "files/errors.h"
#include "formats/level_file.h"
#include "mods/mod.h"
#include "mods/mod_build.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

namespace {

QByteArray level(char fill)
{
    return QByteArray(qsizetype(kPixelBlockSize), fill);
}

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
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].done, int(i));
        EXPECT_EQ(steps[i].total, 4);
    }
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
    const QByteArray spritesA = patternedSpriteFile(4000).replace(100, 1, "A");
    const QByteArray spritesB = patternedSpriteFile(4000).replace(100, 1, "B");
    const Case cases[] = {
        {"one level in two spellings", QStringLiteral("levels/level1.lev"), QStringLiteral("levels/LEVEL1.lev"), level('a'), level('b'),
         QStringLiteral("LEVEL1.LEV")},
        {"the sprites", QStringLiteral("sprites.chr"), QStringLiteral("sprites.chr"), spritesA, spritesB, QStringLiteral("GAME.CHR")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder.path(QStringLiteral("a"))).removeRecursively();
        QDir(folder.path(QStringLiteral("b"))).removeRecursively();
        QDir(out()).removeRecursively();
        const QString a = mod(QStringLiteral("a"), "{}", {{c.fileA, c.bytesA}});
        const QString b = mod(QStringLiteral("b"), "{}", {{c.fileB, c.bytesB}});
        try {
            buildMods(game(), {a, b}, out());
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
    outside.manifest().documents = {QStringLiteral("../game/ZEZIV.EXE")};
    EXPECT_THROW(outside.documentPaths(), Error);
}
