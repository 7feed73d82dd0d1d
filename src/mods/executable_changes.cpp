#include "mods/executable_changes.h"

#include "files/errors.h"
#include "files/files.h"
#include "mods/json_text.h"
#include "files/latin1_text.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/game_executable.h"
#include "formats/level_file.h"
#include "model/constants_model.h"
#include "model/object_table_model.h"
#include "model/weapon_table_model.h"

#include <functional>

namespace vok {

namespace {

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

// BASE as the changes are found: each one is made to it as apply makes it, so that what is left
// differing at the end are the bytes no table says.
class ChangeFinder {
public:
    ChangeFinder(const QString& basePath, const QString& changedPath)
        : base_(basePath, kWholeFileLimit, FileLock::Shared), changed_(changedPath, kWholeFileLimit, FileLock::Shared), original_(base_.bytes())
    {
        // Two files of any other kind would be read as tables all the same, and give made-up changes.
        checkGameExecutable(base_);
        checkGameExecutable(changed_);
        if (base_.size() != changed_.size())
            throw Error(QStringLiteral("%1 has %2 bytes and %3 has %4: a diff is of two files of one length")
                            .arg(basePath).arg(base_.size()).arg(changedPath).arg(changed_.size()));
    }

    ExecutableChanges changes()
    {
        ExecutableChanges found;
        found.weapons = weapons();
        found.objects = objects();
        found.constants = constants();
        found.palette = blockEntries(kExePaletteOffset, kPaletteEntrySize, kPaletteEntries);
        found.font = blockEntries(kExeFontOffset, qint64(kFontWidth) * kFontCellHeight, kFontCells);
        found.bytes = byteRanges();
        return found;
    }

private:
    QList<EntryChanges> weapons()
    {
        WeaponTableModel before(EditRules::Command), after(EditRules::Command);
        QList<EntryChanges> entries;
        if (!readsWhole([&] { before.read(base_); after.read(changed_); }))
            return entries;
        for (int w = 0; w < kWeaponCount; ++w) {
            EntryChanges entry{w + 1, before.name(w), std::nullopt, {}};
            if (after.name(w) != entry.name && readsWhole([&] { before.setName(w, after.name(w)); }))
                entry.rename = after.name(w);
            for (int f = 0; f < kWeaponFieldCount; ++f) {
                const int from = before.value(w, f);
                // A value the model refuses (the weapon index) is left to the bytes.
                if (after.value(w, f) != from && readsWhole([&] { before.setValue(w, f, after.value(w, f)); }))
                    entry.members.append({fieldKey(weaponFields()[size_t(f)]), from, after.value(w, f)});
            }
            if (entry.rename || !entry.members.isEmpty())
                entries.append(entry);
        }
        before.saveChanges(base_);
        return entries;
    }

    QList<EntryChanges> objects()
    {
        ObjectTableModel before(EditRules::Command), after(EditRules::Command);
        QList<EntryChanges> entries;
        if (!readsWhole([&] { before.read(base_); after.read(changed_); }))
            return entries;
        for (int o = 0; o < kObjectCount; ++o) {
            EntryChanges entry{o + 1, ObjectTableModel::names()[o], std::nullopt, {}};
            for (int f = 0; f < kObjectFieldCount; ++f) {
                const int from = before.value(o, f);
                if (after.value(o, f) != from && readsWhole([&] { before.setValue(o, f, after.value(o, f)); }))
                    entry.members.append({fieldKey(objectFields()[size_t(f)]), from, after.value(o, f)});
            }
            if (!entry.members.isEmpty())
                entries.append(entry);
        }
        before.saveChanges(base_);
        return entries;
    }

    QList<MemberChange> constants()
    {
        ConstantsModel before(EditRules::Command), after(EditRules::Command);
        QList<MemberChange> members;
        if (!readsWhole([&] { before.read(base_); after.read(changed_); }))
            return members;
        for (const ExeConstant& c : exeConstants()) {
            const int from = before.value(c.row);
            // What a command's model refuses (a shown-only constant, a minimum time of 0) is left to the bytes.
            if (after.value(c.row) != from && readsWhole([&] { before.setValue(c.row, after.value(c.row)); }))
                members.append({latin1Text(c.key), from, after.value(c.row)});
        }
        before.saveChanges(base_);
        return members;
    }

