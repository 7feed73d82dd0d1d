#pragma once
// zeziv.dat as the constants window and `zeziv-vok blood` edit it: the file's 155-byte image and
// its blood amount, which is stored at most at the limit. Only the blood amount is ever written.

#include "model/file_fingerprint.h"

#include <QByteArray>
#include <QString>

namespace vok {

class DatFileModel {
public:
    // The most blood that is stored.
    static constexpr int kMostBlood = 32750;
    // A value above the limit becomes the limit.
    static int cappedBlood(int value);

    DatFileModel();

    // Empty before the first open.
    const QString& path() const { return path_; }
    const QByteArray& image() const { return image_; }

    // Reads the file's image; a file that cannot be read (or is shorter than 155 bytes) throws
    // and leaves path and image as they were.
    void open(const QString& path);

    // The blood amount.
    int value() const;
    // Stores the value, capped (value() gives what was kept).
    void setValue(int value);
    // Whether the blood amount differs from the one read or last saved.
    bool changed() const;

    // Writes the blood amount into the file; its other bytes stay as the file has them now.
    void saveChanges();

    // The file's size and blood bytes as opened or last saved: whether another program changed the
    // value since.
    const FileFingerprint& fingerprint() const { return fingerprint_; }

private:
    void takeFingerprint();

    QString path_;
    QByteArray image_;
    int saved_ = 0;
    FileFingerprint fingerprint_;
};

} // namespace vok
