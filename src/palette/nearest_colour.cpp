#include "palette/nearest_colour.h"

#include "files/work_pool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vok {

namespace {

constexpr int kCellSide = 8;
constexpr int kCellsPerAxis = 256 / kCellSide;
constexpr int kGroupSize = 8;
constexpr quint32 kListCell = 1u << 31;
// A list of up to four candidates, kept as a Quad instead of Groups.
constexpr quint32 kShortListCell = 1u << 30;
constexpr int kShortList = 4;
constexpr quint32 kListBits = (1u << 29) - (1u << 7);
// A list whose candidates differ in one component alone (as along a ramp of one primary): the
// nearest depends on that component alone, and eight bytes per cell, by its low three bits, give
// it. Its axis (0 blue, 1 green, 2 red: the byte of the colour) from bit 27 on, its place below.
constexpr quint32 kAxisCell = 1u << 29;
constexpr int kAxisShift = 27;
constexpr quint32 kAxisPlaceMask = (1u << kAxisShift) - 1;
// Axis cells are made where at least one in this many list cells can be one.
constexpr std::size_t kFewestAxisCells = 8;
inline bool isAxisCell(quint32 cell) { return (cell & (kListCell | kShortListCell | kAxisCell)) == (kListCell | kAxisCell); }
inline int axisNearest(const uchar* byLowBits, quint32 cell, Rgb c)
{
    return byLowBits[std::size_t(cell & kAxisPlaceMask) * 8 + (c >> (8 * (cell >> kAxisShift & 3)) & 7)];
}
// A list of up to four: its quad from bit 18 on, and where one of its entries lies inside the
// cell, the first such entry as a hint (a pixel of exactly its colour needs no search): its index
// in the low byte, which a pixel takes before it is searched, the low three bits of its red, green
// and blue in bits 8 to 16 and bit 17 set.
constexpr int kQuadShift = 18;
constexpr quint32 kQuadMask = (1u << 12) - 1;
constexpr quint32 kHintSet = 1u << 17;
constexpr std::size_t kMostQuads = kQuadMask + 1; // more lists of four are kept as groups

inline std::size_t quadOf(quint32 cell) { return cell >> kQuadShift & kQuadMask; }
inline std::size_t firstGroupOf(quint32 cell) { return (cell & kListBits) >> 7; }
inline std::size_t firstOfList(quint32 cell) { return cell & kShortListCell ? quadOf(cell) : firstGroupOf(cell); }

// The hint bits (bits 8 to 17) a colour matches.
inline quint32 hintKeyOf(Rgb c)
{
    return (c & 7u) | (c >> 5 & 0x38u) | (c >> 10 & 0x1C0u) | kHintSet >> 8;
}
// At most this many entries off the line or plane of the others: its table still answers, and
// they are tried per colour.
constexpr int kOffLine = 4;
// Pixels matched at a time: their pending places stay in the first-level cache.
constexpr int kChunk = 256;
// Settling the cells costs about as much as searching two million pixels without it saves.
constexpr qint64 kSettleAfter = 1 << 21;
// Bands a job is cut into per thread. Threads of a shared machine run at different speeds, and
// the last band holds up the whole job: at four per thread the slowest ones finished 15-20 %
// after the others on 15 threads.
constexpr int kBandsPerThread = 16;
// Below this many pixels per thread, starting the thread costs more than it saves.
constexpr qint64 kPixelsPerThread = 1 << 17;

inline quint32 rgbOf(Rgb c) { return c & 0xFFFFFFu; }

// Searching this many colours against every entry costs about a quarter of what making the tables
// does: a picture of fewer colours needs no tables, one of many pays little on top of them.
constexpr qint64 kSearchWholeBefore = 2048;

// The answers of colours a thread met lately, for one search at a time: colour << 8 | index, at a
// place given by the colour, so that a picture of few colours searches each colour about once.
constexpr int kRecentBits = 14;
constexpr quint32 kRecentMultiplier = 0x9E3779B1u;
constexpr quint32 recentKey(Rgb c) { return c << 8; }
constexpr std::size_t recentSlot(quint32 key) { return (key * kRecentMultiplier) >> (32 - kRecentBits); }
// A colour's second place, where one that had its first place moves when another takes it.
constexpr std::size_t secondSlot(quint32 key) { return (key * 0x85EBCA77u) >> (32 - kRecentBits); }
// Every place starts with a word that is no answer there: white's two places black's word, the
// others white's; black's two places are one, none of white's.
static_assert(recentSlot(recentKey(0)) == 0 && secondSlot(recentKey(0)) == 0);
static_assert(recentSlot(recentKey(0xFFFFFF)) != 0 && secondSlot(recentKey(0xFFFFFF)) != 0);

// While looking colours up among the recent answers does not pay (as in noise), they are looked
// up again after this many chunks, twice as many after each look that did not pay, up to the most:
// a look costs a gather per eight pixels and a store per search.
constexpr int kLookAgainRecent = 64;
constexpr int kLookAgainRecentAtMost = 1024;
// A look pays where it finds at least this many of each eight pixels: a hit saves a search, but a
// look costs a gather and a store per pixel searched all the same.
constexpr int kRecentFindsPerGroup = 2;

struct RecentAnswers {
    quint64 search = 0;
    // Whether looking colours of list cells up here pays, over rows and calls: in noise it does not.
    bool worth = true;
    int chunksSinceLook = 0;
    int lookEvery = kLookAgainRecent;
    alignas(32) quint32 words[1 << kRecentBits];
};

RecentAnswers& recentAnswersOf(quint64 search)
{
    thread_local std::unique_ptr<RecentAnswers> recent;
    if (!recent)
        recent = std::make_unique<RecentAnswers>();
    if (recent->search != search) {
        std::fill(std::begin(recent->words), std::end(recent->words), 0xFFFFFFFFu);
        recent->words[recentSlot(recentKey(0xFFFFFF))] = 0;
        recent->words[secondSlot(recentKey(0xFFFFFF))] = 0;
        recent->search = search;
        recent->worth = true;
        recent->chunksSinceLook = 0;
        recent->lookEvery = kLookAgainRecent;
    }
    return *recent;
}

inline void remember(quint32* words, Rgb c, int index)
{
    words[recentSlot(recentKey(c))] = recentKey(c) | quint32(index);
}

// The answer for a colour not at its first place: at its second, else search(c); a searched colour
// takes its first place and the answer there moves to its own second, so that two frequent colours
// of one first place do not search in turn. Returns whether it searched.
template <class Search> inline bool answerMissing(quint32* words, Rgb c, uchar& out, const Search& search)
{
    const quint32 key = recentKey(c);
    const quint32 second = words[secondSlot(key)];
    if ((second & ~255u) == key) {
        out = uchar(second);
        return false;
    }
    const int index = search(c);
    out = uchar(index);
    const std::size_t slot = recentSlot(key);
    const quint32 first = words[slot];
    if (recentSlot(first & ~255u) == slot) // an answer, not the word a place starts with
        words[secondSlot(first & ~255u)] = first;
    words[slot] = key | quint32(index);
    return true;
}

// Candidate k of a group or quad: its pairs and weight (see NearestColour::Group).
template <class Pairs> inline void setCandidate(Pairs& q, int k, quint32 e)
{
    const int r = int(e >> 16 & 255), g = int(e >> 8 & 255), b = int(e & 255);
    q.rg[2 * k] = qint16(-2 * r);
    q.rg[2 * k + 1] = qint16(-2 * g);
    q.b[2 * k] = qint16(-2 * b);
    q.b[2 * k + 1] = 0;
    q.weight[k] = 256 * (r * r + g * g + b * b) + int(e >> 24);
}

// The table's colours once each, at their lowest index: index << 24 | rgb, by index.
std::vector<quint32> distinctEntries(const Rgb* colours, int count)
{
    // Later copies of a colour never win (the lowest index does), so each colour is searched once.
    std::vector<quint32> byColour;
    for (int i = 0; i < count; ++i)
        byColour.push_back(colours[i] << 8 | quint32(i));
    std::sort(byColour.begin(), byColour.end());
    std::vector<quint32> distinct;
    for (std::size_t k = 0; k < byColour.size(); ++k)
        if (k == 0 || byColour[k] >> 8 != byColour[k - 1] >> 8)
            distinct.push_back((byColour[k] & 255) << 24 | byColour[k] >> 8);
    if (distinct.empty())
        distinct.push_back(0); // no entries: everything is index 0
    std::sort(distinct.begin(), distinct.end());
    return distinct;
}

inline int cellOf(Rgb c)
{
    return int(((c >> 9) & 0x7C00u) | ((c >> 6) & 0x3E0u) | ((c >> 3) & 0x1Fu));
}

inline int squaredDistance(Rgb a, Rgb b)
{
    const int dr = redOf(a) - redOf(b), dg = greenOf(a) - greenOf(b), db = blueOf(a) - blueOf(b);
    return dr * dr + dg * dg + db * db;
}

#if defined(__SSE2__)
inline __m128i min32(__m128i a, __m128i b)
{
    const __m128i less = _mm_cmplt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
}

// A colour's red and green, and its blue and green, as 16-bit pairs in every 32-bit lane: with
// the (-2 red, -2 green) and (-2 blue, 0) pairs of the candidates, two multiply-adds give -2 c.p.
inline void pixelPairs(Rgb colour, __m128i& rg, __m128i& bx)
{
    const __m128i bgra = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(colour)), _mm_setzero_si128());
    rg = _mm_shuffle_epi32(_mm_shufflelo_epi16(bgra, _MM_SHUFFLE(1, 2, 1, 2)), 0);
    bx = _mm_shuffle_epi32(bgra, 0);
}