    // A block of `count` entries of `size` bytes at `offset`: each changed entry by its index.
    QList<BlockEntryChange> blockEntries(qint64 offset, qint64 size, int count)
    {
        QList<BlockEntryChange> entries;
        if (base_.size() < offset + size * count)
            return entries;
        for (int i = 0; i < count; ++i) {
            const QByteArray from = base_.read(offset + size * i, size);
            const QByteArray to = changed_.read(offset + size * i, size);
            if (from != to) {
                entries.append({i, from, to});
                base_.patch(offset + size * i, to);
            }
        }
        return entries;
    }

    // Where BASE with the changes above still differs from CHANGED; ranges a few equal bytes apart
    // are one. "from" is what BASE held there.
    QList<ByteRangeChange> byteRanges() const
    {
        constexpr qsizetype kJoinedGap = 8;
        const QByteArray& now = base_.bytes();
        const QByteArray& wanted = changed_.bytes();
        QList<ByteRangeChange> ranges;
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
            ranges.append({at, original_.mid(at, end - at), wanted.mid(at, end - at)});
            at = end;
        }
        return ranges;
    }

    FileRewrite base_; // changed in memory only, never committed
    const FileRewrite changed_;
    const QByteArray original_;
};

const QString kPartIndent = QStringLiteral("    ");

QString entriesObject(const QList<EntryChanges>& entries, bool nameAlways)
{
    Members numbered;
    for (const EntryChanges& entry : entries) {
        Members members;
        // An object's name says which object it is (apply only checks it); a weapon's is a member.
        if (nameAlways)
            members.append({QStringLiteral("name"), quoted(entry.name)});
        else if (entry.rename)
            members.append({QStringLiteral("name"), change(quoted(entry.name), quoted(*entry.rename))});
        for (const MemberChange& member : entry.members)
            members.append({member.key, change(QString::number(member.from), QString::number(member.to))});
        numbered.append({QString::number(entry.number), object(members, kPartIndent + kPartIndent)});
    }
    return object(numbered, kPartIndent);
}

QString blockObject(const QList<BlockEntryChange>& entries, QString (*text)(const QByteArray&))
{
    Members members;
    for (const BlockEntryChange& entry : entries)
        members.append({QString::number(entry.index), change(text(entry.from), text(entry.to))});
    return object(members, kPartIndent);
}

} // namespace

ExecutableChanges executableChanges(const QString& base, const QString& changed)
{
    return ChangeFinder(base, changed).changes();
}

QByteArray changeDocument(const ExecutableChanges& changes)
{
    Members parts{{QStringLiteral("format"), QStringLiteral("2")}};
    if (!changes.weapons.isEmpty())
        parts.append({QStringLiteral("weapons"), entriesObject(changes.weapons, false)});
    if (!changes.objects.isEmpty())
        parts.append({QStringLiteral("objects"), entriesObject(changes.objects, true)});
    if (!changes.constants.isEmpty()) {
        Members members;
        for (const MemberChange& member : changes.constants)
            members.append({member.key, change(QString::number(member.from), QString::number(member.to))});
        parts.append({QStringLiteral("constants"), object(members, kPartIndent)});
    }
    if (!changes.palette.isEmpty())
        parts.append({QStringLiteral("palette"), blockObject(changes.palette, levelsText)});
    if (!changes.font.isEmpty())
        parts.append({QStringLiteral("font"), blockObject(changes.font, fontCharacterText)});
    if (!changes.bytes.isEmpty()) {
        QStringList ranges;
        for (const ByteRangeChange& range : changes.bytes)
            ranges << QStringLiteral("{\"offset\": %1, \"from\": %2, \"to\": %3}")
                          .arg(range.offset)
                          .arg(hexText(range.from), hexText(range.to));
        parts.append({QStringLiteral("bytes"), array(ranges, kPartIndent)});
    }
    return (object(parts, QString()) + QLatin1Char('\n')).toUtf8();
}

} // namespace vok
