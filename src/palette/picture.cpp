/*
 * Keeps pixels and colour table in one reference-counted block that copies of a picture share, and
 * gives a picture a block of its own just before it is written. A picture without a block is null,
 * and its size is 0 x 0, so the bounds checks also turn null pictures away. Byte offsets come from
 * the format's pixel size and the row stride, so a new format needs a case in the size helper and
 * in the switches that read, write, fill and convert.
 */
#include "palette/picture.h"

#include <algorithm>
#include <cstring>

namespace vok {

namespace {

// The 0 for Format_Invalid makes the constructor refuse that format and gives a null picture depth
// 0.
int bytesPerPixel(Picture::Format format)
{
    switch (format) {
    case Picture::Format_RGB32:
    case Picture::Format_ARGB32:
        return 4;
    case Picture::Format_RGB888:
        return 3;
    case Picture::Format_Indexed8:
    case Picture::Format_Grayscale8:
        return 1;
    case Picture::Format_Invalid:
        break;
    }
    return 0;
}

} // namespace

Picture::Picture(int width, int height, Format format)
{
    const int pixelBytes = bytesPerPixel(format);
    if (width <= 0 || height <= 0 || pixelBytes == 0 || qint64(width) * height * pixelBytes > kMostBytes)
        return;
    auto data = std::make_shared<Data>();
    data->width = width;
    data->height = height;
    data->format = format;
    // Rows are packed: a Format_RGB888 row 5 pixels wide takes 15 bytes, where a QImage would pad
    // it to 16. The equality operator compares the whole buffer, so padding bytes would count
    // there.
    data->stride = qsizetype(width) * pixelBytes;
    // resize zeroes the new bytes, which is what makes a new picture all 0.
    data->pixels.resize(size_t(data->stride) * size_t(height));
    data_ = std::move(data);
}

int Picture::depth() const
{
    return bytesPerPixel(format()) * 8;
}

void Picture::detach()
{
    // The whole block is duplicated, table included. A pointer got from bits() before the picture
    // was copied still points into the block both share, so fetch it again before writing.
    if (data_ && data_.use_count() > 1)
        data_ = std::make_shared<Data>(*data_);
}

uchar* Picture::bits()
{
    detach();
    return data_ ? data_->pixels.data() : nullptr;
}

void Picture::setColorTable(const QList<Rgb>& table)
{
    // A null picture reports Format_Invalid and leaves here, so data_ is set below.
    if (format() != Format_Indexed8)
        return;
    detach();
    // A shorter table is kept short; color() gives 0 for the indices it lacks.
    data_->table = table.mid(0, 256);
}

Rgb Picture::color(int i) const
{
    return data_ && i >= 0 && i < data_->table.size() ? data_->table[i] : 0;
}

int Picture::pixelIndex(int x, int y) const
{
    if (format() != Format_Indexed8 || !rect().contains(x, y))
        return 0;
    return constScanLine(y)[x];
}

Rgb Picture::pixel(int x, int y) const
{
    if (!rect().contains(x, y))
        return 0;
    const uchar* at = constScanLine(y) + qsizetype(x) * bytesPerPixel(format());
    switch (format()) {
    case Format_Indexed8:
        return color(*at);
    case Format_RGB32:
    case Format_ARGB32: {
        Rgb c;
        // The buffer holds plain bytes, so the 32-bit colour is copied out rather than read
        // through a cast pointer.
        std::memcpy(&c, at, 4);
        return c;
    }
    case Format_RGB888:
        return rgb(at[0], at[1], at[2]);
    case Format_Grayscale8:
        return rgb(*at, *at, *at);
    case Format_Invalid:
        break;
    }
    return 0;
}

void Picture::setPixel(int x, int y, uint value)
{
    if (!rect().contains(x, y))
        return;
    // The non-const scanLine detaches, so a position outside the picture has to be turned away
    // before this.
    uchar* at = scanLine(y) + qsizetype(x) * bytesPerPixel(format());
    switch (format()) {
    case Format_Indexed8:
    case Format_Grayscale8:
        *at = uchar(value);
        break;
    case Format_RGB32:
    case Format_ARGB32: {
        // Format_RGB32 keeps alpha at 0xFF: 0x00123456 is stored as 0xFF123456. Otherwise equal
        // colours could compare as different pictures.
        const Rgb c = format() == Format_RGB32 ? value | 0xFF000000u : value;
        std::memcpy(at, &c, 4);
        break;
    }
    case Format_RGB888:
        at[0] = uchar(redOf(value));
        at[1] = uchar(greenOf(value));
        at[2] = uchar(blueOf(value));
        break;
    case Format_Invalid:
        break;
    }
}

void Picture::fill(uint value)
{
    if (isNull())
        return;
    detach();
    // Taken after detach(), which may replace the block this refers to.
    std::vector<uchar>& pixels = data_->pixels;
    switch (format()) {
    case Format_Indexed8:
    case Format_Grayscale8:
        std::fill(pixels.begin(), pixels.end(), uchar(value));
        break;
    case Format_RGB32:
    case Format_ARGB32: {
        const Rgb c = format() == Format_RGB32 ? value | 0xFF000000u : value;
        for (size_t i = 0; i < pixels.size(); i += 4)
            std::memcpy(pixels.data() + i, &c, 4);
        break;
    }
    case Format_RGB888:
        for (size_t i = 0; i < pixels.size(); i += 3) {
            pixels[i] = uchar(redOf(value));
            pixels[i + 1] = uchar(greenOf(value));
            pixels[i + 2] = uchar(blueOf(value));
        }
        break;
    case Format_Invalid:
        break;
    }
}

Picture Picture::copy(const QRect& part) const
{
    Picture out(part.width(), part.height(), format());
    if (out.isNull())
        return out;
    if (format() == Format_Indexed8)
        out.setColorTable(colorTable());
    const QRect inside = part.intersected(rect());
    if (inside.isEmpty())
        return out;
    const int pixelBytes = bytesPerPixel(format());
    // Rows and columns shift by the part's corner. For a part 4 wide starting at x = -2, source
    // column 0 lands in column 2 and columns 0 and 1 stay 0.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(out.scanLine(y - part.top()) + qsizetype(inside.left() - part.left()) * pixelBytes,
                    constScanLine(y) + qsizetype(inside.left()) * pixelBytes, size_t(inside.width()) * size_t(pixelBytes));
    return out;
}

