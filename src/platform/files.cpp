/*
 * Takes extensions off paths as plain text, and reads, patches and replaces files on disk. The two
 * size and existence queries answer by value; the other disk functions throw, OpenError when the
 * file cannot be opened and InOutError for what goes wrong after that. Both saves run through one
 * QSaveFile, whose content replaces the old file at commit(), after the writer and the flush have
 * succeeded.
 */
#include "platform/files.h"

#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vok {

namespace {

// Index of the dot, or -1. "a/b.chr" gives 3, while "a.b/c" gives -1, as that dot belongs to the
// folder.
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

} // namespace

QString lowerExtension(const QString& path)
{
    const qsizetype start = extensionStart(path);
    if (start < 0)
        return {};
    QString ext = path.mid(start);
    // ASCII letters only, as the game's own names are.
    for (QChar& c : ext) {
        // 'A' (65) plus 32 is 'a' (97); an accented capital stays as it is, whatever the locale.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return ext;
}

QString changeExtension(const QString& path, const QString& extension)
{
    const qsizetype start = extensionStart(path);
    // The new extension brings its own dot: "a.chr" with ".bmp" gives "a.bmp".
    return (start < 0 ? path : path.left(start)) + extension;
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    // A folder gives -1 too, so 0 always means an existing, empty file.
    return info.exists() && info.isFile() ? info.size() : -1;
}

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    QByteArray data = file.readAll();
    // readAll() returns what it got before a failure, so the error state is what tells a partial
    // read from a whole one.
    if (file.error() != QFileDevice::NoError)
        throw InOutError(path, file.errorString());
    return data;
}

QByteArray readFileRange(const QString& path, qint64 offset, qint64 length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    if (!file.seek(offset))
        throw InOutError(path, file.errorString());
    QByteArray data = file.read(length);
    // Reaching the end of the file sets no device error, hence the text supplied here.
    if (data.size() != length)
        throw InOutError(path, file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("read beyond end of file"));
    return data;
}

void patchFile(const QString& path, qint64 offset, const QByteArray& data)
{
    QFile file(path);
    // Opening with ReadWrite would create a missing file.
    if (!file.exists())
        throw OpenError(path, QStringLiteral("No such file"));
    // ReadWrite without Truncate keeps every byte that is not written.
    if (!file.open(QIODevice::ReadWrite))
        throw OpenError(path, file.errorString());
    // Checked before anything is written, so a patch that does not fit changes nothing. One that
    // ends exactly at the end fits: 4 bytes at offset 12 of a 16-byte file.
    if (offset + data.size() > file.size())
        throw InOutError(path, QStringLiteral("file is too short to hold %1 bytes at offset %2")
                                   .arg(data.size()).arg(offset));
    // The flush brings out a failed buffered write here, while it can still be thrown.
    if (!file.seek(offset) || file.write(data) != data.size() || !file.flush())
        throw InOutError(path, file.errorString());
}

void writeAll(QSaveFile& file, const QByteArray& data)
{
    if (file.write(data) != data.size())
        throw InOutError(file.fileName(), file.errorString());
}

void saveFileAtomically(const QString& path, const std::function<void(QSaveFile&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw OpenError(path, file.errorString());
    try {
        write(file);
        // Small writes sit in the device's buffer, and commit() does not check the flush that
        // writes them: a full disk would otherwise put a cut-off file in place of the old one.
        if (!file.flush())
            throw InOutError(path, file.errorString());
    } catch (...) {
        // QSaveFile then drops its temporary file, and the bare throw passes the writer's own
        // exception on unchanged.
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw InOutError(path, file.errorString());
}

void saveFileAtomically(const QString& path, const QByteArray& data)
{
    saveFileAtomically(path, [&](QSaveFile& file) { writeAll(file, data); });
}

} // namespace vok
