// diff, apply of changes and of several documents, and BPS patches, driven as a shell drives the
// built program.

#include "formats/bps_patch.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/weapon_table.h"
#include "support/command_runs.h"
#include "support/fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

namespace {

const QString kDiff = QStringLiteral("diff");
const QString kApply = QStringLiteral("apply");

// The synthetic executable with `count` random bytes changed, most of them inside the tables,
// the palette and the font, where the diff names them by entry.
QByteArray mutated(const QByteArray& exe, quint32 seed, int count)
{
    QRandomGenerator random(seed);
    QByteArray bytes = exe;
    const qint64 low = kWeaponNamesOffset - 200;
    for (int i = 0; i < count; ++i) {
        const qint64 at = random.bounded(4) == 0 ? random.bounded(qint64(bytes.size()))
                                                  : low + random.bounded(kExePaletteOffset + kPaletteBlockSize - low);
        bytes[at] = char(random.bounded(256));
    }
    return bytes;
}

QByteArray gravityOf(int weapon, int value)
{
    QByteArray exe = syntheticExeBytes();
    const TableField& gravity = weaponFields()[size_t(weaponFieldIndex("gravity"))];
    const qint64 at = kWeaponBlockOffset + gravity.column + 2 * (weapon - 1);
    exe[at] = char(value & 0xFF);
    exe[at + 1] = char((value >> 8) & 0xFF);
    return exe;
}

// Two files and what tells them apart in a test's trace.
struct FilePair {
    const char* what;
    QByteArray base;
    QByteArray changed;
};

class ModDocuments : public CommandLine {};

} // namespace

// Any two executables of one length: apply BASE (diff BASE CHANGED) gives CHANGED, byte for byte.
TEST_F(ModDocuments, ApplyOfTheDiffGivesTheChangedFile)
{
    const QByteArray synthetic = syntheticExeBytes();
    const FilePair pairs[] = {
        {"the same file", synthetic, synthetic},
        {"one byte outside every table", synthetic, mutated(synthetic, 1, 0).replace(20, 1, "\x01")},
        {"a few changes", synthetic, mutated(synthetic, 2, 5)},
        {"many changes", synthetic, mutated(synthetic, 3, 400)},
        {"two mutants", mutated(synthetic, 4, 300), mutated(synthetic, 5, 300)},
        {"random files of the executable's length", randomBytes(synthetic.size(), 8), randomBytes(synthetic.size(), 9)},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        folder.write(QStringLiteral("base.exe"), pair.base);
        folder.write(QStringLiteral("changed.exe"), pair.changed);
        const Outcome diff = run({kDiff, QStringLiteral("base.exe"), QStringLiteral("changed.exe")});
        ASSERT_EQ(diff.code, 0) << diff.err.constData();
        EXPECT_EQ(parse(diff.out)[QLatin1String("format")].toInt(), 2);
        folder.write(QStringLiteral("mod.json"), diff.out);
        const Outcome apply = run({kApply, QStringLiteral("base.exe"), QStringLiteral("mod.json")});
        ASSERT_EQ(apply.code, 0) << apply.err.constData();
        EXPECT_EQ(changedOffsets(folder.read(QStringLiteral("base.exe")), pair.changed), std::set<qint64>());
        // Applied again, the document finds every change made and changes nothing.
        ASSERT_EQ(run({kApply, QStringLiteral("base.exe"), QStringLiteral("mod.json")}).code, 0);
        EXPECT_TRUE(folder.read(QStringLiteral("base.exe")) == pair.changed);
    }
}

