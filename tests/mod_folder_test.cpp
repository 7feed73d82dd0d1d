// Mod folders: mod init, build and play, driven as a shell drives the built program, over a game
// folder made by the test.

#include "formats/exchange_formats.h"
#include "formats/level_file.h"
#include "formats/weapon_table.h"
#include "support/command_runs.h"
#include "support/fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include "palette/picture.h"
#include <gtest/gtest.h>

#include <map>

using namespace vok;
using namespace vok::test;

namespace {

// Every file under a folder: its bytes, and its time of last change.
struct FolderState {
    std::map<QString, QByteArray> bytes;
    std::map<QString, QDateTime> times;
    friend bool operator==(const FolderState&, const FolderState&) = default;
};

FolderState stateOf(const QString& folder)
{
    FolderState state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            state.bytes[name] = file.readAll();
        state.times[name] = QFileInfo(path).lastModified();
    }
    return state;
}

class ModFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.path(QStringLiteral("game")));
        folder.write(QStringLiteral("game/zeziv.exe"), syntheticExeBytes());
        folder.write(QStringLiteral("game/sprites.chr"), randomSpriteFile());
        folder.write(QStringLiteral("game/power.lev"), randomPowerlevel());
        folder.write(QStringLiteral("game/zeziv.dat"), datFile());
        game = stateOf(folder.path(QStringLiteral("game")));
    }
    Outcome run(const QStringList& arguments) const { return zezivVok(folder, arguments); }
    QString path(const QString& name) const { return folder.path(name); }

    TempFolder folder;
    FolderState game;
};

const QString kBuild = QStringLiteral("build");

// The executable with the gravity of weapon 5 at 1234, as the mods of these tests set it.
QByteArray heavier(QByteArray exe)
{
    const TableField& gravity = weaponFields()[size_t(weaponFieldIndex("gravity"))];
    return exe.replace(kWeaponBlockOffset + gravity.column + 2 * 4, 2, QByteArray("\xd2\x04", 2));
}

} // namespace

// mod init writes the game's tables and pictures; built back unchanged they change no byte.
TEST_F(ModFolders, AnInitialisedModBuildsTheGameAsItIs)
{
    const Outcome init = run({QStringLiteral("mod"), QStringLiteral("init"), QStringLiteral("mod"), QStringLiteral("game")});
    ASSERT_EQ(init.code, 0) << init.err.constData();
    for (const char* file : {"mod.json", "tables.json", "sprites.png", "font.png"})
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("mod/") + QLatin1String(file)))) << file;
    const Outcome build = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")});
    ASSERT_EQ(build.code, 0) << build.err.constData();
    EXPECT_EQ(stateOf(path(QStringLiteral("out"))).bytes, game.bytes);
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);
}

// A mod of tables, pictures and blood builds the same bytes every time, and never writes the game.
TEST_F(ModFolders, BuildingTwiceGivesTheSameFolderAndLeavesTheGameAlone)
{
    ASSERT_EQ(run({QStringLiteral("mod"), QStringLiteral("init"), QStringLiteral("mod"), QStringLiteral("game")}).code, 0);
    folder.write(QStringLiteral("mod/gravity.json"), R"({"weapons": {"5": {"gravity": 1234}}})");
    folder.write(QStringLiteral("mod/mod.json"),
                 R"({"name": "heavy", "version": "2", "documents": ["gravity.json"], "blood": 500})");
    // The powerlevel out as a picture, painted on in one spot.
    QDir().mkpath(path(QStringLiteral("mod/levels")));
    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("game/power.lev"), QStringLiteral("mod/levels/power.bmp")}).code, 0);
    Picture level = readPicture(path(QStringLiteral("mod/levels/power.bmp")));
    ASSERT_FALSE(level.isNull());
    level.setPixel(10, 10, (level.pixelIndex(10, 10) + 1) % 256);
    writePicture(path(QStringLiteral("mod/levels/power.bmp")), level);

    for (const char* out : {"out1", "out2"}) {
        const Outcome build = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QLatin1String(out)});
        ASSERT_EQ(build.code, 0) << build.err.constData();
    }
    const FolderState built = stateOf(path(QStringLiteral("out1")));
    EXPECT_EQ(built.bytes, stateOf(path(QStringLiteral("out2"))).bytes);
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);

    // Exactly the mod's changes: the gravity, the blood, the one pixel.
    EXPECT_TRUE(built.bytes.at(QStringLiteral("zeziv.exe")) == heavier(game.bytes.at(QStringLiteral("zeziv.exe"))));
    EXPECT_EQ(changedOffsets(game.bytes.at(QStringLiteral("power.lev")), built.bytes.at(QStringLiteral("power.lev"))),
              (std::set<qint64>{10 * kLevelWidth + 10}));
    EXPECT_TRUE(built.bytes.at(QStringLiteral("zeziv.dat")) == datFile().replace(14, 2, QByteArray("\xf4\x01", 2)));
    EXPECT_EQ(built.bytes.at(QStringLiteral("sprites.chr")), game.bytes.at(QStringLiteral("sprites.chr")));
}

