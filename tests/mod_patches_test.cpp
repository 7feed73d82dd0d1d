// A mod shared as BPS patches and a patch of zeziv.exe taken back into a mod, driven as a shell
// drives the built program: the patches applied to the game give the build byte for byte, the
// index names each base's CRC32, and a patch of another zeziv.exe is refused with both CRC32s.

#include "files/files.h"
#include "formats/bps_patch.h"
#include "formats/exe_constants.h"
#include "mods/mod_patches.h"
#include "support/fixtures.h"
#include "support/command_runs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <map>

using namespace vok;
using namespace vok::test;

namespace {

QString crcText(const QByteArray& bytes)
{
    return QStringLiteral("%1").arg(crc32(bytes), 8, 16, QLatin1Char('0'));
}

// The game's executable with palette entries and bytes no table says changed, as a hex editor leaves it.
QByteArray editedExe()
{
    QByteArray exe = syntheticExeBytes();
    exe[kExePaletteOffset + 4] = char(63 - exe[kExePaletteOffset + 4] % 64);
    exe[kExePaletteOffset + kPaletteBlockSize - 1] = char(1);
    exe[100] = char(exe[100] ^ 0x5A);
    exe[kSyntheticExeSize - 1] = char(exe[kSyntheticExeSize - 1] ^ 1);
    return exe;
}

class ModPatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* side : {"game", "edited"}) {
            const QString at = QLatin1String(side) + QLatin1Char('/');
            QDir().mkpath(folder.path(QLatin1String(side)));
            folder.write(at + "ZEZIV.EXE", syntheticExeBytes());
            folder.write(at + "sprites.chr", randomSpriteFile());
            folder.write(at + "level1.lev", randomBytes(kPixelBlockSize, 21));
            folder.write(at + "level2.lev", randomBytes(kPixelBlockSize, 22));
            folder.write(at + "zeziv.dat", datFile());
        }
        // A mod of every kind of change: the executable, a sprite, a level, a new level, the blood value.
        folder.write("edited/ZEZIV.EXE", editedExe());
        QByteArray sprites = folder.read("edited/sprites.chr");
        sprites[spriteSheetPlace(2).fileOffset + 9] ^= 0x11;
        folder.write("edited/sprites.chr", sprites);
        QByteArray level = folder.read("edited/level1.lev");
        level[7 * kLevelWidth + 3] ^= 0x22;
        folder.write("edited/level1.lev", level);
        folder.write("edited/extra.lev", randomBytes(kPixelBlockSize, 5));
        QByteArray dat = folder.read("edited/zeziv.dat");
        setDatBlood(dat, 900);
        folder.write("edited/zeziv.dat", dat);
        const Outcome save = run({"mod", "save", "mod", "game", "edited"});
        ASSERT_EQ(save.code, 0) << save.err.constData();
        ASSERT_EQ(run({"build", "mod", "game", "out"}).code, 0);
        ASSERT_TRUE(filesOf(folder.path("out")) == filesOf(folder.path("edited")));
    }
    Outcome run(const QStringList& arguments) const { return zezivVok(folder, arguments); }

    TempFolder folder;
};

} // namespace

TEST_F(ModPatches, ExportedPatchesTurnTheGameIntoTheBuildAndTheIndexNamesTheirCrcs)
{
    const Outcome exported = run({"mod", "export-patch", "mod", "game", "patches"});
    ASSERT_EQ(exported.code, 0) << exported.err.constData();

    // Each patch applied to the game's file (to an empty one for a file the game lacks) by patch.
    QDir().mkpath(folder.path("applied"));
    for (const auto& [name, bytes] : filesOf(folder.path("game")))
        folder.write(QStringLiteral("applied/") + name, bytes);
    folder.write("empty", {});
    QStringList patched;
    for (const auto& [name, bytes] : filesOf(folder.path("patches"))) {
        if (!name.endsWith(QLatin1String(".bps")))
            continue;
        const QString target = QStringLiteral("applied/") + name.chopped(4);
        patched << name.chopped(4);
        const Outcome patch = run({"patch", QStringLiteral("patches/") + name,
                                   QFile::exists(folder.path(target)) ? target : QStringLiteral("empty"), target});
        ASSERT_EQ(patch.code, 0) << name.toStdString() << ": " << patch.err.constData();
    }
    EXPECT_EQ(patched.join(QLatin1Char(' ')).toStdString(), "ZEZIV.EXE extra.lev level1.lev sprites.chr zeziv.dat");
    EXPECT_TRUE(filesOf(folder.path("applied")) == filesOf(folder.path("out")));

    const QString index = QString::fromUtf8(folder.read("patches/patches.txt"));
    for (const QString& name : {QStringLiteral("ZEZIV.EXE"), QStringLiteral("level1.lev"), QStringLiteral("sprites.chr")}) {
        const QString line = QStringLiteral("%1.bps: %1 (CRC32 %2) -> CRC32 %3\n")
                                 .arg(name, crcText(folder.read(QStringLiteral("game/") + name)),
                                      crcText(folder.read(QStringLiteral("out/") + name)));
        EXPECT_TRUE(index.contains(line)) << line.toStdString() << "in\n" << index.toStdString();
    }
    EXPECT_TRUE(index.contains(QStringLiteral("extra.lev.bps: extra.lev (a new file")));

    // A working copy the constants were saved in holds their backup, which is the toolkit's and no patch.
    folder.write("edited/ZEZIV.vokbackup", syntheticExeBytes());
    QStringList fromWorkingCopy;
    for (const ModPatchFile& patch : exportModPatches(folder.path("game"), folder.path("edited"), folder.path("copy-patches")))
        fromWorkingCopy << patch.base;
    fromWorkingCopy.sort();
    EXPECT_EQ(fromWorkingCopy.join(QLatin1Char(' ')).toStdString(), patched.join(QLatin1Char(' ')).toStdString());

    // The patches go only into a new or empty folder.
    const Outcome again = run({"mod", "export-patch", "mod", "game", "patches"});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("patches")) << again.err.constData();
}

