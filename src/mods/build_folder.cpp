#include "mods/build_folder.h"

#include "files/errors.h"
#include "files/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/syscall.h>
#endif

namespace vok {

namespace {

bool isEmptyFolder(const QString& path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Whether the process that made a private folder (its id is the name's tail) is still running.
bool processRuns(const QString& id)
{
    bool ok = false;
    const qint64 pid = id.toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// rename without replacing: fails with EEXIST when `to` exists.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
#if defined(__linux__) && defined(SYS_renameat2)
    const long done = ::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (done == 0 || errno != ENOSYS)
        return int(done);
#endif
    // Without renameat2: a link cannot replace, and a folder cannot be linked, so check, then rename.
    if (::access(to.constData(), F_OK) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

} // namespace

QString buildFolderPrefix(const QString& out)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(out).absoluteFilePath()));
    return QStringLiteral(".%1.vok-build-").arg(info.fileName());
}

BuildFolder::BuildFolder(const QString& out) : out_(QDir::cleanPath(QFileInfo(out).absoluteFilePath()))
{
    const QFileInfo info(out_);
    if (info.exists() && (!info.isDir() || !isEmptyFolder(out_)))
        throw Error(QStringLiteral("%1 exists and is not an empty folder: a build goes into a new one").arg(out));
    outExisted_ = info.exists();
    const QString parent = info.absolutePath();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        throw OpenError(parent, QStringLiteral("the folder cannot be made"));
    const QString prefix = buildFolderPrefix(out_);
    for (const QString& leftover : QDir(parent).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!processRuns(leftover.mid(prefix.size())))
            QDir(QDir(parent).filePath(leftover)).removeRecursively();
    private_ = QDir(parent).filePath(prefix + QString::number(::getpid()));
    QDir(private_).removeRecursively();
    if (!QDir().mkdir(private_))
        throw OpenError(private_, QStringLiteral("the folder cannot be made"));
    deferred_ = std::make_unique<FlushesDeferredInside>(private_);
}

BuildFolder::~BuildFolder()
{
    deferred_.reset();
    if (!published_)
        QDir(private_).removeRecursively();
}

void BuildFolder::publish()
{
    // Every file at once: the folder is seen at OUT only whole, so no file needed its own flush.
    syncFolderTree(private_);
    const QByteArray from = QFile::encodeName(private_);
    const QByteArray to = QFile::encodeName(out_);
    // An empty OUT is replaced by the rename itself, which fails if anything was put into it.
    const int done = outExisted_ ? ::rename(from.constData(), to.constData()) : renameNoReplace(from, to);
    if (done != 0) {
        const int error = errno;
        throw Error(QStringLiteral("%1 appeared or changed while the build was made (%2): nothing was built there")
                        .arg(out_, qt_error_string(error)));
    }
    published_ = true;
    deferred_.reset();
    // The rename itself reaches the disk with the parent folder.
    const int parent = ::open(QFile::encodeName(QFileInfo(out_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        ::fsync(parent);
        ::close(parent);
    }
}

} // namespace vok