template <class Pairs> inline __m128i quarterKeys(const Pairs& q, int quarter, __m128i rg, __m128i bx)
{
    const auto at = [&](const auto* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p) + quarter); };
    const __m128i dot = _mm_add_epi32(_mm_madd_epi16(at(q.rg), rg), _mm_madd_epi16(at(q.b), bx));
    return _mm_add_epi32(_mm_slli_epi32(dot, 8), at(q.weight));
}

inline int leastOfFour(__m128i keys)
{
    keys = min32(keys, _mm_shuffle_epi32(keys, _MM_SHUFFLE(1, 0, 3, 2)));
    keys = min32(keys, _mm_shuffle_epi32(keys, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(keys) & 255;
}
#endif

// The index of the best candidate of a list cell.
template <class Group, class Quad>
inline int listNearest(const Group* groups, const Quad* quads, quint32 cell, Rgb colour)
{
    const std::size_t first = firstOfList(cell);
#if defined(__SSE2__)
    __m128i rg, bx;
    pixelPairs(colour, rg, bx);
    if (cell & kShortListCell)
        return leastOfFour(quarterKeys(quads[first], 0, rg, bx));
    const Group* g = groups + first;
    __m128i best = min32(quarterKeys(g[0], 0, rg, bx), quarterKeys(g[0], 1, rg, bx));
    for (int i = 1; i <= int(cell & 127); ++i)
        best = min32(best, min32(quarterKeys(g[i], 0, rg, bx), quarterKeys(g[i], 1, rg, bx)));
    return leastOfFour(best);
#else
    const int r = redOf(colour), gr = greenOf(colour), b = blueOf(colour);
    int best = INT_MAX;
    const auto consider = [&](const auto& q, int k) {
        best = std::min(best, 256 * (q.rg[2 * k] * r + q.rg[2 * k + 1] * gr + q.b[2 * k] * b) + q.weight[k]);
    };
    if (cell & kShortListCell)
        for (int k = 0; k < 4; ++k)
            consider(quads[first], k);
    else
        for (int i = 0; i <= int(cell & 127); ++i)
            for (int k = 0; k < kGroupSize; ++k)
                consider(groups[first + std::size_t(i)], k);
    return best & 255;
#endif
}

// Two passes over a chunk of pixels, so that no branch depends on the kind of cell a pixel falls
// in: every pixel takes its cell's word, and the pixels of list cells are noted; then only those
// are searched.
template <class Group, class Quad>
void mapCells(const Group* groups, const Quad* quads, const uchar* byLowBits, const quint32* cells, const Rgb* in,
              uchar* out, int n)
{
    int pendingAt[kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int end = std::min(n, start + kChunk);
        int pending = 0;
        for (int i = start; i < end; ++i) {
            const quint32 cell = cells[cellOf(in[i])];
            out[i] = uchar(cell);
            pendingAt[pending] = i;
            pending += int(cell >> 31);
        }
        for (int k = 0; k < pending; ++k) {
            const int i = pendingAt[k];
            const quint32 cell = cells[cellOf(in[i])];
            out[i] = uchar(isAxisCell(cell) ? axisNearest(byLowBits, cell, in[i]) : listNearest(groups, quads, cell, in[i]));
        }
    }
}

// The entries off the line, and the colours of all entries, for the line's answer to be set against.
struct OffLine {
    const quint32* entries; // index << 24 | colour
    int count;
    const quint32* colours;

    // The nearest of the line's answer and the entries off it, then the lowest index.
    int nearest(int onLine, Rgb c) const
    {
        int best = squaredDistance(colours[onLine], c) << 8 | onLine;
        for (int k = 0; k < count; ++k)
            best = std::min(best, squaredDistance(entries[k], c) << 8 | int(entries[k] >> 24));
        return best & 255;
    }
};

// Where a colour's entry on a line or plane is in its table: u = step . colour - start along a line;
// on a plane (width > 0) also v = across . colour - acrossStart, at (v * width + u). Steps are for
// blue, green and red.
struct Layout {
    const uchar* byPosition;
    const qint16* step;
    int start;
    const qint16* across;
    int acrossStart, width;

    int place(Rgb c) const
    {
        const int u = step[0] * blueOf(c) + step[1] * greenOf(c) + step[2] * redOf(c) - start;
        if (width == 0)
            return u;
        return (across[0] * blueOf(c) + across[1] * greenOf(c) + across[2] * redOf(c) - acrossStart) * width + u;
    }
};

void mapLine(const Layout& layout, const OffLine& off, const Rgb* in, uchar* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const int onLine = layout.byPosition[layout.place(in[i])];
        out[i] = uchar(off.count ? off.nearest(onLine, in[i]) : onLine);
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define VOK_HAVE_AVX2_PATH 1

// For each mask of eight lanes, the numbers of its set lanes in order, a byte each.
constexpr std::array<quint64, 256> kSetLanes = [] {
    std::array<quint64, 256> lanes{};
    for (int mask = 0; mask < 256; ++mask) {
        int at = 0;
        for (int lane = 0; lane < 8; ++lane)
            if (mask >> lane & 1)
                lanes[std::size_t(mask)] |= quint64(lane) << (8 * at++);
    }
    return lanes;
}();

// The low bytes of eight lanes to out.
__attribute__((target("avx2"))) inline void storeLowBytes(__m256i words, uchar* out)
{
    const __m256i pick = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, //
                                          0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i bytes = _mm256_shuffle_epi8(words, pick);
    const quint64 eight = quint32(_mm256_cvtsi256_si32(bytes)) | quint64(quint32(_mm256_extract_epi32(bytes, 4))) << 32;
    std::memcpy(out, &eight, 8);
}

// Places within a chunk of pixels still to search, a byte each. The count is kept by the caller, in
// a register: stored beside the list it would be read back after every store into it.
struct PendingPlaces {
    uchar at[kChunk + 8];

    // Appends the given lanes of the eight pixels from `first` on; returns the new count.
    __attribute__((target("popcnt"))) inline int add(int size, int first, int lanes)
    {
        const quint64 places = kSetLanes[std::size_t(lanes)] + quint64(first) * 0x0101010101010101ull;
        std::memcpy(at + size, &places, 8);
        return size + std::popcount(unsigned(lanes));
    }
};

// The pairs of pixelPairs for two colours, the first in the low half.
__attribute__((target("avx2"))) inline void pixelPairs2(Rgb low, Rgb high, __m256i& rg, __m256i& bx)
{
    // Eight bytes apart, the two colours widen into the bottoms of the two halves.
    const __m256i halves = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_cvtsi32_si128(int(low)), _mm_cvtsi32_si128(int(high))));
    rg = _mm256_shuffle_epi32(_mm256_shufflelo_epi16(halves, _MM_SHUFFLE(1, 2, 1, 2)), 0);
    bx = _mm256_shuffle_epi32(halves, 0);
}

template <class Pairs> __attribute__((target("avx2"))) inline __m256i load2(const Pairs& low, const Pairs& high, int member)
{
    const auto half = [&](const Pairs& q) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(member == 0 ? static_cast<const void*>(q.rg)
                                                               : member == 1 ? static_cast<const void*>(q.b)
                                                                             : static_cast<const void*>(q.weight)));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(half(low)), half(high), 1);
}