Picture Picture::convertToFormat(Format to) const
{
    if (to == format() || isNull())
        return *this;
    if (to != Format_RGB32 && to != Format_ARGB32 && to != Format_RGB888)
        return Picture();
    Picture out(width(), height(), to);
    if (out.isNull())
        return out;
    // All 256 entries are filled, so any pixel byte is a valid position; indices past the colour
    // table become opaque black.
    std::vector<Rgb> shows(256, 0);
    if (format() == Format_Indexed8)
        for (int i = 0; i < 256; ++i)
            shows[size_t(i)] = color(i) | 0xFF000000u;
    for (int y = 0; y < height(); ++y) {
        const uchar* in = constScanLine(y);
        uchar* line = out.scanLine(y);
        for (int x = 0; x < width(); ++x) {
            Rgb c = 0;
            switch (format()) {
            case Format_Indexed8:
                c = shows[in[x]];
                break;
            case Format_Grayscale8:
                c = rgb(in[x], in[x], in[x]);
                break;
            case Format_RGB32:
            case Format_ARGB32:
                std::memcpy(&c, in + 4 * x, 4);
                break;
            case Format_RGB888:
                c = rgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                break;
            case Format_Invalid:
                break;
            }
            if (to == Format_RGB32 || to == Format_ARGB32) {
                if (to == Format_RGB32 || format() != Format_ARGB32)
                    c |= 0xFF000000u;
                std::memcpy(line + 4 * x, &c, 4);
            } else {
                line[3 * x] = uchar(redOf(c));
                line[3 * x + 1] = uchar(greenOf(c));
                line[3 * x + 2] = uchar(blueOf(c));
            }
        }
    }
    return out;
}

bool operator==(const Picture& a, const Picture& b)
{
    // Also covers two null pictures. If just one is null the sizes differ, so both blocks exist at
    // the pixel comparison.
    if (a.data_ == b.data_)
        return true;
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    if (a.format() == Picture::Format_Indexed8 && a.colorTable() != b.colorTable())
        return false;
    return a.data_->pixels == b.data_->pixels;
}

} // namespace vok
