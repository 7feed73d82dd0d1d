#include "palette/nearest_colour.h"
#include "palette/palette.h"

#include <gtest/gtest.h>

#include <QImage>
#include <climits>

using namespace vok;

namespace {

// Every entry, in order: the answer the search must give.
NearestColour::Match plainNearest(const QList<QRgb>& table, QRgb colour)
{
    NearestColour::Match best{0, INT_MAX};
    for (int i = 0; i < table.size(); ++i) {
        const int dr = qRed(table[i]) - qRed(colour), dg = qGreen(table[i]) - qGreen(colour),
                  db = qBlue(table[i]) - qBlue(colour);
        const int d = dr * dr + dg * dg + db * db;
        if (d < best.distance)
            best = {i, d};
    }
    return best;
}

// A powerlevel's palette: ramps a few entries apart, most entries repeating earlier ones.
QList<QRgb> repeatingPalette()
{
    QList<QRgb> p;
    for (int i = 0; i < 256; ++i) {
        const int step = (i % 48) * 5;
        p.append(i < 96 ? qRgb(step, 255 - step, step / 2) : i < 160 ? p[i % 7] : qRgb(0, 0, 0));
    }
    return p;
}

QList<QRgb> scatteredPalette()
{
    QList<QRgb> p;
    quint32 seed = 2024;
    for (int i = 0; i < 256; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p.append(0xFF000000u | (seed >> 8));
    }
    return p;
}

// A step-4 grid that ends at 255, and every entry with each component moved by up to 2.
QList<QRgb> denseSample(const QList<QRgb>& table)
{
    QList<QRgb> sample;
    for (int r = 3; r < 256; r += 4)
        for (int g = 3; g < 256; g += 4)
            for (int b = 3; b < 256; b += 4)
                sample.append(qRgb(r, g, b));
    const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    for (QRgb c : table)
        for (int dr = -2; dr <= 2; ++dr)
            for (int dg = -2; dg <= 2; ++dg)
                for (int db = -2; db <= 2; ++db)
                    sample.append(qRgb(clamp(qRed(c) + dr), clamp(qGreen(c) + dg), clamp(qBlue(c) + db)));
    return sample;
}

} // namespace

TEST(NearestColour, EqualsThePlainLoopOverADenseSample)
{
    const struct {
        const char* name;
        QList<QRgb> table;
    } cases[] = {
        {"display palette", toColorTable(displayPalette())},
        {"powerlevel palette of repeated colours", repeatingPalette()},
        {"scattered palette", scatteredPalette()},
        {"two entries", {qRgb(40, 200, 90), qRgb(41, 199, 90)}},
        {"short table", toColorTable(swatchPalette()).mid(20, 37)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NearestColour search(c.table);
        ASSERT_EQ(search.size(), c.table.size());
        const QList<QRgb> sample = denseSample(c.table);
        int wrong = 0;
        for (QRgb colour : sample) {
            const NearestColour::Match want = plainNearest(c.table, colour);
            const NearestColour::Match got = search.nearestMatch(colour);
            if ((got.index != want.index || got.distance != want.distance) && ++wrong <= 5)
                ADD_FAILURE() << std::hex << colour << std::dec << ": " << got.index << " at " << got.distance
                              << ", the plain loop " << want.index << " at " << want.distance;
        }
        EXPECT_EQ(wrong, 0);

        // The picture path, split over threads, gives the same indices.
        const int width = 512;
        const int height = int((sample.size() + width - 1) / width);
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(sample[0]);
        std::copy(sample.begin(), sample.end(), reinterpret_cast<QRgb*>(picture.bits()));
        QImage indices(width, height, QImage::Format_Indexed8);
        search.mapRows(picture.constBits(), picture.bytesPerLine(), indices.bits(), indices.bytesPerLine(),
                       width, height, 3);
        for (qsizetype i = 0; i < sample.size(); ++i)
            ASSERT_EQ(indices.pixelIndex(int(i % width), int(i / width)), search.nearest(sample[i])) << i;
    }
}

TEST(NearestColour, AnswersForSingleEntries)
{
    const QList<QRgb> table = {qRgb(10, 20, 30), qRgb(200, 0, 0), qRgb(10, 20, 30)};
    const NearestColour search(table);
    EXPECT_TRUE(search.holds(2, qRgb(10, 20, 30)));
    EXPECT_TRUE(search.holds(2, qRgba(10, 20, 30, 0))); // alpha takes no part
    EXPECT_FALSE(search.holds(1, qRgb(201, 0, 0)));
    EXPECT_FALSE(search.holds(3, qRgb(0, 0, 0))); // past the table
    EXPECT_EQ(search.distance(1, qRgb(203, 4, 0)), 25);
    EXPECT_EQ(search.distance(3, qRgb(0, 0, 0)), -1);
    EXPECT_EQ(search.nearest(qRgb(10, 20, 30)), 0); // the first of equal entries

    EXPECT_EQ(NearestColour(QList<QRgb>{}).nearest(qRgb(90, 90, 90)), 0);
}

TEST(NearestColour, SharedSearchFollowsTheTableContents)
{
    QList<QRgb> table = toColorTable(displayPalette());
    const auto first = NearestColour::forTable(table);
    EXPECT_EQ(NearestColour::forTable(table), first);
    table[7] = qRgb(1, 2, 3);
    const auto changed = NearestColour::forTable(table);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->nearest(qRgb(1, 2, 3)), 7);
    EXPECT_EQ(NearestColour::forTable(table.mid(0, 7))->size(), 7);
}
