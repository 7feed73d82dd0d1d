#include "cli/commands.h"
#include "files/latin1_text.h"
#include "cli/json_text.h"

#include "formats/bps_patch.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/game_executable.h"
#include "formats/level_file.h"
#include "files/errors.h"
#include "files/files.h"
#include "model/constants_model.h"
#include "model/object_table_model.h"
#include "model/weapon_table_model.h"

#include <map>

namespace vok::cli {

namespace {

// Entries by number, in order, each with its changed members.
using NumberedEntries = std::map<int, Members>;

QString numberedObject(const NumberedEntries& entries, const QString& indent)
{
    Members members;
    for (const auto& [number, entry] : entries)
        members.append({QString::number(number), object(entry, indent + QStringLiteral("    "))});
    return object(members, indent);
}

// Runs `read` when the file holds what it reads; a file too short for a table has no such part.
bool readsWhole(const std::function<void()>& read)
{
    try {
        read();
        return true;
    } catch (const Error&) {
        return false;
    }
}

// BASE as the diff is built: each change found is made to it as apply makes it, so that what
// is left differing at the end are the bytes no table says.
class DiffBuilder {
public:
    DiffBuilder(const QString& basePath, const QString& changedPath)
        : base_(basePath, kWholeFileLimit, FileLock::Shared), changed_(changedPath, kWholeFileLimit, FileLock::Shared), original_(base_.bytes())
    {
        // Two files of any other kind would be read as tables all the same, and give a made-up document.
        checkGameExecutable(base_);
        checkGameExecutable(changed_);
        if (base_.size() != changed_.size())
            throw Error(QStringLiteral("%1 has %2 bytes and %3 has %4: a diff is of two files of one length")
                            .arg(basePath).arg(base_.size()).arg(changedPath).arg(changed_.size()));
    }

    QByteArray document()
    {
        Members parts{{QStringLiteral("format"), QStringLiteral("2")}};
        addPart(parts, QStringLiteral("weapons"), weapons());
        addPart(parts, QStringLiteral("objects"), objects());
        const Members constantChanges = constants();
        if (!constantChanges.isEmpty())
            parts.append({QStringLiteral("constants"), object(constantChanges, QStringLiteral("    "))});
        addBlockPart(parts, QStringLiteral("palette"), kExePaletteOffset, kPaletteEntrySize, kPaletteEntries, levelsText);
        addBlockPart(parts, QStringLiteral("font"), kExeFontOffset, qint64(kFontWidth) * kFontCellHeight, kFontCells,
                     fontCharacterText);
        const QStringList ranges = byteRanges();
        if (!ranges.isEmpty())
            parts.append({QStringLiteral("bytes"), array(ranges, QStringLiteral("    "))});
        return (object(parts, QString()) + QLatin1Char('\n')).toUtf8();
    }

private:
    static void addPart(Members& parts, const QString& name, const NumberedEntries& entries)
    {
        if (!entries.empty())
            parts.append({name, numberedObject(entries, QStringLiteral("    "))});
    }

    NumberedEntries weapons()
    {
        WeaponTableModel before(EditRules::Command), after(EditRules::Command);
        NumberedEntries entries;
        if (!readsWhole([&] { before.read(base_); after.read(changed_); }))
            return entries;
        for (int w = 0; w < kWeaponCount; ++w) {
            Members members;
            const QString name = before.name(w);
            if (after.name(w) != name && readsWhole([&] { before.setName(w, after.name(w)); }))
                members.append({QStringLiteral("name"), change(quoted(name), quoted(after.name(w)))});
            for (int f = 0; f < kWeaponFieldCount; ++f) {
                const int from = before.value(w, f);
                // A value the model refuses (the weapon index) is left to the bytes.
                if (after.value(w, f) != from && readsWhole([&] { before.setValue(w, f, after.value(w, f)); }))
                    members.append({fieldKey(weaponFields()[size_t(f)]),
                                    change(QString::number(from), QString::number(after.value(w, f)))});
            }
            if (!members.isEmpty())
                entries[w + 1] = members;
        }
        before.saveChanges(base_);
        return entries;
    }

