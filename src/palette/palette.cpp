#include "palette/palette.h"

#include "palette/nearest_colour.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vok {

namespace {

const Palette kDisplay = {
    qRgb(0, 0, 0), qRgb(108, 56, 0), qRgb(108, 80, 0), qRgb(164, 148, 128),
    qRgb(0, 144, 0), qRgb(60, 172, 60), qRgb(252, 84, 84), qRgb(168, 168, 168),
    qRgb(84, 84, 84), qRgb(84, 84, 252), qRgb(84, 216, 84), qRgb(84, 252, 252),
    qRgb(120, 64, 8), qRgb(128, 68, 8), qRgb(136, 72, 12), qRgb(144, 80, 16),
    qRgb(152, 84, 20), qRgb(160, 88, 24), qRgb(172, 96, 28), qRgb(76, 76, 76),
    qRgb(84, 84, 84), qRgb(92, 92, 92), qRgb(100, 100, 100), qRgb(108, 108, 108),
    qRgb(116, 116, 116), qRgb(124, 124, 124), qRgb(132, 132, 132), qRgb(140, 140, 140),
    qRgb(148, 148, 148), qRgb(156, 156, 156), qRgb(60, 60, 144), qRgb(80, 80, 192),
    qRgb(104, 104, 248), qRgb(136, 136, 244), qRgb(180, 180, 244), qRgb(108, 108, 108),
    qRgb(144, 144, 144), qRgb(180, 180, 180), qRgb(216, 216, 216), qRgb(32, 100, 32),
    qRgb(44, 132, 44), qRgb(60, 172, 60), qRgb(104, 188, 104), qRgb(164, 212, 164),
    qRgb(108, 108, 108), qRgb(144, 144, 144), qRgb(180, 180, 180), qRgb(216, 216, 216),
    qRgb(168, 168, 248), qRgb(208, 208, 244), qRgb(252, 252, 244), qRgb(60, 80, 0),
    qRgb(88, 112, 0), qRgb(116, 144, 0), qRgb(148, 176, 0), qRgb(120, 72, 52),
    qRgb(156, 120, 88), qRgb(196, 168, 124), qRgb(236, 216, 160), qRgb(156, 120, 88),
    qRgb(196, 168, 124), qRgb(236, 216, 160), qRgb(200, 100, 0), qRgb(160, 80, 0),
    qRgb(72, 72, 72), qRgb(108, 108, 108), qRgb(144, 144, 144), qRgb(180, 180, 180),
    qRgb(216, 216, 216), qRgb(252, 252, 252), qRgb(196, 196, 196), qRgb(144, 144, 144),
    qRgb(152, 60, 0), qRgb(180, 100, 0), qRgb(208, 140, 0), qRgb(236, 180, 0),
    qRgb(168, 84, 0), qRgb(216, 0, 0), qRgb(188, 0, 0), qRgb(164, 0, 0),
    qRgb(200, 0, 0), qRgb(172, 0, 0), qRgb(216, 0, 0), qRgb(188, 0, 0),
    qRgb(164, 0, 0), qRgb(216, 0, 0), qRgb(188, 0, 0), qRgb(164, 0, 0),
    qRgb(80, 80, 192), qRgb(104, 104, 248), qRgb(136, 136, 244), qRgb(80, 80, 192),
    qRgb(104, 104, 248), qRgb(136, 136, 244), qRgb(148, 136, 0), qRgb(136, 124, 0),
    qRgb(124, 112, 0), qRgb(116, 100, 0), qRgb(132, 92, 40), qRgb(160, 132, 70),
    qRgb(188, 176, 104), qRgb(216, 220, 136), qRgb(248, 248, 188), qRgb(244, 244, 252),
    qRgb(252, 0, 0), qRgb(248, 24, 4), qRgb(248, 52, 8), qRgb(248, 80, 16),
    qRgb(248, 108, 20), qRgb(248, 136, 24), qRgb(248, 164, 32), qRgb(248, 192, 36),
    qRgb(248, 220, 40), qRgb(244, 232, 60), qRgb(244, 244, 80), qRgb(244, 244, 112),
    qRgb(244, 244, 148), qRgb(240, 240, 180), qRgb(240, 240, 212), qRgb(240, 240, 248),
    qRgb(44, 132, 44), qRgb(60, 172, 60), qRgb(104, 188, 104), qRgb(44, 132, 44),
    qRgb(60, 172, 60), qRgb(104, 188, 104), qRgb(248, 60, 60), qRgb(244, 124, 124),
    qRgb(244, 188, 188), qRgb(104, 104, 248), qRgb(136, 136, 244), qRgb(180, 180, 244),
    qRgb(136, 136, 244), qRgb(60, 172, 60), qRgb(104, 188, 104), qRgb(164, 212, 164),
    qRgb(104, 188, 104), qRgb(148, 136, 0), qRgb(136, 116, 0), qRgb(124, 96, 0),
    qRgb(112, 76, 0), qRgb(100, 56, 0), qRgb(88, 40, 0), qRgb(104, 104, 136),
    qRgb(144, 144, 192), qRgb(188, 188, 248), qRgb(200, 200, 244), qRgb(220, 220, 244),
    qRgb(40, 112, 40), qRgb(44, 132, 44), qRgb(52, 152, 52), qRgb(60, 172, 60),
    qRgb(252, 200, 200), qRgb(244, 164, 164), qRgb(248, 92, 92), qRgb(244, 76, 76),
    qRgb(244, 60, 60), qRgb(244, 76, 76), qRgb(244, 92, 92), qRgb(244, 164, 164),
    qRgb(84, 40, 0), qRgb(88, 40, 0), qRgb(92, 44, 0), qRgb(96, 48, 0),
    qRgb(60, 28, 0), qRgb(64, 28, 0), qRgb(68, 32, 0), qRgb(72, 36, 0),
    qRgb(252, 252, 252), qRgb(220, 220, 220), qRgb(188, 188, 188), qRgb(156, 156, 156),
    qRgb(124, 124, 124), qRgb(156, 156, 156), qRgb(188, 188, 188), qRgb(220, 220, 220),
    qRgb(108, 76, 44), qRgb(124, 84, 48), qRgb(140, 96, 56), qRgb(156, 108, 64),
    qRgb(172, 120, 72), qRgb(0, 0, 0), qRgb(40, 36, 8), qRgb(80, 76, 20),
    qRgb(120, 116, 28), qRgb(160, 152, 40), qRgb(200, 192, 48), qRgb(244, 232, 60),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
    qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(252, 0, 0), qRgb(252, 36, 0),
    qRgb(252, 72, 0), qRgb(252, 108, 0), qRgb(252, 144, 0), qRgb(252, 180, 0),
    qRgb(252, 216, 0), qRgb(252, 252, 0), qRgb(168, 240, 0), qRgb(84, 232, 0),
    qRgb(0, 224, 0), qRgb(252, 0, 0), qRgb(232, 4, 20), qRgb(216, 12, 44),
    qRgb(196, 20, 68), qRgb(180, 24, 88), qRgb(160, 32, 112), qRgb(144, 40, 136),
    qRgb(124, 44, 156), qRgb(108, 52, 180), qRgb(88, 60, 204), qRgb(72, 68, 228),};

Palette makeSwatch()
{
    // The swatch carrier differs from the display palette at exactly these entries.
    struct Change { int index; QRgb colour; };
    static const Change changes[] = {
        {0, qRgb(108, 56, 0)},      {39, qRgb(32, 100, 28)},    {40, qRgb(44, 132, 40)},
        {41, qRgb(60, 172, 52)},    {42, qRgb(104, 188, 100)},  {43, qRgb(164, 212, 160)},
        {99, qRgb(160, 132, 72)},   {120, qRgb(44, 132, 40)},   {121, qRgb(60, 172, 52)},
        {122, qRgb(104, 188, 100)}, {123, qRgb(44, 132, 40)},   {124, qRgb(60, 172, 52)},
        {125, qRgb(104, 188, 100)}, {133, qRgb(60, 172, 52)},   {134, qRgb(104, 188, 100)},
        {135, qRgb(164, 212, 160)}, {136, qRgb(104, 188, 100)}, {168, qRgb(156, 156, 156)},
        {169, qRgb(188, 188, 188)}, {170, qRgb(252, 252, 252)}, {171, qRgb(220, 220, 220)},
        {172, qRgb(188, 188, 188)}, {174, qRgb(124, 124, 124)},
    };
    Palette p = kDisplay;
    for (const Change& c : changes)
        p[c.index] = c.colour;
    return p;
}

inline QRgb opaque(QRgb c) { return c | 0xFF000000u; }

// Which indices the w x h block of an 8-bit image at (x, y) holds.
std::array<bool, 256> usedIndices(const QImage& image, int x, int y, int w, int h)
{
    std::array<bool, 256> used{};
    for (int row = y; row < y + h; ++row) {
        const uchar* in = image.constScanLine(row) + x;
        for (int i = 0; i < w; ++i)
            used[in[i]] = true;
    }
    return used;
}

// Whether the source table shows the destination's colour at every used index and at every other
// index where the destination shows a colour of a used one.
bool indicesMeanTheSame(const QList<QRgb>& dest, const QList<QRgb>& source, const std::array<bool, 256>& used)
{
    const auto same = [&](int i) {
        return i < dest.size() && i < source.size() && opaque(dest[i]) == opaque(source[i]);
    };
    std::vector<QRgb> colours;
    for (int i = 0; i < 256; ++i) {
        if (!used[i])
            continue;
        if (!same(i))
            return false;
        colours.push_back(opaque(dest[i]));
    }
    for (int j = 0; j < dest.size() && j < 256; ++j)
        if (!same(j) && std::find(colours.begin(), colours.end(), opaque(dest[j])) != colours.end())
            return false;
    return true;
}

} // namespace