// The keys of four candidates of each of two pixels, and the least of each half.
template <class Quad>
__attribute__((target("avx2"))) inline void nearestOfTwo(const Quad& a, const Quad& b, Rgb colourA, Rgb colourB,
                                                       uchar& outA, uchar& outB)
{
    __m256i rg, bx;
    pixelPairs2(colourA, colourB, rg, bx);
    const __m256i dot = _mm256_add_epi32(_mm256_madd_epi16(load2(a, b, 0), rg), _mm256_madd_epi16(load2(a, b, 1), bx));
    __m256i keys = _mm256_add_epi32(_mm256_slli_epi32(dot, 8), load2(a, b, 2));
    keys = _mm256_min_epi32(keys, _mm256_shuffle_epi32(keys, _MM_SHUFFLE(1, 0, 3, 2)));
    keys = _mm256_min_epi32(keys, _mm256_shuffle_epi32(keys, _MM_SHUFFLE(2, 3, 0, 1)));
    outA = uchar(_mm256_cvtsi256_si32(keys));
    outB = uchar(_mm256_extract_epi32(keys, 4));
}

template <class Group>
__attribute__((target("avx2"))) inline __m256i groupKeys(const Group& q, __m256i rg, __m256i bx)
{
    const __m256i dot = _mm256_add_epi32(_mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(q.rg)), rg),
                                         _mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(q.b)), bx));
    return _mm256_add_epi32(_mm256_slli_epi32(dot, 8), _mm256_load_si256(reinterpret_cast<const __m256i*>(q.weight)));
}

// listNearest with a whole group in one register.
template <class Group> __attribute__((target("avx2"))) inline int groupNearestAvx2(const Group* g, int count, Rgb colour)
{
    const __m128i bgra = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(int(colour)));
    const __m256i rg = _mm256_broadcastd_epi32(_mm_shufflelo_epi16(bgra, _MM_SHUFFLE(1, 2, 1, 2)));
    const __m256i bx = _mm256_broadcastd_epi32(bgra);
    __m256i best = groupKeys(g[0], rg, bx);
    for (int k = 1; k < count; ++k)
        best = _mm256_min_epi32(best, groupKeys(g[k], rg, bx));
    __m128i least = _mm_min_epi32(_mm256_castsi256_si128(best), _mm256_extracti128_si256(best, 1));
    least = _mm_min_epi32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm_min_epi32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(least) & 255;
}

// The places of eight colours among the recent answers, and which of the eight are there.
__attribute__((target("avx2"))) inline int recentHits(const quint32* words, __m256i colours, __m256i& found)
{
    const __m256i key = _mm256_slli_epi32(colours, 8);
    const __m256i slot = _mm256_srli_epi32(_mm256_mullo_epi32(key, _mm256_set1_epi32(int(kRecentMultiplier))), 32 - kRecentBits);
    found = _mm256_i32gather_epi32(reinterpret_cast<const int*>(words), slot, 4);
    const __m256i same = _mm256_cmpeq_epi32(_mm256_andnot_si256(_mm256_set1_epi32(255), found), key);
    return _mm256_movemask_ps(_mm256_castsi256_ps(same));
}

// Before the tables are made: eight colours at a time looked up among the recent answers, those
// not there searched against every entry and remembered. Returns how many were searched; the last
// n % 8 colours are left.
template <class Group>
__attribute__((target("avx2"))) int mapRecentAvx2(const Group* every, int groupCount, quint32* words, const Rgb* in,
                                                  uchar* out, int n)
{
    int searched = 0;
    for (int i = 0; i + 8 <= n; i += 8) {
        __m256i found;
        const int hits = recentHits(words, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), found);
        storeLowBytes(found, out + i);
        for (unsigned missing = ~unsigned(hits) & 255; missing; missing &= missing - 1) {
            const int at = i + std::countr_zero(missing);
            searched += answerMissing(words, in[at], out[at], [&](Rgb c) { return groupNearestAvx2(every, groupCount, c); });
        }
    }
    return searched;
}

// For each mask of eight lanes, a byte of ones for each set lane.
constexpr std::array<quint64, 256> kLaneBytes = [] {
    std::array<quint64, 256> bytes{};
    for (int mask = 0; mask < 256; ++mask)
        for (int lane = 0; lane < 8; ++lane)
            if (mask >> lane & 1)
                bytes[std::size_t(mask)] |= quint64(0xFF) << (8 * lane);
    return bytes;
}();

// Whether a chunk of pixels looks for a shortcut (a repeat of the pixel above or before, a hint's
// exact colour). Looking in a group of eight costs about a third of what searching one pixel does:
// worth it while at least one in three groups looked at found one. Chunks that find little, as in
// noise, stop looking, and look again every sixteenth chunk (and at the first of every row).
struct WorthLooking {
    static constexpr int kGroupsPerFind = 3;
    static constexpr int kLookAgain = 16;
    bool worth = true;
    bool now = true;
    int found = 0, groups = 0;

    void startChunk(int chunkNumber)
    {
        now = worth || chunkNumber % kLookAgain == 0;
        found = groups = 0;
    }
    void endChunk()
    {
        if (now)
            worth = kGroupsPerFind * found >= groups;
    }
};

