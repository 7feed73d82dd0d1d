#include "model/constants_model.h"
#include "model/dat_file_model.h"

#include "files/errors.h"
#include "files/files.h"
#include "support/fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

#include <vector>

using namespace vok;
using vok::test::syntheticExeBytes;
using vok::test::constantsExeBytes;
using vok::test::TempFolder;

namespace {

using R = ConstantRow;


// `exe` with `value` at every site of the constant.
void patchSites(QByteArray& exe, ConstantRow row, int value)
{
    const ExeConstant& c = exeConstant(row);
    for (const qint64 site : c.sites())
        exe.replace(site, constantWidth(c.kind), encodeConstant(c.kind, value));
}

int readAt(const QByteArray& exe, ConstantRow row)
{
    return decodeConstant(exeConstant(row).kind, exe.constData() + exeConstant(row).sites().front());
}

struct Exe {
    Exe() { path = dir.write(QStringLiteral("zeziv.exe"), constantsExeBytes()); }
    QByteArray bytes() const { return dir.read(QStringLiteral("zeziv.exe")); }

    TempFolder dir;
    QString path;
};

} // namespace

// The same rules in both modes: the forgiving one alters what the game cannot take, the strict one
// refuses it, and neither refuses a value the constant holds already.
TEST(ConstantsModel, ForgivingAndStrictChecksTakeEachValueTheirWay)
{
    const QByteArray exe = constantsExeBytes();
    const int maxLength = readAt(exe, R::RopeMaxLength);
    struct Case {
        ConstantRow row;
        int value;
        int forgiving;       // the value held afterwards
        const char* refusal; // of the strict mode, or nullptr when it holds `value` too
    } cases[] = {
        {R::AimingTopLeft, 300, 300, "300 does not fit the field (-128 to 127)"},
        {R::AimingTopLeft, -128, -128, nullptr},
        {R::BloodLimitInMenu, -1, -1, "-1 does not fit the field (0 to 65535)"},
        {R::BloodLimitInMenu, 65535, 65535, nullptr},
        {R::WeaponBonusMinTime, 0, 1, nullptr}, // the file's 0 stays for a command that gives 0
        {R::HealthBonusMinTime, 0, 1, "0 is below 1, the least the constants window keeps"},
        {R::HealthBonusMinTime, -4, 1, "-4 does not fit the field (0 to 65535)"}, // the field first
        {R::HealthBonusMinTime, 1, 1, nullptr},
        {R::RopeMaxLength, maxLength, maxLength, nullptr},
        {R::RopeMaxLength, maxLength + 1, maxLength, "is shown only and cannot be changed"},
        {R::WormGravity, -5, -5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(exeConstant(c.row).key);
        SCOPED_TRACE(c.value);
        const TempFolder dir;
        const FileRewrite file(dir.write(QStringLiteral("zeziv.exe"), exe));
        const int before = readAt(exe, c.row);

        ConstantsModel forgiving(EditRules::Window);
        forgiving.read(file);
        forgiving.setValue(c.row, c.value);
        EXPECT_EQ(forgiving.value(c.row), c.forgiving);
        EXPECT_EQ(forgiving.changed(c.row), c.forgiving != before);

        ConstantsModel strict(EditRules::Command);
        strict.read(file);
        if (c.refusal) {
            try {
                strict.setValue(c.row, c.value);
                ADD_FAILURE() << "taken";
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), QLatin1String(c.refusal));
            }
            EXPECT_EQ(strict.value(c.row), before);
        } else {
            const int held = c.value == before ? before : c.value;
            strict.setValue(c.row, c.value);
            EXPECT_EQ(strict.value(c.row), held);
        }
        EXPECT_EQ(strict.changed(), strict.value(c.row) != before);
    }
}

// The window's save spreads each first site's value to the further sites; a command's writes only
// the constants it changed, so the further sites of the others keep their bytes.
TEST(ConstantsModel, EitherSaveWritesOnlyTheChangedConstantsAtAllTheirSites)
{
    Exe t;
    const QByteArray before = constantsExeBytes();
    ConstantsModel window;
    window.open(t.path);
    window.setValue(R::AimingTopLeft, 300); // its low byte, 0x2C, is written
    window.setValue(R::LaserWeaponNumber, 9);
    window.saveChanges();
    // An unchanged constant keeps further sites that differ from its first.
    QByteArray expected = before;
    patchSites(expected, R::AimingTopLeft, 0x2C);
    patchSites(expected, R::LaserWeaponNumber, 9);
    EXPECT_TRUE(t.bytes() == expected);
    EXPECT_FALSE(window.changed());

    t.dir.write(QStringLiteral("zeziv.exe"), before);
    FileRewrite exe(t.path);
    ConstantsModel command(EditRules::Command);
    command.read(exe);
    command.saveChanges(exe);
    EXPECT_TRUE(exe.bytes() == before); // nothing changed, nothing written
    command.setValue(R::RopeColour2, 9);
    EXPECT_TRUE(command.changed(R::RopeColour2));
    EXPECT_FALSE(command.changed(R::RopeColour1));
    command.saveChanges(exe);
    exe.commit();
    expected = before;
    patchSites(expected, R::RopeColour2, 9);
    EXPECT_TRUE(t.bytes() == expected);
    EXPECT_EQ(command.path(), t.path);
}