TEST_F(ModPatches, AnImportedPatchBuildsToTheEditedExeAndKeepsTheModsOtherChanges)
{
    folder.write("edited.exe", editedExe());
    // The mod's own executable changes are replaced by the patch's: a patch of the game's exe to one
    // with other edits than the mod's.
    QByteArray other = syntheticExeBytes();
    other[kExePaletteOffset + 10] = char(5);
    other[200] = char(other[200] ^ 0x0F);
    folder.write("other.exe", other);
    ASSERT_EQ(run({"diff", "--bps", "game/ZEZIV.EXE", "other.exe", "other.bps"}).code, 0);

    for (const char* mod : {"mod", "fresh"}) {
        const Outcome import = run({"mod", "import-patch", QLatin1String(mod), "game", "other.bps"});
        ASSERT_EQ(import.code, 0) << mod << ": " << import.err.constData();
        EXPECT_TRUE(import.err.isEmpty()) << import.err.constData();
        QDir(folder.path("built")).removeRecursively();
        const Outcome build = run({"build", QLatin1String(mod), "game", "built"});
        ASSERT_EQ(build.code, 0) << mod << ": " << build.err.constData();
        std::map<QString, QByteArray> expected = filesOf(folder.path(QLatin1String(mod) == QLatin1String("mod") ? "out" : "game"));
        expected[QStringLiteral("ZEZIV.EXE")] = other;
        EXPECT_TRUE(filesOf(folder.path("built")) == expected) << mod;
    }
    EXPECT_TRUE(QFile::exists(folder.path("fresh/tables.json")));
}

TEST_F(ModPatches, APatchThatIsNotOfTheGamesExeInPlaceIsRefusedHavingWrittenNothing)
{
    QByteArray otherBase = syntheticExeBytes();
    otherBase[500] = char(otherBase[500] ^ 1);
    folder.write("other-base.exe", otherBase);
    folder.write("longer.exe", syntheticExeBytes() + QByteArray("more"));
    ASSERT_EQ(run({"diff", "--bps", "other-base.exe", "edited/ZEZIV.EXE", "other-base.bps"}).code, 0);
    ASSERT_EQ(run({"diff", "--bps", "game/ZEZIV.EXE", "longer.exe", "longer.bps"}).code, 0);
    const QString gameCrc = crcText(syntheticExeBytes());
    const struct {
        const char* patch;
        QStringList said;
    } cases[] = {
        {"other-base.bps", {QStringLiteral("other-base.bps"), crcText(otherBase), gameCrc, QStringLiteral("ZEZIV.EXE")}},
        {"longer.bps", {QStringLiteral("longer.bps"), QStringLiteral("only in place")}},
    };
    const std::map<QString, QByteArray> modBefore = filesOf(folder.path("mod"));
    for (const auto& c : cases) {
        for (const char* mod : {"mod", "fresh"}) {
            const Outcome import = run({"mod", "import-patch", QLatin1String(mod), "game", QLatin1String(c.patch)});
            EXPECT_EQ(import.code, 1) << c.patch;
            for (const QString& said : c.said)
                EXPECT_TRUE(QString::fromUtf8(import.err).contains(said)) << said.toStdString() << " in " << import.err.constData();
        }
        EXPECT_FALSE(QFile::exists(folder.path("fresh"))) << c.patch;
        EXPECT_TRUE(filesOf(folder.path("mod")) == modBefore) << c.patch;
    }
}