// mapCells eight pixels at a time: their cells' words gathered (for a whole chunk before anything
// looks at them), and the places of pixels of list cells noted by a lane table, those of lists of
// four apart; the lists of four are searched two pixels at a time, the others one at a time.
// Smooth pictures and flat areas repeat colours along columns as much as along rows: with the row
// above (inAbove, outAbove; else null) done, a pixel of a list cell that has the colour of the one
// above takes its index at once, and one with the colour of the one before it takes that one's
// index afterwards; a pixel of exactly its cell's hint takes it at once. Each is looked for only
// where it pays (WorthLooking).
template <bool withAxisCells, class Group, class Quad>
__attribute__((target("avx2,popcnt"))) void mapCellsAvx2(const Group* groups, const Quad* quads, const uchar* byLowBits,
                                                  const quint32* cells,
                                                  const Rgb* in, uchar* out, int n, const Rgb* inAbove = nullptr,
                                                  const uchar* outAbove = nullptr, RecentAnswers* recent = nullptr)
{
    PendingPlaces fours, others, repeats;
    alignas(32) quint32 wordsOf[kChunk];
    const __m256i red = _mm256_set1_epi32(0x7C00), green = _mm256_set1_epi32(0x3E0), blue = _mm256_set1_epi32(0x1F);
    WorthLooking repeatsWorth, hintsWorth;
    const __m256i hintBits = _mm256_set1_epi32(0x3FF), hintSet = _mm256_set1_epi32(int(kHintSet >> 8));
    const __m256i lowBlue = _mm256_set1_epi32(7), lowGreen = _mm256_set1_epi32(0x38), lowRed = _mm256_set1_epi32(0x1C0);
    for (int start = 0, chunkNumber = 0; start < n; start += kChunk, ++chunkNumber) {
        const int end = std::min(n, start + kChunk);
        int foursSize = 0, othersSize = 0, repeatsSize = 0;
        const int whole = start + (end - start) / 8 * 8;
        // Nothing here waits on a gather, so that the gathers overlap.
        for (int i = start; i < whole; i += 8) {
            const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
            const __m256i cell = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(colours, 9), red),
                                                                 _mm256_and_si256(_mm256_srli_epi32(colours, 6), green)),
                                                 _mm256_and_si256(_mm256_srli_epi32(colours, 3), blue));
            const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(cells), cell, 4);
            _mm256_store_si256(reinterpret_cast<__m256i*>(wordsOf + (i - start)), words);
            storeLowBytes(words, out + i);
        }
        repeatsWorth.startChunk(chunkNumber);
        hintsWorth.startChunk(chunkNumber);
        const bool lookRecent = recent && (recent->worth || ++recent->chunksSinceLook >= recent->lookEvery);
        int recentGroups = 0, recentFound = 0;
        int i = start;
        for (; i < whole; i += 8) {
            const __m256i words = _mm256_load_si256(reinterpret_cast<const __m256i*>(wordsOf + (i - start)));
            int lists = _mm256_movemask_ps(_mm256_castsi256_ps(words));
            if (!lists)
                continue;
            // Axis cells: bit 31 and 29 set, 30 clear.
            const __m256i axisKind = !withAxisCells ? _mm256_setzero_si256() : _mm256_cmpeq_epi32(_mm256_and_si256(words, _mm256_set1_epi32(int(kListCell | kShortListCell | kAxisCell))),
                                                        _mm256_set1_epi32(int(kListCell | kAxisCell)));
            if (const int axisOnes = _mm256_movemask_ps(_mm256_castsi256_ps(axisKind))) {
                const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
                const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(words, kAxisShift), _mm256_set1_epi32(3)), 3);
                const __m256i place = _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(words, _mm256_set1_epi32(int(kAxisPlaceMask))), 3),
                                                       _mm256_and_si256(_mm256_srlv_epi32(colours, shift), _mm256_set1_epi32(7)));
                const __m256i found = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(byLowBits),
                                                                  place, axisKind, 1);
                uchar bytes[8];
                storeLowBytes(found, bytes);
                quint64 mine, theirs;
                std::memcpy(&mine, out + i, 8);
                std::memcpy(&theirs, bytes, 8);
                const quint64 take = kLaneBytes[std::size_t(axisOnes)];
                mine = (mine & ~take) | (theirs & take);
                std::memcpy(out + i, &mine, 8);
                lists &= ~axisOnes;
                if (!lists)
                    continue;
            }
            if (repeatsWorth.now) {
                ++repeatsWorth.groups;
                const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
                if (inAbove) {
                    const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inAbove + i));
                    const int sameAbove = lists & _mm256_movemask_ps(_mm256_castsi256_ps(
                                                      _mm256_cmpeq_epi32(_mm256_slli_epi32(colours, 8), _mm256_slli_epi32(up, 8))));
                    if (sameAbove) {
                        quint64 mine, theirs;
                        std::memcpy(&mine, out + i, 8);
                        std::memcpy(&theirs, outAbove + i, 8);
                        const quint64 take = kLaneBytes[std::size_t(sameAbove)];
                        mine = (mine & ~take) | (theirs & take);
                        std::memcpy(out + i, &mine, 8);
                        repeatsWorth.found += std::popcount(unsigned(sameAbove));
                        lists &= ~sameAbove;
                        if (!lists)
                            continue;
                    }
                }
                if (i > 0) {
                    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i - 1));
                    const int same = lists & _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(
                                                 _mm256_slli_epi32(colours, 8), _mm256_slli_epi32(before, 8))));
                    if (same) {
                        repeatsWorth.found += std::popcount(unsigned(same));
                        repeatsSize = repeats.add(repeatsSize, i - start, same);
                        lists &= ~same;
                    }
                }
            }
            int shortOnes = lists & _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(words, 1)));
            if (hintsWorth.now && shortOnes) {
                // The low byte, taken already, is the hint's index.
                ++hintsWorth.groups;
                const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
                const __m256i key = _mm256_or_si256(
                    _mm256_or_si256(_mm256_and_si256(colours, lowBlue), _mm256_and_si256(_mm256_srli_epi32(colours, 5), lowGreen)),
                    _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(colours, 10), lowRed), hintSet));
                const int exact = shortOnes & _mm256_movemask_ps(_mm256_castsi256_ps(
                                                  _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_srli_epi32(words, 8), hintBits), key)));
                hintsWorth.found += std::popcount(unsigned(exact));
                shortOnes &= ~exact;
                lists &= ~exact;
            }
            if (lookRecent && lists) {
                ++recentGroups;
                __m256i found;
                const int hits =
                    lists & recentHits(recent->words, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), found);
                if (hits) {
                    uchar bytes[8];
                    storeLowBytes(found, bytes);
                    quint64 mine, theirs;
                    std::memcpy(&mine, out + i, 8);
                    std::memcpy(&theirs, bytes, 8);
                    const quint64 take = kLaneBytes[std::size_t(hits)];
                    mine = (mine & ~take) | (theirs & take);
                    std::memcpy(out + i, &mine, 8);
                    recentFound += std::popcount(unsigned(hits));
                    shortOnes &= ~hits;
                    lists &= ~hits;
                }
            }
            foursSize = fours.add(foursSize, i - start, shortOnes);
            if (const int longOnes = lists & ~shortOnes)
                othersSize = others.add(othersSize, i - start, longOnes);
        }
        repeatsWorth.endChunk();
        hintsWorth.endChunk();
        for (; i < end; ++i) {
            const quint32 word = cells[cellOf(in[i])];
            out[i] = uchar(word);
            wordsOf[i - start] = word;
            if (isAxisCell(word))
                out[i] = uchar(axisNearest(byLowBits, word, in[i]));
            else if (word & kShortListCell)
                fours.at[foursSize++] = uchar(i - start);
            else if (word & kListCell)
                others.at[othersSize++] = uchar(i - start);
        }
        const Rgb* chunk = in + start;
        uchar* chunkOut = out + start;
        for (int k = 0; k < othersSize; ++k) {
            const int at = others.at[k];
            const quint32 word = wordsOf[at];
            chunkOut[at] = uchar(groupNearestAvx2(groups + firstGroupOf(word), int(word & 127) + 1, chunk[at]));
        }
        // An odd one out is searched twice.
        if (foursSize & 1)
            fours.at[foursSize] = fours.at[0];
        for (int k = 0; k < foursSize; k += 2) {
            const int a = fours.at[k], b = fours.at[k + 1];
            nearestOfTwo(quads[quadOf(wordsOf[a])], quads[quadOf(wordsOf[b])], chunk[a], chunk[b],
                         chunkOut[a], chunkOut[b]);
        }
        if (lookRecent) {
            recent->chunksSinceLook = 0;
            if (recentGroups > 0)
                recent->worth = recentFound >= kRecentFindsPerGroup * recentGroups;
            recent->lookEvery = recent->worth ? kLookAgainRecent : std::min(2 * recent->lookEvery, kLookAgainRecentAtMost);
            for (int k = 0; k < othersSize; ++k)
                remember(recent->words, chunk[others.at[k]], chunkOut[others.at[k]]);
            for (int k = 0; k < foursSize; ++k)
                remember(recent->words, chunk[fours.at[k]], chunkOut[fours.at[k]]);
        }
        // Along a run the index stays in a register: reading back each one just stored would make
        // every pixel of the run wait for the one before.
        int runEnd = -2;
        uchar runIndex = 0;
        for (int k = 0; k < repeatsSize; ++k) {
            const int at = start + repeats.at[k];
            if (at - 1 != runEnd)
                runIndex = out[at - 1];
            out[at] = runIndex;
            runEnd = at;
        }
    }
}

// Squared distances of eight pixels, given as their blue and red and their green in 16-bit
// halves, to eight colours: one subtraction and one multiply-add per pair.
__attribute__((target("avx2"))) inline __m256i distances(__m256i blueRed, __m256i green, __m256i colours)
{
    const __m256i br = _mm256_sub_epi16(blueRed, _mm256_and_si256(colours, _mm256_set1_epi32(0x00FF00FF)));
    const __m256i g = _mm256_sub_epi16(green, _mm256_and_si256(_mm256_srli_epi32(colours, 8), _mm256_set1_epi32(0xFF)));
    return _mm256_add_epi32(_mm256_madd_epi16(br, br), _mm256_madd_epi16(g, g));
}

// mapLine eight pixels at a time; the table has three bytes to spare past its end for the gather.
// Entries off the line: each pixel's distances to its line answer and to each of them, as
// distance << 8 | index, and the least.
template <bool onPlane>
__attribute__((target("avx2"))) void mapLineAvx2(const Layout& layout, const OffLine& off, const Rgb* in, uchar* out, int n)
{
    const qint16* across = onPlane ? layout.across : layout.step;
    const __m256i blueRed = _mm256_set1_epi32(int(quint16(layout.step[0]) | quint32(quint16(layout.step[2])) << 16));
    const __m256i green = _mm256_set1_epi32(quint16(layout.step[1]));
    const __m256i acrossBlueRed = _mm256_set1_epi32(int(quint16(across[0]) | quint32(quint16(across[2])) << 16));
    const __m256i acrossGreen = _mm256_set1_epi32(quint16(across[1]));
    const __m256i evenBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i origin = _mm256_set1_epi32(layout.start), acrossOrigin = _mm256_set1_epi32(layout.acrossStart);
    const __m256i width = _mm256_set1_epi32(layout.width);
    __m256i offColour[kOffLine], offIndex[kOffLine];
    for (int k = 0; k < off.count; ++k) {
        offColour[k] = _mm256_set1_epi32(int(off.entries[k] & 0xFFFFFF));
        offIndex[k] = _mm256_set1_epi32(int(off.entries[k] >> 24));
    }
    // The answers on the line for a chunk, then those set against the entries off it: the
    // second gather of a pixel waits on its first, and apart they overlap.
    alignas(32) qint32 onLine[kChunk];
    int i = 0;
    for (int start = 0; start + 8 <= n; start = i) {
        const int end = start + std::min(n - start, kChunk) / 8 * 8;
        for (i = start; i < end; i += 8) {
            const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
            const __m256i br = _mm256_and_si256(colours, evenBytes);
            const __m256i g = _mm256_and_si256(_mm256_srli_epi32(colours, 8), lowByte);
            __m256i position = _mm256_sub_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(br, blueRed), _mm256_madd_epi16(g, green)), origin);
            if (onPlane)
                position = _mm256_add_epi32(
                    position,
                    _mm256_mullo_epi32(width, _mm256_sub_epi32(_mm256_add_epi32(_mm256_madd_epi16(br, acrossBlueRed),
                                                                                _mm256_madd_epi16(g, acrossGreen)),
                                                               acrossOrigin)));
            const __m256i index = _mm256_i32gather_epi32(reinterpret_cast<const int*>(layout.byPosition), position, 1);
            if (off.count)
                _mm256_store_si256(reinterpret_cast<__m256i*>(onLine + (i - start)), _mm256_and_si256(index, lowByte));
            else
                storeLowBytes(index, out + i);
        }
        if (!off.count)
            continue;
        for (int at = start; at < end; at += 8) {
            const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
            const __m256i br = _mm256_and_si256(colours, evenBytes);
            const __m256i g = _mm256_and_si256(_mm256_srli_epi32(colours, 8), lowByte);
            const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(onLine + (at - start)));
            const __m256i colour = _mm256_i32gather_epi32(reinterpret_cast<const int*>(off.colours), index, 4);
            __m256i best = _mm256_or_si256(_mm256_slli_epi32(distances(br, g, colour), 8), index);
            for (int k = 0; k < off.count; ++k)
                best = _mm256_min_epi32(best, _mm256_or_si256(_mm256_slli_epi32(distances(br, g, offColour[k]), 8), offIndex[k]));
            storeLowBytes(best, out + at);
        }
    }
    mapLine(layout, off, in + i, out + i, n - i);
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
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

