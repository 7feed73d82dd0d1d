/*
 * Compares two folders file by file and renders the result as text or as JSON. Both folders are
 * listed into maps keyed by lower-case name and walked together; a pair whose bytes differ goes to
 * compareFiles, which fills the fields of FileChanges that belong to its kind. Differing bytes
 * that no part accounts for are counted in otherBytes, and a pair that cannot be taken apart gets
 * a reason in unlike. The renderers work from FileChanges alone and never go back to the disk, so
 * whatever they are to show must be stored during the comparison.
 */
#include "mods/folder_changes.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/dat_file.h"
#include "formats/level_file.h"
#include "formats/sprite_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>

namespace vok {

namespace {

// No level, sprite or data file of the game comes near this; a larger one is compared as any file.
constexpr qint64 kGameFileLimit = qint64(1) << 20;

// Every regular file under `folder` by its name in lower case, with its name as the folder spells it.
std::map<QString, QString> filesOf(const QString& folder)
{
    // QDirIterator yields nothing for a missing folder, which would look like an empty one and
    // turn every file of the other folder into an added or removed one.
    if (!QFileInfo(folder).isDir())
        throw OpenError(folder, QFileInfo::exists(folder) ? QStringLiteral("It is a file, not a folder") : QStringLiteral("No such folder"));
    std::map<QString, QString> files;
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    const QDir root(absolute);
    // Hidden has to be asked for, or dot files would be missing from the change set. Without
    // FollowSymlinks the walk does not enter linked folders, so a link to a parent cannot make it
    // endless.
    for (QDirIterator it(absolute, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString name = root.relativeFilePath(it.next());
        files.emplace(name.toLower(), name);
    }
    return files;
}

// Only the last part of the name counts, so a zeziv.exe in a subfolder is an Executable too. The
// size matters for .lev files alone.
FileChanges::Kind kindOf(const QString& name, qint64 size)
{
    const QString file = QFileInfo(name).fileName().toLower();
    if (file == QLatin1String("zeziv.exe"))
        return FileChanges::Kind::Executable;
    if (file == QLatin1String("zeziv.dat"))
        return FileChanges::Kind::DataFile;
    if (lowerExtension(file) == QLatin1String(".chr"))
        return FileChanges::Kind::Sprites;
    if (lowerExtension(file) == QLatin1String(".lev"))
        return isPowerlevelSize(size) ? FileChanges::Kind::Powerlevel : FileChanges::Kind::Level;
    return FileChanges::Kind::Other;
}

// Whether two files hold the same bytes, read a piece at a time so that no size is too large.
bool sameBytes(const QString& a, const QString& b)
{
    // Unequal sizes settle it without reading, and equal ones keep the two reads below in step.
    if (fileSize(a) != fileSize(b))
        return false;
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly))
        throw OpenError(a, first.errorString());
    if (!second.open(QIODevice::ReadOnly))
        throw OpenError(b, second.errorString());
    for (;;) {
        const QByteArray x = first.read(1 << 20);
        const QByteArray y = second.read(1 << 20);
        if (x != y)
            return false;
        // An empty piece means the end or a failed read, and only error() tells them apart. A file
        // that cannot be read through thus counts as different, not as equal.
        if (x.isEmpty())
            return first.error() == QFileDevice::NoError && second.error() == QFileDevice::NoError;
    }
}

// Whether byte `i` differs, a byte only one of them has counting as differing.
bool differs(const QByteArray& a, const QByteArray& b, qsizetype i)
{
    // The size tests come first so that neither array is read past its end. An index past both
    // ends also counts as differing, so callers must keep their ranges within the longer file.
    return i >= a.size() || i >= b.size() || a[i] != b[i];
}

// Counts over the half-open range from `from` up to but not including `to`; each true from
// differs() adds 1.
qint64 differingBytes(const QByteArray& a, const QByteArray& b, qsizetype from, qsizetype to)
{
    qint64 count = 0;
    for (qsizetype i = from; i < to; ++i)
        count += differs(a, b, i);
    return count;
}

// Goes through the three sheets row by row and notes the sprite that each changed row belongs to.
// It also sums the changed bytes, so that what lies outside the sheets can be told apart at the
// end.
void compareSprites(FileChanges& file, const QByteArray& before, const QByteArray& after)
{
    // Past this check every sheet row is expected to lie inside both files. In a shorter file the
    // missing bytes would count as changed and mark sprites that nobody touched.
    if (before.size() < kSpriteFileMinimumSize || after.size() < kSpriteFileMinimumSize) {
        file.unlike = QStringLiteral("shorter than a sprite file (%1 bytes)").arg(kSpriteFileMinimumSize);
        return;
    }
    SpriteChanges sprites;
    qint64 sheetBytes = 0;
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const SpriteSheetPlace place = spriteSheetPlace(sheet);
        QList<int>& numbers = sheet == 1 ? sprites.large : sheet == 2 ? sprites.small : sprites.smallest;
        // Whole sprites down the sheet; the division drops rows left over at the bottom.
        const int count = sheet == 1 ? place.height / 16 : sheet == 2 ? place.height / 7 : place.height / 4;
        for (int y = 0; y < place.height; ++y) {
            const qint64 row = place.fileOffset + qint64(y) * place.width;
            const qint64 changed = differingBytes(before, after, row, row + place.width);
            if (changed == 0)
                continue;
            sheetBytes += changed;
            // Small sprites start on row 1: rows 0 to 7 give sprite 0 (row 7 is 6 / 7 = 0) and row
            // 8 gives 7 / 7 = 1. The max keeps row 0 from going negative, and the min puts
            // leftover rows at the bottom into the last sprite.
            const int number = std::min(count - 1, sheet == 1 ? y / 16 : sheet == 2 ? std::max(0, y - 1) / 7 : y / 4);
            // Rows are taken from top to bottom, so the numbers never fall, and a look at the last
            // one is enough to list each sprite once, in the order numberList needs.
            if (numbers.isEmpty() || numbers.back() != number)
                numbers.append(number);
        }
    }
    // The total runs to the end of the longer file, so a tail that only one file has is counted
    // here. The subtraction needs the three sheets to share no bytes, or those would be taken off
    // twice.
    file.otherBytes = differingBytes(before, after, 0, std::max(before.size(), after.size())) - sheetBytes;
    file.sprites = sprites;
}

