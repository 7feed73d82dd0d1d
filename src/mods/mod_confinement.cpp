/*
 * Judges names, folders and sizes by paths and file status alone, without opening a file. The
 * folder checks compare paths only after links are resolved, since a prefix test on the text as
 * given would miss a link that leads elsewhere. modMemberFile ends in requireRegularFile, so the
 * path it returns was inside the mod folder and regular when it was checked. Refusals are thrown
 * as errors.
 */
#include "mods/mod_confinement.h"

#include "files/errors.h"
#include "formats/level_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace vok {

namespace {

// The folder's path with every link resolved; a path that does not exist yet keeps its missing
// tail on its nearest existing ancestor's resolved path.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    // Climbs to the nearest existing ancestor, putting each missing name in front of the tail: for
    // /a/b/c with only /a present the tail becomes "c", then "b/c".
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const QFileInfo info(existing);
        tail = tail.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + tail;
        existing = info.absolutePath();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    return tail.isEmpty() ? resolved : QDir::cleanPath(resolved + QLatin1Char('/') + tail);
}

bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps out a sibling whose name merely begins alike: /mods/ab is not inside
    // /mods/a. A folder counts as inside itself.
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

void requireRegularFile(const QString& path, const QString& shownAs)
{
    const QString shown = shownAs.isEmpty() ? path : shownAs;
    struct stat status{};
    // stat() follows links, so the type judged below is that of the link's target.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw OpenError(shown, qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        throw Error(QStringLiteral("%1 is not a regular file (a FIFO, device, socket or folder is never read)").arg(shown));
}

QString modMemberFile(const QString& modFolder, const QString& name)
{
    const QString shown = QDir(modFolder).filePath(name);
    const auto refuse = [&](const QString& why) { throw Error(QStringLiteral("%1: %2").arg(shown, why)); };
    if (name.isEmpty())
        refuse(QStringLiteral("an empty name is not a file of the mod"));
    if (QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('~')))
        refuse(QStringLiteral("is not a relative name inside the mod folder"));
    // Whole parts are compared: "a..b.lev" passes, while "levels/../x" is refused although it
    // would stay inside.
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            refuse(QStringLiteral("leaves the mod folder (\"..\")"));
    const QString root = QFileInfo(modFolder).canonicalFilePath();
    if (root.isEmpty())
        throw OpenError(modFolder, QStringLiteral("No such folder"));
    const QString file = QDir(root).filePath(name);
    // Tested before the links are resolved, because a missing file also resolves to an empty path
    // and would be reported as a link that leaves.
    if (!QFileInfo::exists(file))
        throw OpenError(shown, QStringLiteral("No such file"));
    const QString resolved = QFileInfo(file).canonicalFilePath();
    if (resolved.isEmpty() || !isInside(resolved, root) || resolved == root)
        refuse(QStringLiteral("is a link that leaves the mod folder"));
    requireRegularFile(resolved, shown);
    return resolved;
}

void refuseOverlappingFolders(const QString& game, const QStringList& modFolders, const QString& out)
{
    const QString outPath = resolvedPath(out);
    QStringList inputs{game};
    inputs << modFolders;
    for (const QString& input : inputs) {
        const QString inputPath = resolvedPath(input);
        // This first test also catches two equal paths.
        if (isInside(outPath, inputPath))
            throw Error(QStringLiteral("%1 is inside %2: a build goes into a folder of its own").arg(out, input));
        if (isInside(inputPath, outPath))
            throw Error(QStringLiteral("%1 is inside %2: a build's folder holds none of what it is built from").arg(input, out));
    }
}

bool isLevelFileSize(qint64 size)
{
    return size == kPixelBlockSize || isPowerlevelSize(size);
}

} // namespace vok
