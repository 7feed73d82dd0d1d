#include "formats/sprite_file.h"

#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "files/errors.h"
#include "files/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vok {

namespace {

const char kHeader[10] = {'Z', 'e', 'z', 'i', 'v', 0x00, 0x02, 0x10, 0x10, 0x6E};
constexpr int kGapBytes = 4;
constexpr int kTailBytes = 29;

QString& scratchOverride()
{
    static QString path;
    return path;
}

std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The sheet's rows as the file stores them: `width` bytes per row, no padding. Rows and columns
// the image lacks are left out, so a wrong-sized sheet shows in the file's length.
void appendSheet(QByteArray& out, const Picture& sheet, int width, int height)
{
    const Picture image = sheet.format() == Picture::Format_Indexed8 ? sheet : reduceToGamePalette(sheet);
    const int rows = std::min(height, image.height());
    const int columns = std::min(width, image.width());
    for (int y = 0; y < rows; ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), columns);
}

// Replaces the scratch file with `bytes` and opens `reader` on it at its start. The bytes go to
// a new file beside it that is renamed over the old name, so a link planted under that name is
// replaced and never written through; and they are read back through the handle that wrote
// them, so another program replacing the file meanwhile cannot change what we read.
void stageThroughScratch(const QByteArray& bytes, QTemporaryFile& staged, QFile& reader, const QString& scratch)
{
    const QFileInfo info(scratch);
    staged.setFileTemplate(QDir(info.absolutePath()).filePath(info.fileName() + QStringLiteral(".XXXXXX")));
    if (!staged.open())
        throw InOutError(scratch, staged.errorString());
    try {
        writeThrough(staged, bytes);
    } catch (const InOutError& e) {
        throw InOutError(scratch, e.reason());
    }
    const QString stagedName = staged.fileName();
#ifdef Q_OS_WIN
    // Windows does not rename a file that is open.
    staged.close();
#endif
    std::error_code error;
    std::filesystem::rename(nativePath(stagedName), nativePath(scratch), error);
    if (error)
        throw InOutError(scratch, QString::fromStdString(error.message()));
    staged.setAutoRemove(false);
#ifdef Q_OS_WIN
    reader.setFileName(scratch);
    if (!reader.open(QIODevice::ReadOnly))
        throw InOutError(scratch, reader.errorString());
#else
    if (!reader.open(staged.handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !reader.seek(0))
        throw InOutError(scratch, reader.errorString());
#endif
}

#ifndef Q_OS_WIN
// A real folder (not a link to one) of this user with no rights for anyone else.
bool isPrivateFolder(const QString& folder)
{
    struct stat info {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// XDG_RUNTIME_DIR, or where Qt puts the runtime folder without it: <temp>/runtime-<user>.
QString runtimeFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const passwd* user = ::getpwuid(::geteuid());
    const QString name = user ? QFile::decodeName(user->pw_name) : QString::number(::geteuid());
    return QDir::tempPath() + QStringLiteral("/runtime-") + name;
}

// Made once per run with rights for this user only, under a name nobody can claim beforehand,
// and removed at the end of the run.
QString privateFolder()
{
    static QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("zeziv-vok-XXXXXX")));
    if (!folder.isValid())
        throw InOutError(QDir::tempPath(), folder.errorString());
    return folder.path();
}
#endif

// Nearest pixels of `image` copied into a new image of `width` x `height` in the same format
// and palette; new pixels are 0.
Picture resizedKeepingPixels(const Picture& image, int width, int height)
{
    const Picture& source = image;
    Picture grown(width, height, source.format());
    if (source.format() == Picture::Format_Indexed8)
        grown.setColorTable(source.colorTable());
    grown.fill(0);
    const int rows = std::min(height, source.height());
    const qsizetype rowBytes = qsizetype(std::min(width, source.width())) * (source.depth() / 8);
    for (int y = 0; y < rows; ++y)
        std::memcpy(grown.scanLine(y), source.constScanLine(y), size_t(rowBytes));
    return grown;
}

// 3 x 5 digits for the built-in sheets, one row of three bits per line, top line first.
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The built-in sheets are drawn through scan lines: setPixel on each of their 40 000 pixels would
// cost a millisecond of the program's start.
void putDigit(Picture& image, int digit, int x, int y, int index)
{
    for (int row = 0; row < 5; ++row) {
        uchar* line = image.scanLine(y + row) + x;
        for (int col = 0; col < 3; ++col)
            if (kDigits[digit][row] & (4 >> col))
                line[col] = uchar(index);
    }
}

