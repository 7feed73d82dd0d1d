// What `diff` names of two executables: every member of the first and the last entry of each
// table, every constant at all of its sites, and the bytes no table says as ranges; `apply` of
// the document gives the changed file back.

#include "formats/exe_constants.h"
#include "formats/object_table.h"
#include "formats/table_field.h"
#include "formats/weapon_table.h"
#include "support/command_runs.h"
#include "support/fixtures.h"
#include "support/tables.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <span>

using namespace vok;
using namespace vok::test;

namespace {

// A value the field holds other than `current`, and one the commands accept.
int otherValue(const TableField& field, int current)
{
    const FieldRange range = fieldRange(field);
    return current + 1 <= range.high ? current + 1 : current - 1;
}

// Every field but `skipped` of entry `entry` (from 0) of a block of `entries` values set to another
// value; the expected {"from", "to"} by key.
QJsonObject changeEntry(QByteArray& exe, qint64 block, std::span<const TableField> fields, int entry, int skipped = -1)
{
    QJsonObject expected;
    for (int f = 0; f < int(fields.size()); ++f) {
        if (f == skipped)
            continue;
        const TableField& field = fields[size_t(f)];
        char* at = exe.data() + block + field.column + qint64(field.width) * entry;
        const int from = decodeFieldValue(field, at);
        const int to = otherValue(field, from);
        encodeFieldValue(field, to, at);
        expected[fieldKey(field)] = QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
    }
    return expected;
}

class TableDiff : public CommandLine {
protected:
    // diff of the folder's zeziv.exe against `changed`, checked to apply back to `changed`.
    QJsonObject diffAndApply(const QByteArray& base, const QByteArray& changed)
    {
        folder.write(QStringLiteral("zeziv.exe"), base);
        folder.write(QStringLiteral("changed.exe"), changed);
        const Outcome diff = run({QStringLiteral("diff"), QStringLiteral("zeziv.exe"), QStringLiteral("changed.exe")});
        EXPECT_EQ(diff.code, 0) << diff.err.constData();
        folder.write(QStringLiteral("mod.json"), diff.out);
        const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("mod.json")});
        EXPECT_EQ(apply.code, 0) << apply.err.constData();
        EXPECT_EQ(changedOffsets(exeBytes(), changed), std::set<qint64>());
        return parse(diff.out);
    }
};

} // namespace

TEST_F(TableDiff, EveryMemberOfTheFirstAndLastWeaponIsNamed)
{
    const QByteArray base = weaponExe();
    for (const int weapon : {1, kWeaponCount}) {
        SCOPED_TRACE(weapon);
        QByteArray changed = base;
        // The weapon's own index is the game's and no member of a document.
        QJsonObject expected = changeEntry(changed, kWeaponBlockOffset, weaponFields(), weapon - 1, kWeaponIndexField);
        changed.replace(kWeaponNamesOffset + qint64(kWeaponNameRecordSize) * (weapon - 1), kWeaponNameRecordSize,
                        WeaponTable::encodeNameRecord(QStringLiteral("RENAMED")));
        const QJsonObject document = diffAndApply(base, changed);
        EXPECT_FALSE(document.contains(QLatin1String("bytes"))) << "left to the bytes: " << qPrintable(QJsonDocument(document[QLatin1String("bytes")].toArray()).toJson());
        const QJsonObject weapons = document[QLatin1String("weapons")].toObject();
        EXPECT_EQ(weapons.keys(), QStringList{QString::number(weapon)});
        QJsonObject named = weapons[QString::number(weapon)].toObject();
        EXPECT_EQ(named.take(QLatin1String("name"))[QLatin1String("to")].toString(), QStringLiteral("RENAMED"));
        EXPECT_EQ(named, expected);
    }
}

TEST_F(TableDiff, EveryMemberOfTheFirstAndLastObjectIsNamed)
{
    const QByteArray base = weaponExe();
    for (const int object : {1, kObjectCount}) {
        SCOPED_TRACE(object);
        QByteArray changed = base;
        const QJsonObject expected = changeEntry(changed, kObjectTableOffset, objectFields(), object - 1);
        const QJsonObject document = diffAndApply(base, changed);
        EXPECT_FALSE(document.contains(QLatin1String("bytes")));
        const QJsonObject objects = document[QLatin1String("objects")].toObject();
        EXPECT_EQ(objects.keys(), QStringList{QString::number(object)});
        QJsonObject named = objects[QString::number(object)].toObject();
        EXPECT_TRUE(named.take(QLatin1String("name")).isString());
        EXPECT_EQ(named, expected);
    }
}

