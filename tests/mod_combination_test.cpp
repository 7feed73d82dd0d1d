// Mods as change sets: two mods started by mod init, each changing one thing, combine in one build;
// setting one member apart is a conflict listed a line each with both mods, and --force lets the
// later win. Driven as a shell drives the built program.
#include "formats/exchange_formats.h"
#include "formats/weapon_table.h"
#include "support/command_runs.h"
#include "support/pictures.h"

#include <QDir>
#include <QFileInfo>

using namespace vok;
using namespace vok::test;

namespace {

// Where weapon `weapon`'s member `field` stands in zeziv.exe, little-endian.
qsizetype memberOffset(int weapon, const char* field)
{
    const TableField& f = weaponFields()[size_t(weaponFieldIndex(field))];
    return kWeaponBlockOffset + f.column + 2 * (weapon - 1);
}

QByteArray word(int value)
{
    const char bytes[] = {char(value & 0xff), char(value >> 8)};
    return QByteArray(bytes, 2);
}

class ModCombination : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.path(QStringLiteral("game")));
        folder.write(QStringLiteral("game/ZEZIV.EXE"), syntheticExeBytes());
        folder.write(QStringLiteral("game/SPRITES.CHR"), randomSpriteFile());
        folder.write(QStringLiteral("game/ZEZIV.DAT"), datFile());
        for (const char* mod : {"heavy", "fast"}) {
            const Outcome init = zezivVok(folder, {"mod", "init", mod, "game"});
            ASSERT_EQ(init.code, 0) << init.err.constData();
        }
    }
    // The mod's tables.json: the one mod init wrote, with `changes` added.
    void change(const char* mod, const QByteArray& changes)
    {
        const QString name = QStringLiteral("%1/tables.json").arg(QLatin1String(mod));
        QJsonObject document = parse(folder.read(name));
        const QJsonObject added = parse(changes);
        for (auto it = added.begin(); it != added.end(); ++it)
            document[it.key()] = it.value();
        folder.write(name, QJsonDocument(document).toJson());
    }
    Outcome build(QStringList arguments) { return zezivVok(folder, QStringList{"build"} + arguments); }

    TempFolder folder;
};

} // namespace

TEST_F(ModCombination, ModsChangingDifferentMembersCombineAndOneMemberSetApartConflicts)
{
    // mod init's document changes nothing, so built alone a mod gives the game's bytes.
    EXPECT_FALSE(folder.read("heavy/tables.json").contains("weapons"));
    change("heavy", R"({"weapons": {"3": {"gravity": 77}}})");
    change("fast", R"({"weapons": {"5": {"speed": 99}}})");
    Outcome built = build({"heavy", "fast", "game", "out"});
    ASSERT_EQ(built.code, 0) << built.err.constData();
    EXPECT_TRUE(built.err.isEmpty()) << built.err.constData();
    QByteArray expected = syntheticExeBytes();
    expected.replace(memberOffset(3, "gravity"), 2, word(77)).replace(memberOffset(5, "speed"), 2, word(99));
    EXPECT_TRUE(folder.read("out/ZEZIV.EXE") == expected);
    EXPECT_EQ(QDir(folder.path("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"SPRITES.CHR", "ZEZIV.DAT", "ZEZIV.EXE"})) << "no backup in a build";

    // fast now also sets both of heavy's members apart: a line each, naming both mods.
    change("heavy", R"({"weapons": {"3": {"gravity": 77, "speed": 10}}})");
    change("fast", R"({"weapons": {"3": {"gravity": 88, "speed": 20}, "5": {"speed": 99}}})");
    const Outcome conflict = build({"heavy", "fast", "game", "out2"});
    EXPECT_EQ(conflict.code, 1);
    EXPECT_FALSE(QFileInfo::exists(folder.path("out2")));
    const QList<QByteArray> lines = conflict.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << conflict.err.constData();
    EXPECT_TRUE(lines[0].contains("--force")) << lines[0].constData();
    for (const QByteArray& line : lines.mid(1))
        EXPECT_TRUE(line.contains("heavy/tables.json") && line.contains("fast/tables.json")) << line.constData();
    EXPECT_TRUE(lines[1].contains("gravity") && lines[1].contains("77") && lines[1].contains("88")) << lines[1].constData();

    // --force: the later mod wins.
    built = build({"heavy", "fast", "game", "out3", "--force"});
    ASSERT_EQ(built.code, 0) << built.err.constData();
    expected = syntheticExeBytes();
    expected.replace(memberOffset(3, "gravity"), 2, word(88)).replace(memberOffset(3, "speed"), 2, word(20))
        .replace(memberOffset(5, "speed"), 2, word(99));
    EXPECT_TRUE(folder.read("out3/ZEZIV.EXE") == expected);
    EXPECT_TRUE(folder.read("game/ZEZIV.EXE") == syntheticExeBytes());
}

// A mod's sprites, level and powerlevel pictures as paint programs give them back (renumbered
// repeats, a trimmed table, true colour, a merged and reordered table) build into the game's bytes,
// and with one pixel repainted in a colour the picture already shows, into that byte alone.
TEST_F(ModCombination, PicturesBackFromPaintProgramsBuildIntoOnlyTheRepaintedByte)
{
    // The powerlevel uses indices 0..167 of a palette of 12 colours, each at many indices.
    folder.write("game/LEVEL1.LEV", randomBytes(kPixelBlockSize, 5));
    folder.write("game/POWER1.LEV", randomBytes(kPixelBlockSize, 9, 168) + randomPowerlevel().mid(kPixelBlockSize));
    QDir().mkpath(folder.path("heavy/levels"));
    struct Route {
        const char* picture; // in the mod
        const char* file;    // of the game it replaces
    };
    const Route routes[] = {
        {"heavy/sprites.png", "SPRITES.CHR"},
        {"heavy/levels/LEVEL1.png", "LEVEL1.LEV"},
        {"heavy/levels/POWER1.png", "POWER1.LEV"},
    };
    // Each picture as written for the mod, and with the pixel at (1, 1) in the colour of one beside it.
    std::vector<std::pair<Picture, Picture>> pictures;
    for (const Route& route : routes) {
        if (QByteArray(route.file).endsWith(".LEV"))
            ASSERT_EQ(zezivVok(folder, {"convert", QStringLiteral("game/") + route.file, route.picture}).code, 0);
        const Picture picture = readPicture(folder.path(route.picture));
        Picture edited = picture;
        const QPoint at(1, 1);
        QPoint from(2, 1);
        while (edited.pixel(from) == edited.pixel(at))
            from.rx()++;
        edited.setPixel(at, uint(edited.pixelIndex(from)));
        pictures.emplace_back(picture, edited);
    }
    int builds = 0;
    for (const test::PaintProgramChange& change : test::paintProgramChanges()) {
        for (const int repainted : {0, 1}) {
            SCOPED_TRACE(std::string(change.what) + (repainted ? ", a pixel repainted" : ""));
            for (size_t i = 0; i < std::size(routes); ++i)
                writePicture(folder.path(routes[i].picture), change.made(repainted ? pictures[i].second : pictures[i].first));
            const QString out = QStringLiteral("out%1").arg(++builds);
            const Outcome built = build({"heavy", "game", out});
            ASSERT_EQ(built.code, 0) << built.err.constData();
            for (const Route& route : routes)
                EXPECT_EQ(changedOffsets(folder.read(QStringLiteral("game/") + route.file), folder.read(out + '/' + route.file)).size(),
                          size_t(repainted)) << route.file;
            EXPECT_TRUE(folder.read(out + "/ZEZIV.EXE") == syntheticExeBytes());
        }
    }
}