// Collapses repeated colours to their lowest index, then either lays out the table along the line
// the colours lie on, or cuts the cube into halves, and those into halves, keeping in each box the
// candidates that can still be nearest to some colour in it, until a box needs no more than one
// group or is one cell. Settling (the second constructor) works on those cells.
struct NearestColour::Builder {
    const NearestColour& search;
    Tables& tables;
    std::vector<quint32> distinct; // index << 24 | rgb, by index
    std::unique_ptr<Candidates[]> levels = std::make_unique<Candidates[]>(7);
    // Every list of candidates met so far, by a hash of its entries.
    struct KnownList {
        quint64 hash = 0;
        quint32 word = 0;
        quint32 from = 0; // in lists
        int size = 0;
    };
    std::vector<KnownList> known = std::vector<KnownList>(1 << 10);
    int knownCount = 0;
    std::vector<quint32> lists;

    explicit Builder(const NearestColour& s) : search(s), tables(s.rough_), distinct(distinctEntries(s.colours_.data(), s.count_))
    {
        if (layOutAlongLine(s) || layOutOnPlane(s))
            return;

        Candidates& all = levels[0];
        all.size = int(distinct.size());
        for (int k = 0; k < all.size; ++k) {
            all.id[k] = float(k);
            all.red[k] = float(distinct[k] >> 16 & 255);
            all.green[k] = float(distinct[k] >> 8 & 255);
            all.blue[k] = float(distinct[k] & 255);
        }
        all.complete(all);
        tables.cells.assign(std::size_t(kCellsPerAxis) * kCellsPerAxis * kCellsPerAxis, 0);
        tables.groups.reserve(256);
        const int origin[3] = {0, 0, 0};
        refine(0, origin, 256);
    }

    // The search's tables with its cells settled into settled.
    Builder(const NearestColour& s, Tables& settled) : search(s), tables(settled)
    {
        // Every list cell gets a new list, so the settled lists start afresh: only those in use.
        tables.cells = s.rough_.cells;
        settleCells();
    }

    static int red(quint32 e) { return int(e >> 16 & 255); }
    static int green(quint32 e) { return int(e >> 8 & 255); }
    static int blue(quint32 e) { return int(e & 255); }
    // Colour e less colour `from`: red, green, blue.
    template <class Number> static void offsetOf(quint32 e, quint32 from, Number* d)
    {
        d[0] = red(e) - red(from);
        d[1] = green(e) - green(from);
        d[2] = blue(e) - blue(from);
    }

    // Colours c0 + t u on one line: the distance of p to each is |u|² (t - s)² plus what is the
    // same for all of them, s = (u.p - u.c0) / |u|², so the entry depends on u.p alone; one table
    // entry per value u.p takes over a whole cube. Up to kOffLine entries off the line are kept
    // aside. False where more lie off every line through two of the first entries (with at most
    // kOffLine off it, two of the first kOffLine + 2 lie on it).
    bool layOutAlongLine(const NearestColour& line)
    {
        const int size = int(distinct.size());
        const auto onLine = [](const int* d, const int* step) {
            return d[0] * step[1] == d[1] * step[0] && d[1] * step[2] == d[2] * step[1] && d[0] * step[2] == d[2] * step[0];
        };
        quint32 first = distinct[0];
        int step[3] = {0, 0, 0};
        int fewestOff = size > 1 ? kOffLine + 1 : 0;
        const int tries = std::min(size, kOffLine + 2);
        for (int a = 0; a < tries && fewestOff > 0; ++a)
            for (int b = a + 1; b < tries && fewestOff > 0; ++b) {
                int u[3];
                offsetOf(distinct[std::size_t(b)], distinct[std::size_t(a)], u);
                const int divisor = std::gcd(std::gcd(u[0], u[1]), u[2]);
                for (int& v : u)
                    v /= divisor;
                int off = 0;
                for (int k = 0; k < size && off < fewestOff; ++k) {
                    int d[3];
                    offsetOf(distinct[std::size_t(k)], distinct[std::size_t(a)], d);
                    off += !onLine(d, u);
                }
                if (off < fewestOff) {
                    fewestOff = off;
                    first = distinct[std::size_t(a)];
                    std::copy_n(u, 3, step);
                }
            }
        if (fewestOff > kOffLine)
            return false;
        std::vector<std::pair<int, int>> along; // t, place
        const int lengthSquared = step[0] * step[0] + step[1] * step[1] + step[2] * step[2];
        for (int k = 0; k < size; ++k) {
            int d[3];
            offsetOf(distinct[std::size_t(k)], first, d);
            if (!onLine(d, step)) {
                line.offLine_[std::size_t(line.offLineCount_++)] = distinct[std::size_t(k)];
                continue;
            }
            along.emplace_back(lengthSquared == 0 ? 0 : (d[0] * step[0] + d[1] * step[1] + d[2] * step[2]) / lengthSquared, k);
        }
        std::sort(along.begin(), along.end());

        int low = 0, high = 0; // of u.p over the cube
        for (int v : step)
            (v < 0 ? low : high) += 255 * v;
        line.onLine_ = true;
        line.lineStep_ = {qint16(step[2]), qint16(step[1]), qint16(step[0]), 0};
        line.lineStart_ = low;
        line.byPosition_.assign(std::size_t(high - low + 1 + 3), 0);
        // Along the line the nearest t to s moves one way; where two are equally near, the lower index.
        const qint64 lengthSq = step[0] * step[0] + step[1] * step[1] + step[2] * step[2];
        const qint64 firstDot = qint64(step[0]) * red(first) + qint64(step[1]) * green(first) + qint64(step[2]) * blue(first);
        std::size_t at = 0;
        for (int position = low; position <= high; ++position) {
            // 2 |u|² s, so that comparing with the sum of two t times |u|² needs no division.
            const qint64 twiceS = 2 * (position - firstDot);
            while (at + 1 < along.size() && (along[at].first + along[at + 1].first) * lengthSq < twiceS)
                ++at;
            int place = along[at].second;
            if (at + 1 < along.size() && (along[at].first + along[at + 1].first) * lengthSq == twiceS)
                place = std::min(place, along[at + 1].second);
            line.byPosition_[std::size_t(position - low)] = uchar(distinct[std::size_t(place)] >> 24);
        }
        return true;
    }