// Every editable constant changed at all of its sites is one member; nothing is left to the bytes,
// also not at the further sites of the constants written at two or three places.
TEST_F(TableDiff, EveryConstantIsNamedOnceForAllItsSites)
{
    const QByteArray base = syntheticExeBytes();
    QByteArray changed = base;
    QJsonObject expected;
    for (const ExeConstant& c : exeConstants()) {
        if (!c.editable)
            continue;
        const int from = decodeConstant(c.kind, base.constData() + c.sites()[0]);
        const ConstantRange range = constantRange(c.kind);
        const int to = from + 1 <= range.high ? from + 1 : from - 1;
        for (const qint64 site : c.sites())
            changed.replace(site, constantWidth(c.kind), encodeConstant(c.kind, to));
        expected[QString::fromLatin1(c.key.data(), qsizetype(c.key.size()))] =
            QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
    }
    const QJsonObject document = diffAndApply(base, changed);
    EXPECT_FALSE(document.contains(QLatin1String("bytes"))) << qPrintable(QJsonDocument(document[QLatin1String("bytes")].toArray()).toJson());
    EXPECT_EQ(document[QLatin1String("constants")].toObject(), expected);
}

// A further site changed alone is no value of the constant (that is read from its first site):
// it is left to the bytes, exactly there.
TEST_F(TableDiff, AFurtherSiteChangedAloneIsLeftToTheBytes)
{
    const QByteArray base = syntheticExeBytes();
    for (const ExeConstant& c : exeConstants()) {
        if (c.sites().size() < 2)
            continue;
        SCOPED_TRACE(std::string(c.key));
        const qint64 site = c.sites().back();
        QByteArray changed = base;
        changed[site] = char(changed[site] ^ 0x01);
        const QJsonObject document = diffAndApply(base, changed);
        EXPECT_FALSE(document.contains(QLatin1String("constants")));
        const QJsonArray bytes = document[QLatin1String("bytes")].toArray();
        ASSERT_EQ(bytes.size(), 1);
        EXPECT_EQ(bytes[0][QLatin1String("offset")].toInteger(), site);
        EXPECT_EQ(bytes[0][QLatin1String("to")].toString(), QString::fromLatin1(changed.mid(site, 1).toHex()));
    }
}

// Changed bytes fewer than eight equal bytes apart are one range; eight equal bytes part them.
// A range at either end of the file keeps its first and last byte.
TEST_F(TableDiff, ChangedBytesJoinAcrossFewerThanEightEqualBytes)
{
    const QByteArray base = syntheticExeBytes();
    const qint64 last = base.size() - 1;
    struct Case {
        const char* what;
        std::vector<qint64> changedAt;
        std::vector<std::pair<qint64, qint64>> ranges; // offset, length
    } cases[] = {
        {"seven equal bytes between", {20, 28}, {{20, 9}}},
        {"eight equal bytes between", {20, 29}, {{20, 1}, {29, 1}}},
        {"the first byte and the last", {0, last}, {{0, 1}, {last, 1}}},
        {"a run up to the end", {last - 8, last}, {{last - 8, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray changed = base;
        for (const qint64 at : c.changedAt)
            changed[at] = char(changed[at] ^ 0xFF);
        const QJsonArray bytes = diffAndApply(base, changed)[QLatin1String("bytes")].toArray();
        ASSERT_EQ(bytes.size(), qsizetype(c.ranges.size()));
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            const auto [offset, length] = c.ranges[i];
            EXPECT_EQ(bytes[i][QLatin1String("offset")].toInteger(), offset);
            EXPECT_EQ(bytes[i][QLatin1String("from")].toString(), QString::fromLatin1(base.mid(offset, length).toHex()));
            EXPECT_EQ(bytes[i][QLatin1String("to")].toString(), QString::fromLatin1(changed.mid(offset, length).toHex()));
        }
    }
}
