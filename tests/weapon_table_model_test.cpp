// The weapon table model: the rules the weapon window and the weapon commands share, under the
// window's rules and under a command's.

#include "model/weapon_table_model.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_plugin.h"
#include "support/fixtures.h"
#include "support/tables.h"

#include <gtest/gtest.h>

#include <set>

using namespace vok;
using vok::test::TempFolder;
using vok::test::weaponExe;
using vok::test::weaponField;

namespace {

// One model for each set of rules, both opened on the same synthetic executable, so a test can
// give both the same input and compare. Edits stay in the models; neither sees what the other was
// given.
struct Models {
    Models()
    {
        path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
        window.open(path);
        command.open(path);
    }
    TempFolder dir;
    QString path;
    WeaponTableModel window{EditRules::Window};
    WeaponTableModel command{EditRules::Command};
};

QStringList plugin(const QStringList& lines)
{
    return QStringList{kWeaponPluginHeader} + lines;
}

std::set<qint64> changedOffsets(const QByteArray& before, const QByteArray& after)
{
    // Compares up to the length of before, so both arrays are expected to be equally long; bytes
    // appended to after would go unnoticed.
    std::set<qint64> offsets;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            offsets.insert(i);
    return offsets;
}

} // namespace

TEST(WeaponTableModel, NamesAreStoredUpperCasedAndCut)
{
    struct Case { const char* typed; const char* stored; };
    // The cut is at 13 characters: "a much longer name" keeps "A MUCH LONGER". The cases are read
    // as Latin-1, so \xe9 is one character.
    const Case cases[] = {
        {"shotgun", "SHOTGUN"}, {"a much longer name", "A MUCH LONGER"}, {"Zimm 2", "ZIMM 2"}, {"", ""},
        {"\xe9t\xe9", "\xe9T\xe9"}, // only ASCII letters change
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeaponTableModel::nameAsStored(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored)) << c.typed;

    Models m;
    for (WeaponTableModel* model : {&m.window, &m.command}) {
        // A name given as it is stored stays, also in lower case; any other is stored upper-cased.
        model->setName(4, QStringLiteral("larpa"));
        // The executable holds this name in lower case, and giving exactly that text back must not
        // count as an edit. "Larpa" differs from it, so it is stored as "LARPA".
        EXPECT_EQ(model->name(4), QStringLiteral("larpa"));
        EXPECT_FALSE(model->changed());
        model->setName(4, QStringLiteral("Larpa"));
        EXPECT_EQ(model->name(4), QStringLiteral("LARPA"));
        EXPECT_TRUE(model->changed());
        model->setName(4, QStringLiteral("larpa")); // no longer as stored: upper-cased
        EXPECT_EQ(model->name(4), QStringLiteral("LARPA"));
    }
    // A command refuses what the game cannot store; the window stores what it is given.
    for (const QString& typed : {QStringLiteral("a\u0100"), QString(QStringLiteral("a%1b")).arg(QChar(0))}) {
        // U+0100 lies outside Latin-1, and the second text has a zero character in its middle. The
        // refusal must leave the old name in place.
        EXPECT_THROW(m.command.setName(0, typed), Error);
        EXPECT_EQ(m.command.name(0), QStringLiteral("GUN 1"));
        m.window.setName(0, typed);
        EXPECT_EQ(m.window.name(0), WeaponTableModel::nameAsStored(typed));
    }
    // A control character would break the plugins exported from the weapon.
    const struct { QString typed; QString refusal; } refusals[] = {
        {QStringLiteral("a\u0100"), QStringLiteral("holds a character the game cannot store: \"a\u0100\"")},
        {QStringLiteral("A\nAMMO:99"), QStringLiteral("holds a control character: \"A\\u000aAMMO:99\"")},
    };
    for (const auto& r : refusals) {
        try {
            m.command.setName(0, r.typed);
            ADD_FAILURE() << "a name the game cannot store was stored";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), r.refusal);
        }
    }
    // A model that has opened no file has no name list to write into.
    EXPECT_THROW(WeaponTableModel().setName(0, QStringLiteral("X")), Error); // no names yet
}