// Takes the pixel block first, then the palette when both files have one, and leaves the rest to
// otherBytes. Files of unequal length are accepted, since differs() handles the missing bytes.
void compareLevels(FileChanges& file, const QByteArray& before, const QByteArray& after)
{
    const qsizetype longer = std::max(before.size(), after.size());
    // Stops at the end of the pixel block, or at the end of the longer file when both are shorter
    // than that.
    const qsizetype pixels = std::min<qsizetype>(longer, kPixelBlockSize);
    // The box starts inside out, so that the first changed pixel sets all four sides through the
    // min and max calls below.
    int left = kLevelWidth, top = kLevelHeight, right = -1, bottom = -1;
    for (qsizetype i = 0; i < pixels; ++i) {
        if (!differs(before, after, i))
            continue;
        ++file.changedPixels;
        // Pixels are stored row after row: index kLevelWidth + 3 is x = 3, y = 1.
        const int x = int(i % kLevelWidth), y = int(i / kLevelWidth);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // QRect takes both corners as inside the box, so a single changed pixel gives a width and
    // height of 1. Without this test the inside-out starting values would end up in the box.
    if (file.changedPixels > 0)
        file.pixelBox = QRect(QPoint(left, top), QPoint(right, bottom));
    qint64 paletteBytes = 0;
    // With a palette in only one file there are no entries to pair, and its bytes are counted in
    // otherBytes instead.
    if (isPowerlevelSize(before.size()) && isPowerlevelSize(after.size())) {
        // The palette follows the pixels and a marker. A change in the marker itself belongs to no
        // entry and so ends up in otherBytes.
        const qsizetype palette = kPixelBlockSize + kPowerlevelMarkerSize;
        for (int entry = 0; entry < kPaletteEntries; ++entry) {
            const qsizetype at = palette + kPaletteEntrySize * entry;
            const qint64 changed = differingBytes(before, after, at, at + kPaletteEntrySize);
            if (changed > 0)
                file.paletteEntries.append(entry);
            paletteBytes += changed;
        }
    }
    // Starts where the pixel loop stopped, so changed pixels are not counted a second time.
    file.otherBytes = differingBytes(before, after, pixels, longer) - paletteBytes;
}

// Reads the blood value from both files and counts every other differing byte. The length check
// comes first because datBlood and the offsets below need a full file.
void compareDataFiles(FileChanges& file, const QByteArray& before, const QByteArray& after)
{
    if (before.size() < kDatFileSize || after.size() < kDatFileSize) {
        file.unlike = QStringLiteral("shorter than zeziv.dat (%1 bytes)").arg(kDatFileSize);
        return;
    }
    const int from = datBlood(before), to = datBlood(after);
    // Both values are set together or not at all; the renderers test bloodBefore alone and then
    // dereference bloodAfter.
    if (from != to) {
        file.bloodBefore = from;
        file.bloodAfter = to;
    }
    const qsizetype longer = std::max(before.size(), after.size());
    // The blood value takes up two bytes. Their differences are taken off the total because the
    // two fields above already tell of them.
    file.otherBytes = differingBytes(before, after, 0, longer) - differingBytes(before, after, kDatBloodOffset, kDatBloodOffset + 2);
}

// What differs between two files of one name, part by part as the game reads the file.
void compareFiles(FileChanges& file, const QString& before, const QString& after)
{
    // An Error in one pair is kept as text in `unlike`, so that one odd file does not end the
    // comparison of the whole folder. Exceptions of other types still pass through.
    try {
        switch (file.kind) {
        case FileChanges::Kind::Executable:
            file.executable = executableChanges(before, after);
            return;
        case FileChanges::Kind::Sprites:
            // Both files are read before the call starts, so a failed read leaves the part fields
            // of `file` untouched.
            compareSprites(file, readWholeFile(before, kGameFileLimit), readWholeFile(after, kGameFileLimit));
            return;
        case FileChanges::Kind::Level:
        case FileChanges::Kind::Powerlevel:
            compareLevels(file, readWholeFile(before, kGameFileLimit), readWholeFile(after, kGameFileLimit));
            return;
        case FileChanges::Kind::DataFile:
            compareDataFiles(file, readWholeFile(before, kGameFileLimit), readWholeFile(after, kGameFileLimit));
            return;
        // There are no parts to tell of here, so fileLines falls back to its "bytes differ" line.
        case FileChanges::Kind::Other:
            return;
        }
    } catch (const Error& e) {
        // Two files the game would not read as the same kind (of two lengths, too large) are only different.
        file.executable.reset();
        file.unlike = e.message();
    }
}

// "3, 5-9, 12" of numbers in order.
QString numberList(const QList<int>& numbers)
{
    QStringList parts;
    for (qsizetype i = 0; i < numbers.size();) {
        // `end` moves on while the next number is one higher. Two neighbours already make a range,
        // 4 and 5 giving "4-5". The numbers must ascend without repeats, since a repeated one
        // would break a range.
        qsizetype end = i;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        parts << (end == i ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[end]));
        i = end + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString levelsText(const QByteArray& levels)
{
    QStringList numbers;
    // char can be signed, and without the cast the byte 0xFF would be shown as -1 instead of 255.
    for (const char level : levels)
        numbers << QString::number(quint8(level));
    return QLatin1Char('(') + numbers.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// These words appear in the text and as "change" in the JSON, so a new wording alters what
// programs read.
QString presenceWord(FileChanges::Presence presence)
{
    switch (presence) {
    case FileChanges::Presence::Added: return QStringLiteral("added");
    case FileChanges::Presence::Removed: return QStringLiteral("removed");
    case FileChanges::Presence::Changed: break;
    }
    return QStringLiteral("changed");
}

// Used only for "kind" in the JSON, where each word is a value that readers may match.
QString kindWord(FileChanges::Kind kind)
{
    switch (kind) {
    case FileChanges::Kind::Executable: return QStringLiteral("executable");
    case FileChanges::Kind::Sprites: return QStringLiteral("sprites");
    case FileChanges::Kind::Level: return QStringLiteral("level");
    case FileChanges::Kind::Powerlevel: return QStringLiteral("powerlevel");
    case FileChanges::Kind::DataFile: return QStringLiteral("data");
    case FileChanges::Kind::Other: break;
    }
    return QStringLiteral("other");
}

// Adds one line per entry, with its changed members joined by commas. The entry goes by its old
// name, and a rename is listed as the first of its changes.
void addEntryLines(QStringList& lines, const char* table, const QList<EntryChanges>& entries)
{
    for (const EntryChanges& entry : entries) {
        QStringList members;
        if (entry.rename)
            members << QStringLiteral("name %1 -> %2").arg(quotedText(entry.name), quotedText(*entry.rename));
        for (const MemberChange& member : entry.members)
            members << QStringLiteral("%1 %2 -> %3").arg(member.key).arg(member.from).arg(member.to);
        // The name and the members go into one arg() call, which fills both places at once. In
        // separate calls, a name that holds "%4" would have the members written into it.
        lines << QStringLiteral("  %1 %2 %3: %4").arg(QLatin1String(table)).arg(entry.number).arg(quotedText(entry.name), members.join(QStringLiteral(", ")));
    }
}

// The first line names the file and the indented ones give its changes. Sections without content
// add nothing, which the line count at the end relies on.
QStringList fileLines(const FileChanges& file)
{
    QStringList lines;
    // Only one folder has the file, so there is nothing to compare, and the size shown is the one
    // that is not -1.
    if (file.presence != FileChanges::Presence::Changed) {
        lines << QStringLiteral("%1: %2 (%3 bytes)").arg(shownName(file.name), presenceWord(file.presence))
                     .arg(file.presence == FileChanges::Presence::Added ? file.sizeAfter : file.sizeBefore);
        return lines;
    }
    // A name that holds a line break cannot forge a line of its own.
    lines << shownName(file.name) + QLatin1Char(':');
    if (file.sizeBefore != file.sizeAfter)
        lines << QStringLiteral("  size %1 -> %2 bytes").arg(file.sizeBefore).arg(file.sizeAfter);
    if (!file.unlike.isEmpty())
        lines << QStringLiteral("  not compared part by part: %1").arg(file.unlike);
    if (file.executable) {
        const ExecutableChanges& exe = *file.executable;
        addEntryLines(lines, "weapon", exe.weapons);
        addEntryLines(lines, "object", exe.objects);
        for (const MemberChange& constant : exe.constants)
            lines << QStringLiteral("  constant %1: %2 -> %3").arg(constant.key).arg(constant.from).arg(constant.to);
        for (const BlockEntryChange& entry : exe.palette)
            lines << QStringLiteral("  palette entry %1: %2 -> %3").arg(entry.index).arg(levelsText(entry.from), levelsText(entry.to));
        if (!exe.font.isEmpty()) {
            QList<int> characters;
            for (const BlockEntryChange& entry : exe.font)
                characters << entry.index;
            lines << QStringLiteral("  font characters %1").arg(numberList(characters));
        }
        for (const ByteRangeChange& range : exe.bytes)
            lines << QStringLiteral("  bytes %1 to %2").arg(range.offset).arg(range.offset + range.to.size() - 1);
    }
    if (file.sprites) {
        // Pairs each sheet's word with a pointer to its list, so the lists are not copied.
        const std::pair<const char*, const QList<int>*> sheets[] = {
            {"large", &file.sprites->large}, {"small", &file.sprites->small}, {"smallest", &file.sprites->smallest}};
        for (const auto& [sheet, numbers] : sheets)
            if (!numbers->isEmpty())
                lines << QStringLiteral("  %1 sprites %2").arg(QLatin1String(sheet), numberList(*numbers));
    }
    if (file.changedPixels > 0)
        lines << QStringLiteral("  %1 %2 changed, within %3 x %4 at (%5, %6)")
                     .arg(file.changedPixels)
                     .arg(file.changedPixels == 1 ? QStringLiteral("pixel") : QStringLiteral("pixels"))
                     .arg(file.pixelBox.width())
                     .arg(file.pixelBox.height())
                     .arg(file.pixelBox.x())
                     .arg(file.pixelBox.y());
    if (!file.paletteEntries.isEmpty())
        lines << QStringLiteral("  palette entries %1").arg(numberList(file.paletteEntries));
    if (file.bloodBefore)
        lines << QStringLiteral("  blood %1 -> %2").arg(*file.bloodBefore).arg(*file.bloodAfter);
    if (file.otherBytes > 0)
        lines << QStringLiteral("  %1 other %2").arg(file.otherBytes).arg(file.otherBytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    // Only the heading is there, so no section had anything to say, as for a text file edited
    // without a change of length. The reader still learns that the file differs.
    if (lines.size() == 1)
        lines << QStringLiteral("  bytes differ");
    return lines;
}

QJsonArray numbersJson(const QList<int>& numbers)
{
    QJsonArray array;
    for (const int number : numbers)
        array.append(number);
    return array;
}

// Goes through quint8 like levelsText, so that the JSON holds 0 to 255 and no negative numbers.
QJsonArray levelsJson(const QByteArray& levels)
{
    QJsonArray array;
    for (const char level : levels)
        array.append(int(quint8(level)));
    return array;
}

QJsonObject fromTo(const QJsonValue& from, const QJsonValue& to)
{
    return {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
}

// "members" is present even when empty, as for an entry that was only renamed, while "rename"
// appears only when there is one.
QJsonArray entriesJson(const QList<EntryChanges>& entries)
{
    QJsonArray array;
    for (const EntryChanges& entry : entries) {
        QJsonArray members;
        for (const MemberChange& member : entry.members)
            members.append(QJsonObject{{QStringLiteral("key"), member.key}, {QStringLiteral("from"), member.from}, {QStringLiteral("to"), member.to}});
        QJsonObject object{{QStringLiteral("number"), entry.number}, {QStringLiteral("name"), entry.name}, {QStringLiteral("members"), members}};
        if (entry.rename)
            object[QStringLiteral("rename")] = fromTo(entry.name, *entry.rename);
        array.append(object);
    }
    return array;
}

// Most keys are left out when there is nothing to tell. The arrays of a compared executable and
// the three sprite lists are written even when empty, so a reader can tell "compared and equal"
// from "not compared".
QJsonObject fileJson(const FileChanges& file)
{
    QJsonObject object{{QStringLiteral("file"), file.name},
                       {QStringLiteral("change"), presenceWord(file.presence)},
                       {QStringLiteral("kind"), kindWord(file.kind)}};
    // A missing side is written as null and not as -1: an added file of 120 bytes has "from" null
    // and "to" 120.
    if (file.sizeBefore != file.sizeAfter)
        object[QStringLiteral("size")] = fromTo(file.sizeBefore < 0 ? QJsonValue() : QJsonValue(file.sizeBefore),
                                                file.sizeAfter < 0 ? QJsonValue() : QJsonValue(file.sizeAfter));
    if (!file.unlike.isEmpty())
        object[QStringLiteral("unlike")] = file.unlike;
    if (file.executable) {
        const ExecutableChanges& exe = *file.executable;
        object[QStringLiteral("weapons")] = entriesJson(exe.weapons);
        object[QStringLiteral("objects")] = entriesJson(exe.objects);
        QJsonArray constants, palette, bytes;
        for (const MemberChange& c : exe.constants)
            constants.append(QJsonObject{{QStringLiteral("key"), c.key}, {QStringLiteral("from"), c.from}, {QStringLiteral("to"), c.to}});
        for (const BlockEntryChange& entry : exe.palette)
            palette.append(QJsonObject{{QStringLiteral("entry"), entry.index},
                                       {QStringLiteral("from"), levelsJson(entry.from)},
                                       {QStringLiteral("to"), levelsJson(entry.to)}});
        QList<int> characters;
        for (const BlockEntryChange& entry : exe.font)
            characters << entry.index;
        // Only the place and the length are given, not the bytes themselves.
        for (const ByteRangeChange& range : exe.bytes)
            bytes.append(QJsonObject{{QStringLiteral("offset"), range.offset}, {QStringLiteral("length"), range.to.size()}});
        object[QStringLiteral("constants")] = constants;
        object[QStringLiteral("palette")] = palette;
        object[QStringLiteral("font")] = numbersJson(characters);
        object[QStringLiteral("bytes")] = bytes;
    }
    if (file.sprites)
        object[QStringLiteral("sprites")] = QJsonObject{{QStringLiteral("large"), numbersJson(file.sprites->large)},
                                                        {QStringLiteral("small"), numbersJson(file.sprites->small)},
                                                        {QStringLiteral("smallest"), numbersJson(file.sprites->smallest)}};
    // "pixels" is written even when it is 0, for a level where only other bytes changed. The test
    // of `unlike` keeps that 0 from being given for a level that was not compared at all.
    if ((file.kind == FileChanges::Kind::Level || file.kind == FileChanges::Kind::Powerlevel) && file.presence == FileChanges::Presence::Changed
        && file.unlike.isEmpty()) {
        object[QStringLiteral("pixels")] = file.changedPixels;
        if (file.changedPixels > 0)
            object[QStringLiteral("box")] = QJsonObject{{QStringLiteral("x"), file.pixelBox.x()},
                                                        {QStringLiteral("y"), file.pixelBox.y()},
                                                        {QStringLiteral("width"), file.pixelBox.width()},
                                                        {QStringLiteral("height"), file.pixelBox.height()}};
        // For a level this is a list of entry numbers, unlike the "palette" of an executable,
        // which holds objects with the levels before and after.
        object[QStringLiteral("palette")] = numbersJson(file.paletteEntries);
    }
    if (file.bloodBefore)
        object[QStringLiteral("blood")] = fromTo(*file.bloodBefore, *file.bloodAfter);
    if (file.otherBytes > 0)
        object[QStringLiteral("other_bytes")] = file.otherBytes;
    return object;
}

} // namespace

// Lists both folders before it compares anything, so a missing one throws before any file is read.
// The result follows the order of the lower-case names.
FolderChanges folderChanges(const QString& before, const QString& after)
{
    const std::map<QString, QString> first = filesOf(before);
    const std::map<QString, QString> second = filesOf(after);
    const QDir beforeRoot(before), afterRoot(after);
    FolderChanges changes;
    auto in = first.begin();
    auto out = second.begin();
    // Both maps are in order of their lower-case names: one walk pairs them.
    while (in != first.end() || out != second.end()) {
        FileChanges file;
        // The end tests stand first so that a finished iterator is not dereferenced. With a and c
        // in the first folder and b and c in the second, a is removed, b is added, and c reaches
        // the last branch because neither key is smaller.
        if (out == second.end() || (in != first.end() && in->first < out->first)) {
            file.name = in->second;
            file.presence = FileChanges::Presence::Removed;
            file.sizeBefore = fileSize(beforeRoot.filePath(in->second));
            file.kind = kindOf(file.name, file.sizeBefore);
            ++in;
        } else if (in == first.end() || out->first < in->first) {
            file.name = out->second;
            file.presence = FileChanges::Presence::Added;
            file.sizeAfter = fileSize(afterRoot.filePath(out->second));
            file.kind = kindOf(file.name, file.sizeAfter);
            ++out;
        } else {
            const QString a = beforeRoot.filePath(in->second), b = afterRoot.filePath(out->second);
            file.name = in->second;
            file.sizeBefore = fileSize(a);
            file.sizeAfter = fileSize(b);
            // The size in the first folder decides: a plain level that became a powerlevel stays a
            // Level here.
            file.kind = kindOf(file.name, file.sizeBefore);
            // Both iterators must move on before the `continue` below, or a pair of equal files
            // would be visited forever.
            ++in;
            ++out;
            if (sameBytes(a, b))
                continue;
            compareFiles(file, a, b);
        }
        changes.files.append(file);
    }
    return changes;
}

// Ends with a line break in either case, so the text can be printed as it is.
QString changeSetText(const FolderChanges& changes)
{
    if (changes.isEmpty())
        return QStringLiteral("no changes\n");
    QStringList lines;
    for (const FileChanges& file : changes.files)
        lines << fileLines(file);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Without changes this gives an object with an empty "files" array, not an empty document.
QByteArray changeSetJson(const FolderChanges& changes)
{
    QJsonArray files;
    for (const FileChanges& file : changes.files)
        files.append(fileJson(file));
    return QJsonDocument(QJsonObject{{QStringLiteral("files"), files}}).toJson(QJsonDocument::Indented);
}

} // namespace vok
