/*
 * Turns a weapon table and a question into one fixed-size pack image and back again. Saving
 * encodes the names and the question first, then hands the block, names and question in that order
 * to a single atomic write, measuring the file after each part. Both readers end in
 * decodeWeaponPack, which cuts the image at the same offsets, and they differ only in how they
 * treat a file longer than a pack.
 */
#include "formats/weapon_pack.h"

#include "files/errors.h"
#include "files/files.h"

#include <QIODevice>

namespace vok {

namespace {

// Existing CR LF pairs are folded to LF first, since otherwise the second replacement would turn
// them into CR CR LF. "a\r\nb\nc" becomes "a\r\nb\r\nc", 7 characters. A decoded question can
// therefore be encoded again without growing.
QString normalisedLines(const QString& question)
{
    QString text = question;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// The size of what has been written so far, as the save produced it.
void checkSize(QIODevice& file, qint64 expected, const char* message, int line)
{
    const qint64 size = file.size();
    if (size != expected)
        throw AssertionFailure(QString::fromLatin1(message) + QString::number(size), QStringLiteral(__FILE__), line);
}

} // namespace

QByteArray encodePackQuestion(const QString& question)
{
    // The cut comes after the line breaks are widened, so every CR counts towards the 180 bytes.
    QByteArray field = normalisedLines(question).toLatin1().left(kPackQuestionSize);
    field.append(kPackQuestionSize - field.size(), '\0');
    return field;
}

QString decodePackQuestion(const QByteArray& field)
{
    return WeaponTable::decodeNameCharacters(field);
}

int packQuestionLength(const QString& question)
{
    // Measured before any cut, so the result can exceed kPackQuestionSize and shows that the text
    // will not fit.
    return int(normalisedLines(question).size());
}

void saveWeaponPack(const QString& path, const WeaponTable& table, const QString& question)
{
    // Everything is encoded before the file is touched: a table without names writes nothing.
    const QByteArray names = table.nameTable();
    const QByteArray questionField = encodePackQuestion(question);
    saveFileAtomically(path, [&](QIODevice& file) {
        writeAll(file, table.block());
        checkSize(file, kPackNamesOffset,
                  "error when writing weapons ! \rfile size is wrong, it should be now 2360 bytes but is ", __LINE__);
        writeAll(file, names);
        checkSize(file, kPackQuestionOffset,
                  "error when writing names ! \rfile size is wrong, it should be now 2920 bytes but is ", __LINE__);
        writeAll(file, questionField);
        checkSize(file, kWeaponPackSize,
                  "error when writing prompt text ! \rfile size is wrong, it should be now 3100 bytes but is ", __LINE__);
    });
}

WeaponPack decodeWeaponPack(const QByteArray& bytes)
{
    // The slices below rely on this check: left() and mid() return short pieces without complaint.
    if (bytes.size() != kWeaponPackSize)
        throw Error(QStringLiteral("This is not a weapon pack: a weapon pack is exactly 3100 bytes long, "
                                   "this file is %1 bytes long.")
                        .arg(bytes.size()));
    WeaponPack pack;
    pack.block = bytes.left(kWeaponBlockSize);
    pack.names = WeaponTable::decodeNameTable(bytes.mid(kPackNamesOffset, kWeaponNameTableSize));
    pack.question = decodePackQuestion(bytes.mid(kPackQuestionOffset, kPackQuestionSize));
    return pack;
}

WeaponPack readWeaponPack(const QString& path)
{
    // A longer file is read as its first 3100 bytes, as the game's tools read packs.
    const QByteArray bytes = readFileStart(path, kWeaponPackSize);
    if (bytes.size() < kWeaponPackSize)
        throw Error(QStringLiteral("%1 is too short to be a weapon pack: %2 bytes, at least %3 needed")
                        .arg(path).arg(bytes.size()).arg(kWeaponPackSize));
    return decodeWeaponPack(bytes);
}

WeaponPack readExactWeaponPack(const QString& path)
{
    // One byte more than a pack is enough to tell a longer file, however long it is.
    const QByteArray bytes = readFileStart(path, kWeaponPackSize + 1);
    // With 3101 bytes read, the buffer no longer tells the file's length, so the message asks
    // fileSize; for a shorter file the buffer's own size is the answer.
    if (bytes.size() != kWeaponPackSize)
        throw Error(QStringLiteral("%1 is not a weapon pack: a weapon pack is exactly %2 bytes long, this file is %3")
                        .arg(shownName(path))
                        .arg(kWeaponPackSize)
                        .arg(bytes.size() > kWeaponPackSize ? QStringLiteral("%1 bytes long").arg(fileSize(path))
                                                             : QStringLiteral("%1 bytes long").arg(bytes.size())));
    return decodeWeaponPack(bytes);
}

} // namespace vok
