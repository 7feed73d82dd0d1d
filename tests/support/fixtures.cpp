/*
 * Makes the bytes and files the tests work on, and reads folders back for comparison. Executables
 * and sprite files are computed from each byte's offset, so a test can work out what must stand at
 * any place. TempFolder keeps a test's files in its own directory, and filesOf takes a snapshot of
 * a folder to set against another. FileSizeLimit changes a limit of the whole process and puts it
 * back on destruction.
 */
#include "support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace vok::test {

QByteArray syntheticExeBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = syntheticExeByte(i);
    return bytes;
}

QByteArray constantsExeBytes()
{
    QByteArray exe = syntheticExeBytes();
    exe[69743] = char(1);
    exe[69843] = char(2);
    exe[69837] = char(3);
    exe.replace(29385, 2, QByteArray("\x44\x33", 2));
    exe[38402] = char(4);
    exe[40381] = char(5);
    exe[115168] = char(200);
    exe[115169] = char(4);
    // The length is passed because a zero byte would end a plain C string.
    exe.replace(115174, 2, QByteArray("\x00\x00", 2));
    exe.replace(115176, 2, QByteArray("\x05\x00", 2));
    return exe;
}

QByteArray patternedSpriteFile(qsizetype size)
{
    QByteArray bytes(size, '\0');
    // The term from i >> 8 keeps blocks of 256 bytes apart: offset 0 gives 1, offset 256 gives 4.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + (i >> 8) * 3 + 1) & 0xFF);
    return bytes;
}

TempFolder::TempFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::path(const QString& name) const
{
    return QDir(dir_.path()).filePath(name);
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString p = path(name);
    QFile file(p);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture " + p.toStdString());
    return p;
}

QByteArray TempFolder::read(const QString& name) const
{
    QFile file(path(name));
    // A file that cannot be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct FileSizeLimit::Saved {
    rlimit limit{};
};

FileSizeLimit::FileSizeLimit(qint64 bytes) : saved_(new Saved)
{
    // By default this signal ends the process; ignored, it lets the write return its error.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_->limit);
    rlimit limit = saved_->limit;
    // Only the soft limit is lowered: the hard one stays, so the destructor may raise it again.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved_->limit);
    delete saved_;
}

std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        // Throws, since a file left out would make differing folders look equal.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString());
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

} // namespace vok::test