// A window's save that stops at a constant writes the ones before it, at all their sites.
TEST(ConstantsModel, SaveStopsBeforeTheGivenConstant)
{
    Exe t;
    ConstantsModel model;
    model.open(t.path);
    for (const R row : {R::AimingTopLeft, R::CpuChangeWeaponLeft, R::CpuChangeButtonPress, R::RopeColour1})
        model.setValue(row, 7);
    model.saveChanges(R::CpuChangeButtonPress);
    QByteArray expected = constantsExeBytes();
    for (int r = 0; r < int(R::CpuChangeButtonPress); ++r)
        patchSites(expected, R(r), model.value(R(r)));
    EXPECT_TRUE(t.bytes() == expected);
    EXPECT_FALSE(model.changed(R::CpuChangeWeaponLeft));
    EXPECT_TRUE(model.changed(R::CpuChangeButtonPress));
    EXPECT_TRUE(model.changed(R::RopeColour1));
}

// Open and presets hand each value to the view as it comes in; a view that fails stops them
// there, and a failed open forgets its file.
TEST(ConstantsModel, OpenAndPresetsHandOverEachValueAndStopWhereTheViewFails)
{
    Exe t;
    ConstantsModel model;
    std::vector<R> shown;
    model.open(t.path, [&](R row) {
        shown.push_back(row);
        EXPECT_EQ(model.value(row), readAt(constantsExeBytes(), row));
    });
    EXPECT_EQ(shown, std::vector<R>(constantReadOrder().begin(), constantReadOrder().end()));
    EXPECT_EQ(model.path(), t.path);

    // A file that ends before the computer player's constants: the aiming limits are in.
    const QByteArray shortExe(50000, char(0x11));
    EXPECT_THROW(model.open(t.dir.write(QStringLiteral("short.exe"), shortExe)), InOutError);
    EXPECT_TRUE(model.path().isEmpty());
    EXPECT_EQ(model.value(R::AimingTopLeft), 0x11);
    EXPECT_EQ(model.value(R::CpuChangeWeaponRight), readAt(constantsExeBytes(), R::CpuChangeWeaponRight));

    // A view that fails at the third value.
    shown.clear();
    const auto failAtThird = [&](R row) {
        shown.push_back(row);
        if (shown.size() == 3)
            throw ConvertError(QStringLiteral("not shown"));
    };
    EXPECT_THROW(model.open(t.path, failAtThird), ConvertError);
    EXPECT_TRUE(model.path().isEmpty());
    EXPECT_EQ(model.value(R::AimingBottomLeft), readAt(constantsExeBytes(), R::AimingBottomLeft));
    EXPECT_EQ(model.value(R::AimingTopLeft), 0x11);

    model.open(t.path);
    const ConstantValues opened = [&] {
        ConstantValues values{};
        for (int r = 0; r < kConstantCount; ++r)
            values[size_t(r)] = model.value(R(r));
        return values;
    }();
    shown.clear();
    model.applyPreset(ConstantPreset::Standard, [&](R row) { shown.push_back(row); });
    std::vector<R> presetRows;
    for (const PresetValue& v : presetValues(ConstantPreset::Standard)) {
        presetRows.push_back(v.row);
        EXPECT_EQ(model.value(v.row), v.value);
    }
    EXPECT_EQ(shown, presetRows);
    EXPECT_EQ(model.value(R::AimingTopLeft), opened[size_t(R::AimingTopLeft)]);
    EXPECT_EQ(model.value(R::WormGravity), opened[size_t(R::WormGravity)]);

    shown.clear();
    EXPECT_THROW(model.applyPreset(ConstantPreset::Good, failAtThird), ConvertError);
    const auto good = presetValues(ConstantPreset::Good);
    EXPECT_EQ(model.value(good[2].row), good[2].value);
    EXPECT_EQ(model.value(good[3].row), presetValues(ConstantPreset::Standard)[3].value);
}

TEST(ConstantsModel, BackupComesOnceBeforeTheFirstSave)
{
    Exe t;
    const QString backup = t.dir.path(QStringLiteral("zeziv.vokbackup"));
    ConstantsModel model;
    model.open(t.path);
    {
        const vok::test::FileSizeLimit limit(4096);
        try {
            model.backUpBeforeSave();
            ADD_FAILURE() << "a backup was made past the file-size limit";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral(": File too large - without a backup the constants were not saved.")))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(QDir(t.dir.path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("zeziv.exe")});

    const BackupResult made = model.backUpBeforeSave(QByteArrayLiteral("the bytes a command read"));
    EXPECT_TRUE(made.made);
    EXPECT_EQ(made.path, backup);
    EXPECT_EQ(t.dir.read(QStringLiteral("zeziv.vokbackup")), QByteArrayLiteral("the bytes a command read"));
    model.saveChanges();
    const BackupResult again = model.backUpBeforeSave();
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.path, backup);
    EXPECT_EQ(t.dir.read(QStringLiteral("zeziv.vokbackup")), QByteArrayLiteral("the bytes a command read"));
}

