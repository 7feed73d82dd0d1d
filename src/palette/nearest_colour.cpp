#include "palette/nearest_colour.h"

#include <QThread>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vok {

namespace {

constexpr int kCellSide = 8;
constexpr int kCellsPerAxis = 256 / kCellSide;
constexpr int kGroupSize = 8;
// Below this many pixels per thread, starting the thread costs more than it saves.
constexpr qint64 kPixelsPerThread = 1 << 17;

inline quint32 rgbOf(QRgb c) { return c & 0xFFFFFFu; }

inline int cellOf(QRgb c)
{
    return int(((c >> 9) & 0x7C00u) | ((c >> 6) & 0x3E0u) | ((c >> 3) & 0x1Fu));
}

inline int lengthSq(QRgb c) { return qRed(c) * qRed(c) + qGreen(c) * qGreen(c) + qBlue(c) * qBlue(c); }

// 256 (|c|² - 2 c.p) + index of the best candidate of a cell: adding 256 |p|² to the upper part
// gives the squared distance.
template <class Group> inline int bestKey(const Group* groups, quint32 cell, QRgb colour)
{
    const Group* g = groups + (cell >> 7);
    const int count = int(cell & 127) + 1;
#if defined(__SSE2__)
    const __m128i bgra = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(colour)), _mm_setzero_si128());
    const __m128i rg = _mm_shuffle_epi32(_mm_shufflelo_epi16(bgra, _MM_SHUFFLE(1, 2, 1, 2)), 0);
    const __m128i bx = _mm_shuffle_epi32(bgra, 0); // its green lanes meet the zeros of b
    const auto key = [&](const Group& q, int half) {
        const auto at = [&](const auto* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p) + half); };
        const __m128i dot = _mm_add_epi32(_mm_madd_epi16(at(q.rg), rg), _mm_madd_epi16(at(q.b), bx));
        return _mm_add_epi32(_mm_slli_epi32(dot, 8), at(q.weight));
    };
    const auto min32 = [](__m128i a, __m128i b) {
        const __m128i less = _mm_cmplt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
    };
    __m128i best = min32(key(g[0], 0), key(g[0], 1));
    for (int i = 1; i < count; ++i)
        best = min32(best, min32(key(g[i], 0), key(g[i], 1)));
    best = min32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = min32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(best);
#else
    const int r = qRed(colour), gr = qGreen(colour), b = qBlue(colour);
    int best = INT_MAX;
    for (int i = 0; i < count; ++i)
        for (int q = 0; q < kGroupSize; ++q)
            best = std::min(best, 256 * (g[i].rg[2 * q] * r + g[i].rg[2 * q + 1] * gr + g[i].b[2 * q] * b)
                                      + g[i].weight[q]);
    return best;
#endif
}

template <class Group> void mapPixels(const Group* groups, const quint32* cells, const QRgb* in, uchar* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = uchar(bestKey(groups, cells[cellOf(in[i])], in[i]));
}

#if defined(__GNUC__) && defined(__x86_64__)
#define VOK_HAVE_AVX2_PATH 1
// The same with a whole group in one register, where the processor has AVX2.
template <class Group>
__attribute__((target("avx2"))) inline __m256i groupKeys(const Group& q, __m256i rg, __m256i bx)
{
    const __m256i dot = _mm256_add_epi32(_mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(q.rg)), rg),
                                         _mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(q.b)), bx));
    return _mm256_add_epi32(_mm256_slli_epi32(dot, 8), _mm256_load_si256(reinterpret_cast<const __m256i*>(q.weight)));
}

