#include "mods/mod_build.h"

#include "files/errors.h"
#include "files/files.h"
#include "files/work_pool.h"
#include "formats/exchange_formats.h"
#include "formats/level_file.h"
#include "mods/blood_value.h"
#include "mods/build_folder.h"
#include "mods/game_folder.h"
#include "mods/json_text.h"
#include "mods/mod.h"
#include "mods/mod_confinement.h"
#include "mods/picture_conversions.h"
#include "mods/table_application.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <exception>

namespace vok {

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

bool isEmptyFolder(const QString& path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The game's sprite file in `folder` (the game folder or its copy): the one it holds, or the one
// mod.json chooses; errors name `game`, the folder the modder knows.
QString gameSpriteFile(const QString& folder, const QString& game, const QString& chosen)
{
    QStringList found = QDir(folder).entryList(QDir::Files, QDir::Name);
    found = found.filter(QRegularExpression(QStringLiteral("\\.chr$"), QRegularExpression::CaseInsensitiveOption));
    if (!chosen.isEmpty()) {
        const auto match = std::find_if(found.begin(), found.end(),
                                        [&](const QString& name) { return name.compare(chosen, Qt::CaseInsensitive) == 0; });
        if (match == found.end())
            throw Error(QStringLiteral("mod.json: sprites: %1 holds no sprite file %2 (it holds %3)")
                            .arg(game, chosen, found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral(", "))));
        return inFolder(folder, *match);
    }
    if (found.size() == 1)
        return inFolder(folder, found.front());
    if (found.isEmpty())
        throw Error(QStringLiteral("%1 holds no sprite file (.chr) for the mod's sprites").arg(game));
    throw Error(QStringLiteral("%1 holds %2 sprite files (%3): choose the one the mod's sprites go into with "
                               "\"sprites\": \"NAME.chr\" in mod.json")
                    .arg(game).arg(found.size()).arg(found.join(QStringLiteral(", "))));
}

QStringList pictureExtensions()
{
    return extensionsOf(ExchangeContent::Picture, FileAccess::Read);
}

// One file of a mod that replaces a file of the game (or its font or palette) in the build.
struct FileStep {
    enum class Kind { Sprites, Level, Font, Palette };
    Kind kind;
    QString file;   // resolved inside the mod
    QString shown;  // as the modder knows it
    QString target; // the file of the build it is written into
};

// What each mod's pictures and levels replace, in the order they are written; levels a mod adds
// count as the game's for the mods after it.
std::vector<std::vector<FileStep>> planModFiles(const std::vector<Mod>& mods, const QString& game, const QString& out,
                                                const QString& exe)
{
    // Found in the game folder, written into its copy in `out` under the game's spelling.
    const auto inCopy = [&](const QString& found) { return inFolder(out, QFileInfo(found).fileName()); };
    std::vector<std::vector<FileStep>> plan;
    QSet<QString> added; // lower-case names of levels an earlier mod adds
    for (const Mod& mod : mods) {
        std::vector<FileStep> steps;
        const QString sprites = mod.memberFile(QStringLiteral("sprites"), pictureExtensions() << QStringLiteral(".chr"));
        if (!sprites.isEmpty())
            steps.push_back({FileStep::Kind::Sprites, sprites, sprites, inCopy(gameSpriteFile(game, game, mod.manifest().sprites))});
        QSet<QString> addedHere;
        for (const ModLevelFile& level : mod.levelFiles()) {
            // The game's own spelling of the name; a level the game lacks only when mod.json adds it.
            QString target = fileInFolder(game, level.level);
            if (!target.isEmpty()) {
                target = inCopy(target);
            } else {
                const QStringList& newLevels = mod.manifest().newLevels;
                const bool listed = std::any_of(newLevels.begin(), newLevels.end(),
                                                [&](const QString& name) { return name.compare(level.level, Qt::CaseInsensitive) == 0; });
                if (!listed && !added.contains(level.level.toLower()))
                    throw Error(QStringLiteral("%1: the game has no level %2; a mod adds one only when mod.json lists it "
                                               "under \"new_levels\"").arg(level.shown, level.level));
                target = inFolder(out, level.level);
                addedHere << level.level.toLower();
            }
            steps.push_back({FileStep::Kind::Level, level.file, level.shown, target});
        }
        added.unite(addedHere);
        const QString font = mod.memberFile(QStringLiteral("font"), pictureExtensions() << QStringLiteral(".lft"));
        if (!font.isEmpty())
            steps.push_back({FileStep::Kind::Font, font, font, inCopy(exe)});
        const QString palette = mod.memberFile(QStringLiteral("palette"), extensionsOf(ExchangeContent::Colours, FileAccess::Read));
        if (!palette.isEmpty())
            steps.push_back({FileStep::Kind::Palette, palette, palette, inCopy(exe)});
        plan.push_back(std::move(steps));
    }
    return plan;
}

// What a step replaces, as a conflict names it: the build's file, or the part of zeziv.exe.
QString replacedPart(const FileStep& step)
{
    const QString name = QFileInfo(step.target).fileName();
    switch (step.kind) {
    case FileStep::Kind::Font: return name + QStringLiteral(" font");
    case FileStep::Kind::Palette: return name + QStringLiteral(" palette");
    default: return name;
    }
}

// What the build's file holds now; empty when it is not there yet.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    return readWholeFile(path, qint64(64) << 20, QStringLiteral("a file of the build"));
}