TEST(ConstantsModel, CustomValuesUseTheirOwnExecutable)
{
    Exe t;
    const QString other = t.dir.write(QStringLiteral("other zeziv.exe"), syntheticExeBytes(1000));
    ConstantsModel model;
    model.open(t.path);
    model.setCustomPath(other);
    model.writeCustomValue(200, 3, 70000); // the low 16 bits
    EXPECT_EQ(model.readCustomValue(200, 3), 4464);
    EXPECT_EQ(model.readCustomValue(200, 0), 0x70);
    EXPECT_EQ(t.dir.read(QStringLiteral("other zeziv.exe")).mid(200, 2), QByteArray("\x70\x11", 2));
    EXPECT_TRUE(t.bytes() == constantsExeBytes());
    EXPECT_EQ(model.path(), t.path);
    EXPECT_THROW(model.writeCustomValue(999, 3, 1), Error); // past the end of its own file
}

TEST(DatFileModel, BloodIsCappedAndEveryOtherByteCarriedThrough)
{
    TempFolder dir;
    QByteArray dat(160, '\0');
    for (int i = 0; i < dat.size(); ++i)
        dat[i] = char(i * 11 + 1);
    dat[14] = char(0x10);
    dat[15] = char(0x27); // 10000
    const QString path = dir.write(QStringLiteral("zeziv.dat"), dat);
    DatFileModel model;
    EXPECT_TRUE(model.path().isEmpty());
    model.open(path);
    EXPECT_EQ(model.value(), 10000);
    EXPECT_FALSE(model.changed());

    struct Case {
        int value;
        int stored;
    } cases[] = {{1234, 1234}, {32750, 32750}, {32751, 32750}, {70000, 32750}};
    for (const Case& c : cases) {
        model.setValue(c.value);
        EXPECT_EQ(model.value(), c.stored) << c.value;
    }
    EXPECT_TRUE(model.changed());
    model.saveChanges();
    EXPECT_FALSE(model.changed());
    QByteArray expected = dat; // never shortened: the bytes past the block stay
    expected[14] = char(0xEE);
    expected[15] = char(0x7F);
    EXPECT_TRUE(dir.read(QStringLiteral("zeziv.dat")) == expected);
    expected.truncate(155);

    // A file that cannot be read leaves the model with the one it had.
    EXPECT_THROW(model.open(dir.write(QStringLiteral("short.dat"), QByteArray(100, 'x'))), InOutError);
    EXPECT_EQ(model.path(), path);
    EXPECT_EQ(model.image(), expected);
}

TEST(DatFileModel, ASaveWritesOnlyTheBloodAndTellsWhenAnotherProgramChangedIt)
{
    TempFolder dir;
    QByteArray dat(155, '\3');
    const QString path = dir.write(QStringLiteral("zeziv.dat"), dat);
    DatFileModel model;
    model.open(path);
    EXPECT_FALSE(model.fingerprint().fileChanged());

    // The game saves its settings meanwhile: they stay, and the blood value is still the one read.
    dat[2] = char(0x44);
    dat[100] = char(0x55);
    dir.write(QStringLiteral("zeziv.dat"), dat);
    EXPECT_FALSE(model.fingerprint().fileChanged());
    model.setValue(500);
    model.saveChanges();
    QByteArray expected = dat;
    expected[14] = char(0xF4);
    expected[15] = char(0x01);
    EXPECT_TRUE(dir.read(QStringLiteral("zeziv.dat")) == expected);
    EXPECT_FALSE(model.fingerprint().fileChanged());

    // Another program writes the blood value itself.
    expected[14] = char(0x07);
    dir.write(QStringLiteral("zeziv.dat"), expected);
    EXPECT_TRUE(model.fingerprint().fileChanged());
}

TEST(FileFingerprint, IsOfTheBytesHeldNotOfTheFileAsItIsWhenTaken)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), QByteArray("ABCDEF"));
    const auto owned = [](const QString& file) { return readFileRange(file, 2, 2); };
    EXPECT_FALSE(FileFingerprint(path, owned, QByteArray("CD")).fileChanged());
    // Another program wrote between the window's read and its fingerprint: the file is not the one read.
    EXPECT_TRUE(FileFingerprint(path, owned, QByteArray("XY")).fileChanged());
    // Bytes the window does not own may change.
    dir.write(QStringLiteral("zeziv.exe"), QByteArray("xxCDxx"));
    EXPECT_FALSE(FileFingerprint(path, owned, QByteArray("CD")).fileChanged());
}
