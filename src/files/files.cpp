#include "files/files.h"

#include "files/errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <new>

#include <cstring>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <QDir>
#include <QDirIterator>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vok {

namespace {

qsizetype extensionStart(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    for (qsizetype i = dot + 1; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return -1;
    }
    return dot;
}

QString deviceName(const QIODevice& device)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(&device))
        return file->fileName();
    return device.objectName().isEmpty() ? QStringLiteral("output") : device.objectName();
}

// Regular files and pipes are read; a folder or a device is refused before it is opened, so
// /dev/zero is never taken for an endless file.
void refuseUnreadableKinds(const QString& path)
{
#ifndef Q_OS_WIN
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return; // the open names the reason
    if (S_ISDIR(info.st_mode))
        throw OpenError(path, QStringLiteral("It is a folder, not a file"));
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        throw OpenError(path, QStringLiteral("It is a device or socket, not a regular file"));
#else
    (void)path;
#endif
}

QFile& openForReading(QFile& file)
{
    refuseUnreadableKinds(file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(file.fileName(), file.errorString());
    return file;
}

// Appends up to `length` bytes from where the file stands, in pieces, so that memory follows what
// the file really holds and not what its size claims.
void readUpTo(QFile& file, QByteArray& into, qint64 length)
{
    char piece[65536];
    while (length > 0) {
        const qint64 got = file.read(piece, std::min<qint64>(length, sizeof piece));
        if (got < 0)
            throw InOutError(file.fileName(), file.errorString());
        if (got == 0)
            return;
        into.append(piece, qsizetype(got));
        length -= got;
    }
}

#ifndef Q_OS_WIN

QString systemReason(int error)
{
    return qt_error_string(error);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int fd_;
};

// 0, or the errno of the write that failed. A write past a file-size limit or onto a full disk
// first writes what fits and then fails with EFBIG / ENOSPC, so the loop reaches that failure.
int writeFully(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

constexpr char kTemporaryMark[] = ".vok-";
constexpr int kTemporaryLetters = 8;
constexpr char kTemporaryAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// The longest file name the filesystems in use take.
constexpr qsizetype kLongestName = 255;

QByteArray folderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : target.left(slash);
}

QByteArray baseNameOf(const QByteArray& target)
{
    return target.mid(target.lastIndexOf('/') + 1);
}

// "NAME.vok-XXXXXXXX" beside the target, so that a copy left by a killed save says whose it is;
// a short ".vok-XXXXXXXX" where that name would be too long for the filesystem.
QByteArray siblingName(const QByteArray& target)
{
    QByteArray name = baseNameOf(target).size() + qsizetype(sizeof kTemporaryMark - 1) + kTemporaryLetters <= kLongestName
                          ? target + kTemporaryMark
                          : folderOf(target) + '/' + kTemporaryMark;
    for (int i = 0; i < kTemporaryLetters; ++i)
        name += kTemporaryAlphabet[QRandomGenerator::global()->bounded(int(sizeof kTemporaryAlphabet - 1))];
    return name;
}

// Whether `name` is "<base>.vok-" and eight letters of the temporary alphabet.
bool isLeftoverOf(const QByteArray& name, const QByteArray& base)
{
    const QByteArray prefix = base + kTemporaryMark;
    if (name.size() != prefix.size() + kTemporaryLetters || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i)
        if (!std::strchr(kTemporaryAlphabet, name[i]) || name[i] == '\0')
            return false;
    return true;
}

// Removes the copies that saves of `target` killed before their rename left in its folder: only
// regular files of the user's own with no other name.
void removeLeftovers(const QByteArray& target)
{
    const QByteArray folder = folderOf(target);
    const QByteArray base = baseNameOf(target);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isLeftoverOf(name, base))
            continue;
        struct stat leftover {};
        if (::fstatat(::dirfd(dir), entry->d_name, &leftover, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(leftover.st_mode)
            && leftover.st_uid == ::geteuid() && leftover.st_nlink == 1)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Gives a file opened with O_TMPFILE a name beside `target`; empty (errno set) when the system
// cannot, so that the caller writes a named temporary file instead.
QByteArray nameUnnamedFile(int fd, const QByteArray& target)
{
#ifdef O_TMPFILE
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = siblingName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
#else
    (void)fd;
    (void)target;
#endif
    errno = EEXIST;
    return {};
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Makes the new file, writes it, flushes it to disk and renames it over `target` (with `replace`),
// or links it to `target` only when no file is there. It takes the owner and mode of `old` when
// given. With `unnamed` the file has no name until it is complete, so a program killed meanwhile
// leaves nothing behind. Returns false (nothing changed) only when an unnamed file cannot be made
// or named here.
using BeforeMove = std::function<void()>;

// The error for a temporary file that cannot be made: when the folder is the reason, it says so.
[[noreturn]] void throwCreationError(const QString& path, const QByteArray& folder, int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        throw Error(QStringLiteral("Cannot write %1: the folder %2 does not allow new files in it (%3); nothing was written")
                         .arg(shownName(path), shownName(QFile::decodeName(folder)), systemReason(error)));
    throw OpenError(path, systemReason(error));
}

// The folders whose files are flushed at once by their owner (FlushesDeferredInside), each ending in "/".
std::mutex deferredMutex;
std::multiset<QByteArray> deferredFolders;

bool flushDeferredFor(const QByteArray& target)
{
    const std::lock_guard lock(deferredMutex);
    return std::any_of(deferredFolders.begin(), deferredFolders.end(),
                       [&](const QByteArray& folder) { return target.startsWith(folder); });
}

bool writeBesideAs(const QString& path, const QByteArray& target, const QByteArray& data,
                   const struct stat* old, bool unnamed, bool replace, const BeforeMove& beforeMove)
{
    const QByteArray folder = folderOf(target);
    QByteArray name;
    int fd = -1;
    if (unnamed) {
#ifdef O_TMPFILE
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
            return false;
#else
        return false;
#endif
    } else {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = siblingName(target);
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        if (fd >= 0 && !old)
            ::fchmod(fd, 0666 & ~currentUmask()); // made for its owner only until it is whole
    }
    if (fd < 0) {
        const int error = errno;
        name.clear();
        throwCreationError(path, folder, error);
    }
    Descriptor file(fd);

    const auto removeCopy = [&] {
        if (!name.isEmpty())
            ::unlink(name.constData());
    };
    const auto fail = [&](int error) {
        removeCopy();
        throw InOutError(path, systemReason(error));
    };
    if (old) {
        // The owner first: changing it clears set-id bits that the mode then restores. Only
        // root may give a file away, so a failure here leaves the file with the user's own.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, uid_t(-1), old->st_gid) != 0) {
            // the group too may be one the user is not in: the file keeps the user's own
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            fail(errno);
    }
    if (const int error = writeFully(fd, data.constData(), data.size()))
        fail(error);
    const bool deferred = flushDeferredFor(target);
    if (!deferred && ::fsync(fd) != 0)
        fail(errno);
    if (unnamed) {
        name = nameUnnamedFile(fd, target);
        if (name.isEmpty()) {
            if (errno == EACCES || errno == EPERM || errno == EROFS)
                throwCreationError(path, folder, errno);
            return false;
        }
    }
    if (beforeMove) {
        try {
            beforeMove();
        } catch (...) {
            removeCopy();
            throw;
        }
    }
    // Closed only afterwards, so that a program killed meanwhile leaves a named copy for the
    // shortest time; what a close could report, the fsync above has reported already.
    if (replace ? ::rename(name.constData(), target.constData()) != 0 : ::link(name.constData(), target.constData()) != 0)
        fail(errno);
    if (!replace)
        ::unlink(name.constData());
    removeLeftovers(target);
    // The rename itself reaches the disk with the folder.
    if (deferred)
        return true;
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// An unnamed file where the filesystem offers one, else a named one beside the target.
void writeBeside(const QString& path, const QByteArray& target, const QByteArray& data, const struct stat* old,
                 bool replace, const BeforeMove& beforeMove = {})
{
    if (!writeBesideAs(path, target, data, old, true, replace, beforeMove))
        writeBesideAs(path, target, data, old, false, replace, beforeMove);
}

// The file a write of `path` replaces: links are followed one by one, each only where the
// kernel's protected_symlinks rule would follow it: not a link in a sticky folder that others may
// write to, unless the link is the user's own or the folder owner's. So a link planted in /tmp
// cannot send a write elsewhere. A link to nothing names the file to be made.
QByteArray resolveForWriting(const QString& path)
{
    QByteArray current = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(current.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        const QByteArray folder = folderOf(current);
        struct stat dir {};
        if (::stat(folder.constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH)
            && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid)
            throw OpenError(path, QStringLiteral("It is a symbolic link of another user in the shared folder %1, "
                                                 "which is not followed; nothing was written")
                                      .arg(shownName(QFile::decodeName(folder))));
        QByteArray points(4096, '\0');
        const ssize_t length = ::readlink(current.constData(), points.data(), size_t(points.size()));
        if (length < 0)
            throw OpenError(path, systemReason(errno));
        points.truncate(length);
        current = QFile::encodeName(QDir::cleanPath(
            points.startsWith('/') ? QFile::decodeName(points)
                                   : QFile::decodeName(folder) + QLatin1Char('/') + QFile::decodeName(points)));
    }
    throw OpenError(path, systemReason(ELOOP));
}

// Whether the user may change the file, by its mode bits and not only by access(), which lets
// root write anything: a file without a write bit for the user's class is read-only for root too.
bool writableByMode(const char* target, const struct stat& file)
{
    const bool hasBit = ::geteuid() == file.st_uid ? (file.st_mode & S_IWUSR) != 0 : (file.st_mode & 0222) != 0;
    return hasBit && ::access(target, W_OK) == 0;
}

#endif

// Replaces the file at `path` with `data` through a new file in the same folder; `beforeMove`
// runs last before the move and may stop it by throwing.
void replaceFile(const QString& path, const QByteArray& data, const std::function<void()>& beforeMove = {})
{
#ifdef Q_OS_WIN
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw OpenError(path, file.errorString());
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw InOutError(path, reason);
    }
    if (beforeMove) {
        try {
            beforeMove();
        } catch (...) {
            file.cancelWriting();
            throw;
        }
    }
    if (!file.commit())
        throw InOutError(path, file.errorString());
#else
    // A link is followed: the file it points to is replaced, in its own folder, and the link stays.
    const QByteArray target = resolveForWriting(path);

    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (!replacing && errno != ENOENT)
        throw OpenError(path, systemReason(errno));
    if (replacing && S_ISDIR(old.st_mode))
        throw OpenError(path, QStringLiteral("It is a folder"));
    if (replacing && !S_ISREG(old.st_mode))
        throw OpenError(path, QStringLiteral("Not a regular file"));
    // A file the user made read-only stays as it is, as it would for a write in place.
    // A read-only mount is said as the system says it, not taken for the file's own mode.
    if (replacing && ::access(target.constData(), W_OK) != 0 && errno == EROFS)
        throw OpenError(path, systemReason(EROFS));
    if (replacing && !writableByMode(target.constData(), old))
        throw OpenError(path, QStringLiteral("The file is read-only (%1); nothing was written").arg(systemReason(EACCES)));
    writeBeside(path, target, data, replacing ? &old : nullptr, true, beforeMove);
#endif
}

} // namespace

QString lowerExtension(const QString& path)
{
    const qsizetype start = extensionStart(path);
    if (start < 0)
        return {};
    QString ext = path.mid(start);
    // ASCII letters only, as the game's own names are.
    for (QChar& c : ext) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return ext;
}

QString changeExtension(const QString& path, const QString& extension)
{
    const qsizetype start = extensionStart(path);
    return (start < 0 ? path : path.left(start)) + extension;
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? info.size() : -1;
}

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void refuseLargerThan(const QString& path, qint64 size, qint64 limit, const QString& kind)
{
    if (size > limit)
        throw Error(QStringLiteral("%1 is too large to be read as %2: %3 bytes, at most %4 expected")
                        .arg(path, kind, QString::number(size), QString::number(limit)));
}

QByteArray readWholeFile(const QString& path, qint64 limit, const QString& kind)
{
    QFile file(path);
    openForReading(file);
    const qint64 size = file.size();
    refuseLargerThan(path, size, limit, kind);
    QByteArray data;
    try {
        data.reserve(qsizetype(size));
        readUpTo(file, data, limit + 1);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError(path, size);
    }
    refuseLargerThan(path, data.size(), limit, kind); // grown since it was opened
    return data;
}

QByteArray readFileStart(const QString& path, qint64 length, qint64 offset)
{
    QFile file(path);
    openForReading(file);
    QByteArray data;
    if (offset >= file.size())
        return data;
    if (!file.seek(offset))
        throw InOutError(path, file.errorString());
    try {
        data.reserve(qsizetype(std::min(length, file.size() - offset)));
        readUpTo(file, data, length);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError(path, std::min(length, file.size() - offset));
    }
    return data;
}

QByteArray readFileRange(const QString& path, qint64 offset, qint64 length)
{
    QByteArray data = offset < 0 ? QByteArray() : readFileStart(path, length, offset);
    if (data.size() != length)
        throw InOutError(path, QStringLiteral("read beyond end of file: %1 bytes long, at least %2 needed")
                                   .arg(fileSize(path)).arg(offset + length));
    return data;
}

void copyFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    QFile source(from);
    if (!source.copy(to))
        throw InOutError(from, source.errorString());
#else
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw OpenError(from, systemReason(errno));
    const Descriptor closeIn(in);
    struct stat info {};
    if (::fstat(in, &info) != 0)
        throw InOutError(from, systemReason(errno));
    if (!S_ISREG(info.st_mode))
        throw OpenError(from, QStringLiteral("Not a regular file"));
    const QByteArray target = QFile::encodeName(to);
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0)
        throw OpenError(to, systemReason(errno));
    const Descriptor closeOut(out);
    const auto fail = [&](const QString& file, int error) {
        ::unlink(target.constData());
        throw InOutError(file, systemReason(error));
    };
    bool copied = false;
#ifdef __linux__
    // The kernel copies (or shares the blocks, where the filesystem can) without passing the
    // bytes through here; where the first call cannot, reading and writing does it.
    for (qint64 done = 0;;) {
        const ssize_t got = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0) {
            done += got;
            continue;
        }
        if (got == 0 && (done > 0 || info.st_size == 0)) {
            copied = true;
        } else if (done > 0) {
            fail(to, got < 0 ? errno : EIO);
        }
        break;
    }