    // Colours on a plane with normal n: the distance of p to each is its distance to the plane
    // squared plus that of its foot to the colour, which with two integer directions s and t in
    // the plane, at right angles, is (s.p - s.c)² / |s|² + (t.p - t.c)² / |t|²: the entry depends
    // on u = s.p and v = t.p alone. Up to kOffLine entries off the plane are kept aside. False
    // where no plane through three of the first entries holds all but that many, or its table
    // would be large.
    bool layOutOnPlane(const NearestColour& plane)
    {
        const int size = int(distinct.size());
        const auto cross = [](const qint64* a, const qint64* b, qint64* c) {
            c[0] = a[1] * b[2] - a[2] * b[1];
            c[1] = a[2] * b[0] - a[0] * b[2];
            c[2] = a[0] * b[1] - a[1] * b[0];
        };
        const auto reduce = [](qint64* v) {
            const qint64 divisor = std::gcd(std::gcd(v[0], v[1]), v[2]);
            if (divisor > 1)
                for (int k = 0; k < 3; ++k)
                    v[k] /= divisor;
        };
        const auto dot = [](const qint64* a, const qint64* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        // With at most kOffLine entries off the plane, two of the first kOffLine + 2 lie on it,
        // and of the entries off their line, one of the first kOffLine + 1.
        int fewestOff = kOffLine + 1;
        quint32 origin = 0;
        qint64 normal[3] = {0, 0, 0}, along[3] = {0, 0, 0};
        const int tries = std::min(size, kOffLine + 2);
        for (int a = 0; a < tries && fewestOff > 0; ++a)
            for (int b = a + 1; b < tries && fewestOff > 0; ++b) {
                qint64 u[3];
                offsetOf(distinct[std::size_t(b)], distinct[std::size_t(a)], u);
                int thirds = 0;
                for (int c = 0; c < size && thirds <= kOffLine && fewestOff > 0; ++c) {
                    qint64 d[3], n[3];
                    offsetOf(distinct[std::size_t(c)], distinct[std::size_t(a)], d);
                    cross(u, d, n);
                    if (n[0] == 0 && n[1] == 0 && n[2] == 0)
                        continue; // on the line through a and b
                    ++thirds;
                    reduce(n);
                    int off = 0;
                    for (int k = 0; k < size && off < fewestOff; ++k) {
                        offsetOf(distinct[std::size_t(k)], distinct[std::size_t(a)], d);
                        off += dot(d, n) != 0;
                    }
                    if (off < fewestOff) {
                        fewestOff = off;
                        origin = distinct[std::size_t(a)];
                        std::copy_n(n, 3, normal);
                        std::copy_n(u, 3, along);
                    }
                }
            }
        if (fewestOff > kOffLine)
            return false;
        qint64 s[3] = {along[0], along[1], along[2]}, t[3];
        reduce(s);
        cross(normal, s, t);
        reduce(t);
        // The range of s.p and t.p over the cube.
        const auto range = [](const qint64* v, int& low, int& high) {
            low = high = 0;
            for (int k = 0; k < 3; ++k)
                (v[k] < 0 ? low : high) += int(255 * v[k]);
        };
        int uLow, uHigh, vLow, vHigh;
        range(s, uLow, uHigh);
        range(t, vLow, vHigh);
        const int width = uHigh - uLow + 1, height = vHigh - vLow + 1;
        if (qint64(width) * height > (1 << 18))
            return false;

        struct OnPlane {
            qint64 u, v;
            int index;
        };
        std::vector<OnPlane> entries;
        int offCount = 0;
        quint32 offEntries[kOffLine];
        for (const quint32 e : distinct) {
            qint64 d[3];
            offsetOf(e, origin, d);
            if (dot(d, normal) != 0) {
                offEntries[offCount++] = e;
                continue;
            }
            const qint64 c[3] = {red(e), green(e), blue(e)};
            entries.push_back({dot(s, c), dot(t, c), int(e >> 24)});
        }
        // By u, and of equal u by index.
        std::sort(entries.begin(), entries.end(),
                  [](const OnPlane& a, const OnPlane& b) { return a.u != b.u ? a.u < b.u : a.index < b.index; });
        plane.byPosition_.assign(std::size_t(width) * height + 3, 0);
        const qint64 acrossU = dot(t, t), acrossV = dot(s, s); // the weights of (u - uc)² and (v - vc)²

        // Row by row (one v), the lower envelope of the parabolas acrossU (u - uc)² + h, h =
        // acrossV (v - vc)², all of the same width: each entry's part of the row is one stretch,
        // between the points where it meets its neighbours. Meeting points are fractions.
        struct Fraction {
            qint64 top, bottom; // bottom > 0
            bool operator<(const Fraction& o) const { return (__int128)top * o.bottom < (__int128)o.top * bottom; }
        };
        const std::size_t count = entries.size();
        std::vector<int> hull(count);
        std::vector<Fraction> from(count);
        std::vector<qint64> lift(count);
        std::vector<qint64> floorOf(count);
        std::vector<char> exactly(count);
        std::vector<int> row; // one entry per u: of equal u the lowest h, then the lowest index
        row.reserve(count);
        for (int v = vLow; v <= vHigh; ++v) {
            row.clear();
            for (int k = 0; k < int(entries.size()); ++k) {
                lift[std::size_t(k)] = acrossV * (v - entries[std::size_t(k)].v) * (v - entries[std::size_t(k)].v);
                if (!row.empty() && entries[std::size_t(row.back())].u == entries[std::size_t(k)].u) {
                    if (lift[std::size_t(k)] < lift[std::size_t(row.back())])
                        row.back() = k;
                    continue;
                }
                row.push_back(k);
            }
            // Where parabolas j and k (uj < uk) meet: u = (acrossU (uk² - uj²) + hk - hj) / (2 acrossU (uk - uj)).
            const auto meet = [&](int j, int k) {
                const qint64 uj = entries[std::size_t(j)].u, uk = entries[std::size_t(k)].u;
                return Fraction{acrossU * (uk * uk - uj * uj) + lift[std::size_t(k)] - lift[std::size_t(j)],
                                2 * acrossU * (uk - uj)};
            };
            int top = 0;
            hull[0] = row[0];
            for (std::size_t q = 1; q < row.size(); ++q) {
                Fraction at = meet(hull[std::size_t(top)], row[q]);
                // A parabola whose stretch would end before it starts goes; one of no width at
                // all stays, for the lower index where three meet.
                while (top > 0 && at < from[std::size_t(top)]) {
                    --top;
                    at = meet(hull[std::size_t(top)], row[q]);
                }
                hull[std::size_t(++top)] = row[q];
                from[std::size_t(top)] = at;
            }
            // Each meeting point as its whole part, and whether it is whole: a stretch ends at the
            // last u not past it.
            for (int j = 1; j <= top; ++j) {
                const Fraction f = from[std::size_t(j)];
                const qint64 whole = f.top / f.bottom - (f.top % f.bottom < 0);
                floorOf[std::size_t(j)] = whole;
                exactly[std::size_t(j)] = whole * f.bottom == f.top;
            }
            uchar* out = plane.byPosition_.data() + std::size_t(v - vLow) * std::size_t(width);
            int k = 0;
            for (int u = uLow; u <= uHigh; ++u) {
                while (k < top && floorOf[std::size_t(k + 1)] < u)
                    ++k;
                // Where stretches meet at u, the entries there are equally near: the lowest index.
                int index = entries[std::size_t(hull[std::size_t(k)])].index;
                for (int j = k; j < top && exactly[std::size_t(j + 1)] && floorOf[std::size_t(j + 1)] == u; ++j)
                    index = std::min(index, entries[std::size_t(hull[std::size_t(j + 1)])].index);
                out[u - uLow] = uchar(index);
            }
        }
        plane.onPlane_ = true;
        plane.planeU_ = {qint16(s[2]), qint16(s[1]), qint16(s[0]), 0};
        plane.planeV_ = {qint16(t[2]), qint16(t[1]), qint16(t[0]), 0};
        plane.planeUStart_ = uLow;
        plane.planeVStart_ = vLow;
        plane.planeWidth_ = width;
        plane.offLineCount_ = offCount;
        std::copy_n(offEntries, offCount, plane.offLine_.begin());
        return true;
    }

    // In each half the candidate with the best worst case is the pivot, and a candidate goes when
    // it loses to the pivot at every colour of the half: the two squared distances differ by a
    // linear function of the colour, whose least value over the half is at a corner.
    void refine(int depth, const int lo[3], int side)
    {
        const Candidates& in = levels[depth];
        // Halving a box of 16 into cells pays only when it has more than three groups; settling
        // the cells later thins what is left.
        if (in.size <= kGroupSize || side == kCellSide || (side == 2 * kCellSide && in.size <= 3 * kGroupSize)) {
            fill(lo, side, boxWord(in));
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

    // Whether entry v beats entry c at every colour of the box lo..hi: d(c, p) - d(v, p) =
    // |c|² - |v|² - 2 p.(c - v) is least where p is high along c - v; a tie goes to the lower index.
    static bool beatsEverywhere(quint32 v, quint32 c, const int lo[3], const int hi[3])
    {
        const int dr = red(c) - red(v), dg = green(c) - green(v), db = blue(c) - blue(v);
        const int margin = red(c) * red(c) + green(c) * green(c) + blue(c) * blue(c) - red(v) * red(v)
                           - green(v) * green(v) - blue(v) * blue(v)
                           - 2 * (dr * (dr > 0 ? hi[0] : lo[0]) + dg * (dg > 0 ? hi[1] : lo[1]) + db * (db > 0 ? hi[2] : lo[2]));
        return margin > 0 || (margin == 0 && v < c);
    }

    // Drops from a list, in order of index, every entry that one of the first `pivots` entries of
    // `by` beats over the whole box; returns the new size.
    static int thin(quint32* list, int size, const quint32* by, int pivots, const int lo[3], const int hi[3])
    {
        int kept = 0;
        for (int k = 0; k < size; ++k) {
            bool beaten = false;
            for (int v = 0; v < pivots && !beaten; ++v)
                beaten = by[v] != list[k] && beatsEverywhere(by[v], list[k], lo, hi);
            if (!beaten)
                list[kept++] = list[k];
        }
        return kept;
    }

    quint32 boxWord(const Candidates& in)
    {
        quint32 list[256];
        for (int k = 0; k < in.size; ++k)
            list[k] = distinct[std::size_t(in.id[k])];
        return in.size == 1 ? list[0] >> 24 : listWord(list, in.size);
    }

    // The word for a list of entries (index << 24 | colour, by index); a list met before shares
    // its groups.
    quint32 listWord(const quint32* list, int size)
    {
        quint64 hash = quint64(size);
        for (int k = 0; k < size; ++k)
            hash = (hash ^ list[k]) * 0x100000001B3ull;
        hash |= 1; // 0 marks a free slot
        std::size_t mask = known.size() - 1;
        std::size_t slot = (hash * 0x9E3779B97F4A7C15ull) >> 40 & mask;
        for (; known[slot].hash != 0; slot = (slot + 1) & mask)
            if (known[slot].hash == hash && known[slot].size == size
                && std::equal(list, list + size, lists.begin() + known[slot].from))
                return known[slot].word;

        quint32 word;
        if (size <= kShortList && tables.quads.size() < kMostQuads) {
            word = kListCell | kShortListCell | quint32(tables.quads.size()) << kQuadShift;
            Quad q;
            for (int k = 0; k < 4; ++k)
                setCandidate(q, k, list[k < size ? k : 0]);
            tables.quads.push_back(q);
        }
        else {
            const int count = (size + kGroupSize - 1) / kGroupSize;
            word = kListCell | quint32(tables.groups.size()) << 7 | quint32(count - 1);
            for (int i = 0; i < count; ++i) {
                Group g;
                for (int k = 0; k < kGroupSize; ++k)
                    setCandidate(g, k, list[kGroupSize * i + k < size ? kGroupSize * i + k : 0]);
                tables.groups.push_back(g);
            }
        }
        known[slot] = {hash, word, quint32(lists.size()), size};
        lists.insert(lists.end(), list, list + size);
        if (2 * ++knownCount > int(known.size())) {
            std::vector<KnownList> old(known.size() * 2);
            std::swap(old, known);
            mask = known.size() - 1;
            for (const KnownList& l : old)
                if (l.hash != 0) {
                    std::size_t to = (l.hash * 0x9E3779B97F4A7C15ull) >> 40 & mask;
                    while (known[to].hash != 0)
                        to = (to + 1) & mask;
                    known[to] = l;
                }
        }
        return word;
    }

    // The entries of a list word of the rough tables, by index, read back from its quad or groups.
    int entriesOf(quint32 word, quint32* list) const
    {
        const std::size_t first = firstOfList(word);
        int size = 0;
        const auto take = [&](const auto& q, int k) {
            const quint32 e = quint32(q.weight[k] & 255) << 24 | quint32(-q.rg[2 * k] / 2) << 16
                              | quint32(-q.rg[2 * k + 1] / 2) << 8 | quint32(-q.b[2 * k] / 2);
            if (size == 0 || e != list[0])
                list[size++] = e;
        };
        if (word & kShortListCell)
            for (int k = 0; k < 4; ++k)
                take(search.rough_.quads[first], k);
        else
            for (std::size_t i = 0; i <= (word & 127); ++i)
                for (int k = 0; k < kGroupSize; ++k)
                    take(search.rough_.groups[first + i], k);
        return size;
    }

    // Each entry wins a convex part of the cube, so an entry that wins the eight corners of a box
    // wins the whole box. The boxes reach from a cell's lowest colour to the next cell's (the last
    // to 255), so neighbours share corners and each corner is searched once. A cell that stays a
    // list keeps only the candidates that no corner's winner beats over the whole cell.
    void settleCells()
    {
        constexpr int kCorners = kCellsPerAxis + 1;
        const auto at = [](int i) { return std::min(255, kCellSide * i); };
        std::vector<uchar> winner(std::size_t(kCorners) * kCorners * kCorners);
        for (int r = 0, k = 0; r < kCorners; ++r)
            for (int g = 0; g < kCorners; ++g)
                for (int b = 0; b < kCorners; ++b, ++k)
                    winner[std::size_t(k)] = uchar(nearestIn(search.rough_, rgb(at(r), at(g), at(b))));
        quint32 list[256];
        // Cells that can be axis cells (cell, word); they become so only where they are a good part of
        // the lists, for telling them apart costs every pixel of a list cell a little.
        std::vector<std::pair<int, quint32>> axisCells;
        int listCells = 0;
        for (int r = 0, k = 0; r < kCellsPerAxis; ++r)
            for (int g = 0; g < kCellsPerAxis; ++g)
                for (int b = 0; b < kCellsPerAxis; ++b, ++k) {
                    quint32& cell = tables.cells[std::size_t(k)];
                    if (!(cell & kListCell))
                        continue;
                    // Corners along blue lie side by side: four pairs of two bytes.
                    const uchar* corner = winner.data() + (r * kCorners + g) * kCorners + b;
                    const auto pairAt = [&](int dr, int dg) {
                        quint16 two;
                        std::memcpy(&two, corner + (dr * kCorners + dg) * kCorners, 2);
                        return two;
                    };
                    const quint16 pairs[4] = {pairAt(0, 0), pairAt(0, 1), pairAt(1, 0), pairAt(1, 1)};
                    const quint16 same = quint16(corner[0] * 0x101);
                    if (pairs[0] == same && pairs[1] == same && pairs[2] == same && pairs[3] == same) {
                        cell = corner[0];
                        continue;
                    }
                    quint32 pivots[8];
                    int distinctWinners = 0;
                    for (const quint16 two : pairs)
                        for (const uchar w : {uchar(two), uchar(two >> 8)}) {
                            const quint32 e = quint32(w) << 24 | search.colours_[w];
                            if (std::find(pivots, pivots + distinctWinners, e) == pivots + distinctWinners)
                                pivots[distinctWinners++] = e;
                        }
                    const int lo[3] = {kCellSide * r, kCellSide * g, kCellSide * b};
                    const int hi[3] = {lo[0] + kCellSide - 1, lo[1] + kCellSide - 1, lo[2] + kCellSide - 1};
                    const int size = thin(list, entriesOf(cell, list), pivots, distinctWinners, lo, hi);
                    if (size > 1)
                        if (const quint32 axis = axisWord(list, size, lo))
                            axisCells.emplace_back(k, axis);
                    cell = size == 1 ? list[0] >> 24 : listWord(list, size);
                    listCells += size > 1;
                    if (cell & kShortListCell)
                        for (int j = 0; j < size; ++j)
                            if (cellOf(list[j]) == k) {
                                cell |= kHintSet | (hintKeyOf(list[j]) & 0x1FF) << 8 | list[j] >> 24;
                                break;
                            }
                }
        if (axisCells.size() * kFewestAxisCells < std::size_t(listCells)) {
            tables.byLowBits.clear();
            return;
        }
        for (const auto& [k, word] : axisCells)
            tables.cells[std::size_t(k)] = word;
        // The gather of an axis cell's byte reads three past it.
        tables.byLowBits.resize(tables.byLowBits.size() + 3);
    }

    // The word of an axis cell for a list (by index) whose entries differ in one component alone,
    // lo the cell's lowest red, green and blue; else 0.
    quint32 axisWord(const quint32* list, int size, const int lo[3])
    {
        for (int axis = 0; axis < 3; ++axis) {
            const quint32 others = 0xFFFFFFu & ~(0xFFu << (8 * axis));
            if (!std::all_of(list + 1, list + size, [&](quint32 e) { return ((e ^ list[0]) & others) == 0; }))
                continue;
            const quint32 place = quint32(tables.byLowBits.size() / 8);
            for (int v = 0; v < kCellSide; ++v) {
                const int value = lo[2 - axis] + v;
                int best = 0, bestDistance = INT_MAX;
                for (int k = 0; k < size; ++k) {
                    const int d = int(list[k] >> (8 * axis) & 255) - value;
                    if (d * d < bestDistance) { // in order of index: the first of equals stays
                        bestDistance = d * d;
                        best = int(list[k] >> 24);
                    }
                }
                tables.byLowBits.push_back(uchar(best));
            }
            return kListCell | kAxisCell | quint32(axis) << kAxisShift | place;
        }
        return 0;    }

    void fill(const int lo[3], int side, quint32 word)
    {
        const int cells = side / kCellSide;
        const int c0 = lo[0] / kCellSide, c1 = lo[1] / kCellSide, c2 = lo[2] / kCellSide;
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j)
                std::fill_n(tables.cells.begin() + ((c0 + i) * kCellsPerAxis + c1 + j) * kCellsPerAxis + c2,
                            cells, word);
    }
};

NearestColour::NearestColour(const Rgb* colours, int count) : count_(std::clamp(count, 0, 256))
{
    for (int i = 0; i < count_; ++i)
        colours_[i] = rgbOf(colours[i]);
    shown_.fill(0xFF000000u);
    std::copy_n(colours_.begin(), count_, shown_.begin());
    static std::atomic<quint64> serials{0};
    serial_ = ++serials;
    const std::vector<quint32> distinct = distinctEntries(colours_.data(), count_);
    everyEntry_.resize((distinct.size() + kGroupSize - 1) / kGroupSize);
    for (std::size_t k = 0; k < everyEntry_.size() * kGroupSize; ++k)
        setCandidate(everyEntry_[k / kGroupSize], int(k % kGroupSize), distinct[k < distinct.size() ? k : 0]);
}

void NearestColour::build() const
{
    if (built_.load(std::memory_order_acquire))
        return;
    std::call_once(building_, [this] {
        Builder build(*this);
        built_.store(true, std::memory_order_release);
    });
}

NearestColour::NearestColour(const QList<Rgb>& table)
    : NearestColour(table.constData(), int(std::min<qsizetype>(table.size(), 256)))
{
}

std::shared_ptr<const NearestColour> NearestColour::forTable(const QList<Rgb>& table)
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

int NearestColour::nearestIn(const Tables& tables, Rgb colour)
{
    const quint32 cell = tables.cells[std::size_t(cellOf(colour))];
    if (isAxisCell(cell))
        return axisNearest(tables.byLowBits.data(), cell, colour);
    return cell & kListCell ? listNearest(tables.groups.data(), tables.quads.data(), cell, colour) : int(cell);
}

int NearestColour::onLineNearest(Rgb colour) const
{
    const Layout layout = onPlane_ ? Layout{byPosition_.data(), planeU_.data(), planeUStart_, planeV_.data(), planeVStart_,
                                            planeWidth_}
                                   : Layout{byPosition_.data(), lineStep_.data(), lineStart_, nullptr, 0, 0};
    const int onLine = byPosition_[std::size_t(layout.place(colour))];
    return offLineCount_ ? OffLine{offLine_.data(), offLineCount_, colours_.data()}.nearest(onLine, colour) : onLine;
}

int NearestColour::nearest(Rgb colour) const
{
    build();
    if (onLine_ || onPlane_)
        return onLineNearest(colour);
    return nearestIn(*tables_.load(std::memory_order_acquire), colour);
}

const NearestColour::Tables& NearestColour::tablesFor(qint64 pixels) const
{
    const Tables* tables = tables_.load(std::memory_order_acquire);
    if (tables != &rough_ || pixelsMapped_.fetch_add(pixels, std::memory_order_relaxed) + pixels < kSettleAfter)
        return *tables;
    std::call_once(settling_, [this] {
        auto settled = std::make_unique<Tables>();
        Builder(*this, *settled);
        settled_ = std::move(settled);
        tables_.store(settled_.get(), std::memory_order_release);
    });
    return *tables_.load(std::memory_order_acquire);
}

NearestColour::Match NearestColour::nearestMatch(Rgb colour) const
{
    const int index = nearest(colour);
    return {index, squaredDistance(colours_[std::size_t(index)], colour)};
}

int NearestColour::distance(int index, Rgb colour) const
{
    if (index < 0 || index >= count_)
        return -1;
    return squaredDistance(colours_[std::size_t(index)], colour);
}

const NearestColour::Tables* NearestColour::madeTables(qint64 pixels) const
{
    if (!built_.load(std::memory_order_acquire))
        return nullptr;
    return onLine_ || onPlane_ ? &rough_ : &tablesFor(pixels);
}

void NearestColour::mapRow(const Rgb* in, uchar* out, int n) const
{
    if (const Tables* tables = madeTables(n))
        mapRowWith(*tables, in, out, n);
    else
        mapRowBeforeTables(in, out, n);
}

void NearestColour::mapRowBeforeTables(const Rgb* in, uchar* out, int n) const
{
    RecentAnswers& recent = recentAnswersOf(serial_);
    const int groupCount = int(everyEntry_.size());
    int searched = 0;
    int i = 0;
#if defined(VOK_HAVE_AVX2_PATH)
    if (haveAvx2()) {
        searched = mapRecentAvx2(everyEntry_.data(), groupCount, recent.words, in, out, n);
        i = n / 8 * 8;
    }
#endif
    for (; i < n; ++i) {
        const quint32 word = recent.words[recentSlot(recentKey(in[i]))];
        if ((word & ~255u) == recentKey(in[i])) {
            out[i] = uchar(word);
            continue;
        }
        searched += answerMissing(recent.words, in[i], out[i], [&](Rgb c) {
            return listNearest(everyEntry_.data(), static_cast<const Quad*>(nullptr), kListCell | quint32(groupCount - 1), c);
        });
    }
    if (searchedWhole_.fetch_add(searched, std::memory_order_relaxed) + searched >= kSearchWholeBefore)
        build();
}

void NearestColour::mapRowWith(const Tables& tables, const Rgb* in, uchar* out, int n, const Rgb* inAbove,
                               const uchar* outAbove) const
{
    const OffLine offLine{offLine_.data(), offLineCount_, colours_.data()};
    const Layout layout = onPlane_ ? Layout{byPosition_.data(), planeU_.data(), planeUStart_, planeV_.data(), planeVStart_,
                                            planeWidth_}
                                   : Layout{byPosition_.data(), lineStep_.data(), lineStart_, nullptr, 0, 0};
#if defined(VOK_HAVE_AVX2_PATH)
    if (haveAvx2()) {
        if (onPlane_)
            return mapLineAvx2<true>(layout, offLine, in, out, n);
        if (onLine_)
            return mapLineAvx2<false>(layout, offLine, in, out, n);
        if (tables.byLowBits.empty())
            return mapCellsAvx2<false>(tables.groups.data(), tables.quads.data(), nullptr, tables.cells.data(), in, out, n,
                                       inAbove, outAbove, &recentAnswersOf(serial_));
        return mapCellsAvx2<true>(tables.groups.data(), tables.quads.data(), tables.byLowBits.data(), tables.cells.data(), in, out, n,
                            inAbove, outAbove,
                            &recentAnswersOf(serial_));
    }
#endif
    if (onLine_ || onPlane_)
        return mapLine(layout, offLine, in, out, n);
    mapCells(tables.groups.data(), tables.quads.data(), tables.byLowBits.data(), tables.cells.data(), in, out, n);
}

void NearestColour::mapRows(const uchar* in, qsizetype inStride, uchar* out, qsizetype outStride,
                            int width, int height, int maxThreads, Existing existing) const
{
    if (width <= 0 || height <= 0)
        return;
    const Tables* tablesAtStart = madeTables(qint64(width) * height);
    const auto band = [=, this](int from, int to) {
        const Tables* tables = tablesAtStart;
        // Row y with the tables once they are made (the rows left counted toward settling them), else without.
        const auto mapOne = [&](int y, const Rgb* row, uchar* indices, const Rgb* inAbove, const uchar* outAbove) {
            if (!tables)
                tables = madeTables(qint64(to - y) * width);
            if (tables)
                mapRowWith(*tables, row, indices, width, inAbove, outAbove);
            else
                mapRowBeforeTables(row, indices, width);
        };
        if (existing == Existing::Replace) {
            for (int y = from; y < to; ++y) {
                const Rgb* row = reinterpret_cast<const Rgb*>(in + y * inStride);
                const bool above = y > from;
                mapOne(y, row, out + y * outStride, above ? reinterpret_cast<const Rgb*>(in + (y - 1) * inStride) : nullptr,
                       above ? out + (y - 1) * outStride : nullptr);
            }
            return;
        }
        // The nearest entries of a row into a scratch row that stays in the cache, then merged.
        std::vector<uchar> nearestRow(static_cast<size_t>(width));
        for (int y = from; y < to; ++y) {
            const Rgb* colours = reinterpret_cast<const Rgb*>(in + y * inStride);
            uchar* indices = out + y * outStride;
            mapOne(y, colours, nearestRow.data(), nullptr, nullptr);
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
    const int threads = int(std::min<qint64>({maxThreads > 0 ? maxThreads : usableCores(), worth, height}));
    if (threads <= 1) {
        band(0, height);
        return;
    }
    const int rows = (height + threads * kBandsPerThread - 1) / (threads * kBandsPerThread);
    const int bands = (height + rows - 1) / rows;
    forEachPart(bands, threads, [&](int b) { band(b * rows, std::min(height, (b + 1) * rows)); });
}

} // namespace vok