TEST(WeaponTableModel, AValueThatDoesNotFitKeepsItsLowBitsOrIsRefused)
{
    Models m;
    struct Case { const char* key; qint64 given; int windowStores; };
    // hit_damage is an unsigned byte: 300 - 256 = 44, and -1 becomes 255. gravity is a signed
    // 16-bit number: 40000 - 65536 = -25536, and -32769 + 65536 = 32767.
    const Case cases[] = {
        {"hit_damage", 300, 44}, {"hit_damage", -1, 255}, {"gravity", 40000, -25536}, {"gravity", -32769, 32767},
    };
    for (const Case& c : cases) {
        const int before = m.window.value(9, weaponField(c.key));
        const int commandBefore = m.command.value(9, weaponField(c.key));
        m.window.setValue(9, weaponField(c.key), c.given);
        EXPECT_EQ(m.window.value(9, weaponField(c.key)), c.windowStores);
        // Puts the old number back, so the next case on the same field starts from the same state.
        m.window.setValue(9, weaponField(c.key), before);
        try {
            m.command.setValue(9, weaponField(c.key), c.given);
            ADD_FAILURE() << c.key << " " << c.given << " was stored";
        } catch (const Error& e) {
            // Checks the start of the message alone; the range that follows the bracket is left
            // open.
            EXPECT_TRUE(e.message().startsWith(QString::number(c.given) + QStringLiteral(" does not fit the field ("))) << e.message().toStdString();
        }
        EXPECT_EQ(m.command.value(9, weaponField(c.key)), commandBefore);
    }
    // Within the field both store it; the stored value again is no edit.
    m.command.setValue(9, weaponField("gravity"), -5000);
    EXPECT_EQ(m.command.value(9, weaponField("gravity")), -5000);
    EXPECT_TRUE(m.command.changed());

    // The weapon index is shown, never changed.
    const int index = m.window.value(2, kWeaponIndexField);
    // Setting the index to the number it already has is accepted. index ^ 1 flips the lowest bit,
    // so it differs from the stored number whatever that is, and both models must refuse it.
    for (WeaponTableModel* model : {&m.window, &m.command}) {
        model->setValue(2, kWeaponIndexField, index);
        EXPECT_THROW(model->setValue(2, kWeaponIndexField, index ^ 1), Error);
        EXPECT_EQ(model->value(2, kWeaponIndexField), index);
    }
}

TEST(WeaponTableModel, ADraftIsStoredUpToItsFirstTextThatIsNoNumber)
{
    Models m;
    WeaponTableModel& model = m.window;
    const QByteArray block = model.table().block();
    WeaponDraft draft = model.draft(2);
    // The draft has one entry fewer than there are fields because the weapon index has none;
    // asking for it gives a null pointer, as checked below.
    ASSERT_EQ(draft.values.size(), size_t(kWeaponFieldCount - 1));
    EXPECT_EQ(draft.value(weaponField("shot_type"))->choice, 20); // kept as stored, past the list
    EXPECT_EQ(draft.value(kWeaponIndexField), nullptr);

    draft.name = QStringLiteral("NEW");
    draft.value(weaponField("distribution"))->text = QStringLiteral("1234");
    draft.value(weaponField("recoil"))->text = QStringLiteral("lots");
    draft.value(weaponField("hit_damage"))->text = QStringLiteral("99"); // after recoil in field order
    draft.value(weaponField("shot_type"))->choice.reset();             // a list showing none keeps the value
    // Fields are stored in field order. The name and distribution go in, recoil stops the store,
    // and hit_damage after it stays as it was. What was stored before the failure is not taken
    // back.
    const std::optional<DraftFailure> failure = model.store(2, draft);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->field, weaponField("recoil"));
    EXPECT_EQ(failure->reason, QStringLiteral("'lots' is not a valid integer value"));
    WeaponTable expected;
    // The expected table starts from the block as it was before the store, so comparing whole
    // blocks also shows that no other field moved.
    expected.setBlock(block);
    expected.setFieldValue(2, weaponField("distribution"), 1234);
    EXPECT_EQ(model.table().block(), expected.block());
    EXPECT_EQ(model.name(2), QStringLiteral("NEW"));

    draft.value(weaponField("recoil"))->text = QStringLiteral("300");
    // With recoil mended, the same draft stores to its end. 300 keeps its low byte, 44, under the
    // window's rules, and shot_type still holds 20 because its choice is empty.
    EXPECT_EQ(model.store(2, draft), std::nullopt);
    expected.setFieldValue(2, weaponField("recoil"), 44);
    expected.setFieldValue(2, weaponField("hit_damage"), 99);
    EXPECT_EQ(model.table().block(), expected.block());
}