// A cell of `size` at (0, top): a one-pixel frame around a filled inside.
void putCell(Picture& image, int top, int width, int height, int frame, int inside)
{
    for (int y = top; y < top + height && y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        const bool edgeRow = y == top || y == top + height - 1;
        for (int x = 0; x < width; ++x)
            line[x] = uchar(edgeRow || x == 0 || x == width - 1 ? frame : inside);
    }
}

// Palette indices of the built-in pictures (display palette).
constexpr int kBlack = 0, kWhite = 69, kGrey = 8, kBlue = 31, kGreen = 40, kRed = 108, kYellow = 112;

// Large sprites: 110 numbered 16 x 16 cells in alternating colours.
Picture largeSpritesSheet()
{
    const SpriteSheetPlace place = spriteSheetPlace(1);
    Picture sheet = makeIndexedImage(place.width, place.height);
    for (int k = 0; k * 16 < place.height; ++k) {
        putCell(sheet, k * 16, 16, 16, kGrey, k % 2 ? kGreen : kBlue);
        putDigit(sheet, k / 100 % 10, 2, k * 16 + 5, kWhite);
        putDigit(sheet, k / 10 % 10, 6, k * 16 + 5, kWhite);
        putDigit(sheet, k % 10, 10, k * 16 + 5, kWhite);
    }
    return sheet;
}

// Small sprites: 130 cells of 7 x 7 at the preview's pitch (sprite k on rows 7k + 1 to 7k + 7),
// each showing the last digit of its number.
Picture smallSpritesSheet()
{
    const SpriteSheetPlace place = spriteSheetPlace(2);
    Picture sheet = makeIndexedImage(place.width, place.height);
    sheet.fill(kBlack);
    const int pitch = kSmallSpritePitch;
    for (int k = 0; 7 * k + 1 < place.height; ++k) {
        const int top = pitch * k + 1;
        putCell(sheet, top, pitch, pitch, kGrey, k % 2 ? kRed : kBlue);
        if (top + 5 < place.height)
            putDigit(sheet, k % 10, 2, top + 1, kYellow);
    }
    return sheet;
}

// Smallest sprites: 30 cells of 4 x 4 in alternating colours, each with a dark first pixel.
Picture smallestSpritesSheet()
{
    const SpriteSheetPlace place = spriteSheetPlace(3);
    Picture sheet = makeIndexedImage(place.width, place.height);
    for (int y = 0; y < place.height; ++y) {
        uchar* line = sheet.scanLine(y);
        std::memset(line, (y / 4) % 2 ? kYellow : kRed, size_t(place.width));
        if (y % 4 == 0)
            line[0] = kBlack;
    }
    return sheet;
}

} // namespace

SpriteSheetPlace spriteSheetPlace(int sheet)
{
    switch (sheet) {
    case 1: return {10, 16, 1760, 0};
    case 2: return {28174, 7, 910, 1760};
    case 3: return {34544, 4, 120, 2670};
    }
    throw Error(QStringLiteral("there is no sprite sheet %1").arg(sheet));
}

Picture builtInSpriteSheet(int sheet)
{
    switch (sheet) {
    case 1: return largeSpritesSheet();
    case 2: return smallSpritesSheet();
    case 3: return smallestSpritesSheet();
    }
    throw Error(QStringLiteral("there is no sprite sheet %1").arg(sheet));
}

QString spriteScratchFilePath()
{
    if (!scratchOverride().isEmpty())
        return scratchOverride();
#ifdef Q_OS_WIN
    return QStringLiteral("c:/temp.vok");
#else
    // The root folder is not writable for users, and in a folder another user can write to, that
    // user could hold the name or plant a link there.
    const QString runtime = runtimeFolder();
    return QDir(isPrivateFolder(runtime) ? runtime : privateFolder()).filePath(QStringLiteral("temp.vok"));
#endif
}

void setSpriteScratchFilePath(const QString& path)
{
    scratchOverride() = path;
}

void checkSpriteFileSize(const QString& path)
{
    const qint64 size = fileSize(path);
    if (size < kSpriteFileMinimumSize)
        throw Error(QStringLiteral("%1: file is too small !").arg(shownName(path)));
    refuseLargerThan(path, size, kSpriteFileLimit, QStringLiteral("a sprite file"));
}

