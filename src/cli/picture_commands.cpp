/*
 * Converts sprite files, levels, fonts and palettes to and from pictures, choosing the path by the
 * extensions of `in` and `out`. The font and palette commands first bring the source into one
 * form, a font strip or a Palette, and then write it in the form `out` asks for. A picture or
 * palette file that covers only a part is filled up from what `out` holds or from a default, so
 * `out` has to be read before it is written. Pairs that do not fit end in cannotConvert.
 */
#include "cli/commands.h"

#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/sprite_file.h"
#include "palette/palette.h"
#include "files/errors.h"
#include "files/files.h"
#include "formats/exchange_formats.h"

#include <QFileInfo>

namespace vok::cli {

namespace {

bool hasExtension(const QString& path, const char* ext)
{
    return lowerExtension(path) == QLatin1String(ext);
}

bool isExe(const QString& path)
{
    return hasExtension(path, ".exe");
}

// ".png, .bmp": the picture formats that can be read, or written.
QString pictureExtensions(FileAccess access)
{
    return extensionList(ExchangeContent::Picture, access);
}

QString paletteExtensions(FileAccess access)
{
    return extensionList(ExchangeContent::Colours, access);
}

QImage readPictureFile(const QString& path)
{
    QImage picture;
    withFileInErrors(path, [&] { picture = readPicture(path); });
    return picture;
}

// It does not return, so readFont and readPalette can end in it without a value.
[[noreturn]] void cannotConvert(const QString& command, const QString& in, const QString& out, const QString& what)
{
    throw Error(QStringLiteral("%1 %2 %3: %4").arg(command, in, out, what));
}

// The three sheets of a sprite file, set to the built-in ones until read is called.
// pictureToSprites relies on this when there is no file to draw over.
struct Sheets {
    QImage large = builtInSpriteSheet(1);
    QImage small = builtInSpriteSheet(2);
    QImage smallest = builtInSpriteSheet(3);

