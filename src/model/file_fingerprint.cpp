/*
 * Remembers a file's size and a SHA-256 hash of chosen bytes, and later reads both again through
 * the same stored function to tell whether they differ.
 */
#include "model/file_fingerprint.h"

#include "files/errors.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace vok {

FileFingerprint::FileFingerprint(const QString& path, OwnedBytes owned) : path_(path), owned_(std::move(owned))
{
    size_ = QFileInfo(path).size();
    ownedHash_ = hashOf(owned_(path));
}

FileFingerprint::FileFingerprint(const QString& path, OwnedBytes owned, const QByteArray& ownedAsHeld)
    : path_(path), owned_(std::move(owned)), size_(QFileInfo(path).size()), ownedHash_(hashOf(ownedAsHeld))
{
}

QByteArray FileFingerprint::hashOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool FileFingerprint::fileChanged() const
{
    // With nothing taken there is nothing to compare, so no change is reported.
    if (isEmpty())
        return false;
    const QFileInfo info(path_);
    if (!info.exists())
        return true;
    // A different size settles it without reading the file.
    if (info.size() != size_)
        return true;
    try {
        return hashOf(owned_(path_)) != ownedHash_;
    } catch (const Error&) {
        return true;
    }
}

} // namespace vok
