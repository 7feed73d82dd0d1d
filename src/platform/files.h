#pragma once
// File access the way every command uses it: a whole read, a write of a new file that only
// replaces the old one when complete, and an in-place patch of an existing file.

#include <QByteArray>
#include <QString>
#include <functional>

class QSaveFile;

namespace vok {

// Lower-cased extension from the last "." (".CHR" -> ".chr"), or empty when a path separator
// ("/", "\" or ":") follows that dot or there is no dot.
QString lowerExtension(const QString& path);

// Replaces the extension (as found by lowerExtension) with `extension`, or appends it.
QString changeExtension(const QString& path, const QString& extension);

// File size as the directory reports it, -1 when there is no such file.
qint64 fileSize(const QString& path);
bool fileExists(const QString& path);

// Whole file; throws OpenError when it cannot be opened, InOutError when reading fails.
QByteArray readWholeFile(const QString& path);

// `length` bytes at `offset`; throws InOutError when the file is shorter.
QByteArray readFileRange(const QString& path, qint64 offset, qint64 length);

// Writes `data` at `offset` of an existing file, opened for update: never creates,
// truncates or grows it. Throws OpenError / InOutError.
void patchFile(const QString& path, qint64 offset, const QByteArray& data);

// Writes a new file whole through a temporary file beside it and moves it into place only
// when `write` returns normally; a throwing `write` leaves any old file untouched.
void saveFileAtomically(const QString& path, const std::function<void(QSaveFile&)>& write);
void saveFileAtomically(const QString& path, const QByteArray& data);

// Appends to a file being saved, throwing InOutError on a short write.
void writeAll(QSaveFile& file, const QByteArray& data);

} // namespace vok
