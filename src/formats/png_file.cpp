#include "formats/png_file.h"

#include "files/files.h"
#include "formats/bitmap_file.h"
#include "formats/exchange_formats.h"

#include <QList>
#include <QtEndian>

#include <array>

namespace vok {

namespace {

quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ uchar(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    char crc[4];
    qToBigEndian(crc32(typed), crc);
    png.append(crc, 4);
}

} // namespace

QByteArray encodePng(const QImage& source)
{
    const bool indexed = source.format() == QImage::Format_Indexed8;
    const QImage image = indexed ? source : source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width(), h = image.height();

    QByteArray header(13, '\0');
    qToBigEndian(quint32(w), header.data());
    qToBigEndian(quint32(h), header.data() + 4);
    header[8] = 8;                  // bits per sample
    header[9] = char(indexed ? 3 : 2); // palette or RGB; compression, filter and interlace 0

    const qsizetype rowBytes = qsizetype(w) * (indexed ? 1 : 3);
    QByteArray rows;
    rows.reserve((rowBytes + 1) * h);
    for (int y = 0; y < h; ++y) {
        rows.append('\0'); // no filter: the rows stay as they are
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    }

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    if (indexed) {
        // Every entry, also those a short table lacks (black), so that indices keep their meaning.
        const QList<QRgb> table = image.colorTable();
        QByteArray plte(768, '\0');
        for (int i = 0; i < 256 && i < table.size(); ++i) {
            plte[3 * i] = char(qRed(table[i]));
            plte[3 * i + 1] = char(qGreen(table[i]));
            plte[3 * i + 2] = char(qBlue(table[i]));
        }
        appendChunk(png, "PLTE", plte);
    }
    appendChunk(png, "IDAT", qCompress(rows).mid(4)); // a zlib stream after Qt's 4-byte length
    appendChunk(png, "IEND", {});
    return png;
}

// ".png": read by its content, as a bitmap is, written by encodePng.
const ExchangeFormat& pngFormat()
{
    static const ExchangeFormat format{
        .name = QStringLiteral("PNG"),
        .extensions = {QStringLiteral(".png")},
        .content = ExchangeContent::Picture,
        .readPicture = readAnyPicture,
        .writePicture = [](const QString& path, const QImage& picture) { saveFileAtomically(path, encodePng(picture)); },
    };
    return format;
}

} // namespace vok
