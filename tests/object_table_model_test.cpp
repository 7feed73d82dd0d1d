// The object table model: the rules the object window and the table commands share.

#include "model/object_table_model.h"

#include "files/errors.h"
#include "files/files.h"
#include "support/fixtures.h"
#include "support/tables.h"

#include <gtest/gtest.h>

using namespace vok;
using vok::test::objectField;
using vok::test::TempFolder;

TEST(ObjectTableModel, AValueThatDoesNotFitKeepsItsLowBitsOrIsRefused)
{
    ObjectTableModel window(EditRules::Window), command(EditRules::Command);
    struct Case { const char* key; qint64 given; int windowStores; const char* refusal; };
    const Case cases[] = {
        {"hit_damage", 300, 44, "300 does not fit the field (0 to 255)"},
        {"speed", 40000, -25536, "40000 does not fit the field (-32768 to 32767)"},
        {"start_frame", -1, 255, "-1 does not fit the field (0 to 255)"},
    };
    for (const Case& c : cases) {
        window.setValue(5, objectField(c.key), c.given);
        EXPECT_EQ(window.value(5, objectField(c.key)), c.windowStores);
        try {
            command.setValue(5, objectField(c.key), c.given);
            ADD_FAILURE() << c.key << " " << c.given << " was stored";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.refusal));
        }
    }
    EXPECT_EQ(command.table(), ObjectTable());
    command.setValue(5, objectField("speed"), 0); // the stored value is no change
    EXPECT_FALSE(command.changed());
    EXPECT_THROW(window.setValue(24, objectField("speed"), 1), Error);
}

TEST(ObjectTableModel, ADraftIsStoredUpToItsFirstTextThatIsNoNumber)
{
    ObjectTableModel model;
    // In the window's store order: distribution, blow_away, speed, ..., then a flag byte and a list.
    const std::vector<DraftValue> draft{
        {objectField("distribution"), QStringLiteral("1234"), std::nullopt},
        {objectField("leave_blood_trail"), QString(), 3},
        {objectField("create_on_explosion"), QString(), std::nullopt},
        {objectField("speed"), QStringLiteral("-"), std::nullopt},
        {objectField("hit_damage"), QStringLiteral("99"), std::nullopt},
    };
    // Values are taken in the order of the draft. The two before speed stay stored, the empty text
    // of create_on_explosion is no failure, and the lone minus sign stops the run before
    // hit_damage.
    const std::optional<DraftFailure> failure = model.store(1, draft);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->field, objectField("speed"));
    ObjectTable expected;
    expected.setFieldValue(1, objectField("distribution"), 1234);
    expected.setFieldValue(1, objectField("leave_blood_trail"), 3);
    EXPECT_EQ(model.table(), expected);

    std::vector<DraftValue> fixed = draft;
    // Entry 3 is speed. Storing the whole draft again repeats the earlier values without harm and
    // now reaches hit_damage.
    fixed[3].text = QStringLiteral("-1");
    EXPECT_EQ(model.store(1, fixed), std::nullopt);
    expected.setFieldValue(1, objectField("speed"), -1);
    expected.setFieldValue(1, objectField("hit_damage"), 99);
    EXPECT_EQ(model.table(), expected);
}

// A save writes only what changed since the open or the last save, into the file as it is now.
TEST(ObjectTableModel, ASaveWritesOnlyWhatChangedIntoTheFileAsItIsNow)
{
    TempFolder dir;
    const QByteArray exe = vok::test::syntheticExeBytes();
    const QString path = dir.write(QStringLiteral("zeziv.exe"), exe);
    for (const EditRules rules : {EditRules::Window, EditRules::Command}) {
        dir.write(QStringLiteral("zeziv.exe"), exe);
        ObjectTableModel model(rules);
        model.open(path);
        EXPECT_EQ(model.table().bytes(), exe.mid(kObjectTableOffset, kObjectTableSize));
        FileRewrite unchanged(path);
        model.saveChanges(unchanged);
        EXPECT_EQ(unchanged.bytes(), exe);

        // A value typed back to the one read is no change.
        const int speed = model.value(3, objectField("speed"));
        model.setValue(3, objectField("speed"), speed + 1);
        EXPECT_TRUE(model.changed());
        model.setValue(3, objectField("speed"), speed);
        EXPECT_FALSE(model.changed());

        // Another writer changes object 1 meanwhile: its byte stays.
        QByteArray meanwhile = exe;
        meanwhile[kObjectTableOffset] = char(meanwhile[kObjectTableOffset] ^ 0x5A);
        dir.write(QStringLiteral("zeziv.exe"), meanwhile);
        model.setValue(23, objectField("explode_time_variation"), 90);
        EXPECT_TRUE(model.changed());
        model.saveChanges(path);
        EXPECT_FALSE(model.changed());
        QByteArray expected = meanwhile;
        expected[112197] = 90;
        EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), expected);
        EXPECT_FALSE(model.fingerprint().fileChanged());
    }

    // A failed read leaves the model as it was.
    ObjectTableModel model;
    model.setValue(0, objectField("gravity"), 7);
    EXPECT_THROW(model.open(dir.write(QStringLiteral("short.exe"), exe.left(112000))), InOutError);
    EXPECT_EQ(model.value(0, objectField("gravity")), 7);
}
