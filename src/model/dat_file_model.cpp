/*
 * Holds the file's image in memory, changes only the blood amount in it and writes just that back.
 * open comes before save, which needs the path; both end by taking a new fingerprint.
 */
#include "model/dat_file_model.h"

#include "files/files.h"
#include "formats/dat_file.h"

#include <utility>

namespace vok {

int DatFileModel::cappedBlood(int value)
{
    // Only the upper end is limited: 40000 becomes 32750, while a negative value passes through
    // unchanged.
    return value > kMostBlood ? kMostBlood : value;
}

DatFileModel::DatFileModel() : image_(kDatFileSize, '\0') {}

void DatFileModel::open(const QString& path)
{
    QByteArray image = readDatFile(path);
    path_ = path;
    image_ = std::move(image);
    takeFingerprint();
}

void DatFileModel::takeFingerprint()
{
    // The blood bytes as read or just written, not read again.
    fingerprint_ = FileFingerprint(path_, [](const QString& file) { return readFileRange(file, kDatBloodOffset, 2); },
                                   image_.mid(kDatBloodOffset, 2));
}

int DatFileModel::blood() const
{
    return datBlood(image_);
}

int DatFileModel::setBlood(int value)
{
    const int stored = cappedBlood(value);
    setDatBlood(image_, stored);
    return stored;
}

void DatFileModel::save()
{
    writeDatBlood(path_, image_);
    takeFingerprint();
}

} // namespace vok
