#pragma once
// What a window read of a file, so that its save can tell whether the file is still the one it
// read: the file's size and a hash of the bytes the window owns in it. A file another window or
// command wrote elsewhere (the same owned bytes) is still the one read as far as the window is
// concerned. The modification time decides nothing: a write within the clock's step keeps it.

#include <QByteArray>
#include <QString>
#include <functional>

namespace vok {

class FileFingerprint {
public:
    // The bytes a window owns in a file, read from it.
    using OwnedBytes = std::function<QByteArray(const QString& path)>;

    FileFingerprint() = default;
    // Takes the file's fingerprint now; throws what `owned` throws.
    FileFingerprint(const QString& path, OwnedBytes owned);
    // From the owned bytes the window read or wrote a moment ago: reading them again could take a
    // change another program made in between for the window's own.
    FileFingerprint(const QString& path, OwnedBytes owned, const QByteArray& ownedAsHeld);

    bool isEmpty() const { return path_.isEmpty(); }
    const QString& path() const { return path_; }

    // Whether the size or the owned bytes differ from those taken, or the file is gone or cannot
    // be read.
    bool fileChanged() const;

private:
    static QByteArray hashOf(const QByteArray& bytes);

    QString path_;
    OwnedBytes owned_;
    qint64 size_ = -1;
    QByteArray ownedHash_;
};

} // namespace vok
