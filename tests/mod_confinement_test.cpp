// A mod stays inside its folder: every name it uses that leaves the folder, by "..", an absolute
// path or a link, every file that is not a regular one, a level of the wrong size or one the game
// lacks, and an output folder that overlaps what it is built from are refused, naming the file,
// leaving no output folder, and without hanging; as root and as an ordinary user.
#include "formats/level_file.h"
#include "support/command_runs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vok;
using namespace vok::test;

namespace {

constexpr uid_t kNobody = 65534;

struct Refusal {
    const char* what;
    std::function<void(const TempFolder&)> arrange; // makes the mod (or the folders) hostile
    QStringList arguments;                          // of build, after "build"
    QByteArray said;                                // in the message, with the offending name
};

void link(const TempFolder& folder, const char* target, const char* name)
{
    ASSERT_EQ(::symlink(target, QFile::encodeName(folder.path(QLatin1String(name))).constData()), 0);
}

void fifo(const TempFolder& folder, const char* name)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path(QLatin1String(name))).constData(), 0666), 0);
}

void manifest(const TempFolder& folder, const char* text)
{
    folder.write(QStringLiteral("mod/mod.json"), text);
}

const QStringList kModGameOut{QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")};

const std::vector<Refusal>& refusals()
{
    static const std::vector<Refusal> cases{
        {"a document up and out", [](const TempFolder& f) { manifest(f, R"({"documents": ["../outside/t.json"]})"); },
         kModGameOut, "mod/../outside/t.json: leaves the mod folder"},
        {"a document by absolute path", [](const TempFolder& f) {
             manifest(f, QByteArray(R"({"documents": [")") + QFile::encodeName(f.path("outside/t.json")) + "\"]}");
         }, kModGameOut, "outside/t.json: is not a relative name inside the mod folder"},
        {"a document linked outside", [](const TempFolder& f) {
             manifest(f, R"({"documents": ["t.json"]})");
             link(f, "../outside/t.json", "mod/t.json");
         }, kModGameOut, "mod/t.json: is a link that leaves the mod folder"},
        {"a level linked outside", [](const TempFolder& f) { link(f, "../../outside/secret.lev", "mod/levels/power.lev"); },
         kModGameOut, "mod/levels/power.lev: is a link that leaves the mod folder"},
        {"the levels folder linked outside", [](const TempFolder& f) {
             QDir(f.path("mod/levels")).removeRecursively();
             link(f, "../outside", "mod/levels");
         }, kModGameOut, "mod/levels/p.gpl: is a link that leaves the mod folder"},
        {"sprites linked outside", [](const TempFolder& f) { link(f, "../outside/s.chr", "mod/sprites.chr"); },
         kModGameOut, "mod/sprites.chr: is a link that leaves the mod folder"},
        {"a palette linked outside", [](const TempFolder& f) { link(f, "../outside/p.gpl", "mod/palette.gpl"); },
         kModGameOut, "mod/palette.gpl: is a link that leaves the mod folder"},
        {"a document that is a FIFO", [](const TempFolder& f) {
             manifest(f, R"({"documents": ["t.json"]})");
             fifo(f, "mod/t.json");
         }, kModGameOut, "mod/t.json is not a regular file"},
        {"mod.json a FIFO", [](const TempFolder& f) {
             QFile::remove(f.path("mod/mod.json"));
             fifo(f, "mod/mod.json");
         }, kModGameOut, "mod/mod.json is not a regular file"},
        {"a level that is a FIFO", [](const TempFolder& f) { fifo(f, "mod/levels/power.lev"); },
         kModGameOut, "mod/levels/power.lev is not a regular file"},
        {"a level of no level's size", [](const TempFolder& f) { f.write("mod/levels/power.lev", QByteArray(1000, 1)); },
         kModGameOut, "mod/levels/power.lev: is 1000 bytes, and a level is 176400 bytes"},
        {"a level the game lacks", [](const TempFolder& f) { f.write("mod/levels/nolevel.lev", QByteArray(kPixelBlockSize, 2)); },
         kModGameOut, "mod/levels/nolevel.lev: the game has no level nolevel.lev"},
        {"OUT inside GAME", {}, {"mod", "game", "game/out"}, "game/out is inside game"},
        {"OUT inside the mod", {}, {"mod", "game", "mod/out"}, "mod/out is inside mod"},
        {"GAME and the mod inside OUT", {}, {"mod", "game", "."}, "game is inside ."},
        {"OUT inside GAME through a link", [](const TempFolder& f) { link(f, "game", "alias"); },
         {"mod", "game", "alias/out"}, "alias/out is inside game"},
    };
    return cases;
}

class ModConfinement : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        for (const char* name : {"game", "mod/levels", "outside"})
            QDir().mkpath(folder.path(QLatin1String(name)));
        folder.write(QStringLiteral("game/ZEZIV.EXE"), syntheticExeBytes());
        folder.write(QStringLiteral("game/SPRITES.CHR"), randomSpriteFile());
        folder.write(QStringLiteral("game/POWER.LEV"), randomPowerlevel());
        folder.write(QStringLiteral("game/ZEZIV.DAT"), datFile());
        folder.write(QStringLiteral("outside/t.json"), R"({"weapons": {"3": {"gravity": 77}}})");
        folder.write(QStringLiteral("outside/secret.lev"), randomPowerlevel());
        folder.write(QStringLiteral("outside/s.chr"), randomSpriteFile());
        folder.write(QStringLiteral("outside/p.gpl"), "GIMP Palette\n");
        manifest(folder, R"({"name": "m"})");
    }

    bool unprivileged() const { return GetParam(); }

    // The built program, as the user nobody when asked and the tests run as root (a copy of it
    // where that user may start it, and the test's folder open to it).
    Outcome build(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path(QString()));
        process.setStandardInputFile(QProcess::nullDevice());
        QString program = QStringLiteral(ZEZIV_VOK_BINARY);
        const bool drop = unprivileged() && ::geteuid() == 0;
        if (drop) {
            program = programFolder.path(QStringLiteral("zeziv-vok"));
            QFile::copy(QStringLiteral(ZEZIV_VOK_BINARY), program);
            ::chmod(QFile::encodeName(programFolder.path(QString())).constData(), 0755);
            ::chmod(QFile::encodeName(program).constData(), 0755);
            QDirIterator it(folder.path(QString()), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            ::chmod(QFile::encodeName(folder.path(QString())).constData(), 0777);
            while (it.hasNext())
                ::chmod(QFile::encodeName(it.next()).constData(), 0777);
        }
        process.setChildProcessModifier([drop] {
            if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(99);
        });
        QStringList all{QStringLiteral("build")};
        all << arguments;
        process.start(program, all);
        return outcomeOf(process);
    }

    TempFolder folder;
    TempFolder programFolder;
};

} // namespace