const Palette& displayPalette()
{
    return kDisplay;
}

const Palette& swatchPalette()
{
    static const Palette swatch = makeSwatch();
    return swatch;
}

QColor paletteIndexColour(int index)
{
    if (index < 0 || index > 255)
        return QColor(Qt::white);
    return QColor(swatchPalette()[index]);
}

QList<QRgb> toColorTable(const Palette& palette)
{
    return QList<QRgb>(palette.begin(), palette.end());
}

Palette fromColorTable(const QList<QRgb>& table, const Palette& fill)
{
    Palette p = fill;
    for (qsizetype i = 0; i < 256 && i < table.size(); ++i)
        p[i] = opaque(table[i]);
    return p;
}

Palette paletteOf(const QImage& image, const Palette& fill)
{
    return image.format() == QImage::Format_Indexed8 || image.colorCount() > 0
               ? fromColorTable(image.colorTable(), fill)
               : fill;
}

int storedToDisplay(int stored)
{
    return (stored * 4) & 0xFF;
}

int displayToStored(int component)
{
    return (component >> 2) & 0x3F;
}

Palette paletteFromStored(const QByteArray& stored)
{
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        auto at = [&](int k) { return 3 * i + k < stored.size() ? uchar(stored[3 * i + k]) : 0; };
        p[i] = qRgb(storedToDisplay(at(0)), storedToDisplay(at(1)), storedToDisplay(at(2)));
    }
    return p;
}