// One mod file written into the build, over what the game (or an earlier mod) holds there; the
// error names the mod's file.
void applyModFile(const FileStep& step, const BuildOptions& options)
{
    switch (step.kind) {
    case FileStep::Kind::Sprites:
        // Pictures are drawn over what the game holds, keeping every index whose colour they keep.
        withFileInErrors(step.file, [&] {
            if (lowerExtension(step.file) == QLatin1String(".chr"))
                saveFileAtomically(step.target, readWholeFile(step.file, qint64(1) << 20, QStringLiteral("a sprite file")));
            else
                convert(step.file, step.target, {step.target, false, options.crop});
        });
        break;
    case FileStep::Kind::Level:
        withFileInErrors(step.shown, [&] {
            if (lowerExtension(step.file) == QLatin1String(".lev")) {
                const QByteArray level = readWholeFile(step.file, kPowerlevelSize, QStringLiteral("a level"));
                if (!isLevelFileSize(level.size()))
                    throw Error(QStringLiteral("is %1 bytes, and a level is %2 bytes and a powerlevel %3")
                                    .arg(level.size()).arg(kPixelBlockSize).arg(kPowerlevelSize));
                saveFileAtomically(step.target, level);
            } else if (isPictureFileName(step.file, FileAccess::Read)) {
                const bool exists = QFileInfo::exists(step.target);
                convert(step.file, step.target,
                        {exists ? step.target : QString(), exists && isPowerlevelSize(fileSize(step.target)), options.crop});
            } else {
                throw Error(QStringLiteral("is neither a level (.lev) nor a picture (%1)")
                                .arg(extensionList(ExchangeContent::Picture, FileAccess::Read)));
            }
        });
        break;
    case FileStep::Kind::Font:
        withFileInErrors(step.file, [&] { convertFont(step.file, step.target); });
        break;
    case FileStep::Kind::Palette:
        withFileInErrors(step.file, [&] { convertPalette(step.file, step.target); });
        break;
    }
}

// Every mod of a build and everything each changes, known before anything is written.
struct BuildPlan {
    std::vector<Mod> mods;
    QString exe; // the game's, in the game folder
    QStringList documents;
    std::optional<int> blood;
    std::vector<std::vector<FileStep>> files; // per mod, in the order they are written
};

// The documents and blood of all mods through one record of changes, so that two mods setting one
// member apart are found before anything is written; and the files each mod replaces.
BuildPlan planBuild(const QStringList& folders, const QString& game, const QString& out, ChangeConflicts& run)
{
    BuildPlan plan;
    for (const QString& folder : folders)
        plan.mods.push_back(Mod::open(folder));
    plan.exe = findGameExecutable({game});
    if (plan.exe.isEmpty())
        throw Error(QStringLiteral("%1 holds no zeziv.exe").arg(game));
    for (const Mod& mod : plan.mods)
        plan.documents << mod.documentPaths();
    for (const Mod& mod : plan.mods) {
        if (!mod.manifest().blood)
            continue;
        run.beginSource(mod.manifestPath());
        run.admits(QStringLiteral("blood"), {}, std::nullopt, QString::number(*mod.manifest().blood));
        plan.blood = mod.manifest().blood;
    }
    plan.files = planModFiles(plan.mods, game, out, plan.exe);
    return plan;
}

} // namespace

void makeNewFolder(const QString& path, const char* what)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isDir() || !isEmptyFolder(path)))
        throw Error(QStringLiteral("%1 exists and is not an empty folder: %2 goes into a new one").arg(path, QLatin1String(what)));
    if (!QDir().mkpath(path))
        throw OpenError(path, QStringLiteral("the folder cannot be made"));
}

