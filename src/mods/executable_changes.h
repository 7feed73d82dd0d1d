#pragma once
// What differs between two game executables of one length, as data: the members of the weapon,
// object and constant tables by their keys, the palette entries and font characters, and the bytes
// no table says; and the table document of {"from", "to"} changes that apply turns the first file
// into the second with.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vok {

class FileRewrite;

// One member of an entry (or one constant) by its key, as stored numbers.
struct MemberChange {
    QString key;
    int from = 0;
    int to = 0;
};

// A weapon or object by its number (1 first), with its changed members in table order.
struct EntryChanges {
    int number = 0;
    QString name;                  // the entry's name in the first file
    std::optional<QString> rename; // a weapon's new name
    QList<MemberChange> members;
};

// A palette entry (its three 6-bit levels) or a font character (its 64 indices), by index from 0.
struct BlockEntryChange {
    int index = 0;
    QByteArray from;
    QByteArray to;
};

// Bytes no table says, from `offset`; ranges a few equal bytes apart are one.
struct ByteRangeChange {
    qint64 offset = 0;
    QByteArray from;
    QByteArray to;
};

struct ExecutableChanges {
    QList<EntryChanges> weapons;
    QList<EntryChanges> objects;
    QList<MemberChange> constants;
    QList<BlockEntryChange> palette;
    QList<BlockEntryChange> font;
    QList<ByteRangeChange> bytes;

    bool isEmpty() const
    {
        return weapons.isEmpty() && objects.isEmpty() && constants.isEmpty() && palette.isEmpty() && font.isEmpty()
               && bytes.isEmpty();
    }
};

// Each change is found the way apply makes it, in the order apply makes them, so that what is left
// to the bytes is exactly what no member says (a value a command's model refuses, such as a
// shown-only constant, stays a byte range). Throws Error naming the file for a file that is no game
// executable, or files of two lengths; takes each file's lock shared.
ExecutableChanges executableChanges(const QString& base, const QString& changed);

// The format-2 table document of the changes (weapons and objects keyed by number, constants,
// palette, font and bytes; only the parts that changed), each value {"from", "to"}.
QByteArray changeDocument(const ExecutableChanges& changes);

} // namespace vok