template <class Group>
__attribute__((target("avx2"))) void mapPixelsAvx2(const Group* groups, const quint32* cells, const QRgb* in,
                                                   uchar* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const quint32 cell = cells[cellOf(in[i])];
        const Group* g = groups + (cell >> 7);
        const int count = int(cell & 127) + 1;
        const __m128i bgra = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(int(in[i])));
        const __m256i rg = _mm256_broadcastd_epi32(_mm_shufflelo_epi16(bgra, _MM_SHUFFLE(1, 2, 1, 2)));
        const __m256i bx = _mm256_broadcastd_epi32(bgra);
        __m256i best = groupKeys(g[0], rg, bx);
        for (int k = 1; k < count; ++k)
            best = _mm256_min_epi32(best, groupKeys(g[k], rg, bx));
        __m128i least = _mm_min_epi32(_mm256_castsi256_si128(best), _mm256_extracti128_si256(best, 1));
        least = _mm_min_epi32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
        least = _mm_min_epi32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
        out[i] = uchar(_mm_cvtsi128_si32(least));
    }
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// Four candidates at a time while building. Floats hold every value that occurs (integers and
// halves below 2^19) exactly.
constexpr int kLanes = 4;
#if defined(__GNUC__)
using Lanes = float __attribute__((vector_size(16)));
using Mask = int __attribute__((vector_size(16)));
inline Lanes splat(float v) { return Lanes{v, v, v, v}; }
inline Lanes select(Mask m, Lanes a, Lanes b) { return Lanes((m & Mask(a)) | (~m & Mask(b))); }
inline Lanes magnitude(Lanes a) { return Lanes(Mask(a) & 0x7FFFFFFF); }
#else
struct Mask {
    int v[kLanes];
    int operator[](int i) const { return v[i]; }
};
struct Lanes {
    float v[kLanes];
    float operator[](int i) const { return v[i]; }
};
template <class F> inline Lanes lanewise(F f)
{
    Lanes r;
    for (int i = 0; i < kLanes; ++i)
        r.v[i] = f(i);
    return r;
}
template <class F> inline Mask maskwise(F f)
{
    Mask r;
    for (int i = 0; i < kLanes; ++i)
        r.v[i] = f(i) ? -1 : 0;
    return r;
}
inline Lanes operator+(Lanes a, Lanes b) { return lanewise([&](int i) { return a.v[i] + b.v[i]; }); }
inline Lanes operator-(Lanes a, Lanes b) { return lanewise([&](int i) { return a.v[i] - b.v[i]; }); }
inline Lanes operator*(Lanes a, Lanes b) { return lanewise([&](int i) { return a.v[i] * b.v[i]; }); }
inline Lanes operator*(float a, Lanes b) { return lanewise([&](int i) { return a * b.v[i]; }); }
inline Mask operator<(Lanes a, Lanes b) { return maskwise([&](int i) { return a.v[i] < b.v[i]; }); }
inline Mask operator>(Lanes a, Lanes b) { return maskwise([&](int i) { return a.v[i] > b.v[i]; }); }
inline Mask operator<=(Lanes a, Lanes b) { return maskwise([&](int i) { return a.v[i] <= b.v[i]; }); }
inline Mask operator&(Mask a, Mask b) { return maskwise([&](int i) { return a.v[i] && b.v[i]; }); }
inline Lanes splat(float v) { return lanewise([&](int) { return v; }); }
inline Lanes select(Mask m, Lanes a, Lanes b) { return lanewise([&](int i) { return m.v[i] ? a.v[i] : b.v[i]; }); }
inline Lanes magnitude(Lanes a) { return lanewise([&](int i) { return std::fabs(a.v[i]); }); }
#endif

// Bit l set where lane l of the mask is.
inline int maskBits(Mask m)
{
#if defined(__SSE2__) && defined(__GNUC__)
    return _mm_movemask_ps(__m128(m));
#else
    int bits = 0;
    for (int l = 0; l < kLanes; ++l)
        bits |= (m[l] & 1) << l;
    return bits;
#endif
}

inline Lanes load(const float* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A box's candidates as rows of four: each by its place among the distinct colours (so in order of
// index) and its colour. Rows are filled up with copies of the first candidate.
struct Candidates {
    int size = 0;
    alignas(16) float id[256 + kLanes];
    alignas(16) float red[256 + kLanes];
    alignas(16) float green[256 + kLanes];
    alignas(16) float blue[256 + kLanes];

    int rows() const { return (size + kLanes - 1) / kLanes; }
    // Takes the colours of the ids from `all` and fills up the last row.
    void complete(const Candidates& all)
    {
        for (int k = 0; k < size; ++k) {
            const int from = int(id[k]);
            red[k] = all.red[from];
            green[k] = all.green[from];
            blue[k] = all.blue[from];
        }
        for (int k = size; k < rows() * kLanes; ++k) {
            id[k] = id[0];
            red[k] = red[0];
            green[k] = green[0];
            blue[k] = blue[0];
        }
    }
};

} // namespace

// Cuts the cube into halves, and those into halves, keeping in each box the candidates that can
// still be nearest to some colour in it, until a box needs no more than one group or is one cell.
struct NearestColour::Builder {
    NearestColour& search;
    std::vector<quint32> distinct; // index << 24 | rgb, by index
    std::unique_ptr<Candidates[]> levels = std::make_unique<Candidates[]>(8);
    // Lists of up to eight candidates seen so far and their cell words.
    std::vector<quint64> listKeys = std::vector<quint64>(1 << 12, kNoList);
    std::vector<quint32> listWords = std::vector<quint32>(1 << 12, 0);
    int listsSeen = 0;

