/*
 * Checks the text format that carries one weapon: bytes are split into lines, the first line
 * decides whether they are a plugin, and further lines are split into a key and a value whose key
 * leads to a weapon field. Writing goes the other way, from a name and one text per field to CR LF
 * lines in a fixed order. The tests take these steps one by one, and the export test feeds its
 * output back through the splitter.
 */
#include "formats/weapon_plugin.h"

#include "formats/weapon_table.h"
#include "files/errors.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <set>

using namespace vok;

TEST(WeaponPlugin, SplitsLinesAtEveryKindOfBreak)
{
    struct Case { QByteArray bytes; QStringList lines; };
    // CR LF is one break, but LF CR is two with an empty line between them. A break at the end
    // adds no line, zero bytes vanish, and bytes above 127 are read as Latin-1. The length 15
    // takes in the literal's own closing zero, which yields no line after the last break.
    const Case cases[] = {
        {QByteArray("A\r\nB\r\n"), {"A", "B"}},
        {QByteArray("A\rB\nC"), {"A", "B", "C"}},
        {QByteArray("A\n\rB"), {"A", "", "B"}},
        {QByteArray("A\r\n\r\nB"), {"A", "", "B"}},
        {QByteArray("RIVE\0ZAZO\0:X\r\n", 15), {"RIVEZAZO:X"}},
        {QByteArray("\xE9t\xE9"), {QString::fromLatin1("\xE9t\xE9")}},
        {QByteArray(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitPluginText(c.bytes), c.lines) << c.bytes.toHex().constData();
}

TEST(WeaponPlugin, FileIsReadAsItsLinesOrOnlyItsFirstLineWhenThatIsNoHeader)
{
    vok::test::TempFolder dir;
    const QByteArray cases[] = {
        "RIVEZAZO:WEAPONPLUGIN\r\nAMMO:7\r\n",
        "RIVEZAZO:WEAPONPLUGIN\r\n\r\nAMMO:7",
        "RIVEZAZO:WEAPONPLUGIN\rA\n\nB",
        "RIVEZAZO:WEAPONPLUGIN",
        QByteArray("RIVEZAZO\0:WEAPONPLUGIN\nX", 24),
        "RIVEZAZO:WEAPONPLUGIN \r\nAMMO:7",
        "NOT A PLUGIN\r\nRIVEZAZO:WEAPONPLUGIN\r\n",
        "\r\nRIVEZAZO:WEAPONPLUGIN",
        "",
    };
    // The expected lines come from splitting the whole content, so the reader has to agree with
    // splitPluginText in every case. A file starting with a break gives a single empty line, an
    // empty file gives none.
    for (const QByteArray& bytes : cases) {
        const QStringList whole = splitPluginText(bytes);
        EXPECT_EQ(readWeaponPlugin(dir.write(QStringLiteral("p.lwp"), bytes)),
                  isWeaponPlugin(whole) ? whole : whole.mid(0, 1))
            << bytes.toHex().constData();
    }

    // A file just over the limit is refused before its header is looked at.
    const QString big = dir.write(QStringLiteral("big.lwp"), "RIVEZAZO:WEAPONPLUGIN\r\n" + QByteArray(kWeaponPluginLimit, 'x'));
    // The header line takes 21 + 2 = 23 bytes, which with 1048576 bytes of filler makes the
    // 1048599 in the message.
    try {
        readWeaponPlugin(big);
        ADD_FAILURE() << "a plugin over the limit was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), big + QStringLiteral(" is too large to be read as a weapon plugin: 1048599 bytes, at most 1048576 expected"));
    }
    EXPECT_THROW(readWeaponPlugin(dir.path(QStringLiteral("none.lwp"))), OpenError);
}

TEST(WeaponPlugin, KeyLinesSplitAtTheFirstColon)
{
    struct Case { const char* line; const char* key; const char* value; };
    // The key keeps its colon and the value keeps its spaces. This tells a line without a colon,
    // which has an empty key, from one that starts with a colon, whose key is ":".
    const Case cases[] = {
        {"NAME:A:B", "NAME:", "A:B"},
        {"GRAVITY: -5", "GRAVITY:", " -5"},
        {"no colon here", "", "no colon here"},
        {":x", ":", "x"},
        {"AMMO:", "AMMO:", ""},
    };
    for (const Case& c : cases) {
        const PluginLine split = splitPluginLine(QString::fromLatin1(c.line));
        EXPECT_EQ(split.key, QString::fromLatin1(c.key)) << c.line;
        EXPECT_EQ(split.value, QString::fromLatin1(c.value)) << c.line;
    }

    EXPECT_EQ(weaponFieldForPluginKey(QStringLiteral("GRAVITY:")), weaponFieldIndex("gravity"));
    EXPECT_EQ(weaponFieldForPluginKey(QStringLiteral("PTRAILPTYPE:")), weaponFieldIndex("particle_trail_object"));
    // The lookup needs the exact upper-case key with its colon. PROMPT, NAME and WEAPON do occur
    // in plugins but stand for no field, so they give -1 as well.
    for (const char* key : {"gravity:", "GRAVITY", ":", "", "PROMPT:", "NAME:", "WEAPON:", "weapon_index:"})
        EXPECT_EQ(weaponFieldForPluginKey(QString::fromLatin1(key)), -1) << key;
    EXPECT_EQ(weaponFieldForPluginName(QStringLiteral("ACCADD")), weaponFieldIndex("acceleration_add"));
    EXPECT_EQ(weaponPluginName(weaponFieldIndex("shots_per_charge")), QStringLiteral("AMMO"));
    // The weapon index is not part of a plugin and so has an empty plugin name.
    EXPECT_EQ(weaponPluginName(kWeaponIndexField), QString());
}

TEST(WeaponPlugin, HeaderAndQuestions)
{
    // The header must match exactly: a trailing space or lower case makes the text no plugin.
    EXPECT_TRUE(isWeaponPlugin({QStringLiteral("RIVEZAZO:WEAPONPLUGIN")}));
    EXPECT_FALSE(isWeaponPlugin({QStringLiteral("RIVEZAZO:WEAPONPLUGIN ")}));
    EXPECT_FALSE(isWeaponPlugin({QStringLiteral("rivezazo:weaponplugin")}));
    EXPECT_FALSE(isWeaponPlugin({}));

    const QStringList lines{QStringLiteral("RIVEZAZO:WEAPONPLUGIN"), QStringLiteral("AMMO:3"),
                            QStringLiteral("PROMPT:first?"), QStringLiteral("prompt:no"),
                            QStringLiteral("PROMPT:second: really?")};
    EXPECT_EQ(pluginQuestions(lines), (QStringList{QStringLiteral("first?"), QStringLiteral("second: really?")}));
}

TEST(WeaponPlugin, ExportWritesFiftyTwoLinesInOrder)
{
    const auto& order = weaponPluginFieldOrder();
    // Putting the order into a set shows up duplicates: a field listed twice would leave fewer
    // than 48. With the four leading lines the export comes to 52.
    const std::set<int> distinct(order.begin(), order.end());
    EXPECT_EQ(distinct.size(), 48u);
    EXPECT_EQ(distinct.count(kWeaponIndexField), 0u);
    EXPECT_EQ(distinct.count(-1), 0u);

    std::array<QString, kWeaponFieldCount> texts;
    // Each text is its own field's index, so a line shows which field it was taken from: ACCADD:11
    // carries field 11. The export order is thus not the field order.
    for (int f = 0; f < kWeaponFieldCount; ++f)
        texts[size_t(f)] = QString::number(f);
    texts[size_t(weaponFieldIndex("gravity"))] = QStringLiteral("not a number");
    const QByteArray bytes = writeWeaponPlugin(QStringLiteral("SHOTGUN"), texts);

    EXPECT_TRUE(bytes.endsWith("RELOADSOUND:23\r\n"));
    // Equal counts for the pair and for both single characters mean that no break is a lone CR or
    // LF.
    EXPECT_EQ(bytes.count("\r\n"), 52);
    EXPECT_EQ(bytes.count('\n'), 52);
    EXPECT_EQ(bytes.count('\r'), 52);
    const QStringList lines = splitPluginText(bytes);
    ASSERT_EQ(lines.size(), 52);
    EXPECT_EQ(lines[0], QStringLiteral("RIVEZAZO:WEAPONPLUGIN"));
    EXPECT_EQ(lines[1], QStringLiteral("PROMPT:This will activate weapon SHOTGUN. Are you sure?"));
    EXPECT_EQ(lines[2], QStringLiteral("WEAPON:SELECTED"));
    EXPECT_EQ(lines[3], QStringLiteral("NAME:SHOTGUN"));
    EXPECT_EQ(lines[4], QStringLiteral("ACCADD:11"));
    EXPECT_EQ(lines[5], QStringLiteral("WORMAFFECT:1"));
    // The text goes out as it is, without a check that it is a number.
    EXPECT_EQ(lines[20], QStringLiteral("GRAVITY:not a number"));
    EXPECT_EQ(lines[46], QStringLiteral("ANIMSFRAME:35"));
    EXPECT_EQ(lines[49], QStringLiteral("SHADOW:5"));
}