#endif
    char piece[65536];
    while (!copied) {
        const ssize_t got = ::read(in, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(from, errno);
        if (got == 0)
            break;
        if (const int error = writeFully(out, piece, got))
            fail(to, error);
    }
    // The mode as the source has it, whatever the umask took away.
    if (::fchmod(out, info.st_mode & 07777) != 0)
        fail(to, errno);
#endif
}

FlushesDeferredInside::FlushesDeferredInside(const QString& folder)
    : folder_(QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) + '/')
{
#ifndef Q_OS_WIN
    const std::lock_guard lock(deferredMutex);
    deferredFolders.insert(folder_);
#endif
}

FlushesDeferredInside::~FlushesDeferredInside()
{
#ifndef Q_OS_WIN
    const std::lock_guard lock(deferredMutex);
    deferredFolders.erase(deferredFolders.find(folder_));
#endif
}

void syncFolderTree(const QString& folder)
{
#ifndef Q_OS_WIN
    const auto sync = [](const QString& path, int flags) {
        const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
        if (fd < 0)
            throw OpenError(path, systemReason(errno));
        const Descriptor closing(fd);
        if (::fsync(fd) != 0)
            throw InOutError(path, systemReason(errno));
    };
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink())
            continue;
        sync(entry.filePath(), entry.isDir() ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    }
    sync(folder, O_RDONLY | O_DIRECTORY);