    explicit Builder(NearestColour& s) : search(s)
    {
        // Later copies of a colour never win (the lowest index does), so each colour is searched once.
        std::vector<quint32> byColour;
        for (int i = 0; i < s.count_; ++i)
            byColour.push_back(s.colours_[i] << 8 | quint32(i));
        std::sort(byColour.begin(), byColour.end());
        for (std::size_t k = 0; k < byColour.size(); ++k)
            if (k == 0 || byColour[k] >> 8 != byColour[k - 1] >> 8)
                distinct.push_back((byColour[k] & 255) << 24 | byColour[k] >> 8);
        if (distinct.empty())
            distinct.push_back(0); // no entries: everything is index 0
        std::sort(distinct.begin(), distinct.end());

        Candidates& all = levels[0];
        all.size = int(distinct.size());
        for (int k = 0; k < all.size; ++k) {
            all.id[k] = float(k);
            all.red[k] = float(distinct[k] >> 16 & 255);
            all.green[k] = float(distinct[k] >> 8 & 255);
            all.blue[k] = float(distinct[k] & 255);
        }
        all.complete(all);
        s.cells_.assign(std::size_t(kCellsPerAxis) * kCellsPerAxis * kCellsPerAxis, 0);
        s.groups_.reserve(1024);
        const int origin[3] = {0, 0, 0};
        refine(0, origin, 256);
    }

    // In each half the candidate with the best worst case is the pivot, and a candidate goes when
    // it loses to the pivot at every colour of the half: the two squared distances differ by a
    // linear function of the colour, whose least value over the half is at a corner.
    void refine(int depth, const int lo[3], int side)
    {
        const Candidates& in = levels[depth];
        // Halving a box of 16 into cells pays only when it has more than three groups; a pixel
        // hardly feels a second or third group, the building does.
        if (in.size <= kGroupSize || side == kCellSide || (side == 2 * kCellSide && in.size <= 3 * kGroupSize)) {
            fill(lo, side, cellWord(in));
            return;
        }
        Candidates& kept = levels[depth + 1];
        const int half = side / 2;
        const int size = in.size;
        const int rows = in.rows();
        const Lanes laneNumber = {0, 1, 2, 3};
        for (int child = 0; child < 8; ++child) {
            const int childLo[3] = {lo[0] + (child >> 2 & 1) * half, lo[1] + (child >> 1 & 1) * half,
                                    lo[2] + (child & 1) * half};
            // Axis by axis the half is mid ± reach; the farthest value from c is |c - mid| + reach.
            const float reach = float(half - 1) / 2;
            const Lanes midR = splat(float(childLo[0]) + reach), midG = splat(float(childLo[1]) + reach),
                        midB = splat(float(childLo[2]) + reach);
            const Lanes reachLanes = splat(reach);

            Lanes best = splat(1e30f), bestAt = splat(0), at = laneNumber;
            for (int row = 0; row < rows; ++row, at = at + splat(kLanes)) {
                const Lanes dr = magnitude(load(in.red + kLanes * row) - midR) + reachLanes;
                const Lanes dg = magnitude(load(in.green + kLanes * row) - midG) + reachLanes;
                const Lanes db = magnitude(load(in.blue + kLanes * row) - midB) + reachLanes;
                const Lanes worst = dr * dr + dg * dg + db * db;
                const Mask better = worst < best;
                best = select(better, worst, best);
                bestAt = select(better, at, bestAt);
            }
            const float least = std::min(std::min(best[0], best[1]), std::min(best[2], best[3]));
            const int pivot = int(bestAt[std::countr_zero(unsigned(maskBits(best <= splat(least))))]);
            const Lanes vr = splat(in.red[pivot]), vg = splat(in.green[pivot]), vb = splat(in.blue[pivot]);
            const Lanes pivotId = splat(in.id[pivot]);
            // d(c, p) - d(v, p) is the sum over the axes of (c - v)(c + v - 2p), least at
            // p = mid + reach where c > v and mid - reach elsewhere: (c - v)(c + v - 2 mid) - 2 reach |c - v|.
            const Lanes shiftR = vr - 2.0f * midR, shiftG = vg - 2.0f * midG, shiftB = vb - 2.0f * midB;
            const Lanes twoReach = splat(2 * reach);

            // Every lane is written, and the count moves on by the kept ones.
            float* __restrict keptId = kept.id;
            int keptSize = 0;
            at = laneNumber;
            const Lanes end = splat(float(size));
            for (int row = 0; row < rows; ++row, at = at + splat(kLanes)) {
                const Lanes r = load(in.red + kLanes * row), g = load(in.green + kLanes * row),
                            b = load(in.blue + kLanes * row), id = load(in.id + kLanes * row);
                const Lanes er = r - vr, eg = g - vg, eb = b - vb;
                const Lanes margin = er * (r + shiftR) + eg * (g + shiftG) + eb * (b + shiftB)
                                     - twoReach * (magnitude(er) + magnitude(eg) + magnitude(eb));
                // The pivot also wins ties where its index is lower; the filling past the end goes.
                const int keep = maskBits((margin <= select(id > pivotId, splat(-0.5f), splat(0.0f))) & (at < end));
                for (int l = 0; l < kLanes; ++l) {
                    keptId[keptSize] = in.id[kLanes * row + l];
                    keptSize += keep >> l & 1;
                }
            }
            kept.size = keptSize;
            kept.complete(levels[0]);
            refine(depth + 1, childLo, half);
        }
    }

