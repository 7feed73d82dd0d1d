#pragma once
// File access the way every command uses it: reads that look at the size first, a write of a new
// file that only replaces the old one when complete and on disk, and the rewrite of an existing
// file (zeziv.exe) that lands all of one command's patches or none of them.

#include <QByteArray>
#include <QString>
#include <functional>

class QFileDevice;
class QIODevice;

namespace vok {

// Lower-cased extension from the last "." (".CHR" -> ".chr"), or empty when a path separator
// ("/", "\" or ":") follows that dot or there is no dot.
QString lowerExtension(const QString& path);

// Replaces the extension (as found by lowerExtension) with `extension`, or appends it.
QString changeExtension(const QString& path, const QString& extension);

// File size as the directory reports it, -1 when there is no such file.
qint64 fileSize(const QString& path);
bool fileExists(const QString& path);

// The most any file is read whole unless its reader says otherwise.
constexpr qint64 kWholeFileLimit = qint64(64) << 20;

// Throws Error "<path> is too large to be read as <kind>: <size> bytes, at most <limit> expected"
// when `size` is over `limit`.
void refuseLargerThan(const QString& path, qint64 size, qint64 limit, const QString& kind);

// Whole file of at most `limit` bytes. A longer file is refused (refuseLargerThan) before anything
// is read, and never more than `limit` bytes are read even from a file that grows meanwhile.
// Throws OpenError when it cannot be opened, InOutError when reading fails, OutOfMemoryError when
// its bytes cannot be held.
QByteArray readWholeFile(const QString& path, qint64 limit = kWholeFileLimit,
                         const QString& kind = QStringLiteral("a file"));

// At most `length` bytes from `offset`: fewer only where the file ends. Throws OpenError /
// InOutError.
QByteArray readFileStart(const QString& path, qint64 length, qint64 offset = 0);

// `length` bytes at `offset`; throws InOutError when the file is shorter.
QByteArray readFileRange(const QString& path, qint64 offset, qint64 length);

// Copies the file `from` into the new file `to` (which must not exist), with its permissions, in
// pieces; a failure names the file it met and gives the system's reason (OpenError, InOutError),
// and leaves no `to` behind.
void copyFile(const QString& from, const QString& to);

// Writes a new file whole through a temporary file beside it, flushed to disk, and moves it into
// place only when `write` returns normally and every byte is on disk; anything that fails leaves
// any old file untouched and throws (OpenError when the temporary file cannot be made,
// InOutError with the system's reason otherwise). `write` writes into memory; the device's size()
// is what it has written so far. An existing file keeps its permissions.
void saveFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);
void saveFileAtomically(const QString& path, const QByteArray& data);

// While one lives, the writes of saveFileAtomically, createFileOnce and FileRewrite into files under
// `folder` (a private folder that becomes visible only by a rename of it whole, as a build's) skip
// their own flushes to disk; syncFolderTree then makes the folder durable in one pass before that
// rename. Writes anywhere else flush as always.
class FlushesDeferredInside {
public:
    explicit FlushesDeferredInside(const QString& folder);
    ~FlushesDeferredInside();
    FlushesDeferredInside(const FlushesDeferredInside&) = delete;
    FlushesDeferredInside& operator=(const FlushesDeferredInside&) = delete;

private:
    QByteArray folder_;
};

// Flushes every file and folder under `folder`, and `folder` itself, to disk; throws InOutError
// with the system's reason for the first that fails.
void syncFolderTree(const QString& folder);

// Appends to a file being saved, throwing InOutError on a short write.
void writeAll(QIODevice& file, const QByteArray& data);

// Writes a new file whole as saveFileAtomically does, with the permissions of the file
// `permissionsFrom` when one is named, but never replaces a file: one that is there, or appears
// meanwhile, makes it fail ("File exists"), and a failure leaves no file behind.
void createFileOnce(const QString& path, const QByteArray& data, const QString& permissionsFrom = {});

// Writes `data` at the position of an open file straight to the system, throwing InOutError with
// the system's reason when it does not take all of it.
void writeThrough(QFileDevice& file, const QByteArray& data);

// One command's changes to an existing file whose length never changes, such as zeziv.exe. The
// constructor reads the file once and holds an advisory lock on it (flock) until the object goes,
// so two commands that edit one file run one after the other; patch() changes bytes in memory
// only; commit() writes the whole file to a temporary file in the same folder, flushes it to disk
// and moves it over the old one, which keeps its permissions (and owner, where the system allows).
// Just before that move it checks that the file is still the one it read (device, inode, size,
// modification time and bytes), so a change made meanwhile by another program is never lost. So
// the file always holds either everything it held before or every patch of the command.
//
// A reader takes the lock shared (Shared: it waits only for a writer, never for another reader, and
// cannot commit); a window takes it with TryExclusive, which throws FileBusyError at once instead of
// waiting while another program holds it, so its event loop never blocks.
enum class FileLock { Exclusive, Shared, TryExclusive };

// The toolkit's: every Exclusive lock is then taken as TryExclusive, so that no window's save
// blocks its event loop; a command waits for the lock instead.
void setExclusiveLocksOnlyTried(bool tried);

class FileRewrite {
public:
    // Throws OpenError when the file cannot be opened, Error when it is larger than `limit`,
    // InOutError when reading fails, FileBusyError (TryExclusive only) when another holds the lock.
    explicit FileRewrite(const QString& path, qint64 limit = kWholeFileLimit, FileLock lock = FileLock::Exclusive);
    ~FileRewrite();
    FileRewrite(const FileRewrite&) = delete;
    FileRewrite& operator=(const FileRewrite&) = delete;

    const QString& path() const { return path_; }
    qint64 size() const { return bytes_.size(); }
    // The file as read, with the patches so far.
    const QByteArray& bytes() const { return bytes_; }

    // `length` bytes at `offset`; InOutError ("read beyond end of file") outside the file.
    QByteArray read(qint64 offset, qint64 length) const;
    // Replaces the bytes at `offset` in memory. Throws InOutError, changing nothing, when they
    // would not lie wholly inside the file.
    void patch(qint64 offset, const QByteArray& bytes);

    // Writes nothing at all when no patch changed a byte. Throws FileChangedError when the file
    // is no longer the one that was read, OpenError / InOutError with the system's reason; the
    // old file is then untouched. A Shared rewrite with patches throws AssertionFailure.
    void commit();

private:
    void releaseLock();

    QString path_;
    QByteArray original_;
    QByteArray bytes_;
    // What the file was when it was read, for the check before the move.
    quint64 device_ = 0;
    quint64 inode_ = 0;
    qint64 modifiedNanoseconds_ = 0;
    // The open file that holds the lock, and whether this rewrite took it (another one of the same
    // process may hold it).
    int lock_ = -1;
    bool holdsLock_ = false;
    bool shared_ = false;
    quint64 lockedDevice_ = 0;
    quint64 lockedInode_ = 0;
};

} // namespace vok