void copyGameFolder(const QString& game, const QString& out)
{
    if (!QFileInfo(game).isDir())
        throw OpenError(game, QStringLiteral("No such folder"));
    const QString root = QFileInfo(game).absoluteFilePath();
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    for (const QString& file : files) {
        const QString target = inFolder(out, file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        copyFile(inFolder(root, file), target);
    }
}

BuildResult buildMods(const QString& game, const QStringList& mods, const QString& out, const BuildOptions& options,
                      const BuildProgress& progress)
{
    for (const QString& mod : mods)
        if (!QFileInfo::exists(inFolder(mod, QLatin1String(kModManifestName))))
            throw OpenError(inFolder(mod, QLatin1String(kModManifestName)), QStringLiteral("No such file"));
    refuseOverlappingFolders(game, mods, out);
    BuildFolder build(out);
    if (!QFileInfo(game).isDir())
        throw OpenError(game, QStringLiteral("No such folder"));
    ChangeConflicts run(options.force);
    const BuildPlan plan = planBuild(mods, game, build.path(), run);

    BuildStep done{0, 0, {}};
    done.total = 2 + (plan.documents.isEmpty() ? 0 : 1) + (plan.blood ? 1 : 0);
    for (const std::vector<FileStep>& files : plan.files)
        done.total += int(files.size());
    const auto step = [&](const QString& doing) {
        done.doing = doing;
        if (progress)
            progress(done);
        ++done.done;
    };
    step(QStringLiteral("copying %1").arg(game));
    copyGameFolder(game, build.path());
    const QString exe = inFolder(build.path(), QFileInfo(plan.exe).fileName());
    // The tables are checked before anything is written, and the conflicts of all listed at once.
    if (!plan.documents.isEmpty()) {
        step(QStringLiteral("applying the table documents"));
        applyTablesWith(exe, plan.documents, run, TableBackup::None);
    }
    run.finish();
    // Files are written on all cores, one part per build file, each part taking the mods' files for
    // it in build order; what they report is then told in that order, so that the steps, the
    // conflicts and the first error are those of a build that wrote one file after the other.
    struct Written {
        const FileStep* file;
        bool changed = false;
        std::exception_ptr error;
    };
    std::vector<Written> written;
    for (const std::vector<FileStep>& files : plan.files)
        for (const FileStep& file : files)
            written.push_back({&file, false, nullptr});
    std::vector<std::vector<size_t>> byTarget;
    QHash<QString, size_t> targetPart;
    for (size_t w = 0; w < written.size(); ++w) {
        const QString key = written[w].file->target.toLower();
        if (!targetPart.contains(key)) {
            targetPart.insert(key, byTarget.size());
            byTarget.emplace_back();
        }
        byTarget[targetPart.value(key)].push_back(w);
    }
    forEachPart(int(byTarget.size()), 0, [&](int part) {
        for (const size_t w : byTarget[size_t(part)]) {
            Written& one = written[w];
            try {
                const QByteArray before = fileBytes(one.file->target);
                applyModFile(*one.file, options);
                // A picture that keeps every pixel (as mod init writes them) changes nothing and is no
                // conflict; two mods that change one file are, whatever they change in it.
                one.changed = fileBytes(one.file->target) != before;
            } catch (...) {
                one.error = std::current_exception();
                return; // what the file's later writes would draw over is not there
            }
        }
    });
    for (size_t i = 0, w = 0; i < plan.files.size(); ++i) {
        run.beginSource(plan.mods[i].folder());
        for (const size_t end = w + plan.files[i].size(); w < end; ++w) {
            const Written& one = written[w];
            step(QStringLiteral("writing %1 into %2").arg(one.file->shown, replacedPart(*one.file)));
            if (one.error)
                std::rethrow_exception(one.error);
            if (one.changed)
                run.admits(replacedPart(*one.file), {}, std::nullopt, quoted(one.file->shown));
        }
    }
    // In the private folder only: a conflict here still leaves nothing at OUT.
    run.finish();
    if (plan.blood) {
        step(QStringLiteral("writing the blood value"));
        const QString dat = fileInFolder(build.path(), QStringLiteral("zeziv.dat"));
        if (dat.isEmpty())
            throw Error(QStringLiteral("%1: blood: %2 holds no zeziv.dat").arg(plan.mods.back().manifestPath(), game));
        writeBlood(dat, *plan.blood);
    }
    step(QStringLiteral("publishing %1").arg(out));
    build.publish();
    done.doing.clear();
    if (progress)
        progress(done);
    return {out, run.conflicts()};
}

void initMod(const QString& folder, const QString& game, const QString& schemaName)
{
    const QString exe = findGameExecutable({game});
    if (exe.isEmpty())
        throw OpenError(inFolder(game, QStringLiteral("zeziv.exe")), QStringLiteral("No such file"));
    makeNewFolder(folder, "a new mod");
    try {
        ModManifest manifest;
        manifest.name = QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();
        manifest.version = QStringLiteral("1.0");
        manifest.documents = QStringList{QStringLiteral("tables.json")};
        // A mod holds only what it changes, so that mods changing different members combine.
        saveFileAtomically(inFolder(folder, QStringLiteral("tables.json")), emptyTableDocument(schemaName));
        const QStringList sprites = QDir(game).entryList({QStringLiteral("*.chr")}, QDir::Files, QDir::Name);
        if (!sprites.isEmpty()) {
            // Of several sprite files the first is the mod's, written into mod.json where the modder sees it.
            if (sprites.size() > 1)
                manifest.sprites = sprites.front();
            convert(inFolder(game, sprites.front()), inFolder(folder, QStringLiteral("sprites.png")), {});
        }
        convertFont(exe, inFolder(folder, QStringLiteral("font.png")));
        Mod(folder, manifest).save();
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
}

} // namespace vok
