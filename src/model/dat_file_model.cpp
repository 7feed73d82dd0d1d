/*
 * Edits one number inside a held file image: open fills the image and the path, setValue changes
 * the image in memory, and saveChanges needs an earlier open, because it writes to the path stored
 * there.
 */
#include "model/dat_file_model.h"

#include "files/files.h"
#include "formats/dat_file.h"

#include <utility>

namespace vok {

int DatFileModel::cappedBlood(int value)
{
    // Only the upper end is bounded: 40000 becomes 32750, while a negative value passes through as
    // it is.
    return value > kMostBlood ? kMostBlood : value;
}

DatFileModel::DatFileModel() : image_(kDatFileSize, '\0') {}

void DatFileModel::open(const QString& path)
{
    QByteArray image = readDatFile(path);
    path_ = path;
    image_ = std::move(image);
    saved_ = value();
    takeFingerprint();
}

void DatFileModel::takeFingerprint()
{
    // The blood bytes as read or just written, not read again.
    fingerprint_ = FileFingerprint(path_, [](const QString& file) { return readFileRange(file, kDatBloodOffset, 2); },
                                   image_.mid(kDatBloodOffset, 2));
}

int DatFileModel::value() const
{
    return datBlood(image_);
}

void DatFileModel::setValue(int value)
{
    setDatBlood(image_, cappedBlood(value));
}

bool DatFileModel::changed() const
{
    return value() != saved_;
}

void DatFileModel::saveChanges()
{
    writeDatBlood(path_, image_);
    saved_ = value();
    takeFingerprint();
}

} // namespace vok
