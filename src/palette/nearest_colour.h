#pragma once
// Exact nearest-colour search over a colour table of up to 256 entries, fast enough for whole
// true-colour pictures. Repeated colours count once, at their lowest index. Where the colours lie
// on one line or one plane, all but at most four, the nearest of those on it depends only on a
// colour's position along the line or its two coordinates in the plane, and a table over that
// answers; the few beside it are tried per colour. Otherwise the RGB cube is cut into cells of
// 8 x 8 x 8 colours: a cell that one entry wins whole holds that entry, any other the entries that
// can be nearest inside it. Those tables are made when a picture first shows more colours than
// searching each against every entry costs; until then, as for a picture that went out and came
// back, each thread keeps the answers of the colours it met lately and searches only new ones.

#include <QList>
#include "palette/colour.h"
#include <QtGlobal>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vok {

class NearestColour {
public:
    // Matches against the first min(count, 256) colours only; alpha is ignored. With no entries
    // at all every colour gets index 0.
    NearestColour(const Rgb* colours, int count);
    explicit NearestColour(const QList<Rgb>& table);

    // The search for a table, built once per distinct table contents and shared; palettes come
    // and go with the powerlevels, so a few recent ones are kept.
    static std::shared_ptr<const NearestColour> forTable(const QList<Rgb>& table);

    int size() const { return count_; }

    // The entry with the smallest squared RGB distance to `colour`; among equally near entries
    // the lowest index (so an exactly equal entry always wins).
    int nearest(Rgb colour) const;

    struct Match {
        int index;
        int distance; // squared RGB distance of that entry to the colour
    };
    Match nearestMatch(Rgb colour) const;

    // Squared RGB distance of entry `index` to `colour`; -1 for an index past the table.
    int distance(int index, Rgb colour) const;
    // Whether entry `index` exists and shows exactly `colour`.
    bool holds(int index, Rgb colour) const
    {
        return index >= 0 && index < 256 && shown_[index] == (colour & 0xFFFFFF);
    }

    // out[i] = nearest(in[i]) for n pixels.
    void mapRow(const Rgb* in, uchar* out, int n) const;
    // What mapRows does with an index already in `out`.
    enum class Existing {
        Replace,   // every pixel gets the nearest entry
        KeepExact, // a pixel keeps its index where that entry shows exactly its colour
    };
    // The same over a width x height block of rows (strides in bytes); a block big enough to gain
    // is split into bands of rows over up to `maxThreads` threads (0: as many as the process may use).
    void mapRows(const uchar* in, qsizetype inStride, uchar* out, qsizetype outStride, int width,
                 int height, int maxThreads = 0, Existing existing = Existing::Replace) const;

private:
    // Eight candidates, laid out so that a pixel's distances to all of them take two multiply-adds:
    // rg = -2 (red, green) and b = -2 (blue, 0) per candidate, weight = 256 |c|² + index; then
    // 256 (|c|² - 2 c.p) + index orders the candidates by distance to p, then by index.
    struct alignas(32) Group {
        qint16 rg[16];
        qint16 b[16];
        qint32 weight[8];
    };
    // The same for four candidates, where a list has no more.
    struct alignas(16) Quad {
        qint16 rg[8];
        qint16 b[8];
        qint32 weight[4];
    };
    struct Builder;

    // Tells one search's answers from another's in the answers a thread keeps.
    quint64 serial_ = 0;
    int count_ = 0;
    std::array<Rgb, 256> colours_{};
    // The entries' colours without alpha, and past the table a value no such colour has, so that
    // "does entry i show colour c" is one comparison without a bounds test.
    std::array<quint32, 256> shown_{};
    // Each distinct colour once, at its lowest index: what a colour is searched against before the
    // tables below are made.
    std::vector<Group> everyEntry_;

    // The tables below are made once, by the first caller that needs them.
    mutable std::once_flag building_;
    mutable std::atomic<bool> built_{false};
    // Colours searched against every entry so far, before the tables were made.
    mutable std::atomic<qint64> searchedWhole_{0};
    void build() const;

    // Colours on one line: the entry for red, green and blue is byPosition_[lineStep_ . colour - lineStart_].
    mutable bool onLine_ = false;
    mutable std::array<qint16, 4> lineStep_{}; // blue, green, red, 0: the order of a pixel's bytes
    mutable int lineStart_ = 0;
    mutable std::vector<uchar> byPosition_;
    // Colours on one plane: the entry among them depends on two coordinates in the plane, u = planeU_ .
    // colour and v = planeV_ . colour, and is byPosition_[(v - planeVStart_) * planeWidth_ + u - planeUStart_].
    mutable bool onPlane_ = false;
    mutable std::array<qint16, 4> planeU_{}, planeV_{}; // blue, green, red, 0
    mutable int planeUStart_ = 0, planeVStart_ = 0, planeWidth_ = 0;
    // A few entries off that line or plane (index << 24 | colour), each colour's answer on it set
    // against them.
    mutable std::array<quint32, 4> offLine_{};
    mutable int offLineCount_ = 0;
    // The entry by the line or plane table, set against those off it.
    int onLineNearest(Rgb colour) const;

    // Per cell of 8 x 8 x 8 colours: the index of the entry that wins the whole cell, or
    // kListCell | kShortListCell | its quad << 18 | a hint where it has at most four candidates,
    // else kListCell | its first group << 7 | its number of groups - 1; in settled tables, where
    // the candidates differ in one component alone, kListCell | kAxisCell | that axis | its place
    // in byLowBits. Each distinct list of candidates once; a short group or quad repeats its first
    // candidate.
    struct Tables {
        std::vector<quint32> cells;
        std::vector<Group> groups;
        std::vector<Quad> quads;
        std::vector<uchar> byLowBits; // per axis cell, the entry for each low three bits of its axis
    };
    // As built: exact, but most cells keep a list. A search that has mapped a few million pixels
    // settles them (one entry where it wins the whole cell, fewer candidates elsewhere) into
    // settled_, and searches with that from then on.
    mutable Tables rough_;
    mutable std::unique_ptr<Tables> settled_;
    mutable std::atomic<const Tables*> tables_{&rough_};
    mutable std::atomic<qint64> pixelsMapped_{0};
    mutable std::once_flag settling_;

    static int nearestIn(const Tables& tables, Rgb colour);
    // The tables to map `pixels` more pixels with.
    const Tables& tablesFor(qint64 pixels) const;
    // The tables to map `pixels` more pixels with, if they are made (the line's or plane's where
    // the colours lie on one), else null.
    const Tables* madeTables(qint64 pixels) const;
    // A row before the tables are made, through the answers this thread keeps; makes the tables
    // once enough colours were searched against every entry.
    void mapRowBeforeTables(const Rgb* in, uchar* out, int n) const;
    // inAbove and outAbove: the row above, already mapped, where there is one.
    void mapRowWith(const Tables& tables, const Rgb* in, uchar* out, int n, const Rgb* inAbove = nullptr,
                    const uchar* outAbove = nullptr) const;
};

// Calls band(from, to) over bands of rows that together cover 0..height, on up to `maxThreads`
// threads of the shared work pool (0: every core the process may use), as many as `width` x `height`
// pixels are worth; returns when every band is done. Inside a batch's file it runs on its own thread.
void forEachBandOfRows(int height, int width, int maxThreads, const std::function<void(int from, int to)>& band);

} // namespace vok