#else
    (void)folder;
#endif
}

void writeAll(QIODevice& file, const QByteArray& data)
{
    if (file.write(data) != data.size())
        throw InOutError(deviceName(file), file.errorString());
}

void saveFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write)
{
    // Written into memory first: a failure of the file is then the system's own, reported by the
    // write that met it, and nothing reaches the folder unless all of it was produced.
    QBuffer buffer;
    buffer.setObjectName(path);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    replaceFile(path, buffer.data());
}

void saveFileAtomically(const QString& path, const QByteArray& data)
{
    replaceFile(path, data);
}

void createFileOnce(const QString& path, const QByteArray& data, const QString& permissionsFrom)
{
#ifdef Q_OS_WIN
    if (QFileInfo::exists(path))
        throw OpenError(path, QStringLiteral("File exists"));
    saveFileAtomically(path, data);
    if (!permissionsFrom.isEmpty())
        QFile::setPermissions(path, QFile::permissions(permissionsFrom));
#else
    struct stat from {};
    const bool copyMode = !permissionsFrom.isEmpty() && ::stat(QFile::encodeName(permissionsFrom).constData(), &from) == 0;
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    writeBeside(path, target, data, copyMode ? &from : nullptr, false);
#endif
}

void writeThrough(QFileDevice& file, const QByteArray& data)
{
#ifdef Q_OS_WIN
    if (file.write(data) != data.size() || !file.flush())
        throw InOutError(file.fileName(), file.errorString());
#else
    // Past Qt's buffer, so that the reason is the one the failing write() gave.
    if (!file.flush())
        throw InOutError(file.fileName(), file.errorString());
    if (const int error = writeFully(file.handle(), data.constData(), data.size()))
        throw InOutError(file.fileName(), systemReason(error));
#endif
}

