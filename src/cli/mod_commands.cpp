#include "cli/commands.h"

#include "formats/exchange_formats.h"
#include "formats/level_file.h"
#include "files/errors.h"
#include "files/files.h"
#include "mods/game_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace vok::cli {

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

bool isEmptyFolder(const QString& path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A folder the command makes: one that does not exist yet, or an empty one.
void makeNewFolder(const QString& path, const char* what)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isDir() || !isEmptyFolder(path)))
        throw Error(QStringLiteral("%1 exists and is not an empty folder: %2 goes into a new one").arg(path, QLatin1String(what)));
    if (!QDir().mkpath(path))
        throw OpenError(path, QStringLiteral("the folder cannot be made"));
}

// Every file of the game folder into `out`, in sorted order, each with its permissions.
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
        QFile source(inFolder(root, file));
        if (!source.copy(target))
            throw InOutError(source.fileName(), source.errorString());
    }
}

// The one sprite file of the game folder.
QString gameSpriteFile(const QString& game)
{
    const QStringList found = QDir(game).entryList({QStringLiteral("*.chr")}, QDir::Files, QDir::Name);
    if (found.size() != 1)
        throw Error(QStringLiteral("%1 holds %2 sprite files (.chr), and a mod's sprites go into exactly one")
                        .arg(game).arg(found.size()));
    return inFolder(game, found.front());
}

// The mod's file NAME with one of these extensions, in this order; empty when it has none.
QString modFile(const QString& folder, const QString& name, const QStringList& extensions)
{
    for (const QString& extension : extensions) {
        const QString found = fileInFolder(folder, name + extension);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// The extensions of the registered formats of `content` that read, in list order.
QStringList readExtensions(ExchangeContent content)
{
    QStringList extensions;
    for (const ExchangeFormat* format : exchangeFormats())
        if (format->content == content && format->can(FileAccess::Read))
            extensions << format->extensions;
    return extensions;
}

QStringList pictureExtensions()
{
    return readExtensions(ExchangeContent::Picture);
}

// What the mod folder holds, applied to the game copy in `out` (the game folder is never
// written). Each step's error names the mod's file.
void applyMod(const QString& mod, const QString& out)
{
    const ModManifest manifest = readModManifest(mod);
    const QString exe = findGameExecutable({out});
    if (exe.isEmpty())
        throw Error(QStringLiteral("the game folder holds no zeziv.exe"));

    QStringList documents;
    for (const QString& document : manifest.documents)
        documents << inFolder(mod, document);
    if (!documents.isEmpty())
        applyTables(exe, documents);

    // Pictures are drawn over what the game holds, keeping every index whose colour they keep.
    const QString sprites = modFile(mod, QStringLiteral("sprites"), pictureExtensions() << QStringLiteral(".chr"));
    if (!sprites.isEmpty()) {
        const QString chr = gameSpriteFile(out);
        withFileInErrors(sprites, [&] {
            if (lowerExtension(sprites) == QLatin1String(".chr"))
                saveFileAtomically(chr, readWholeFile(sprites, qint64(1) << 20, QStringLiteral("a sprite file")));
            else
                convert(sprites, chr, {chr, false});
        });
    }
    const QString levels = inFolder(mod, QStringLiteral("levels"));
    QStringList levelFiles = QDir(levels).entryList(QDir::Files, QDir::Name);
    for (const QString& file : levelFiles) {
        const QString path = inFolder(levels, file);
        const QString name = QFileInfo(file).completeBaseName() + QStringLiteral(".lev");
        QString target = fileInFolder(out, name);
        if (target.isEmpty())
            target = inFolder(out, name);
        withFileInErrors(path, [&] {
            if (lowerExtension(path) == QLatin1String(".lev"))
                saveFileAtomically(target, readWholeFile(path, kPowerlevelSize, QStringLiteral("a level")));
            else if (isPictureFileName(path, FileAccess::Read))
                convert(path, target, {QFileInfo::exists(target) ? target : QString(), isPowerlevelSize(fileSize(target))});
            else
                throw Error(QStringLiteral("is neither a level (.lev) nor a picture (%1)")
                                .arg(extensionList(ExchangeContent::Picture, FileAccess::Read)));
        });
    }
    const QString font = modFile(mod, QStringLiteral("font"), pictureExtensions() << QStringLiteral(".lft"));
    if (!font.isEmpty())
        withFileInErrors(font, [&] { convertFont(font, exe); });
    const QString palette = modFile(mod, QStringLiteral("palette"), readExtensions(ExchangeContent::Colours));
    if (!palette.isEmpty())
        withFileInErrors(palette, [&] { convertPalette(palette, exe); });
    if (manifest.blood) {
        const QString dat = fileInFolder(out, QStringLiteral("zeziv.dat"));
        if (dat.isEmpty())
            throw Error(QStringLiteral("%1: blood: the game folder holds no zeziv.dat").arg(inFolder(mod, QLatin1String(kModManifestName))));
        writeBlood(dat, *manifest.blood);
    }
}

} // namespace

void buildMod(const QString& mod, const QString& game, const QString& out)
{
    if (!QFileInfo::exists(inFolder(mod, QLatin1String(kModManifestName))))
        throw OpenError(inFolder(mod, QLatin1String(kModManifestName)), QStringLiteral("No such file"));
    makeNewFolder(out, "a build");
    try {
        copyGameFolder(game, out);
        applyMod(mod, out);
    } catch (...) {
        QDir(out).removeRecursively();
        throw;
    }
}

void initMod(const QString& folder, const QString& game)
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
        saveFileAtomically(inFolder(folder, QStringLiteral("tables.json")), dumpTables(exe));
        const QStringList sprites = QDir(game).entryList({QStringLiteral("*.chr")}, QDir::Files, QDir::Name);
        if (sprites.size() == 1)
            convert(inFolder(game, sprites.front()), inFolder(folder, QStringLiteral("sprites.png")), {});
        convertFont(exe, inFolder(folder, QStringLiteral("font.png")));
        saveFileAtomically(inFolder(folder, QLatin1String(kModManifestName)), modManifestText(manifest));
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
}