// Each hostile mod or folder layout in turn: refused with status 1 (not hanging), naming the
// offending name, with no output folder and the game folder as it was.
TEST_P(ModConfinement, EveryNameThatLeavesTheModOrIsNoRegularFileIsRefused)
{
    for (const Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.what);
        QDir(folder.path("mod")).removeRecursively();
        QDir().mkpath(folder.path("mod/levels"));
        QFile::remove(folder.path("alias"));
        manifest(folder, R"({"name": "m"})");
        if (refusal.arrange)
            refusal.arrange(folder);
        const Outcome run = build(refusal.arguments);
        EXPECT_EQ(run.code, 1) << run.err.constData();
        EXPECT_TRUE(run.err.contains(refusal.said)) << run.err.constData();
        EXPECT_FALSE(QFileInfo::exists(folder.path("out"))) << "out";
        EXPECT_FALSE(QFileInfo::exists(folder.path("game/out")));
        EXPECT_FALSE(QFileInfo::exists(folder.path("mod/out")));
        EXPECT_EQ(QDir(folder.path("game")).entryList(QDir::Files).size(), 4);
        EXPECT_TRUE(folder.read("game/ZEZIV.EXE") == syntheticExeBytes());
    }
}

// A device file among the levels is refused unopened (only root can make one).
TEST_P(ModConfinement, ADeviceIsRefusedBeforeItIsOpened)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device file takes root";
    ASSERT_EQ(::mknod(QFile::encodeName(folder.path("mod/levels/power.lev")).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
    const Outcome run = build(kModGameOut);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("mod/levels/power.lev is not a regular file")) << run.err.constData();
    EXPECT_FALSE(QFileInfo::exists(folder.path("out")));
}

// What stays inside is taken: a link within the mod folder, and a level the game lacks once
// mod.json lists it under "new_levels", kept under the game's spelling for the levels it has.
TEST_P(ModConfinement, LinksInsideTheFolderAndListedNewLevelsAreBuilt)
{
    QDir().mkpath(folder.path("mod/tables"));
    folder.write("mod/tables/t.json", R"({"weapons": {"3": {"gravity": 77}}})");
    link(folder, "tables/t.json", "mod/t.json");
    manifest(folder, R"({"name": "m", "documents": ["t.json"], "new_levels": ["NoLevel.lev"]})");
    const QByteArray level(kPixelBlockSize, 2);
    folder.write("mod/levels/nolevel.lev", level);
    folder.write("mod/levels/power.lev", randomPowerlevel().replace(10, 3, "mod"));
    const Outcome run = build(kModGameOut);
    ASSERT_EQ(run.code, 0) << run.err.constData();
    EXPECT_EQ(QDir(folder.path("out")).entryList(QDir::Files, QDir::Name),
              (QStringList{"POWER.LEV", "SPRITES.CHR", "ZEZIV.DAT", "ZEZIV.EXE", "nolevel.lev"}));
    EXPECT_TRUE(folder.read("out/nolevel.lev") == level);
    EXPECT_FALSE(folder.read("out/ZEZIV.EXE") == syntheticExeBytes());
}

INSTANTIATE_TEST_SUITE_P(AsRootAndAsAnOrdinaryUser, ModConfinement, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Unprivileged" : "AsRun"; });