    // The cell word for a box's candidates; lists of up to eight met before share their groups.
    quint32 cellWord(const Candidates& in)
    {
        // Ids rise along a list, so eight bytes with the last id repeated name a list of up to eight.
        quint64 key = kNoList;
        if (in.size <= 8) {
            key = 0;
            for (int k = 0; k < 8; ++k)
                key |= quint64(in.id[std::min(k, in.size - 1)]) << (8 * k);
            const std::size_t mask = listKeys.size() - 1;
            for (std::size_t slot = slotOf(key, mask);; slot = (slot + 1) & mask) {
                if (listKeys[slot] == key)
                    return listWords[slot];
                if (listKeys[slot] == kNoList)
                    break;
            }
        }
        const int count = (in.size + kGroupSize - 1) / kGroupSize;
        const quint32 word = quint32(search.groups_.size()) << 7 | quint32(count - 1);
        for (int i = 0; i < count; ++i) {
            Group g;
            for (int q = 0; q < kGroupSize; ++q) {
                const int k = kGroupSize * i + q < in.size ? kGroupSize * i + q : 0;
                const quint32 e = distinct[int(in.id[k])];
                const int r = int(e >> 16 & 255), gr = int(e >> 8 & 255), b = int(e & 255);
                g.rg[2 * q] = qint16(-2 * r);
                g.rg[2 * q + 1] = qint16(-2 * gr);
                g.b[2 * q] = qint16(-2 * b);
                g.b[2 * q + 1] = 0;
                g.weight[q] = 256 * (r * r + gr * gr + b * b) + int(e >> 24);
            }
            search.groups_.push_back(g);
        }
        if (key != kNoList)
            remember(key, word);
        return word;
    }

    // Falling ids after a repeat never come out of a list.
    static constexpr quint64 kNoList = quint64(1) << 56;
    static std::size_t slotOf(quint64 key, std::size_t mask) { return (key * 0x9E3779B97F4A7C15ull) >> 40 & mask; }

    void remember(quint64 key, quint32 word)
    {
        if (2 * (listsSeen + 1) > int(listKeys.size())) {
            std::vector<quint64> keys(listKeys.size() * 2, kNoList);
            std::vector<quint32> words(listKeys.size() * 2, 0);
            std::swap(keys, listKeys);
            std::swap(words, listWords);
            listsSeen = 0;
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (keys[i] != kNoList)
                    remember(keys[i], words[i]);
        }
        const std::size_t mask = listKeys.size() - 1;
        std::size_t slot = slotOf(key, mask);
        while (listKeys[slot] != kNoList)
            slot = (slot + 1) & mask;
        listKeys[slot] = key;
        listWords[slot] = word;
        ++listsSeen;
    }

    void fill(const int lo[3], int side, quint32 word)
    {
        const int cells = side / kCellSide;
        const int c0 = lo[0] / kCellSide, c1 = lo[1] / kCellSide, c2 = lo[2] / kCellSide;
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j)
                std::fill_n(search.cells_.begin() + ((c0 + i) * kCellsPerAxis + c1 + j) * kCellsPerAxis + c2,
                            cells, word);
    }
};

