#pragma once
// The core's pictures: an 8-bit picture with its colour table (up to 256 entries) and the
// true-colour and grey pictures the readers and the desktop give. The operations are QImage's where QImage has
// one, so that the desktop converts at its border and nothing else differs; pixels are shared
// between copies until one of them is written.

#include "palette/colour.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace vok {

class Picture {
public:
    enum Format {
        Format_Invalid,
        Format_Indexed8,   // one colour-table index a byte
        Format_RGB32,      // an Rgb a pixel, alpha 0xFF
        Format_ARGB32,     // an Rgb a pixel with its alpha, which every drawing ignores
        Format_RGB888,     // red, green, blue bytes
        Format_Grayscale8, // one grey level a byte
    };

    // Pictures of more bytes than this are null, as an allocation that is refused.
    static constexpr qint64 kMostBytes = qint64(256) << 20;

    Picture() = default;
    // All pixels 0; null where a side is not positive or the pixels exceed kMostBytes.
    Picture(int width, int height, Format format);
    Picture(QSize size, Format format) : Picture(size.width(), size.height(), format) {}

    bool isNull() const { return !data_; }
    int width() const { return data_ ? data_->width : 0; }
    int height() const { return data_ ? data_->height : 0; }
    QSize size() const { return {width(), height()}; }
    QRect rect() const { return {0, 0, width(), height()}; }
    Format format() const { return data_ ? data_->format : Format_Invalid; }
    int depth() const;
    qsizetype bytesPerLine() const { return data_ ? data_->stride : 0; }
    qsizetype sizeInBytes() const { return data_ ? qsizetype(data_->pixels.size()) : 0; }

    uchar* bits();
    const uchar* bits() const { return constBits(); }
    const uchar* constBits() const { return data_ ? data_->pixels.data() : nullptr; }
    uchar* scanLine(int y) { return bits() + y * bytesPerLine(); }
    const uchar* scanLine(int y) const { return constScanLine(y); }
    const uchar* constScanLine(int y) const { return constBits() + y * bytesPerLine(); }

    // The colour table of an 8-bit picture; the others have none.
    QList<Rgb> colorTable() const { return data_ ? data_->table : QList<Rgb>(); }
    void setColorTable(const QList<Rgb>& table);
    int colorCount() const { return data_ ? int(data_->table.size()) : 0; }
    // Entry i of the table; 0 past its end.
    Rgb color(int i) const;

    int pixelIndex(int x, int y) const;
    int pixelIndex(QPoint at) const { return pixelIndex(at.x(), at.y()); }
    // The colour of a pixel (of an 8-bit one, its entry's colour, 0 past the table).
    Rgb pixel(int x, int y) const;
    Rgb pixel(QPoint at) const { return pixel(at.x(), at.y()); }
    // An index for an 8-bit picture, else a colour.
    void setPixel(int x, int y, uint value);
    void setPixel(QPoint at, uint value) { setPixel(at.x(), at.y(), value); }
    void fill(uint value);

    // The part `rect` covers; parts outside the picture are 0.
    Picture copy(const QRect& rect) const;
    Picture copy(int x, int y, int w, int h) const { return copy(QRect(x, y, w, h)); }
    // A copy of its own, sharing no pixels.
    Picture copy() const { return copy(rect()); }
    // An 8-bit or grey picture to true colour (8-bit ones by their table, black past it), and
    // true colour to true colour (alpha dropped in Format_RGB32 and RGB888, kept in ARGB32);
    // nothing goes to 8 bits or grey here (drawImage maps to a table).
    Picture convertToFormat(Format format) const;

    // Same size, format, pixels and (8-bit) colour table.
    friend bool operator==(const Picture& a, const Picture& b);

private:
    struct Data {
        int width = 0, height = 0;
        Format format = Format_Invalid;
        qsizetype stride = 0;
        std::vector<uchar> pixels;
        QList<Rgb> table;
    };
    void detach();
    std::shared_ptr<Data> data_;
};

} // namespace vok