TEST(WeaponTableModel, APluginIsAppliedLineByLineAsTheWindowTakesIt)
{
    // Values are checked in the table, not in the draft: a line may change the draft and yet store
    // nothing. storedAny is what the import reports about that.
    struct Case {
        const char* what;
        QStringList lines;
        std::vector<std::pair<const char*, int>> stored; // weapon 3's values afterwards
        bool storedAny;
    };
    Models m;
    // The number already stored, so that one case can give an AMMO line that changes nothing.
    const int ammo = m.window.value(2, weaponField("shots_per_charge"));
    // The list and number cases turn on when a store happens. SHOTTYPE:3 alone changes the draft
    // and leaves 20 in the table; AMMO:300 after it differs from the number shown, so the whole
    // draft is stored, shot type 3 and ammo 44 (300 - 256) together.
    const Case cases[] = {
        {"a list value waits for the next store", {"SHOTTYPE:3"}, {{"shot_type", 20}}, false},
        {"a changed number stores it", {"SHOTTYPE:3", "AMMO:300"}, {{"shot_type", 3}, {"shots_per_charge", 44}}, true},
        {"an unchanged number does not", {"SHOTTYPE:3", QStringLiteral("AMMO:%1").arg(ammo)}, {{"shot_type", 20}}, false},
        {"every flag line stores", {"SHOTTYPE:1", "SHADOW:yes"}, {{"shot_type", 1}, {"shadow", 0}}, true},
        {"the flag byte is kept until its line", {"AMMO:7"}, {{"loop_sound", 2}, {"shots_per_charge", 7}}, true},
        {"a negative list value leaves the list empty", {"SHOTTYPE:-1", "AMMO:8"}, {{"shot_type", 20}}, true},
        {"an unknown or lower-case key is no line", {"hitdamage:5", "HITDAMAGE 5", "WEAPON:SELECTED", "weapon_index:4"},
         {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New models for each case, since an import changes the table that the next case would
        // start from.
        Models fresh;
        WeaponDraft draft = fresh.window.draft(2);
        const PluginImport result = fresh.window.importPlugin(plugin(c.lines), 2, draft);
        EXPECT_EQ(result.stored, c.storedAny);
        // failure is a draft text that could not be stored; stop is a line at which reading ended.
        // None of these cases may give either.
        EXPECT_FALSE(result.failure);
        EXPECT_FALSE(result.stop);
        for (const auto& [key, value] : c.stored)
            EXPECT_EQ(fresh.window.value(2, weaponField(key)), value) << key;
        // A command gives the same.
        fresh.command.importPlugin(plugin(c.lines), 2);
        // Comparing whole blocks catches a difference in fields that the case does not list.
        EXPECT_EQ(fresh.command.table().block(), fresh.window.table().block());
    }

    // The name edit holds 13 characters and shows them upper-cased: the name it shows stores
    // nothing, any other text stores the weapon, its name as it is stored.
    WeaponDraft draft = m.window.draft(4);
    EXPECT_EQ(draft.name, QStringLiteral("LARPA"));
    // The draft shows LARPA, so this name line changes nothing, and SHOTTYPE:2 waits in the draft.
    // The next import uses the same draft: "larpa" differs from the shown text, the weapon is
    // stored, and the waiting 2 goes in with it.
    EXPECT_FALSE(m.window.importPlugin(plugin({"NAME:LARPA", "SHOTTYPE:2"}), 4, draft).stored);
    EXPECT_EQ(m.window.name(4), QStringLiteral("larpa"));
    EXPECT_TRUE(m.window.importPlugin(plugin({"NAME:larpa"}), 4, draft).stored);
    EXPECT_EQ(m.window.name(4), QStringLiteral("LARPA"));
    EXPECT_EQ(m.window.value(4, weaponField("shot_type")), 2);
    // The key ends at the first colon, so the second one belongs to the name, which is then cut to
    // 13 characters.
    EXPECT_TRUE(m.window.importPlugin(plugin({"NAME:pointy: sticks galore"}), 4, draft).stored);
    EXPECT_EQ(m.window.name(4), QStringLiteral("POINTY: STICK"));

    // Without a weapon only the draft takes the lines.
    const QByteArray block = m.window.table().block();
    // The draft is filled from weapon 0, but the import is told of no weapon, so the table must
    // stay byte for byte the same.
    WeaponDraft unshown = m.window.draft(0);
    EXPECT_FALSE(m.window.importPlugin(plugin({"AMMO:9", "NAME:X"}), std::nullopt, unshown).stored);
    EXPECT_EQ(unshown.value(weaponField("shots_per_charge"))->text, QStringLiteral("9"));
    EXPECT_EQ(unshown.name, QStringLiteral("X"));
    EXPECT_EQ(m.window.table().block(), block);
}

TEST(WeaponTableModel, OnlyAOneTicksAPluginFlag)
{
    // A flag's line ticks the box when it says exactly 1; any other text, 2 or 257 (whose low byte
    // is 1) too, clears it under either rules.
    const int laser = weaponField("laser_sight");
    const char* untickers[] = {"2", "257", "01", " 1", "1 ", "+1", "-1", "1.0", "yes", "0", ""};
    for (const char* text : untickers) {
        SCOPED_TRACE(text);
        Models m;
        for (WeaponTableModel* model : {&m.window, &m.command}) {
            // The flag is set first, so that a 0 afterwards can come from nothing but the plugin's
            // line.
            model->setValue(5, laser, 1);
            ASSERT_EQ(model->value(5, laser), 1);
            model->importPlugin(plugin({QStringLiteral("LASERSIGHT:") + QLatin1String(text)}), 5);
            EXPECT_EQ(model->value(5, laser), 0) << (model == &m.window ? "window" : "command");
        }
    }
    Models m;
    for (WeaponTableModel* model : {&m.window, &m.command}) {
        // The reverse start: from a cleared flag, the line has to set it.
        model->setValue(5, laser, 0);
        model->importPlugin(plugin({"LASERSIGHT:1"}), 5);
        EXPECT_EQ(model->value(5, laser), 1) << (model == &m.window ? "window" : "command");
    }
}

TEST(WeaponTableModel, APluginTheWindowStopsInIsRefusedWholeByACommand)
{
    struct Case {
        QStringList lines;
        const char* refusal;
        bool windowStops;       // at a list value that is no whole number
        const char* windowText; // what AMMO's edit holds afterwards
    };
    // In the first case the window stops at SHOTTYPE:x and never reaches AMMO:6, so the edit keeps
    // 5. In the other two it reads on past the bad number and reports a failure instead: "lots"
    // stays in the edit, and AMMO:3 after the empty RECOIL still arrives. The command's refusal
    // names a line number just for the list value.
    const Case cases[] = {
        {{"AMMO:5", "SHOTTYPE:x", "AMMO:6"}, "line 3, SHOTTYPE: 'x' is not a valid integer value", true, "5"},
        {{"AMMO:lots", "SHADOW:1"}, "AMMO: 'lots' is not a valid integer value", false, "lots"},
        {{"HITDAMAGE:1", "RECOIL:", "AMMO:3"}, "RECOIL: '' is not a valid integer value", false, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        Models m;
        const WeaponTable before = m.command.table();
        // The command gets a draft as well, to show that a refused plugin leaves both the table
        // and the caller's draft alone.
        WeaponDraft draft = m.command.draft(6);
        const WeaponDraft shown = draft;
        try {
            m.command.importPlugin(plugin(c.lines), 6, draft);
            ADD_FAILURE() << "the plugin was applied";
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.refusal));
        }
        EXPECT_EQ(m.command.table().block(), before.block());
        EXPECT_EQ(draft.value(weaponField("shots_per_charge"))->text, shown.value(weaponField("shots_per_charge"))->text);

        WeaponDraft windowDraft = m.window.draft(6);
        const PluginImport result = m.window.importPlugin(plugin(c.lines), 6, windowDraft);
        EXPECT_EQ(result.stop.has_value(), c.windowStops);
        // A plugin gives a stop or a failure here, never both.
        EXPECT_EQ(result.failure.has_value(), !c.windowStops);
        EXPECT_EQ(windowDraft.value(weaponField("shots_per_charge"))->text, QString::fromLatin1(c.windowText));
    }

    // A later line that makes the number whole again lets it through.
    Models m;
    // A command judges a number by the text left after the last line, so "lots" does no harm once
    // AMMO:4 has replaced it, even with a flag line in between.
    m.command.importPlugin(plugin({"AMMO:lots", "SHADOW:1", "AMMO:4"}), 6);
    EXPECT_EQ(m.command.value(6, weaponField("shots_per_charge")), 4);
    EXPECT_EQ(m.command.value(6, weaponField("shadow")), 1);
}

TEST(WeaponTableModel, ExportCarriesTheDraftAsItsEditorHoldsIt)
{
    Models m;
    WeaponDraft draft = m.window.draft(2);
    // The export takes the edit's text as it stands, without checking that it is a number.
    draft.value(weaponField("gravity"))->text = QStringLiteral("not yet");
    // A list with nothing chosen is written as -1.
    draft.value(weaponField("launch_sound"))->choice.reset();
    const QStringList lines = splitPluginText(WeaponTableModel::exportPlugin(draft));
    ASSERT_EQ(lines.size(), 52);
    EXPECT_EQ(lines[3], QStringLiteral("NAME:GUN 3"));
    EXPECT_TRUE(lines.contains(QStringLiteral("GRAVITY:not yet")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SOUNDLAUNCH:-1")));
    // A list value past the end of the list is still exported as its number.
    EXPECT_TRUE(lines.contains(QStringLiteral("SHOTTYPE:20")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SOUNDLOOP:0"))); // the byte 2 is no tick

    // The export of a weapon the controls show whole imports into another as it was, its weapon
    // index kept.
    for (int f = 0; f < kWeaponFieldCount; ++f) {
        // Flags get 0 or 1 and lists get 1, values that survive the trip through text. A flag byte
        // such as 2 would be exported as 0 and come back different.
        if (weaponFields()[size_t(f)].type == FieldType::Flag)
            m.command.setValue(2, f, f % 2);
        if (weaponFields()[size_t(f)].type == FieldType::List)
            m.command.setValue(2, f, 1);
    }
    // Weapon 2 goes through the plugin text into weapon 30; the loop then compares the two field
    // by field.
    m.command.importPlugin(splitPluginText(m.command.exportPlugin(2)), 30);
    for (int f = 0; f < kWeaponFieldCount; ++f)
        EXPECT_EQ(m.command.value(30, f), m.command.value(f == kWeaponIndexField ? 30 : 2, f)) << f;
    EXPECT_EQ(m.command.name(30), QStringLiteral("GUN 3"));
}

// Under either rules a save writes only the records and values that changed since the open.
TEST(WeaponTableModel, ASaveWritesOnlyWhatChanged)
{
    Models m;
    QByteArray messy = weaponExe();
    // Plants a stray byte in record 20, in the part a reader of the name skips. Encoding that name
    // anew could lose it, so it shows whether the save leaves untouched records alone.
    messy[kWeaponNamesOffset + 14 * 20 + 12] = 'x'; // after the name's zero byte
    m.dir.write(QStringLiteral("zeziv.exe"), messy);
    for (WeaponTableModel* model : {&m.window, &m.command}) {
        // The models opened the executable before the stray byte was written, so they must read it
        // again.
        model->open(m.path);
        model->setName(7, QStringLiteral("seven"));
        // Flipping the lowest bit changes exactly one byte whatever the number was. For weapon 0
        // that byte is the first of the block, hence the single block offset expected below.
        model->setValue(0, weaponField("worm_detect_range"), model->value(0, weaponField("worm_detect_range")) ^ 1);
        // The save goes into the rewrite's bytes and not to the disk, so the second model starts
        // from the same file as the first.
        FileRewrite exe(m.path);
        model->saveChanges(exe);
        EXPECT_FALSE(model->changed());
        std::set<qint64> expected{kWeaponBlockOffset};
        // A name record is 14 bytes long. Bytes that "SEVEN" shares with the old record do not
        // show up as changes, so they are left out of the expected offsets.
        for (int i = 0; i < 14; ++i)
            if (messy[kWeaponNamesOffset + 14 * 7 + i] != WeaponTable::encodeNameRecord(QStringLiteral("SEVEN"))[i])
                expected.insert(kWeaponNamesOffset + 14 * 7 + i);
        EXPECT_EQ(changedOffsets(messy, exe.bytes()), expected);
    }

    // A pack replaces names and block, and every record is written.
    WeaponPack pack;
    pack.block = QByteArray(kWeaponBlockSize, '\x11');
    // A lower-case name, to show that a pack's names are installed as they are, without the
    // upper-casing setName does.
    pack.names = QStringList(kWeaponCount, QStringLiteral("p"));
    m.command.open(m.path);
    m.command.installPack(pack);
    EXPECT_EQ(m.command.names(), pack.names);
    EXPECT_EQ(m.command.table().block(), pack.block);
    FileRewrite exe(m.path);
    m.command.saveChanges(exe);
    // Reads back the whole name table and the whole block, since replacing everything must leave
    // no record of the old file behind.
    EXPECT_EQ(exe.read(kWeaponNamesOffset, kWeaponNameTableSize), m.command.table().nameTable());
    EXPECT_EQ(exe.read(kWeaponBlockOffset, kWeaponBlockSize), pack.block);

    // Nothing changed: a command writes nothing, a model without names refuses to write.
    WeaponTableModel unchanged(EditRules::Command);
    unchanged.open(m.path);
    FileRewrite same(m.path);
    unchanged.saveChanges(same);
    // The stray byte has to survive too: saving an unedited model gives back the file exactly.
    EXPECT_EQ(same.bytes(), messy);
    EXPECT_THROW(WeaponTableModel().saveChanges(m.path), Error);
    // The refused save must not have touched the file, and none of the rewrites above reached it
    // either.
    EXPECT_EQ(m.dir.read(QStringLiteral("zeziv.exe")), messy);
}