NearestColour::NearestColour(const QRgb* colours, int count) : count_(std::clamp(count, 0, 256))
{
    for (int i = 0; i < count_; ++i)
        colours_[i] = rgbOf(colours[i]);
    shown_.fill(0xFF000000u);
    std::copy_n(colours_.begin(), count_, shown_.begin());
    Builder build(*this);
}

NearestColour::NearestColour(const QList<QRgb>& table)
    : NearestColour(table.constData(), int(std::min<qsizetype>(table.size(), 256)))
{
}

std::shared_ptr<const NearestColour> NearestColour::forTable(const QList<QRgb>& table)
{
    static std::mutex mutex;
    static std::array<std::shared_ptr<const NearestColour>, 8> recent; // most recently used first
    const int count = int(std::min<qsizetype>(table.size(), 256));
    const auto same = [&](const NearestColour& s) {
        if (s.count_ != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (s.colours_[i] != rgbOf(table[i]))
                return false;
        return true;
    };
    const std::lock_guard lock(mutex);
    auto it = std::find_if(recent.begin(), recent.end(), [&](const auto& s) { return s && same(*s); });
    if (it == recent.end()) {
        it = recent.end() - 1;
        *it = std::make_shared<const NearestColour>(table);
    }
    std::rotate(recent.begin(), it, it + 1);
    return recent.front();
}

int NearestColour::nearest(QRgb colour) const
{
    return bestKey(groups_.data(), cells_[cellOf(colour)], colour) & 255;
}

NearestColour::Match NearestColour::nearestMatch(QRgb colour) const
{
    const int key = bestKey(groups_.data(), cells_[cellOf(colour)], colour);
    return {key & 255, (key >> 8) + lengthSq(colour)};
}

int NearestColour::distance(int index, QRgb colour) const
{
    if (index < 0 || index >= count_)
        return -1;
    const QRgb e = colours_[index];
    const int dr = qRed(e) - qRed(colour), dg = qGreen(e) - qGreen(colour), db = qBlue(e) - qBlue(colour);
    return dr * dr + dg * dg + db * db;
}

void NearestColour::mapRow(const QRgb* in, uchar* out, int n) const
{
#if defined(VOK_HAVE_AVX2_PATH)
    if (haveAvx2())
        return mapPixelsAvx2(groups_.data(), cells_.data(), in, out, n);
#endif
    mapPixels(groups_.data(), cells_.data(), in, out, n);
}

void NearestColour::mapRows(const uchar* in, qsizetype inStride, uchar* out, qsizetype outStride,
                            int width, int height, int maxThreads, Existing existing) const
{
    if (width <= 0 || height <= 0)
        return;
    const auto band = [=, this](int from, int to) {
        if (existing == Existing::Replace) {
            for (int y = from; y < to; ++y)
                mapRow(reinterpret_cast<const QRgb*>(in + y * inStride), out + y * outStride, width);
            return;
        }
        // The nearest entries of a row into a scratch row that stays in the cache, then merged.
        std::vector<uchar> nearestRow(static_cast<size_t>(width));
        for (int y = from; y < to; ++y) {
            const QRgb* colours = reinterpret_cast<const QRgb*>(in + y * inStride);
            uchar* indices = out + y * outStride;
            mapRow(colours, nearestRow.data(), width);
            for (int x = 0; x < width; ++x) {
                const uchar current = indices[x];
                // Written as a choice, not a branch: which pixels keep their index is unpredictable.
                indices[x] = shown_[current] == rgbOf(colours[x]) ? current : nearestRow[size_t(x)];
            }
        }
    };
    forEachBandOfRows(height, width, maxThreads, band);
}

void forEachBandOfRows(int height, int width, int maxThreads, const std::function<void(int, int)>& band)
{
    if (width <= 0 || height <= 0)
        return;
    const qint64 worth = std::max<qint64>(1, qint64(width) * height / kPixelsPerThread);
    const int threads = int(std::min<qint64>({maxThreads > 0 ? maxThreads : QThread::idealThreadCount(),
                                              worth, height}));
    if (threads <= 1) {
        band(0, height);
        return;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    const int rows = (height + threads - 1) / threads;
    int from = rows;
    try {
        for (; from < height; from += rows)
            helpers.emplace_back(band, from, std::min(height, from + rows));
    } catch (const std::system_error&) {
        band(from, height); // no thread to be had: the rest here
    }
    band(0, rows);
    for (std::thread& t : helpers)
        t.join();
}

} // namespace vok