// A change inside a table is named by its entry and key, a palette entry and a font character by
// their numbers, with "from" and "to"; nothing of them is left to the bytes.
TEST_F(ModDocuments, DiffNamesWhatChangedByEntryAndKey)
{
    QByteArray changed = gravityOf(5, 1200);
    changed.replace(kExePaletteOffset + 3 * 12, 3, QByteArray("\x01\x02\x03", 3));
    changed[kExeFontOffset + 64 * 65 + 9] = char(0xAB);
    folder.write(QStringLiteral("changed.exe"), changed);
    const Outcome diff = run({kDiff, QStringLiteral("zeziv.exe"), QStringLiteral("changed.exe")});
    ASSERT_EQ(diff.code, 0) << diff.err.constData();
    const QJsonObject document = parse(diff.out);
    EXPECT_EQ(document.keys(), (QStringList{"font", "format", "palette", "weapons"}));
    const QJsonObject weapon5 = document[QLatin1String("weapons")][QLatin1String("5")].toObject();
    EXPECT_EQ(weapon5.keys(), QStringList{QStringLiteral("gravity")});
    EXPECT_EQ(weapon5[QLatin1String("gravity")][QLatin1String("to")].toInt(), 1200);
    EXPECT_EQ(document[QLatin1String("palette")][QLatin1String("12")][QLatin1String("to")].toArray(), (QJsonArray{1, 2, 3}));
    const QJsonArray rows = document[QLatin1String("font")][QLatin1String("65")][QLatin1String("to")].toArray();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[1].toString().mid(2, 2), QStringLiteral("ab"));

    folder.write(QStringLiteral("long.exe"), syntheticExeBytes() + "x");
    const Outcome refused = run({kDiff, QStringLiteral("zeziv.exe"), QStringLiteral("long.exe")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("140000") && refused.err.contains("140001")) << refused.err.constData();
}

// A member holding neither "from" nor "to" is a conflict; two documents setting one member apart
// are one naming both files. All are listed and nothing is written, unless --force.
TEST_F(ModDocuments, ConflictsAreListedAndWriteNothing)
{
    folder.write(QStringLiteral("zeziv.exe"), gravityOf(5, 900));
    const QByteArray before = exeBytes();
    folder.write(QStringLiteral("a.json"), R"({"format": 2, "weapons": {"5": {"gravity": {"from": 100, "to": 1200}}},
        "constants": {"aiming_top_left": {"from": 50, "to": 51}}})");
    folder.write(QStringLiteral("b.json"), R"({"weapons": {"5": {"gravity": 1300}}})");
    folder.write(QStringLiteral("c.json"), R"({"weapons": {"5": {"gravity": 1300, "speed": 7}}})");

    const Outcome one = run({kApply, QStringLiteral("zeziv.exe"), QStringLiteral("a.json")});
    EXPECT_EQ(one.code, 1);
    EXPECT_TRUE(one.err.contains("a.json: weapons.5.gravity: the file holds 900, the mod expects 100 and sets 1200"))
        << one.err.constData();
    EXPECT_TRUE(one.err.contains("a.json: constants.aiming_top_left: the file holds")) << one.err.constData();
    EXPECT_TRUE(exeBytes() == before);
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("zeziv.vokbackup"))));

    const Outcome two = run({kApply, QStringLiteral("zeziv.exe"), QStringLiteral("b.json"), QStringLiteral("a.json")});
    EXPECT_EQ(two.code, 1);
    EXPECT_TRUE(two.err.contains("weapons.5.gravity: b.json sets 1300 and a.json sets 1200")) << two.err.constData();
    EXPECT_TRUE(exeBytes() == before);

    // The same value from two documents is no conflict; with --force the later document wins.
    ASSERT_EQ(run({kApply, QStringLiteral("zeziv.exe"), QStringLiteral("b.json"), QStringLiteral("c.json")}).code, 0);
    EXPECT_TRUE(exeBytes() == gravityOf(5, 1300).replace(kWeaponBlockOffset + weaponFields()[size_t(weaponFieldIndex("speed"))].column + 2 * 4, 2, QByteArray("\x07\x00", 2)))
        << "both documents land";
    folder.write(QStringLiteral("zeziv.exe"), before);
    const Outcome forced = run({kApply, QStringLiteral("zeziv.exe"), QStringLiteral("b.json"), QStringLiteral("a.json"),
                                QStringLiteral("--force")});
    ASSERT_EQ(forced.code, 0) << forced.err.constData();
    const QByteArray after = exeBytes();
    EXPECT_EQ(after.mid(0, kWeaponBlockOffset), before.mid(0, kWeaponBlockOffset).replace(12416, 1, "\x33"));
    EXPECT_TRUE(after.left(kWeaponBlockOffset + 1000) == gravityOf(5, 1200).replace(12416, 1, "\x33").left(kWeaponBlockOffset + 1000));
}