    NumberedEntries objects()
    {
        ObjectTableModel before(EditRules::Command), after(EditRules::Command);
        NumberedEntries entries;
        if (!readsWhole([&] { before.read(base_); after.read(changed_); }))
            return entries;
        for (int o = 0; o < kObjectCount; ++o) {
            Members members;
            for (int f = 0; f < kObjectFieldCount; ++f) {
                const int from = before.value(o, f);
                if (after.value(o, f) != from && readsWhole([&] { before.setValue(o, f, after.value(o, f)); }))
                    members.append({fieldKey(objectFields()[size_t(f)]),
                                    change(QString::number(from), QString::number(after.value(o, f)))});
            }
            // The name says which object it is; apply only checks it.
            if (!members.isEmpty()) {
                members.prepend({QStringLiteral("name"), quoted(ObjectTableModel::names()[o])});
                entries[o + 1] = members;
            }
        }
        before.saveChanges(base_);
        return entries;
    }

    Members constants()
    {
        ConstantsModel before(EditRules::Command), after(EditRules::Command);
        Members members;
        if (!readsWhole([&] { before.read(base_); after.read(changed_); }))
            return members;
        for (const ExeConstant& c : exeConstants()) {
            const int from = before.value(c.row);
            // What a command's model refuses (a shown-only constant, a minimum time of 0) is left to the bytes.
            if (after.value(c.row) != from && readsWhole([&] { before.setValue(c.row, after.value(c.row)); }))
                members.append({latin1Text(c.key), change(QString::number(from), QString::number(after.value(c.row)))});
        }
        before.saveChanges(base_);
        return members;
    }

    // A block of `count` entries of `size` bytes at `offset`, each changed entry under its number.
    void addBlockPart(Members& parts, const QString& name, qint64 offset, qint64 size, int count,
                      QString (*text)(const QByteArray&))
    {
        if (base_.size() < offset + size * count)
            return;
        Members members;
        for (int i = 0; i < count; ++i) {
            const QByteArray from = base_.read(offset + size * i, size);
            const QByteArray to = changed_.read(offset + size * i, size);
            if (from != to) {
                members.append({QString::number(i), change(text(from), text(to))});
                base_.patch(offset + size * i, to);
            }
        }
        if (!members.isEmpty())
            parts.append({name, object(members, QStringLiteral("    "))});
    }

    // Where BASE with the changes above still differs from CHANGED; ranges a few equal bytes apart
    // are one. "from" is what BASE held there.
    QStringList byteRanges() const
    {
        constexpr qsizetype kJoinedGap = 8;
        const QByteArray& now = base_.bytes();
        const QByteArray& wanted = changed_.bytes();
        QStringList ranges;
        qsizetype at = 0;
        while (at < now.size()) {
            if (now[at] == wanted[at]) {
                ++at;
                continue;
            }
            qsizetype end = at + 1;
            for (qsizetype gap = 0; end + gap < now.size() && gap < kJoinedGap;) {
                if (now[end + gap] != wanted[end + gap]) {
                    end += gap + 1;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            ranges << QStringLiteral("{\"offset\": %1, \"from\": %2, \"to\": %3}")
                          .arg(at)
                          .arg(hexText(original_.mid(at, end - at)), hexText(wanted.mid(at, end - at)));
            at = end;
        }
        return ranges;
    }

    FileRewrite base_; // changed in memory only, never committed
    const FileRewrite changed_;
    const QByteArray original_;
};

} // namespace

QByteArray diffTables(const QString& base, const QString& changed)
{
    return DiffBuilder(base, changed).document();
}

void writeBpsPatch(const QString& base, const QString& changed, const QString& out)
{
    const QByteArray source = readWholeFile(base, kWholeFileLimit);
    const QByteArray target = readWholeFile(changed, kWholeFileLimit);
    saveFileAtomically(out, makeBpsPatch(source, target));
}

} // namespace vok::cli