#ifndef Q_OS_WIN
namespace {

// The files this process holds a FileRewrite lock on: a second rewrite of one of them in the same
// process shares the lock instead of waiting for itself.
std::mutex lockedFilesMutex;
std::set<std::pair<quint64, quint64>> lockedFiles;

qint64 modifiedNanoseconds(const struct stat& info)
{
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace
#endif

namespace {

std::atomic<bool> exclusiveLocksOnlyTried{false};

} // namespace

void setExclusiveLocksOnlyTried(bool tried)
{
    exclusiveLocksOnlyTried = tried;
}

FileRewrite::FileRewrite(const QString& path, qint64 limit, FileLock lock) : path_(path), shared_(lock == FileLock::Shared)
{
    if (lock == FileLock::Exclusive && exclusiveLocksOnlyTried)
        lock = FileLock::TryExclusive;
#ifdef Q_OS_WIN
    bytes_ = readWholeFile(path, limit, QStringLiteral("a file to patch"));
#else
    refuseUnreadableKinds(path);
    const QByteArray name = QFile::encodeName(path);
    struct stat opened {};
    int fd = -1;
    // A writer that held the lock may have renamed a new file over the one opened here: then the
    // lock is of a file nobody reads any more, and the name is opened again.
    for (;;) {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw OpenError(path, systemReason(errno));
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            throw OpenError(path, QStringLiteral("Not a regular file"));
        }
        lock_ = fd;
        lockedDevice_ = quint64(opened.st_dev);
        lockedInode_ = quint64(opened.st_ino);
        bool shared = false;
        {
            const std::lock_guard<std::mutex> guard(lockedFilesMutex);
            shared = lockedFiles.count({lockedDevice_, lockedInode_}) != 0;
        }
        if (!shared) {
            const int operation = lock == FileLock::Shared         ? LOCK_SH
                                  : lock == FileLock::TryExclusive ? LOCK_EX | LOCK_NB
                                                                   : LOCK_EX;
            int locked;
            do
                locked = ::flock(fd, operation);
            while (locked != 0 && errno == EINTR);
            if (locked != 0 && errno == EWOULDBLOCK) {
                ::close(fd);
                lock_ = -1;
                throw FileBusyError(path);
            }
            // Where the filesystem has no locks, the check before the move still holds.
            if (locked == 0) {
                const std::lock_guard<std::mutex> guard(lockedFilesMutex);
                holdsLock_ = lockedFiles.insert({lockedDevice_, lockedInode_}).second;
            }
        }
        struct stat named {};
        if (::stat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            break;
        releaseLock();
    }
    device_ = lockedDevice_;
    inode_ = lockedInode_;
    try {
        const QString kind = QStringLiteral("a file to patch");
        refuseLargerThan(path, qint64(opened.st_size), limit, kind);
        bytes_.reserve(qsizetype(opened.st_size));
        char piece[65536];
        for (;;) {
            const ssize_t got = ::read(fd, piece, sizeof piece);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw InOutError(path, systemReason(errno));
            if (got == 0)
                break;
            bytes_.append(piece, qsizetype(got));
            refuseLargerThan(path, bytes_.size(), limit, kind); // grown since it was opened
        }
    } catch (const std::bad_alloc&) {
        releaseLock();
        throw OutOfMemoryError(path, qint64(opened.st_size));
    } catch (...) {
        releaseLock();
        throw;
    }
    struct stat read {};
    ::fstat(fd, &read);
    modifiedNanoseconds_ = modifiedNanoseconds(read);
#endif
    original_ = bytes_;
}

FileRewrite::~FileRewrite()
{
    releaseLock();
}

void FileRewrite::releaseLock()
{
#ifndef Q_OS_WIN
    if (lock_ < 0)
        return;
    if (holdsLock_) {
        const std::lock_guard<std::mutex> guard(lockedFilesMutex);
        lockedFiles.erase({lockedDevice_, lockedInode_});
    }
    // Closing the descriptor gives the lock back.
    ::close(lock_);
    lock_ = -1;
    holdsLock_ = false;
#endif
}

QByteArray FileRewrite::read(qint64 offset, qint64 length) const
{
    if (offset < 0 || length < 0 || offset > size() - length)
        throw InOutError(path_, QStringLiteral("read beyond end of file at offset %1").arg(offset));
    return bytes_.mid(qsizetype(offset), qsizetype(length));
}

void FileRewrite::patch(qint64 offset, const QByteArray& bytes)
{
    if (offset < 0 || offset > size() - bytes.size())
        throw InOutError(path_, QStringLiteral("file is too short to hold %1 bytes at offset %2 (it is %3 bytes long)")
                                    .arg(bytes.size()).arg(offset).arg(size()));
    bytes_.replace(qsizetype(offset), bytes.size(), bytes);
}

void FileRewrite::commit()
{
    // Nothing changed: the file keeps its inode, its time and its other names.
    if (bytes_ == original_)
        return;
    if (shared_)
        throw AssertionFailure(QStringLiteral("%1 was read for reading only and cannot be written").arg(shownName(path_)),
                               QStringLiteral(__FILE__), __LINE__);
    replaceFile(path_, bytes_, [this] {
#ifndef Q_OS_WIN
        struct stat now {};
        const QByteArray name = QFile::encodeName(path_);
        if (::stat(name.constData(), &now) != 0 || quint64(now.st_dev) != device_ || quint64(now.st_ino) != inode_
            || qint64(now.st_size) != original_.size() || modifiedNanoseconds(now) != modifiedNanoseconds_)
            throw FileChangedError(path_);
#endif
        // The bytes too: a write within the time's granularity leaves size and time as they were.
        QByteArray current;
        try {
            current = readWholeFile(path_, original_.size());
        } catch (const Error&) {
            throw FileChangedError(path_);
        }
        if (current != original_)
            throw FileChangedError(path_);
    });
    original_ = bytes_;
#ifndef Q_OS_WIN
    // A later commit of the same rewrite compares with the file this one made.
    struct stat made {};
    if (::stat(QFile::encodeName(path_).constData(), &made) == 0) {
        device_ = quint64(made.st_dev);
        inode_ = quint64(made.st_ino);
        modifiedNanoseconds_ = modifiedNanoseconds(made);
    }
#endif
}

} // namespace vok
