#pragma once
// zeziv.dat as the constants window and `zeziv-vok blood` edit it: the file's 155-byte image and
// its blood amount, which is stored at most at the limit.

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

    int blood() const;
    // Stores the value, capped; gives the value stored.
    int setBlood(int value);

    // Replaces the file with the 155 bytes of the image.
    void save() const;

private:
    QString path_;
    QByteArray image_;
};

} // namespace vok
