#include "palette/nearest_colour.h"
#include "palette/palette.h"

#include <gtest/gtest.h>

#include "palette/picture.h"
#include <atomic>
#include <climits>
#include <thread>
#include <vector>

using namespace vok;

namespace {

// Every entry, in order: the answer the search must give.
NearestColour::Match plainNearest(const QList<Rgb>& table, Rgb colour)
{
    NearestColour::Match best{0, INT_MAX};
    for (int i = 0; i < table.size(); ++i) {
        const int dr = redOf(table[i]) - redOf(colour), dg = greenOf(table[i]) - greenOf(colour),
                  db = blueOf(table[i]) - blueOf(colour);
        const int d = dr * dr + dg * dg + db * db;
        if (d < best.distance)
            best = {i, d};
    }
    return best;
}

// A powerlevel's palette: ramps a few entries apart, most entries repeating earlier ones.
QList<Rgb> repeatingPalette()
{
    QList<Rgb> p;
    for (int i = 0; i < 256; ++i) {
        const int step = (i % 48) * 5;
        p.append(i < 96 ? rgb(step, 255 - step, step / 2) : i < 160 ? p[i % 7] : rgb(0, 0, 0));
    }
    return p;
}

// Three dense ramps and a quarter of the entries the same black.
QList<Rgb> rampsWithRepeats()
{
    QList<Rgb> p;
    for (int i = 0; i < 256; ++i) {
        const int level = (i % 64) * 4;
        p.append(i < 192 ? rgb(level, level * (i / 64) / 2, 255 - level) : rgb(0, 0, 0));
    }
    return p;
}

QList<Rgb> greys()
{
    QList<Rgb> p;
    for (int i = 0; i < 256; ++i)
        p.append(rgb(i, i, i));
    return p;
}

// Colours c0 + t (2, -2, 1): a line that is not the grey axis, with repeats.
QList<Rgb> slantedLine()
{
    QList<Rgb> p;
    for (int i = 0; i < 120; ++i)
        p.append(rgb(10 + 2 * (i % 100), 250 - 2 * (i % 100), 5 + i % 100));
    return p;
}

// A 16 x 16 grid on the plane red + blue = 255, and a tight patch of the plane b = r + g - 100.
QList<Rgb> planeGrid()
{
    QList<Rgb> p;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            p.append(rgb(i * 17, j * 17, 255 - i * 17));
    return p;
}

QList<Rgb> densePlanePatch()
{
    QList<Rgb> p;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            p.append(rgb(60 + i, 70 + j, 30 + i + j));
    return p;
}

QList<Rgb> scatteredPalette()
{
    QList<Rgb> p;
    quint32 seed = 2024;
    for (int i = 0; i < 256; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p.append(0xFF000000u | (seed >> 8));
    }
    return p;
}

// A step-4 grid that ends at 255, and every entry with each component moved by up to 2.
QList<Rgb> denseSample(const QList<Rgb>& table)
{
    QList<Rgb> sample;
    for (int r = 3; r < 256; r += 4)
        for (int g = 3; g < 256; g += 4)
            for (int b = 3; b < 256; b += 4)
                sample.append(rgb(r, g, b));
    const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    for (Rgb c : table)
        for (int dr = -2; dr <= 2; ++dr)
            for (int dg = -2; dg <= 2; ++dg)
                for (int db = -2; db <= 2; ++db)
                    sample.append(rgb(clamp(redOf(c) + dr), clamp(greenOf(c) + dg), clamp(blueOf(c) + db)));
    return sample;
}

// Every colour of the table's dense sample answered as the plain loop answers it; the first few
// differences are reported.
void expectThePlainLoopsAnswers(const NearestColour& search, const QList<Rgb>& table)
{
    int wrong = 0;
    for (Rgb colour : denseSample(table)) {
        const NearestColour::Match want = plainNearest(table, colour);
        const NearestColour::Match got = search.nearestMatch(colour);
        if ((got.index != want.index || got.distance != want.distance) && ++wrong <= 5)
            ADD_FAILURE() << std::hex << colour << std::dec << ": " << got.index << " at " << got.distance
                          << ", the plain loop " << want.index << " at " << want.distance;
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST(NearestColour, EqualsThePlainLoopOverADenseSample)
{
    const struct {
        const char* name;
        QList<Rgb> table;
    } cases[] = {
        {"display palette", toColorTable(displayPalette())},
        {"powerlevel palette of repeated colours", repeatingPalette()},
        {"scattered palette", scatteredPalette()},
        {"two entries", {rgb(40, 200, 90), rgb(41, 199, 90)}},
        {"short table", toColorTable(swatchPalette()).mid(20, 37)},
        {"256 evenly spaced greys", greys()},
        {"ramps with 64 blacks", rampsWithRepeats()},
        {"colours on a slanted line", slantedLine()},
        {"one colour three times", {rgb(7, 8, 9), rgb(7, 8, 9), rgb(7, 8, 9)}},
        {"a grid on a plane", planeGrid()},
        {"a dense patch of a plane", densePlanePatch()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NearestColour search(c.table);
        ASSERT_EQ(search.size(), c.table.size());
        const QList<Rgb> sample = denseSample(c.table);
        const auto expectPlainLoop = [&] { expectThePlainLoopsAnswers(search, c.table); };
        expectPlainLoop();

        // A search that has mapped a few million pixels settles its cells, and still answers the same.
        Picture noise(2048, 1024, Picture::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
        Picture mapped(noise.width(), noise.height(), Picture::Format_Indexed8);
        search.mapRows(noise.constBits(), noise.bytesPerLine(), mapped.bits(), mapped.bytesPerLine(), noise.width(),
                       noise.height());
        expectPlainLoop();

        // A picture of the table's own colours only, as one that went out and came back: every
        // pixel the lowest index of its colour.
        Picture own(256, 128, Picture::Format_RGB32);
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                own.setPixel(x, y, c.table[int((seed = seed * 1664525u + 1013904223u) >> 8) % c.table.size()]);
        Picture ownIndices(own.width(), own.height(), Picture::Format_Indexed8);
        search.mapRows(own.constBits(), own.bytesPerLine(), ownIndices.bits(), ownIndices.bytesPerLine(), own.width(),
                       own.height(), 1);
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                ASSERT_EQ(ownIndices.pixelIndex(x, y), plainNearest(c.table, own.pixel(x, y)).index) << x << "," << y;

        // The picture path, split over threads, gives the same indices; the colours come in runs
        // of one to three, as paint programs leave them.
        QList<Rgb> runs;
        for (qsizetype i = 0; i < sample.size(); ++i)
            runs.append(QList<Rgb>(i % 3 + 1, sample[i]));
        const int width = 512;
        const int height = int((runs.size() + width - 1) / width);
        Picture picture(width, height, Picture::Format_RGB32);
        picture.fill(runs[0]);
        std::copy(runs.begin(), runs.end(), reinterpret_cast<Rgb*>(picture.bits()));
        Picture indices(width, height, Picture::Format_Indexed8);
        search.mapRows(picture.constBits(), picture.bytesPerLine(), indices.bits(), indices.bytesPerLine(),
                       width, height, 3);
        for (qsizetype i = 0; i < runs.size(); ++i)
            ASSERT_EQ(indices.pixelIndex(int(i % width), int(i / width)), search.nearest(runs[i])) << i;
    }
}

TEST(NearestColour, PicturesMappedBeforeAnyColourWasAskedEqualThePlainLoop)
{
    // A search that has answered nothing yet maps a picture of few colours without its tables,
    // and makes them partway through a picture of many; each on one thread and on three, and a
    // row alone.
    const QList<Rgb> tables[] = {toColorTable(displayPalette()), scatteredPalette(), rampsWithRepeats(), greys()};
    for (const QList<Rgb>& table : tables) {
        for (int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << table.size() << " entries from " << std::hex << table[1] << std::dec
                                            << ", " << threads << " threads");
            const NearestColour search(table);
            // Rows of the table's own colours with a few near ones, then rows of a dense sample.
            QList<Rgb> colours;
            quint32 seed = 5;
            for (int i = 0; i < 509 * 40; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const Rgb c = table[int(seed >> 8) % table.size()];
                colours.append(i % 97 == 0 ? c ^ (seed >> 29) : c);
            }
            colours.append(denseSample(table));
            const int width = 509, height = int(colours.size() / width);
            Picture picture(width, height, Picture::Format_RGB32);
            std::copy_n(colours.begin(), qsizetype(width) * height, reinterpret_cast<Rgb*>(picture.bits()));
            Picture indices(width, height, Picture::Format_Indexed8);
            search.mapRows(picture.constBits(), picture.bytesPerLine(), indices.bits(), indices.bytesPerLine(), width,
                           height, threads);
            for (int i = 0; i < width * height; ++i)
                ASSERT_EQ(indices.pixelIndex(i % width, i / width), plainNearest(table, colours[i]).index) << i;
        }
        // White and black, the colours a search must not take for met before it met them, first and
        // again after the others.
        QList<Rgb> rowColours = {rgb(255, 255, 255), rgb(0, 0, 0)};
        rowColours.append(table);
        rowColours.append({rgb(255, 255, 255), rgb(0, 0, 0)});
        const NearestColour fresh(table);
        std::vector<uchar> row(size_t(rowColours.size()));
        fresh.mapRow(rowColours.constData(), row.data(), int(rowColours.size()));
        for (qsizetype i = 0; i < rowColours.size(); ++i)
            ASSERT_EQ(row[size_t(i)], plainNearest(table, rowColours[i]).index) << i;
    }
}

TEST(NearestColour, RampsOfOnePrimaryEachEqualThePlainLoopOnceSettled)
{
    // Where a cell's candidates differ in one component alone, the settled search answers by that
    // component: 64 blacks and pure red, green and blue ramps, and ramps of 20 steps that do not
    // start at black, with a grey among them.
    QList<Rgb> pure, sparse;
    for (int i = 0; i < 256; ++i) {
        const int level = (i % 64) * 255 / 63;
        pure.append(i < 64 ? rgb(0, 0, 0) : i < 128 ? rgb(level, 0, 0) : i < 192 ? rgb(0, level, 0) : rgb(0, 0, level));
    }
    for (int i = 0; i < 60; ++i) {
        const int level = 40 + (i % 20) * 11;
        sparse.append(i < 20 ? rgb(level, 30, 30) : i < 40 ? rgb(30, level, 30) : rgb(30, 30, level));
    }
    sparse.insert(17, rgb(128, 128, 128));
    for (const QList<Rgb>& table : {pure, sparse}) {
        SCOPED_TRACE(table.size());
        // Asked a colour, a search makes its tables; two million pixels on, it settles them.
        const NearestColour search(table);
        ASSERT_EQ(search.nearest(table[0]), 0);
        Picture noise(2048, 1024, Picture::Format_RGB32);
        quint32 seed = 3;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
        Picture settling(noise.width(), noise.height(), Picture::Format_Indexed8);
        search.mapRows(noise.constBits(), noise.bytesPerLine(), settling.bits(), settling.bytesPerLine(), noise.width(),
                       noise.height(), 1);
        expectThePlainLoopsAnswers(search, table);

        const QList<Rgb> sample = denseSample(table);
        const int width = 509, height = int(sample.size() / width);
        Picture picture(width, height, Picture::Format_RGB32);
        std::copy_n(sample.begin(), qsizetype(width) * height, reinterpret_cast<Rgb*>(picture.bits()));
        Picture indices(width, height, Picture::Format_Indexed8);
        search.mapRows(picture.constBits(), picture.bytesPerLine(), indices.bits(), indices.bytesPerLine(), width, height, 1);
        for (int i = 0; i < width * height; ++i)
            ASSERT_EQ(indices.pixelIndex(i % width, i / width), plainNearest(table, sample[i]).index) << i;
    }
}

TEST(NearestColour, LineOrPlaneWithAFewEntriesBesideItEqualsThePlainLoop)
{
    QList<Rgb> greysAndARed = greys();
    greysAndARed[77] = rgb(255, 0, 0);
    // Beside the line first, so that the line is not the one through the first two entries.
    QList<Rgb> besideFirst = {rgb(250, 10, 60), rgb(0, 255, 0)};
    besideFirst.append(slantedLine());
    // Four beside a ramp of every third grey, one of them repeated, and a copy of a grey after them.
    QList<Rgb> fourBeside;
    for (int i = 0; i < 80; ++i)
        fourBeside.append(rgb(3 * i, 3 * i, 3 * i));
    fourBeside.append({rgb(30, 33, 30), rgb(200, 0, 90), rgb(30, 33, 30), rgb(5, 250, 250), rgb(120, 121, 125),
                       rgb(60, 60, 60)});
    QList<Rgb> fiveBeside = fourBeside;
    fiveBeside.append(rgb(255, 128, 0));
    // The ramps lie on red + blue = 255, their black beside it; three more beside it.
    QList<Rgb> rampsAndFourBeside = rampsWithRepeats();
    rampsAndFourBeside[200] = rgb(255, 255, 255);
    rampsAndFourBeside[201] = rgb(128, 0, 0);
    rampsAndFourBeside[230] = rgb(0, 255, 0);
    QList<Rgb> rampsAndFiveBeside = rampsAndFourBeside;
    rampsAndFiveBeside[231] = rgb(9, 200, 9);
    // A plane of one blue, its entries in no order, and two beside it first.
    QList<Rgb> oneBlue = {rgb(3, 3, 3), rgb(250, 0, 250)};
    for (int i = 0; i < 150; ++i)
        oneBlue.append(rgb(i * 37 % 256, i * 91 % 256, 100));
    // The plane red + green = 255, sparse, with black beside it.
    QList<Rgb> slanted = {rgb(0, 0, 0)};
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            slanted.append(rgb(i * 31, 255 - i * 31, j * 29 + i));
    const struct {
        const char* name;
        QList<Rgb> table;
    } cases[] = {
        {"255 greys and a red", greysAndARed},
        {"two entries beside a slanted line, before it", besideFirst},
        {"four beside a grey ramp", fourBeside},
        {"five beside a grey ramp", fiveBeside},
        {"ramps with four beside their plane", rampsAndFourBeside},
        {"ramps with five beside their plane", rampsAndFiveBeside},
        {"a plane of one blue with two beside it, first", oneBlue},
        {"a sparse slanted plane with black beside it", slanted},
        {"six scattered colours", {rgb(10, 200, 30), rgb(250, 250, 0), rgb(0, 0, 90), rgb(128, 64, 200),
                                   rgb(255, 255, 255), rgb(90, 10, 10)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NearestColour search(c.table);
        const QList<Rgb> sample = denseSample(c.table);
        expectThePlainLoopsAnswers(search, c.table);

        const int width = 509; // rows that do not end on a multiple of eight
        const int height = int((sample.size() + width - 1) / width);
        Picture picture(width, height, Picture::Format_ARGB32);
        picture.fill(sample[0]);
        std::copy(sample.begin(), sample.end(), reinterpret_cast<Rgb*>(picture.bits()));
        Picture indices(width, height, Picture::Format_Indexed8);
        search.mapRows(picture.constBits(), picture.bytesPerLine(), indices.bits(), indices.bytesPerLine(), width,
                       height, 2);
        for (qsizetype i = 0; i < sample.size(); ++i)
            ASSERT_EQ(indices.pixelIndex(int(i % width), int(i / width)), plainNearest(c.table, sample[i]).index) << i;
    }
}

TEST(NearestColour, PixelsLikeTheOneAboveTakeItsIndex)
{
    // Each row the one above with every seventh pixel new, and on the shared scattered palette
    // every third row shifted by one: the pixels that match the row above, and those that do not.
    const QList<Rgb> table = scatteredPalette();
    const NearestColour search(table);
    const int width = 203, height = 96;
    Picture picture(width, height, Picture::Format_RGB32);
    quint32 seed = 11;
    const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int x = 0; x < width; ++x)
        picture.setPixel(x, 0, next());
    for (int y = 1; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int from = y % 3 == 0 ? std::min(width - 1, x + 1) : x;
            picture.setPixel(x, y, (x + y) % 7 == 0 ? next() : picture.pixel(from, y - 1));
        }
    for (int threads : {1, 3}) {
        Picture indices(width, height, Picture::Format_Indexed8);
        search.mapRows(picture.constBits(), picture.bytesPerLine(), indices.bits(), indices.bytesPerLine(), width,
                       height, threads);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(indices.pixelIndex(x, y), plainNearest(table, picture.pixel(x, y)).index)
                    << x << ", " << y << " on " << threads << " threads";
    }
}

TEST(NearestColour, AnswersForSingleEntries)
{
    const QList<Rgb> table = {rgb(10, 20, 30), rgb(200, 0, 0), rgb(10, 20, 30)};
    const NearestColour search(table);
    EXPECT_TRUE(search.holds(2, rgb(10, 20, 30)));
    EXPECT_TRUE(search.holds(2, rgba(10, 20, 30, 0))); // alpha takes no part
    EXPECT_FALSE(search.holds(1, rgb(201, 0, 0)));
    EXPECT_FALSE(search.holds(3, rgb(0, 0, 0))); // past the table
    EXPECT_EQ(search.distance(1, rgb(203, 4, 0)), 25);
    EXPECT_EQ(search.distance(3, rgb(0, 0, 0)), -1);
    EXPECT_EQ(search.nearest(rgb(10, 20, 30)), 0); // the first of equal entries

    EXPECT_EQ(NearestColour(QList<Rgb>{}).nearest(rgb(90, 90, 90)), 0);
}

TEST(NearestColour, SharedSearchFollowsTheTableContents)
{
    QList<Rgb> table = toColorTable(displayPalette());
    const auto first = NearestColour::forTable(table);
    EXPECT_EQ(NearestColour::forTable(table), first);
    table[7] = rgb(1, 2, 3);
    const auto changed = NearestColour::forTable(table);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->nearest(rgb(1, 2, 3)), 7);
    EXPECT_EQ(NearestColour::forTable(table.mid(0, 7))->size(), 7);
}

TEST(NearestColour, BandsCoverEveryRowOnce)
{
    const struct {
        int height, width, maxThreads;
    } cases[] = {{1, 1 << 20, 0}, {7, 1 << 20, 3}, {4096, 4096, 0}, {4096, 4096, 1}, {300, 4096, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows of " << c.width << ", " << c.maxThreads << " threads");
        std::vector<std::atomic<int>> visits(static_cast<size_t>(c.height));
        forEachBandOfRows(c.height, c.width, c.maxThreads, [&](int from, int to) {
            for (int y = from; y < to; ++y)
                ++visits[size_t(y)];
        });
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(visits[size_t(y)], 1) << "row " << y;
    }
}

TEST(NearestColour, BandsWithinBandsAndFromSeveralThreads)
{
    // A band that splits its own rows, and callers on four threads at once, all finish with
    // every row seen once.
    constexpr int kHeight = 2048;
    std::vector<std::atomic<int>> visits(kHeight);
    forEachBandOfRows(64, 1 << 20, 0, [&](int from, int to) {
        for (int band = from; band < to; ++band)
            forEachBandOfRows(32, 1 << 20, 0, [&](int a, int b) {
                for (int y = a; y < b; ++y)
                    ++visits[size_t(band * 32 + y)];
            });
    });
    std::vector<std::thread> callers;
    std::vector<std::atomic<int>> more(kHeight);
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            forEachBandOfRows(kHeight / 4, 1 << 20, 0, [&](int from, int to) {
                for (int y = from; y < to; ++y)
                    ++more[size_t(t * kHeight / 4 + y)];
            });
        });
    for (std::thread& c : callers)
        c.join();
    for (int y = 0; y < kHeight; ++y) {
        ASSERT_EQ(visits[size_t(y)], 1) << "row " << y;
        ASSERT_EQ(more[size_t(y)], 1) << "row " << y;
    }
}
