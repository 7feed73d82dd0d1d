// A mod folder built onto a small game into a scratch OUT. The input is the mod: entries between
// "\n====\n" lines, each a file name inside the mod folder on its first line and the file's
// bytes after it ("-> TARGET" makes a link instead); "!force" and "!crop" entries are the options.
// Whatever the mod holds: the game, the mod and the folder outside it keep their bytes; nothing
// appears beside OUT or in the temporary folder; a failed build leaves no OUT; a built OUT holds
// the game's files, none of them a link, and nothing of the outside folder's.
#include "cli/commands.h"
#include "exe_fuzz_support.h"
#include "fuzz_support.h"
#include "files/errors.h"
#include "formats/dat_file.h"
#include "formats/sprite_file.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <map>

using namespace vok;
using vok::fuzz::check;

namespace {

constexpr int kMostEntries = 8;
constexpr char kEntryEnd[] = "\n====\n";

QByteArray pattern(qsizetype size, int step)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * step + (i >> 8) * 13 + 5) & 0xFF);
    return bytes;
}

// A file of the scratch game or of the folder beside the mod.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "a file of the scratch folder could be written");
}

// Every entry under `folder` (links as links, not followed) with its bytes or link target.
std::map<QString, QByteArray> contents(const QString& folder)
{
    std::map<QString, QByteArray> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            found[name] = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            found[name] = "/";
        else
            found[name] = fuzz::readBack(path);
    }
    return found;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Only names the harness itself may write: plain parts, no "..", nothing absolute.
bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,40}(/[A-Za-z0-9_][A-Za-z0-9_.-]{0,40})?$"));
    return plain.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

struct Scratch {
    QString root = fuzz::fuzzPath(QStringLiteral("build"));
    QString game = QDir(root).filePath(QStringLiteral("game"));
    QString outside = QDir(root).filePath(QStringLiteral("outside"));
    QString mod = QDir(root).filePath(QStringLiteral("mod"));
    QString builds = QDir(root).filePath(QStringLiteral("builds"));
    QString out = QDir(builds).filePath(QStringLiteral("out"));
    std::map<QString, QByteArray> gameFiles;
    std::map<QString, QByteArray> outsideFiles;

    Scratch()
    {
        QByteArray sprites = pattern(kSpriteFileSize, 7);
        sprites.replace(0, 10, QByteArray("Zeziv\x00\x02\x10\x10\x6E", 10));
        writeFile(QDir(game).filePath(QStringLiteral("ZEZIV.EXE")), fuzz::syntheticExe());
        writeFile(QDir(game).filePath(QStringLiteral("zeziv.dat")), pattern(kDatFileSize, 3));
        writeFile(QDir(game).filePath(QStringLiteral("Level1.lev")), pattern(kPixelBlockSize, 5));
        writeFile(QDir(game).filePath(QStringLiteral("zeziv.chr")), sprites);
        // What a mod must never carry into OUT: files beside it, reachable by ".." or a link.
        writeFile(QDir(outside).filePath(QStringLiteral("secret.lev")), pattern(kPixelBlockSize, 11));
        writeFile(QDir(outside).filePath(QStringLiteral("secret.json")), "{\"weapons\": {\"1\": {\"name\": \"SECRET\"}}}");
        writeFile(QDir(outside).filePath(QStringLiteral("secret.chr")), sprites.left(20) + pattern(kSpriteFileSize - 20, 13));
        gameFiles = contents(game);
        outsideFiles = contents(outside);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Scratch scratch;
    static QStringList temporary = entries(QDir::tempPath());
    static bool privateFolderSeen = false;
    static const QStringList workingBefore = entries(QDir::currentPath());
    QDir(scratch.mod).removeRecursively();
    QDir(scratch.builds).removeRecursively();
    QDir().mkpath(scratch.mod);
    QDir().mkpath(scratch.builds);

    cli::BuildOptions options;
    const QByteArray input = fuzz::bytesOf(data, size);
    QList<QByteArray> parts;
    for (qsizetype at = 0; at <= input.size() && parts.size() < kMostEntries;) {
        const qsizetype end = input.indexOf(kEntryEnd, at);
        parts << input.mid(at, end < 0 ? -1 : end - at);
        at = end < 0 ? input.size() + 1 : end + qsizetype(sizeof kEntryEnd) - 1;
    }
    // Files first, links after, and nothing into a folder that is a link: the harness itself
    // writes inside the mod folder only.
    std::vector<std::pair<QString, QByteArray>> links;
    for (const QByteArray& part : parts) {
        const qsizetype line = part.indexOf('\n');
        const QString name = QString::fromUtf8(part.left(line < 0 ? part.size() : line));
        const QByteArray bytes = line < 0 ? QByteArray() : part.mid(line + 1);
        if (name == QLatin1String("!force"))
            options.force = true;
        else if (name == QLatin1String("!crop"))
            options.crop = true;
        if (!isPlainName(name))
            continue;
        if (bytes.startsWith("-> ")) {
            links.emplace_back(name, bytes.mid(3).split('\n').front());
            continue;
        }
        const QString path = QDir(scratch.mod).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!QFileInfo(path).exists() && file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    for (const auto& [name, target] : links) {
        const QString path = QDir(scratch.mod).filePath(name);
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).isSymLink())
            continue;
        QDir().mkpath(folder);
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            QFile::link(QString::fromUtf8(target), path);
    }
    const std::map<QString, QByteArray> modFiles = contents(scratch.mod);

    bool built = true;
    try {
        cli::buildMods({scratch.mod}, scratch.game, scratch.out, options);
    } catch (const Error&) {
        built = false;
    }

    check(contents(scratch.game) == scratch.gameFiles, "the game folder keeps its bytes");
    check(contents(scratch.outside) == scratch.outsideFiles, "the folder beside the mod keeps its bytes");
    check(contents(scratch.mod) == modFiles, "the mod folder keeps its bytes");
    check(entries(scratch.root) == QStringList({QStringLiteral("builds"), QStringLiteral("game"), QStringLiteral("mod"),
                                                QStringLiteral("outside")}),
          "nothing is written beside the build's folders");
    // scripts/fuzz.sh gives the run a temporary folder of its own, so no other program writes there.
    // The program's private folder (zeziv-vok-XXXXXX) lasts as long as the process: one may appear.
    for (const QString& entry : entries(QDir::tempPath())) {
        if (temporary.contains(entry))
            continue;
        const bool privateFolder = entry.startsWith(QLatin1String("zeziv-vok-")) && !privateFolderSeen;
        if (!privateFolder)
            std::fprintf(stderr, "left in the temporary folder: %s\n", qPrintable(entry));
        check(privateFolder, "nothing is left in the temporary folder");
        privateFolderSeen = true;
        temporary << entry;
    }
    check(entries(QDir::currentPath()) == workingBefore, "nothing is left in the working folder");
    if (!built) {
        check(entries(scratch.builds).isEmpty(), "a failed build leaves nothing where OUT was to be");
        return 0;
    }
    check(entries(scratch.builds) == QStringList{QStringLiteral("out")}, "a build leaves OUT alone beside it");
    const std::map<QString, QByteArray> outFiles = contents(scratch.out);
    for (const auto& [name, bytes] : scratch.gameFiles)
        check(outFiles.count(name) == 1, "OUT holds every file of the game, by the game's name");
    for (const auto& [name, bytes] : outFiles) {
        check(!bytes.startsWith("-> ") && bytes != "/", "OUT holds files only");
        for (const auto& [secretName, secret] : scratch.outsideFiles)
            check(bytes != secret, "OUT holds nothing of the folder beside the mod");
    }
    return 0;
}