// A failing mod names its file and leaves no OUT_DIR; an OUT_DIR that holds files is refused.
TEST_F(ModFolders, AFailedBuildNamesTheModFileAndRemovesItsFolder)
{
    QDir().mkpath(path(QStringLiteral("mod")));
    folder.write(QStringLiteral("mod/bad.json"), R"({"weapons": {"5": {"gravity": 99999999}}})");
    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "bad", "documents": ["bad.json"]})");
    const Outcome bad = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("mod/bad.json: weapons")) << bad.err.constData();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));

    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "bad", "levels": []})");
    const Outcome manifest = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")});
    EXPECT_EQ(manifest.code, 1);
    EXPECT_TRUE(manifest.err.contains("mod/mod.json: levels: is not a member")) << manifest.err.constData();

    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "good"})");
    QDir().mkpath(path(QStringLiteral("full")));
    folder.write(QStringLiteral("full/keep.txt"), "mine");
    const Outcome full = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("full")});
    EXPECT_EQ(full.code, 1);
    EXPECT_TRUE(full.err.contains("not an empty folder")) << full.err.constData();
    EXPECT_EQ(folder.read(QStringLiteral("full/keep.txt")), QByteArray("mine"));
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);
}

// play starts DOSBox (here a script first on PATH) on a built copy in a scratch folder that goes
// when it ends; the game folder is never written.
TEST_F(ModFolders, PlayRunsDosBoxOnAScratchCopy)
{
    QDir().mkpath(path(QStringLiteral("bin")));
    const QString log = path(QStringLiteral("dosbox.log"));
    const QString seen = path(QStringLiteral("seen.exe"));
    const QString script = folder.write(QStringLiteral("bin/dosbox"),
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                       "game=$(sed -n 's/^MOUNT C \"\\(.*\\)\"\\r$/\\1/p' \"$2\")\n"
                       "cp \"$game/zeziv.exe\" '%2'\nexit \"${FAKE_STATUS:-0}\"\n").arg(log, seen).toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(path(QStringLiteral("mod")));
    folder.write(QStringLiteral("mod/gravity.json"), R"({"weapons": {"5": {"gravity": 1234}}})");
    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "heavy", "documents": ["gravity.json"]})");

    const auto play = [&](const QStringList& arguments, const QString& status) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("PATH"), path(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("FAKE_STATUS"), status);
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("scratch")));
        QDir().mkpath(path(QStringLiteral("scratch")));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(path(QString()));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZEZIV_VOK_BINARY), QStringList{QStringLiteral("play")} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::make_pair(process.exitCode(), process.readAllStandardError());
    };

    const auto [code, err] = play({QStringLiteral("mod"), QStringLiteral("--game"), QStringLiteral("game")}, QStringLiteral("0"));
    ASSERT_EQ(code, 0) << err.constData();
    const QList<QByteArray> arguments = folder.read(QStringLiteral("dosbox.log")).split('\n');
    ASSERT_GE(arguments.size(), 2);
    // DOSBox gets a configuration in the scratch folder, never the game's path.
    EXPECT_EQ(arguments[0], QByteArray("-conf"));
    EXPECT_TRUE(arguments[1].startsWith(path(QStringLiteral("scratch")).toUtf8())) << arguments[1].constData();
    EXPECT_TRUE(folder.read(QStringLiteral("seen.exe")) == heavier(game.bytes.at(QStringLiteral("zeziv.exe"))));
    EXPECT_TRUE(QDir(path(QStringLiteral("scratch"))).isEmpty()) << "the scratch folder goes";
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);

    // The game as it is, from the current folder's game; a DOSBox that fails is reported.
    const auto [failed, failure] = play({QStringLiteral("--game"), QStringLiteral("game")}, QStringLiteral("3"));
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(failure.contains("DOSBox ended with status 3")) << failure.constData();
    EXPECT_TRUE(folder.read(QStringLiteral("seen.exe")) == game.bytes.at(QStringLiteral("zeziv.exe")));
    EXPECT_TRUE(QDir(path(QStringLiteral("scratch"))).isEmpty());
}
