/*
 * Keeps the latest source and value for each member and each byte piece, and decides whether a new
 * change may be made. A caller names a source with beginSource, then asks admits or admitsBytes
 * about each change. Both compare with earlier sources before the file, and record the new setting
 * even when it conflicts. Clashes gather in one list, which finish throws as a whole at the end.
 */
#include "mods/change_conflicts.h"

namespace vok {

namespace {

QString hexValue(const QByteArray& bytes)
{
    return QLatin1Char('"') + QString::fromLatin1(bytes.toHex()) + QLatin1Char('"');
}

QString conflictLines(const QString& headline, const std::vector<ChangeConflict>& conflicts)
{
    QString text = headline;
    for (const ChangeConflict& conflict : conflicts)
        text += QStringLiteral("\n  ") + conflict.text();
    return text;
}

} // namespace

QString ChangeConflict::text() const
{
    // The values go into one arg call, which fills the markers in a single pass, so a "%1" inside
    // a name or value is not filled in again.
    if (earlierSource.isEmpty())
        return QStringLiteral("%1: %2: the file holds %3, the mod expects %4 and sets %5")
            .arg(laterSource, member, earlierValue, expected, laterValue);
    return QStringLiteral("%1: %2 sets %3 and %4 sets %5").arg(member, earlierSource, earlierValue, laterSource, laterValue);
}

ConflictsError::ConflictsError(const QString& headline, const std::vector<ChangeConflict>& conflicts)
    : Error(conflictLines(headline, conflicts)), headline_(headline), conflicts_(conflicts)
{
}

bool ChangeConflicts::admits(const QString& member, const QString& holds, const std::optional<QString>& expects,
                             const QString& sets)
{
    bool conflict = false;
    const auto earlier = settings_.constFind(member);
    // An equal value from another source, or a new value from the same source, is no clash and
    // goes on to the check against the file.
    if (earlier != settings_.cend() && earlier->value != sets && earlier->source != source_) {
        conflicts_.push_back({member, earlier->source, earlier->value, source_, sets, {}});
        conflict = true;
    } else if (expects && holds != *expects && holds != sets) {
        // A file that already holds the new value passes whatever was expected: with "from" 3 and
        // "to" 4, a file holding 4 is accepted and one holding 5 conflicts.
        conflicts_.push_back({member, {}, holds, source_, sets, *expects});
        conflict = true;
    }
    // Stored even after a conflict, so the next source is compared with this one: a sets 3, b sets
    // 4, c sets 4 gives one conflict.
    settings_[member] = {sets, source_};
    return force_ || !conflict;
}

bool ChangeConflicts::admitsBytes(qint64 offset, const QByteArray& holds, const std::optional<QByteArray>& expects,
                                  const QByteArray& sets)
{
    const qint64 end = offset + sets.size();
    bool conflict = false;
    // The first piece that may overlap: the one starting at or before `offset`, or the next.
    auto it = pieces_.upper_bound(offset);
    // upper_bound gives the first piece starting after `offset`, so only the piece before it can
    // reach in. A 4-byte piece at 10 ends at 14 and overlaps a range at 12.
    if (it != pieces_.begin() && std::prev(it)->first + std::prev(it)->second.bytes.size() > offset)
        --it;
    std::vector<std::pair<qint64, BytePiece>> kept; // the parts of cut pieces outside the new range
    while (it != pieces_.end() && it->first < end) {
        const qint64 start = it->first;
        const BytePiece& piece = it->second;
        const qint64 pieceEnd = start + piece.bytes.size();
        // The overlap in file offsets, `high` exclusive. For 4 bytes at 10 and 4 new ones at 12 it
        // is 12 to 14, so bytes 0 and 1 of `sets` meet bytes 2 and 3 of the piece.
        const qint64 low = std::max(offset, start);
        const qint64 high = std::min(end, pieceEnd);
        if (piece.source != source_ && sets.mid(low - offset, high - low) != piece.bytes.mid(low - start, high - low)) {
            conflicts_.push_back({QStringLiteral("bytes %1 to %2").arg(low).arg(high - 1), piece.source,
                                  hexValue(piece.bytes.mid(low - start, high - low)), source_,
                                  hexValue(sets.mid(low - offset, high - low)), {}});
            conflict = true;
        }
        // The head has the key of the piece being cut, and a map insert does not replace an
        // existing key, so it waits in `kept` until that piece is erased.
        if (start < offset)
            kept.push_back({start, {piece.bytes.left(offset - start), piece.source}});
        if (pieceEnd > end)
            kept.push_back({end, {piece.bytes.mid(end - start), piece.source}});
        it = pieces_.erase(it);
    }
    // Skipped once an earlier source clashed, so the same range is not reported against the file
    // too.
    if (!conflict && expects && holds != *expects && holds != sets) {
        conflicts_.push_back({QStringLiteral("bytes at %1").arg(offset), {}, hexValue(holds), source_, hexValue(sets),
                              hexValue(*expects)});
        conflict = true;
    }
    for (auto& piece : kept)
        pieces_.insert(std::move(piece));
    // An empty range sets nothing, and storing it would overwrite a piece that starts at `offset`,
    // such as a tail just put back.
    if (!sets.isEmpty())
        pieces_[offset] = {sets, source_};
    return force_ || !conflict;
}

void ChangeConflicts::finish() const
{
    if (conflicts_.empty() || force_)
        return;
    throw ConflictsError(QStringLiteral("nothing was written, for these conflicts (--force applies them anyway, "
                                        "the later one winning):"),
                         conflicts_);
}

} // namespace vok
