// Mods as change sets: two mods started by mod init, each changing one thing, combine in one build;
// setting one member apart is a conflict listed a line each with both mods, and --force lets the
// later win. Driven as a shell drives the built program.
#include "formats/weapon_table.h"
#include "support/command_runs.h"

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