int playMod(const QString& mod, const QString& game)
{
    const QString dosBox = findDosBox();
    if (dosBox.isEmpty())
        throw Error(QStringLiteral("DOSBox was not found: install it with apt-get install dosbox"));
    // A private scratch folder, which goes when DOSBox ends.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw OpenError(scratch.path(), scratch.errorString());
    const QString copy = inFolder(scratch.path(), QStringLiteral("game"));
    if (mod.isEmpty()) {
        makeNewFolder(copy, "the game");
        copyGameFolder(game, copy);
    } else {
        buildMod(mod, game, copy);
    }
    const QString exe = findGameExecutable({copy});
    if (exe.isEmpty())
        throw Error(QStringLiteral("zeziv.exe was not found in %1").arg(game));
    // The scratch folder holds DOSBox's link to the copy and its configuration too, so no name of
    // the game's folder reaches DOSBox and all of it goes when DOSBox ends.
    const DosBoxLaunch launch = prepareDosBoxLaunch(exe, scratch.path());
    if (!launch.failure.isEmpty())
        throw Error(QStringLiteral("%1 could not be started: %2").arg(dosBox, launch.failure));
    QProcess dosBoxRun;
    dosBoxRun.setProgram(dosBox);
    dosBoxRun.setArguments(launch.arguments);
    dosBoxRun.setWorkingDirectory(launch.folder);
    dosBoxRun.setProcessChannelMode(QProcess::ForwardedChannels);
    dosBoxRun.setInputChannelMode(QProcess::ForwardedInputChannel);
    dosBoxRun.start();
    if (!dosBoxRun.waitForStarted(-1))
        throw Error(QStringLiteral("%1 could not be started: %2").arg(dosBox, dosBoxRun.errorString()));
    dosBoxRun.waitForFinished(-1);
    if (dosBoxRun.exitStatus() != QProcess::NormalExit)
        throw Error(QStringLiteral("%1 ended abnormally").arg(dosBox));
    return dosBoxRun.exitCode();
}

} // namespace vok::cli
