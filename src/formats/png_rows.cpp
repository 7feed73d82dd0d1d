#include "formats/png_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vok {

namespace {

inline unsigned char paethPredictor(int left, int above, int aboveLeft)
{
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left), toAbove = std::abs(estimate - above),
              toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return static_cast<unsigned char>(left);
    return static_cast<unsigned char>(toAbove <= toAboveLeft ? above : aboveLeft);
}

// One row as `filter` stores it; `previous` is null for the first row, which sees zeros above it.
// Each filter's loop runs without a test per byte: writing dominates the time of a PNG but deflate.
void filterRow(PngFilter filter, const unsigned char* row, const unsigned char* previous, size_t length,
               size_t pixelBytes, unsigned char* out)
{
    const size_t first = std::min(pixelBytes, length); // the bytes with no pixel to their left
    if (!previous && filter != PngFilter::None && filter != PngFilter::Sub) {
        // Above the first row is zero: Up stores it as it is, Paeth as Sub, Average half the left byte.
        if (filter == PngFilter::Average) {
            std::copy(row, row + first, out);
            for (size_t i = first; i < length; ++i)
                out[i] = static_cast<unsigned char>(row[i] - (row[i - pixelBytes] >> 1));
            return;
        }
        filter = filter == PngFilter::Up ? PngFilter::None : PngFilter::Sub;
    }
    switch (filter) {
    case PngFilter::None:
        std::copy(row, row + length, out);
        break;
    case PngFilter::Sub:
        std::copy(row, row + first, out);
        for (size_t i = first; i < length; ++i)
            out[i] = static_cast<unsigned char>(row[i] - row[i - pixelBytes]);
        break;
    case PngFilter::Up:
        for (size_t i = 0; i < length; ++i)
            out[i] = static_cast<unsigned char>(row[i] - previous[i]);
        break;
    case PngFilter::Average:
        for (size_t i = 0; i < first; ++i)
            out[i] = static_cast<unsigned char>(row[i] - (previous[i] >> 1));
        for (size_t i = first; i < length; ++i)
            out[i] = static_cast<unsigned char>(row[i] - ((row[i - pixelBytes] + previous[i]) >> 1));
        break;
    case PngFilter::Paeth:
        for (size_t i = 0; i < first; ++i)
            out[i] = static_cast<unsigned char>(row[i] - previous[i]);
        for (size_t i = first; i < length; ++i)
            out[i] = static_cast<unsigned char>(
                row[i] - paethPredictor(row[i - pixelBytes], previous[i], previous[i - pixelBytes]));
        break;
    }
}

// One row in every this many is looked at to choose: enough to see a ramp, a small part of a deflate.
constexpr int kSampledRowStep = 8;

// Counts into `spelled` the bytes of `stored` (a row as some filter stores it) that deflate cannot take
// from a run or from the row above (`storedAbove`, null for the first row): those it has to spell out.
void countBytesToSpellOut(const unsigned char* stored, const unsigned char* storedAbove, size_t length,
                          std::array<size_t, 256>& spelled)
{
    for (size_t i = 0; i < length; ++i)
        if ((i == 0 || stored[i] != stored[i - 1]) && (!storedAbove || stored[i] != storedAbove[i]))
            ++spelled[stored[i]];
}

// What spelling out the counted bytes costs, in bits of their order-0 entropy: few bytes of few
// kinds (a ramp's one step, a little noise about it) cost little.
double bitsToSpellOut(const std::array<size_t, 256>& spelled)
{
    size_t all = 0;
    for (const size_t n : spelled)
        all += n;
    double bits = 0;
    for (const size_t n : spelled)
        if (n)
            bits -= double(n) * std::log2(double(n) / double(all));
    return bits;
}

} // namespace

QByteArray filteredPngRows(const PngRows& rows, PngFilter filter)
{
    const size_t stored = rows.rowBytes + 1;
    QByteArray out(qsizetype(stored * size_t(rows.height)), Qt::Uninitialized);
    auto* at = reinterpret_cast<unsigned char*>(out.data());
    for (int y = 0; y < rows.height; ++y) {
        const unsigned char* row = rows.bytes + size_t(y) * rows.rowBytes;
        at[0] = static_cast<unsigned char>(filter);
        filterRow(filter, row, y ? row - rows.rowBytes : nullptr, rows.rowBytes, rows.pixelBytes, at + 1);
        at += stored;
    }
    return out;
}

PngFilter pngFilterFor(const PngRows& rows)
{
    constexpr PngFilter kCandidates[] = {PngFilter::None, PngFilter::Sub, PngFilter::Up};
    std::array<std::array<size_t, 256>, 3> spelled{};
    std::vector<unsigned char> above(rows.rowBytes), stored(rows.rowBytes);
    const auto rowAt = [&](int y) { return rows.bytes + size_t(y) * rows.rowBytes; };
    for (int y = 0; y < rows.height; y += kSampledRowStep) {
        for (size_t c = 0; c < 3; ++c) {
            if (y > 0)
                filterRow(kCandidates[c], rowAt(y - 1), y > 1 ? rowAt(y - 2) : nullptr, rows.rowBytes, rows.pixelBytes,
                          above.data());
            filterRow(kCandidates[c], rowAt(y), y > 0 ? rowAt(y - 1) : nullptr, rows.rowBytes, rows.pixelBytes, stored.data());
            countBytesToSpellOut(stored.data(), y > 0 ? above.data() : nullptr, rows.rowBytes, spelled[c]);
        }
    }
    std::array<double, 3> bits{};
    for (size_t c = 0; c < 3; ++c)
        bits[c] = bitsToSpellOut(spelled[c]);
    const size_t best = bits[2] < bits[1] ? 2 : 1;
    return bits[best] < bits[0] / 2 ? kCandidates[best] : PngFilter::None;
}

} // namespace vok
