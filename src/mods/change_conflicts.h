#pragma once
// The changes of several documents (of one or several mods) applied in order to one file: which
// source set each member to what, and every conflict between them or with the file, as data, so
// that all are listed before anything is written.

#include "files/errors.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vok {

// One conflict: two sources setting one member to different values, or a source whose "from" the
// file does not hold (then `earlierSource` is empty and `earlierValue` is what the file holds).
struct ChangeConflict {
    QString member;        // "weapons.5.gravity", "bytes 10 to 12"
    QString earlierSource; // the document (in its mod) that set it first
    QString earlierValue;  // JSON
    QString laterSource;
    QString laterValue;
    QString expected;      // the later source's "from", when it is the file that disagrees

    // One line, e.g. "weapons.5.gravity: a/t.json sets 3 and b/t.json sets 4".
    QString text() const;
};

// Conflicts that stop a change: a headline and one line per conflict. The printed message puts each
// on a line of its own, escaping the names inside each line only.
class ConflictsError : public Error {
public:
    ConflictsError(const QString& headline, const std::vector<ChangeConflict>& conflicts);
    const QString& headline() const { return headline_; }
    const std::vector<ChangeConflict>& conflicts() const { return conflicts_; }

private:
    QString headline_;
    std::vector<ChangeConflict> conflicts_;
};

class ChangeConflicts {
public:
    // With `force` a conflicting change is made anyway, the later source winning.
    explicit ChangeConflicts(bool force) : force_(force) {}

    // The source (document path) the next changes come from.
    void beginSource(const QString& source) { source_ = source; }

    // Whether the member is to be set to `sets`: `holds` is its value as the source finds the file,
    // `expects` the source's "from". Values are JSON texts.
    bool admits(const QString& member, const QString& holds, const std::optional<QString>& expects, const QString& sets);

    // The same for a range of bytes at `offset`, which conflicts with an earlier source's range
    // where both overlap and set different bytes. Each call costs O(log N) in the ranges seen, plus
    // the earlier pieces it replaces.
    bool admitsBytes(qint64 offset, const QByteArray& holds, const std::optional<QByteArray>& expects, const QByteArray& sets);

    const std::vector<ChangeConflict>& conflicts() const { return conflicts_; }

    // Throws ConflictsError listing every conflict, unless there is none or force was given.
    void finish() const;

private:
    struct Setting {
        QString value;
        QString source;
    };
    // A piece of bytes an earlier source set, keyed by its first offset; pieces never overlap.
    struct BytePiece {
        QByteArray bytes;
        QString source;
    };
    bool force_;
    QString source_;
    QHash<QString, Setting> settings_;
    std::map<qint64, BytePiece> pieces_;
    std::vector<ChangeConflict> conflicts_;
};

} // namespace vok
