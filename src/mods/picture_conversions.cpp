#include "mods/picture_conversions.h"

#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/sprite_file.h"
#include "model/font_pictures.h"
#include "model/level_pictures.h"
#include "model/sprite_sheets.h"
#include "palette/palette.h"
#include "files/errors.h"
#include "files/files.h"
#include "files/work_pool.h"
#include "formats/bitmap_file.h"
#include "formats/exchange_formats.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace vok {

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

Picture readPictureFile(const QString& path)
{
    Picture picture;
    withFileInErrors(path, [&] { picture = readPicture(path); });
    return picture;
}

// A name of no type the command takes is a usage error; it names the file (the input, unless
// that one is of a type the command reads).
[[noreturn]] void cannotConvert(const QString& in, const QString& out, const QString& what, bool inputKnown = false)
{
    throw UsageError(QStringLiteral("%1: %2").arg(inputKnown ? out : in, what));
}

// Over a file's pictures a pixel of the colour the file's index shows keeps that index.
DrawnIndices drawnOver(const QString& onto)
{
    return onto.isEmpty() ? DrawnIndices::PictureFirst : DrawnIndices::ExistingFirst;
}

void readSheets(SpriteSheets& sheets, const QString& path)
{
    // The sprite reader goes through one scratch file: a batch reads one sprite file at a time.
    static std::mutex scratchInUse;
    const std::lock_guard lock(scratchInUse);
    withFileInErrors(path, [&] { sheets.read(path); });
}

// A picture no larger than `most`, or with `crop` its top-left part, of which alone the rows and
// columns are decoded; the size is read from the header, so a picture too large is refused before
// it is decoded.
Picture readPictureWithin(const QString& path, QSize most, bool crop)
{
    if (crop) {
        Picture part;
        withFileInErrors(path, [&] { part = readPictureTopLeft(path, most); });
        return part;
    }
    const auto refuse = [&](QSize size) {
        return Error(QStringLiteral("%1: the picture is %2 x %3, larger than the %4 x %5 it goes into (--crop takes its top-left part)")
                         .arg(path).arg(size.width()).arg(size.height()).arg(most.width()).arg(most.height()));
    };
    const QSize size = pictureFileSize(path);
    if (size.isValid() && (size.width() > most.width() || size.height() > most.height()))
        throw refuse(size);
    const Picture picture = readPictureFile(path);
    if (picture.width() > most.width() || picture.height() > most.height())
        throw refuse(picture.size());
    return picture;
}

// "open chr", then "save bmp".
void spritesToPicture(const QString& in, const QString& out)
{
    SpriteSheets sheets;
    readSheets(sheets, in);
    writePicture(out, sheets.rebuildExchange());
}

// "open chr" of the sheets to draw over (or none), "open bmp", then "save chr".
void pictureToSprites(const QString& in, const QString& out, const QString& onto, bool crop)
{
    SpriteSheets sheets;
    if (!onto.isEmpty())
        readSheets(sheets, onto);
    sheets.applyExchange(readPictureWithin(in, {kExchangeWidth, kExchangeHeight}, crop), drawnOver(onto));
    sheets.write(out);
}

// A short level still converts, with a warning on standard error naming it and its size.
LevelFileParts readLevelWarningShort(const QString& path)
{
    LevelFileParts file;
    withFileInErrors(path, [&] { file = LevelPictures::read(path); });
    const QString warning = LevelPictures::shortLevelWarning(path, file.size);
    if (!warning.isEmpty())
        std::fprintf(stderr, "zeziv-vok: %s\n", qPrintable(shownName(warning)));
    return file;
}

// A powerlevel with its own palette, a plain level (any other size) with the display palette.
void levelToPicture(const QString& in, const QString& out)
{
    LevelPictures pictures(ShortLevelFill::Black);
    const LevelFileParts file = readLevelWarningShort(in);
    const bool powerlevel = isPowerlevelSize(file.size);
    withFileInErrors(in, [&] {
        if (powerlevel)
            pictures.takePowerlevel(file, in);
        else
            pictures.takeLevel(file);
    });
    writePicture(out, powerlevel ? pictures.powerlevel() : pictures.level());
}

// The picture drawn over a black level or the level `onto` (whose indices a pixel of the colour
// they show keeps). A new powerlevel takes the picture's palette (a true-colour picture the display
// palette); one drawn over a powerlevel keeps its palette where that holds the picture's colours,
// as the powerlevel tab's "open bmp" does.
void pictureToLevel(const QString& in, const QString& out, bool powerlevel, const QString& onto, bool crop)
{
    const Picture picture = readPictureWithin(in, {kLevelWidth, kLevelHeight}, crop);
    LevelPictures pictures(ShortLevelFill::Black);
    if (!powerlevel) {
        if (!onto.isEmpty())
            pictures.takeLevel(readLevelWarningShort(onto));
        pictures.drawOntoLevel(picture, drawnOver(onto));
        pictures.saveLevel(out);
        return;
    }
    if (onto.isEmpty()) {
        pictures.startPowerlevel(paletteOf(picture, displayPalette()));
    } else {
        const LevelFileParts file = readLevelWarningShort(onto);
        withFileInErrors(onto, [&] { pictures.takePowerlevel(file, onto); });
    }
    pictures.drawOntoPowerlevel(picture, drawnOver(onto));
    pictures.savePowerlevel(out);
}