QByteArray paletteToStored(const Palette& palette)
{
    QByteArray out(768, '\0');
    for (int i = 0; i < 256; ++i) {
        out[3 * i] = char(displayToStored(qRed(palette[i])));
        out[3 * i + 1] = char(displayToStored(qGreen(palette[i])));
        out[3 * i + 2] = char(displayToStored(qBlue(palette[i])));
    }
    return out;
}

int nearestIndex(const Palette& palette, QRgb colour)
{
    const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < 256; ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

QImage makeIndexedImage(int width, int height)
{
    return makeIndexedImage(width, height, displayPalette());
}

QImage makeIndexedImage(int width, int height, const Palette& palette)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(toColorTable(palette));
    image.fill(0);
    return image;
}

void drawImage(QImage& dest, const QImage& source, int x, int y, DrawnIndices order)
{
    if (dest.isNull() || source.isNull())
        return;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dest.width(), x + source.width());
    const int y1 = std::min(dest.height(), y + source.height());
    if (x0 >= x1 || y0 >= y1)
        return;

    if (dest.format() == QImage::Format_Indexed8) {
        // Only the entries the destination's table really has take part.
        if (dest.colorCount() == 0)
            return;
        const auto search = NearestColour::forTable(dest.colorTable());

        if (source.format() == QImage::Format_Indexed8 || source.depth() == 1) {
            const QImage src = source.format() == QImage::Format_Indexed8 ? source
                                                                          : source.convertToFormat(QImage::Format_Indexed8);
            // A source index means an entry of the destination only where the picture's colour table
            // is the destination's: at every index the drawn part uses, and at every other index
            // that shows one of those colours, so that a table a paint program merged (181's black
            // folded into 0) or reordered makes the picture one of colours.
            const QList<QRgb> table = src.colorTable();
            if (indicesMeanTheSame(dest.colorTable(), table, usedIndices(src, x0 - x, y0 - y, x1 - x0, y1 - y0))) {
                if (order == DrawnIndices::PictureFirst) {
                    for (int dy = y0; dy < y1; ++dy)
                        std::memcpy(dest.scanLine(dy) + x0, src.constScanLine(dy - y) + (x0 - x), size_t(x1 - x0));
                    return;
                }
                // A repeated colour renumbered (181's black painted as 0) keeps the file's index.
                std::array<QRgb, 256> shows{};
                for (int i = 0; i < 256; ++i)
                    shows[i] = opaque(i < table.size() ? table[i] : qRgb(0, 0, 0));
                for (int dy = y0; dy < y1; ++dy) {
                    const uchar* in = src.constScanLine(dy - y);
                    uchar* out = dest.scanLine(dy);
                    for (int dx = x0; dx < x1; ++dx) {
                        const uchar s = in[dx - x];
                        if (out[dx] != s && !search->holds(out[dx], shows[s]))
                            out[dx] = s;
                    }
                }
                return;
            }
            std::array<QRgb, 256> colour{};
            std::array<uchar, 256> nearest{};
            for (int i = 0; i < 256; ++i) {
                colour[i] = opaque(i < table.size() ? table[i] : qRgb(0, 0, 0));
                nearest[i] = uchar(search->nearest(colour[i]));
            }
            for (int dy = y0; dy < y1; ++dy) {
                const uchar* in = src.constScanLine(dy - y);
                uchar* out = dest.scanLine(dy);
                for (int dx = x0; dx < x1; ++dx) {
                    const uchar s = in[dx - x];
                    if (!search->holds(out[dx], colour[s])) // the pixel's own index shows it already
                        out[dx] = nearest[s];
                }
            }
            return;
        }
        const QImage src = source.convertToFormat(QImage::Format_RGB32);
        // A pixel keeps its own index where that entry shows exactly the drawn colour.
        search->mapRows(src.constScanLine(y0 - y) + (x0 - x) * 4, src.bytesPerLine(), dest.scanLine(y0) + x0,
                        dest.bytesPerLine(), x1 - x0, y1 - y0, 0, NearestColour::Existing::KeepExact);
        return;
    }

    // A true-colour destination keeps its own pixel format (a 24-bit picture stays 24-bit).
    QPainter painter(&dest);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), source.convertToFormat(QImage::Format_RGB32));
}

