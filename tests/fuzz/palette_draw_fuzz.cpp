// Drawing one picture onto another: onto an 8-bit picture an 8-bit source whose colour table is the
// destination's at every index the covered part uses, and wherever the destination shows those
// colours, gives its indices; any other source is drawn
// by colour, every covered pixel keeping its own index where that entry shows exactly the drawn
// colour, else taking the nearest entry exactly as the plain loop over the entries below finds it;
// onto a true-colour picture the source colour; every pixel not covered stays.
#include "fuzz_support.h"
#include "palette/palette.h"

using namespace vok;
using vok::fuzz::check;

namespace {

// Smallest squared distance, the lowest index among equals: what nearest-colour drawing means.
int plainNearest(const QList<Rgb>& table, Rgb colour)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < int(table.size()) && i < 256; ++i) {
        const Rgb entry = table[i];
        const long dr = redOf(entry) - redOf(colour), dg = greenOf(entry) - greenOf(colour), db = blueOf(entry) - blueOf(colour);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool shows(const QList<Rgb>& table, int index, Rgb colour)
{
    return index >= 0 && index < table.size() && (table[index] & 0xFFFFFF) == (colour & 0xFFFFFF);
}

class Input {
public:
    explicit Input(const QByteArray& bytes) : bytes_(bytes) {}
    int byte() { return at_ < bytes_.size() ? quint8(bytes_[at_++]) : 0; }
    Rgb colour() { return rgb(byte(), byte(), byte()); }

private:
    QByteArray bytes_;
    qsizetype at_ = 0;
};

Picture picture(Input& in, bool indexed, int width, int height)
{
    Picture image(width, height, indexed ? Picture::Format_Indexed8 : Picture::Format_RGB32);
    if (indexed) {
        // A few colours, each again and again with small changes, so that ties and near ties occur.
        QList<Rgb> table;
        const int distinct = 1 + in.byte() % 8;
        QList<Rgb> bases;
        for (int i = 0; i < distinct; ++i)
            bases << in.colour();
        for (int i = 0; i < 256; ++i) {
            const Rgb b = bases[i % distinct];
            const int nudge = in.byte() % 5 - 2;
            table << rgb(qBound(0, redOf(b) + nudge, 255), greenOf(b), blueOf(b));
        }
        image.setColorTable(table);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (indexed)
                image.scanLine(y)[x] = uchar(in.byte());
            else
                image.setPixel(x, y, in.colour());
        }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(fuzz::bytesOf(data, size));
    const int shape = in.byte();
    const bool destIndexed = shape & 1, sourceIndexed = shape & 2;
    Picture dest = picture(in, destIndexed, 1 + in.byte() % 24, 1 + in.byte() % 24);
    const Picture source = picture(in, sourceIndexed, 1 + in.byte() % 24, 1 + in.byte() % 24);
    const int x = in.byte() % 60 - 30, y = in.byte() % 60 - 30;
    const Picture before = dest.copy();

    drawImage(dest, source, x, y);

    check(dest.size() == before.size() && dest.format() == before.format(), "the picture keeps its size and format");
    // The source's indices count where its table shows the destination's colours at the indices it
    // uses and wherever else the destination shows those colours.
    bool sameTable = sourceIndexed && destIndexed;
    QList<Rgb> usedColours;
    for (int dy = 0; dy < dest.height() && sameTable; ++dy)
        for (int dx = 0; dx < dest.width() && sameTable; ++dx) {
            const int sx = dx - x, sy = dy - y;
            if (sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height()) {
                sameTable = shows(dest.colorTable(), source.pixelIndex(sx, sy), source.pixel(sx, sy));
                usedColours << (source.pixel(sx, sy) & 0xFFFFFF);
            }
        }
    for (int j = 0; sameTable && j < dest.colorCount(); ++j)
        if (usedColours.contains(dest.color(j) & 0xFFFFFF))
            sameTable = shows(source.colorTable(), j, dest.color(j));
    for (int dy = 0; dy < dest.height(); ++dy)
        for (int dx = 0; dx < dest.width(); ++dx) {
            const int sx = dx - x, sy = dy - y;
            const bool covered = sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height();
            if (!covered) {
                check(dest.pixel(dx, dy) == before.pixel(dx, dy), "a pixel not covered stays");
                continue;
            }
            const Rgb colour = source.pixel(sx, sy);
            if (destIndexed) {
                const QList<Rgb> table = dest.colorTable();
                const int had = before.pixelIndex(dx, dy);
                const int expected = sameTable ? source.pixelIndex(sx, sy)
                                     : shows(table, had, colour) ? had
                                                                 : plainNearest(table, colour);
                check(dest.pixelIndex(dx, dy) == expected,
                      "a covered pixel keeps the source's index under the same table, else its own where it shows the colour, else takes the nearest entry");
            }
            else
                check((dest.pixel(dx, dy) & 0xFFFFFF) == (colour & 0xFFFFFF), "a true-colour picture takes the colour");
        }
    return 0;
}