Picture readFont(const QString& in, const QString& out, bool crop)
{
    FontPictures font;
    font.startWithDefaultFont();
    if (isExe(in)) {
        font.readExe(in);
    } else if (hasExtension(in, ".lft")) {
        font.readFontFile(in);
    } else if (isPictureFileName(in, FileAccess::Read)) {
        // The rows the picture does not show keep what the font it goes into holds, and so do the
        // pixels whose colour its index there shows.
        const Picture picture = readPictureWithin(in, {kFontPictureWidth, kFontPictureHeight}, crop);
        if (isExe(out))
            font.readExe(out);
        font.drawPicture(picture, isExe(out) ? DrawnIndices::ExistingFirst : DrawnIndices::PictureFirst);
    } else {
        cannotConvert(in, out,
                      QStringLiteral("the font comes from zeziv.exe, a font file (.lft) or a picture (%1)")
                          .arg(pictureExtensions(FileAccess::Read)));
    }
    return font.strip();
}

// A palette is taken from a picture no larger in either direction than the game's own pictures
// (a level's width, the sprite picture's height), its size read from the header before it is
// decoded.
Picture readPalettePicture(const QString& path)
{
    const QSize most(std::max({kLevelWidth, kExchangeWidth, kFontPictureWidth}),
                     std::max({kLevelHeight, kExchangeHeight, kFontPictureHeight}));
    const QSize size = pictureFileSize(path);
    if (size.isValid() && (size.width() > most.width() || size.height() > most.height()))
        throw Error(QStringLiteral("%1: the picture is %2 x %3; a palette is taken from a picture of at most %4 x %5, "
                                   "the size of the game's own pictures")
                        .arg(path).arg(size.width()).arg(size.height()).arg(most.width()).arg(most.height()));
    return readPictureFile(path);
}

// What a short palette leaves alone: the colours `out` holds now (an exe's palette, a picture's or
// a palette file's colours), the display palette for a new file.
Palette coloursKeptIn(const QString& out)
{
    if (!QFileInfo::exists(out))
        return displayPalette();
    if (isExe(out))
        return readExePalette(out);
    if (isPictureFileName(out, FileAccess::Read))
        return paletteOf(readPalettePicture(out), displayPalette());
    if (isPaletteFileName(out, FileAccess::Read))
        return fromColorTable(readPaletteFile(out), displayPalette());
    return displayPalette();
}

Palette readPalette(const QString& in, const QString& out)
{
    if (isExe(in))
        return readExePalette(in);
    if (hasExtension(in, ".lev")) {
        const LevelFileParts level = LevelPictures::read(in);
        if (!isPowerlevelSize(level.size))
            throw Error(QStringLiteral("%1 is no powerlevel: it is %2 bytes long, a powerlevel %3")
                            .arg(in).arg(level.size).arg(kPowerlevelSize));
        return powerlevelTrailerPalette(level.end, in);
    }
    if (isPictureFileName(in, FileAccess::Read)) {
        const Picture picture = readPalettePicture(in);
        if (picture.colorCount() == 0)
            throw Error(QStringLiteral("%1 has no colour table: it is a true-colour picture").arg(in));
        return paletteOf(picture, coloursKeptIn(out));
    }
    if (isPaletteFileName(in, FileAccess::Read))
        return fromColorTable(readPaletteFile(in), coloursKeptIn(out));
    cannotConvert(in, out,
                  QStringLiteral("the palette comes from zeziv.exe, a powerlevel (.lev), a picture (%1) or a palette file (%2)")
                      .arg(pictureExtensions(FileAccess::Read), paletteExtensions(FileAccess::Read)));
}

} // namespace