void readSpriteSheet(int sheet, const QString& path, Picture& working, Picture& dest)
{
    const SpriteSheetPlace place = spriteSheetPlace(sheet);
    if (working.format() != Picture::Format_Indexed8)
        working = makeIndexedImage(place.width, place.height);
    else if (working.size() != QSize(place.width, place.height))
        working = resizedKeepingPixels(working, place.width, place.height);

    const QByteArray whole = readWholeFile(path, kSpriteFileLimit, QStringLiteral("a sprite file"));
    const QString scratchPath = spriteScratchFilePath();
    QTemporaryFile staged;
    QFile scratch;
    stageThroughScratch(whole.mid(std::min<qint64>(place.fileOffset, whole.size())), staged, scratch, scratchPath);
    for (int y = 0; y < place.height; ++y) {
        const qint64 got = scratch.read(reinterpret_cast<char*>(working.scanLine(y)), place.width);
        if (got != place.width)
            throw InOutError(scratchPath, got < 0 ? scratch.errorString() : QStringLiteral("Read beyond end of file"));
    }
    dest = working.copy();
}

void readSpriteFile(const QString& path, Picture& working, Picture& largeSprites, Picture& smallSprites, Picture& smallestSprites)
{
    checkSpriteFileSize(path);
    readSpriteSheet(1, path, working, largeSprites);
    readSpriteSheet(2, path, working, smallSprites);
    readSpriteSheet(3, path, working, smallestSprites);
}

QByteArray encodeSpriteFile(const Picture& largeSprites, const Picture& smallSprites, const Picture& smallestSprites)
{
    QByteArray out;
    out.reserve(kSpriteFileSize);
    out.append(kHeader, sizeof kHeader);
    const SpriteSheetPlace p1 = spriteSheetPlace(1), p2 = spriteSheetPlace(2), p3 = spriteSheetPlace(3);
    appendSheet(out, largeSprites, p1.width, p1.height);
    out.append(kGapBytes, '\0');
    appendSheet(out, smallSprites, p2.width, p2.height);
    appendSheet(out, smallestSprites, p3.width, p3.height);
    out.append(kTailBytes, '\0');
    return out;
}

void writeSpriteFile(const QString& path, const Picture& largeSprites, const Picture& smallSprites, const Picture& smallestSprites)
{
    const QByteArray bytes = encodeSpriteFile(largeSprites, smallSprites, smallestSprites);
    saveFileAtomically(path, [&](QIODevice& file) {
        writeAll(file, bytes);
        const qint64 written = file.size();
        if (written != kSpriteFileSize)
            throw AssertionFailure(QStringLiteral("somethink went wrong ! \rwrong size ! : %1 instead of : %2 !\r")
                                       .arg(written)
                                       .arg(kSpriteFileSize),
                                   QStringLiteral("zeziv/chr/chrunit"), 280);
    });
}

void rebuildExchangeImage(Picture& exchange, const Picture& largeSprites, const Picture& smallSprites, const Picture& smallestSprites)
{
    if (exchange.isNull())
        exchange = makeIndexedImage(kExchangeWidth, kExchangeHeight);
    else if (exchange.size() != QSize(kExchangeWidth, kExchangeHeight))
        exchange = resizedKeepingPixels(exchange, kExchangeWidth, kExchangeHeight);
    drawImage(exchange, largeSprites, 0, spriteSheetPlace(1).exchangeTop);
    drawImage(exchange, smallSprites, 0, spriteSheetPlace(2).exchangeTop);
    drawImage(exchange, smallestSprites, 0, spriteSheetPlace(3).exchangeTop);
}

void applyExchangeImage(const Picture& exchange, Picture& largeSprites, Picture& smallSprites, Picture& smallestSprites,
                        DrawnIndices order)
{
    drawImage(largeSprites, exchange, 0, -spriteSheetPlace(1).exchangeTop, order);
    drawImage(smallSprites, exchange, 0, -spriteSheetPlace(2).exchangeTop, order);
    drawImage(smallestSprites, exchange, 0, -spriteSheetPlace(3).exchangeTop, order);
}

Picture exchangeImageAfterImport(const Picture& picture)
{
    if (picture.format() == Picture::Format_Indexed8 && picture.colorCount() == 256
        && fromColorTable(picture.colorTable(), displayPalette()) == displayPalette())
        return picture;
    return reduceToGamePalette(picture);
}

} // namespace vok
