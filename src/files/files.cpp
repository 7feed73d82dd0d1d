#include "files/files.h"

#include "files/errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <cerrno>
#include <fcntl.h>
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

QFile& openForReading(QFile& file)
{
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
    int get() const { return fd_; }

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

QByteArray siblingName(const QByteArray& target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = target + ".vok-";
    for (int i = 0; i < 8; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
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
bool writeBesideAs(const QString& path, const QByteArray& target, const QByteArray& data,
                   const struct stat* old, bool unnamed, bool replace)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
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
        name = target + ".vok-XXXXXX";
        fd = ::mkstemp(name.data());
        if (fd >= 0 && !old)
            ::fchmod(fd, 0666 & ~currentUmask()); // mkstemp makes it for its owner only
    }
    if (fd < 0)
        throw OpenError(path, systemReason(errno));
    Descriptor file(fd);

    const auto fail = [&](int error) {
        if (!name.isEmpty())
            ::unlink(name.constData());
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
    if (::fsync(fd) != 0)
        fail(errno);
    if (unnamed) {
        name = nameUnnamedFile(fd, target);
        if (name.isEmpty())
            return false;
    }
    // Closed only afterwards, so that a program killed meanwhile leaves a named copy for the
    // shortest time; what a close could report, the fsync above has reported already.
    if (replace ? ::rename(name.constData(), target.constData()) != 0 : ::link(name.constData(), target.constData()) != 0)
        fail(errno);
    if (!replace)
        ::unlink(name.constData());
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// An unnamed file where the filesystem offers one, else a named one beside the target.
void writeBeside(const QString& path, const QByteArray& target, const QByteArray& data, const struct stat* old,
                 bool replace)
{
    if (!writeBesideAs(path, target, data, old, true, replace))
        writeBesideAs(path, target, data, old, false, replace);
}

#endif

// Replaces the file at `path` with `data` through a new file in the same folder.
void replaceFile(const QString& path, const QByteArray& data)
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
    if (!file.commit())
        throw InOutError(path, file.errorString());
#else
    // A link is followed: the file it points to is replaced, in its own folder, and the link stays.
    const QFileInfo info(path);
    QString targetPath = info.absoluteFilePath();
    if (info.isSymLink())
        targetPath = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    const QByteArray target = QFile::encodeName(targetPath);

    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (!replacing && errno != ENOENT)
        throw OpenError(path, systemReason(errno));
    if (replacing && !S_ISREG(old.st_mode))
        throw OpenError(path, QStringLiteral("Not a regular file"));
    // A file the user made read-only stays as it is, as it would for a write in place.
    if (replacing && ::access(target.constData(), W_OK) != 0)
        throw OpenError(path, systemReason(errno));
    writeBeside(path, target, data, replacing ? &old : nullptr, true);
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
    data.reserve(qsizetype(size));
    readUpTo(file, data, limit + 1);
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
    data.reserve(qsizetype(std::min(length, file.size() - offset)));
    readUpTo(file, data, length);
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

FileRewrite::FileRewrite(const QString& path, qint64 limit)
    : path_(path), bytes_(readWholeFile(path, limit, QStringLiteral("a file to patch")))
{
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
    replaceFile(path_, bytes_);
}

} // namespace vok