bool paletteHoldsColoursOf(const Palette& palette, const QImage& picture)
{
    if (picture.isNull())
        return true;
    std::vector<QRgb> held(palette.begin(), palette.end());
    for (QRgb& c : held)
        c = opaque(c);
    std::sort(held.begin(), held.end());
    const auto holds = [&](QRgb c) { return std::binary_search(held.begin(), held.end(), opaque(c)); };
    if (picture.format() == QImage::Format_Indexed8 || picture.depth() == 1) {
        const QImage src = picture.format() == QImage::Format_Indexed8 ? picture
                                                                       : picture.convertToFormat(QImage::Format_Indexed8);
        const std::array<bool, 256> used = usedIndices(src, 0, 0, src.width(), src.height());
        const QList<QRgb> table = src.colorTable();
        for (int i = 0; i < 256; ++i)
            if (used[i] && !holds(i < table.size() ? table[i] : qRgb(0, 0, 0)))
                return false;
        return true;
    }
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    QRgb last = 0;
    bool lastHeld = false;
    for (int row = 0; row < src.height(); ++row) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(row));
        for (int i = 0; i < src.width(); ++i) {
            if (lastHeld && opaque(in[i]) == last)
                continue;
            last = opaque(in[i]);
            lastHeld = holds(last);
            if (!lastHeld)
                return false;
        }
    }
    return true;
}

QImage reduceToGamePalette(const QImage& picture)
{
    if (picture.isNull() || picture.format() == QImage::Format_Indexed8 || picture.depth() == 1) {
        QImage image = makeIndexedImage(picture.width(), picture.height());
        drawImage(image, picture, 0, 0);
        return image;
    }
    // Drawn onto a new image all of index 0, where no lower index shows entry 0's colour, keeping
    // an index would never choose other than the nearest entry: every pixel is mapped straight,
    // so the new image needs no filling first.
    QImage image(picture.width(), picture.height(), QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    image.setColorTable(toColorTable(displayPalette()));
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    NearestColour::forTable(image.colorTable())
        ->mapRows(src.constBits(), src.bytesPerLine(), image.bits(), image.bytesPerLine(), image.width(),
                  image.height());
    return image;
}

void refitToPalette(QImage& image, const Palette& palette)
{
    if (image.format() != QImage::Format_Indexed8) {
        QImage fitted = makeIndexedImage(image.width(), image.height(), palette);
        drawImage(fitted, image, 0, 0);
        image = fitted;
        return;
    }
    // Each pixel's colour comes from the old palette, so one match per old index suffices.
    const Palette old = fromColorTable(image.colorTable(), Palette{});
    std::array<uchar, 256> map{};
    // Where the new palette keeps an entry's colour, that entry is a nearest one: keeping the index
    // leaves pixels of colours that stand at several indices as they were.
    for (int i = 0; i < 256; ++i)
        map[i] = uchar(opaque(palette[i]) == opaque(old[i]) ? i : nearestIndex(palette, old[i]));
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = map[row[x]];
    }
    image.setColorTable(toColorTable(palette));
}

} // namespace vok