    void read(const QString& path)
    {
        // readSpriteFile also takes a working image; this one is local, so whatever lands in it is
        // dropped.
        QImage working = makeIndexedImage(16, 16);
        withFileInErrors(path, [&] { readSpriteFile(path, working, large, small, smallest); });
    }
};

// "open chr", then "save bmp".
void spritesToPicture(const QString& in, const QString& out)
{
    Sheets sheets;
    sheets.read(in);
    QImage exchange;
    rebuildExchangeImage(exchange, sheets.large, sheets.small, sheets.smallest);
    writePicture(out, exchange);
}

// "open chr" of the sheets to draw over (or none), "open bmp", then "save chr".
void pictureToSprites(const QString& in, const QString& out, const QString& onto)
{
    Sheets sheets;
    if (!onto.isEmpty())
        sheets.read(onto);
    // Both inputs are read before anything is written, so a picture that fails to load leaves
    // `out` as it was, and `onto` may be the same file as `out`.
    const QImage picture = readPictureFile(in);
    applyExchangeImage(picture, sheets.large, sheets.small, sheets.smallest);
    writeSpriteFile(out, sheets.large, sheets.small, sheets.smallest);
}

// A powerlevel with its own palette, a plain level (any other size) with the display palette.
void levelToPicture(const QString& in, const QString& out)
{
    QImage image;
    // Reading is wrapped so that its errors name `in`; writing stays outside, so its errors are
    // not put down to the input.
    withFileInErrors(in, [&] {
        const LevelFileParts level = readLevelFileParts(in);
        image = isPowerlevelSize(level.size)
                    ? makeIndexedImage(kLevelWidth, kLevelHeight, powerlevelTrailerPalette(level.end))
                    : makeIndexedImage(kLevelWidth, kLevelHeight);
        readLevelPixels(level.start, image);
    });
    writePicture(out, image);
}

// The picture drawn over a black level; a powerlevel takes the picture's palette (a true-colour
// picture the display palette) as the powerlevel tab's "open bmp" gives it.
void pictureToLevel(const QString& in, const QString& out, bool powerlevel)
{
    const QImage picture = readPictureFile(in);
    if (!powerlevel) {
        QImage image = makeIndexedImage(kLevelWidth, kLevelHeight);
        drawImage(image, picture, 0, 0);
        saveLevelFile(out, image);
        return;
    }
    // The strip is this palette drawn as a picture, the form in which savePowerlevelFile is given
    // the colours.
    const Palette palette = paletteOf(picture, displayPalette());
    QImage image = makeIndexedImage(kLevelWidth, kLevelHeight, palette);
    QImage strip = buildPaletteStrip(palette);
    drawPictureOntoPowerlevel(image, strip, picture);
    savePowerlevelFile(out, image, strip);
}

QImage readFont(const QString& in, const QString& out)
{
    // A font from an exe or a .lft file is returned as read. Only for a picture is `out` looked
    // at, as the font to draw over.
    QImage readBuffer = makeFontReadBuffer();
    if (isExe(in))
        return readExeFont(in, readBuffer);
    if (hasExtension(in, ".lft"))
        return readFontFile(in, readBuffer);
    if (isPictureFileName(in, FileAccess::Read)) {
        // The rows the picture does not show keep what the font it goes into holds.
        QImage strip = isExe(out) ? readExeFont(out, readBuffer) : defaultFontStrip();
        // The old strip is laid out as a picture, the given picture is drawn over it from the top
        // left corner, and the result is turned back into a strip. Starting from the old strip is
        // what keeps the parts that are not drawn over.
        QImage fontPicture = makeIndexedImage(kFontPictureWidth, kFontPictureHeight);
        stripToPicture(strip, fontPicture);
        drawImage(fontPicture, readPictureFile(in), 0, 0);
        pictureToStrip(fontPicture, strip);
        return strip;
    }
    cannotConvert(QStringLiteral("font"), in, out,
                  QStringLiteral("the font comes from zeziv.exe, a font file (.lft) or a picture (%1)")
                      .arg(pictureExtensions(FileAccess::Read)));
}

// What a short palette leaves alone: the colours `out` holds now (an exe's palette, a picture's or
// a palette file's colours), the display palette for a new file.
Palette coloursKeptIn(const QString& out)
{
    // Asked first, as the readers below need a file to open.
    if (!QFileInfo::exists(out))
        return displayPalette();
    if (isExe(out))
        return readExePalette(out);
    if (isPictureFileName(out, FileAccess::Read))
        return paletteOf(readPictureFile(out), displayPalette());
    if (isPaletteFileName(out, FileAccess::Read))
        return fromColorTable(readPaletteFile(out), displayPalette());
    // Left for an existing file whose format can be written but not read.
    return displayPalette();
}

Palette readPalette(const QString& in, const QString& out)
{
    if (isExe(in))
        return readExePalette(in);
    if (hasExtension(in, ".lev")) {
        const LevelFileParts level = readLevelFileParts(in);
        // Plain levels and powerlevels share the extension .lev, so the size decides whether there
        // is a palette at the end to read.
        if (!isPowerlevelSize(level.size))
            throw Error(QStringLiteral("%1 is no powerlevel: it is %2 bytes long, a powerlevel %3")
                            .arg(in).arg(level.size).arg(kPowerlevelSize));
        return powerlevelTrailerPalette(level.end);
    }
    if (isPictureFileName(in, FileAccess::Read)) {
        const QImage picture = readPictureFile(in);
        // Without this stop paletteOf would fall back on the colours `out` already holds, and the
        // command would seem to work while changing nothing.
        if (picture.colorCount() == 0)
            throw Error(QStringLiteral("%1 has no colour table: it is a true-colour picture").arg(in));
        return paletteOf(picture, coloursKeptIn(out));
    }
    if (isPaletteFileName(in, FileAccess::Read))
        return fromColorTable(readPaletteFile(in), coloursKeptIn(out));
    cannotConvert(QStringLiteral("palette"), in, out,
                  QStringLiteral("the palette comes from zeziv.exe, a powerlevel (.lev), a picture (%1) or a palette file (%2)")
                      .arg(pictureExtensions(FileAccess::Read), paletteExtensions(FileAccess::Read)));
}

} // namespace

void withFileInErrors(const QString& path, const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        // A message that already has the path goes on unchanged, with its own exception type.
        // Another is thrown anew as a plain Error with the path in front: "bad size" for a.lev
        // becomes "a.lev: bad size". Nested calls with the same path therefore name it once.
        if (e.message().contains(path))
            throw;
        throw Error(QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

void convert(const QString& in, const QString& out, const ConvertOptions& options)
{
    // Worked out first because the options depend on them: --onto passes for a.bmp to b.chr, but
    // for b.chr to a.bmp it is a UsageError before any conversion starts.
    const bool toSprites = hasExtension(out, ".chr") && isPictureFileName(in, FileAccess::Read);
    const bool toLevel = hasExtension(out, ".lev") && isPictureFileName(in, FileAccess::Read);
    if (!options.onto.isEmpty() && !toSprites)
        throw UsageError(QStringLiteral("--onto belongs to a conversion of a picture into a sprite file (.chr)"));
    if (options.powerlevel && !toLevel)
        throw UsageError(QStringLiteral("--powerlevel belongs to a conversion of a picture into a level (.lev)"));

    // Pairs that match no branch, such as .chr to .lev or a picture to a picture, reach
    // cannotConvert.
    if (hasExtension(in, ".chr") && isPictureFileName(out, FileAccess::Write))
        spritesToPicture(in, out);
    else if (toSprites)
        pictureToSprites(in, out, options.onto);
    else if (hasExtension(in, ".lev") && isPictureFileName(out, FileAccess::Write))
        levelToPicture(in, out);
    else if (toLevel)
        pictureToLevel(in, out, options.powerlevel);
    else
        cannotConvert(QStringLiteral("convert"), in, out,
                      QStringLiteral("convert turns a sprite file (.chr) or a level (.lev) into a picture "
                                     "(%1) and a picture into either")
                          .arg(pictureExtensions(FileAccess::Write)));
}

void convertFont(const QString& in, const QString& out)
{
    // Checked before readFont, so an unfit `out` ends the command before the input is read. It
    // also lets the last branch below take `out` for a picture without asking again.
    const bool known = isExe(out) || hasExtension(out, ".lft") || isPictureFileName(out, FileAccess::Write);
    if (!known)
        cannotConvert(QStringLiteral("font"), in, out,
                      QStringLiteral("the font goes into zeziv.exe, a font file (.lft) or a picture (%1)")
                          .arg(pictureExtensions(FileAccess::Write)));
    const QImage strip = readFont(in, out);
    if (isExe(out)) {
        writeExeFont(out, strip);
    } else if (hasExtension(out, ".lft")) {
        writeFontFile(out, strip);
    } else {
        QImage fontPicture = makeIndexedImage(kFontPictureWidth, kFontPictureHeight);
        stripToPicture(strip, fontPicture);
        writePicture(out, fontPicture);
    }
}

void convertPalette(const QString& in, const QString& out)
{
    const bool known = isExe(out) || isPaletteFileName(out, FileAccess::Write) || isPictureFileName(out, FileAccess::Write);
    if (!known)
        cannotConvert(QStringLiteral("palette"), in, out,
                      QStringLiteral("the palette goes into zeziv.exe, a palette file (%1) or a picture (%2)")
                          .arg(paletteExtensions(FileAccess::Write), pictureExtensions(FileAccess::Write)));
    // Has to come before the writing, as it may take colours from the present `out`: a palette
    // file of 16 colours put over a palette of 256 leaves the other 240 as they were.
    const Palette palette = readPalette(in, out);
    // An exe and a picture are written from the strip, a palette file from the palette itself.
    const QImage strip = buildPaletteStrip(palette);
    if (isExe(out))
        writeExePalette(out, strip);
    else if (isPaletteFileName(out, FileAccess::Write))
        writePaletteFile(out, palette);
    else
        writePicture(out, strip);
}

} // namespace vok::cli