void convert(const QString& in, const QString& out, const ConvertOptions& options)
{
    const bool toSprites = hasExtension(out, ".chr") && isPictureFileName(in, FileAccess::Read);
    const bool toLevel = hasExtension(out, ".lev") && isPictureFileName(in, FileAccess::Read);
    if (!options.onto.isEmpty() && !(toSprites && hasExtension(options.onto, ".chr"))
        && !(toLevel && hasExtension(options.onto, ".lev")))
        throw UsageError(QStringLiteral("--onto belongs to a conversion of a picture into a sprite file (--onto FILE.chr) "
                                        "or a level (--onto FILE.lev)"));
    if (options.powerlevel && !toLevel)
        throw UsageError(QStringLiteral("--powerlevel belongs to a conversion of a picture into a level (.lev)"));

    if (hasExtension(in, ".chr") && isPictureFileName(out, FileAccess::Write))
        spritesToPicture(in, out);
    else if (toSprites)
        pictureToSprites(in, out, options.onto, options.crop);
    else if (hasExtension(in, ".lev") && isPictureFileName(out, FileAccess::Write))
        levelToPicture(in, out);
    else if (toLevel)
        pictureToLevel(in, out, options.powerlevel, options.onto, options.crop);
    else
        cannotConvert(in, out,
                      QStringLiteral("convert turns a sprite file (.chr) or a level (.lev) into a picture "
                                     "(%1) and a picture into either")
                          .arg(pictureExtensions(FileAccess::Write)),
                      hasExtension(in, ".chr") || hasExtension(in, ".lev") || isPictureFileName(in, FileAccess::Read));
}

QStringList convertFiles(const QStringList& inputs, const QString& extension, const QString& folder,
                         const ConvertOptions& options, const BatchProgress& progress,
                         const std::function<void(const QString& out)>& written)
{
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw Error(QStringLiteral("%1: cannot make the folder").arg(folder));
    const int all = int(inputs.size());
    std::vector<QString> outputs;
    std::vector<QString> outputFiles; // the file each output is, however its name is spelt
    std::vector<QString> failures(static_cast<size_t>(all));
    for (const QString& in : inputs) {
        const QFileInfo info(in);
        outputs.push_back(QDir(folder.isEmpty() ? info.path() : folder).filePath(info.completeBaseName() + extension));
        outputFiles.push_back(QDir::cleanPath(QFileInfo(outputs.back()).absoluteFilePath()));
    }
    // Two inputs of one output, or an input that would be its own output, fail before any work.
    for (int i = 0; i < all; ++i) {
        const auto first = std::find(outputFiles.begin(), outputFiles.end(), outputFiles[size_t(i)]);
        if (first != outputFiles.begin() + i)
            failures[size_t(i)] = QStringLiteral("%1: its output %2 is also that of %3")
                                      .arg(inputs[i], outputs[size_t(i)], inputs[int(first - outputFiles.begin())]);
        else if (QFileInfo(outputs[size_t(i)]).absoluteFilePath() == QFileInfo(inputs[i]).absoluteFilePath())
            failures[size_t(i)] = QStringLiteral("%1: it is already %2").arg(inputs[i], extension);
    }
    std::mutex reporting;
    int done = 0;
    // The files share the pool the colour search uses: a thread per core the process may use, no more.
    forEachPart(all, 0, [&](int i) {
        QString failure = failures[size_t(i)];
        if (failure.isEmpty()) {
            try {
                convert(inputs[i], outputs[size_t(i)], options);
            } catch (const std::exception& e) {
                failure = fileMessage(e);
            }
        }
        const std::lock_guard lock(reporting);
        failures[size_t(i)] = failure;
        if (failure.isEmpty() && written)
            written(outputs[size_t(i)]);
        if (progress)
            progress(++done, all, inputs[i]);
    });
    QStringList failed;
    for (const QString& failure : failures)
        if (!failure.isEmpty())
            failed << failure;
    return failed;
}

void convertFont(const QString& in, const QString& out, bool crop)
{
    const bool known = isExe(out) || hasExtension(out, ".lft") || isPictureFileName(out, FileAccess::Write);
    if (!known)
        cannotConvert(in, out,
                      QStringLiteral("the font goes into zeziv.exe, a font file (.lft) or a picture (%1)")
                          .arg(pictureExtensions(FileAccess::Write)), true);
    const Picture strip = readFont(in, out, crop);
    if (isExe(out)) {
        writeExeFont(out, strip);
    } else if (hasExtension(out, ".lft")) {
        writeFontFile(out, strip);
    } else {
        Picture fontPicture = makeIndexedImage(kFontPictureWidth, kFontPictureHeight);
        stripToPicture(strip, fontPicture);
        writePicture(out, fontPicture);
    }
}

void convertPalette(const QString& in, const QString& out)
{
    const bool known = isExe(out) || isPaletteFileName(out, FileAccess::Write) || isPictureFileName(out, FileAccess::Write);
    if (!known)
        cannotConvert(in, out,
                      QStringLiteral("the palette goes into zeziv.exe, a palette file (%1) or a picture (%2)")
                          .arg(paletteExtensions(FileAccess::Write), pictureExtensions(FileAccess::Write)), true);
    const Palette palette = readPalette(in, out);
    const Picture strip = buildPaletteStrip(palette);
    if (isExe(out))
        writeExePalette(out, strip);
    else if (isPaletteFileName(out, FileAccess::Write))
        writePaletteFile(out, palette);
    else
        writePicture(out, strip);
}

} // namespace vok