// Several documents are one commit: one that fails leaves the file as it was, also for the
// documents before it.
TEST_F(ModDocuments, SeveralDocumentsAreOneCommit)
{
    const QByteArray before = exeBytes();
    folder.write(QStringLiteral("good.json"), R"({"weapons": {"5": {"gravity": 1300}}, "bytes": [{"offset": 3, "to": "ff"}]})");
    folder.write(QStringLiteral("bad.json"), R"({"weapons": {"6": {"gravity": 99999999}}})");
    const Outcome failed = run({kApply, QStringLiteral("zeziv.exe"), QStringLiteral("good.json"), QStringLiteral("bad.json")});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains("bad.json")) << failed.err.constData();
    EXPECT_TRUE(exeBytes() == before);

    folder.write(QStringLiteral("palette.json"), R"({"palette": {"0": {"from": [0, 0, 0], "to": [63, 0, 0]}}})");
    const Outcome conflict = run({kApply, QStringLiteral("zeziv.exe"), QStringLiteral("good.json"), QStringLiteral("palette.json")});
    EXPECT_EQ(conflict.code, 1);
    EXPECT_TRUE(conflict.err.contains("palette.json: palette.0: the file holds [")) << conflict.err.constData();
    EXPECT_TRUE(exeBytes() == before);
}

// diff --bps then patch gives CHANGED, of any two files; a patch meets only its own base.
TEST_F(ModDocuments, BpsPatchesRoundTripAndRefuseAnotherBase)
{
    const QByteArray synthetic = syntheticExeBytes();
    const FilePair pairs[] = {
        {"a few changes", synthetic, mutated(synthetic, 11, 10)},
        {"a longer target", randomBytes(3000, 12), randomBytes(3000, 12) + randomBytes(500, 13)},
        {"a shorter target", randomBytes(3000, 14), randomBytes(2000, 14)},
        {"an empty target", randomBytes(100, 15), QByteArray()},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        folder.write(QStringLiteral("base.bin"), pair.base);
        folder.write(QStringLiteral("changed.bin"), pair.changed);
        const Outcome diff = run({kDiff, QStringLiteral("--bps"), QStringLiteral("base.bin"), QStringLiteral("changed.bin"),
                                  QStringLiteral("mod.bps")});
        ASSERT_EQ(diff.code, 0) << diff.err.constData();
        EXPECT_TRUE(diff.out.isEmpty());
        const Outcome patch = run({QStringLiteral("patch"), QStringLiteral("mod.bps"), QStringLiteral("base.bin"),
                                   QStringLiteral("out.bin")});
        ASSERT_EQ(patch.code, 0) << patch.err.constData();
        EXPECT_TRUE(folder.read(QStringLiteral("out.bin")) == pair.changed);
    }

    // The last patch made, against a base of another size and one of the same size but other bytes.
    QByteArray other = randomBytes(100, 15);
    other[50] = char(other[50] ^ 1);
    const struct {
        QByteArray base;
        const char* says;
    } wrongBases[] = {{randomBytes(101, 15), "for a file of 100 bytes, and this one has 101 bytes"},
                      {other, "with the CRC32 "}};
    for (const auto& wrong : wrongBases) {
        folder.write(QStringLiteral("wrong.bin"), wrong.base);
        const Outcome refused = run({QStringLiteral("patch"), QStringLiteral("mod.bps"), QStringLiteral("wrong.bin"),
                                     QStringLiteral("refused.bin")});
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(wrong.says)) << refused.err.constData();
        EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("refused.bin"))));
    }
}
