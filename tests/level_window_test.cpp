/*
 * Presses the level window's buttons with scripted answers to its dialogs and questions, then
 * checks the two pictures, the palette strip, the undo history, the reported errors and the bytes
 * on disk. The fixture's open and save calls pair a button with the path its dialog returns. Test
 * files are generated from a seed, so an expected picture or palette can be rebuilt from the same
 * seed instead of being kept. Much of the checking turns on palettes that hold one colour at
 * several indices, where a pixel must keep its index and not merely its colour. Answers queued on
 * the scripted interface have to be pushed before the click that uses them.
 */
#include "windows/level_window.h"

#include "platform/qimage_pictures.h"
#include "formats/exchange_formats.h"
#include "formats/level_file.h"
#include "formats/bitmap_file.h"
#include "files/errors.h"
#include "support/fixtures.h"
#include "support/pictures.h"
#include "support/scripted_ui.h"
#include "support/window_test.h"
#include "widgets/tool_button.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QGuiApplication>
#include <QLabel>
#include <QTabWidget>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace vok;
using vok::test::indexedRows;
using vok::test::oddPalette;

namespace {

// The size warning for a file and its size.
QString warning(const QString& path, qint64 size)
{
    // The first arg call fills %1 with the path and the second fills %2 with the size, so their
    // order matters. 177178 is 176400 pixels + 10 marker bytes + 768 palette bytes.
    return QStringLiteral("warning ! file size is wrong ! attempting to open anyway ...\n\n%1 is %2 bytes; a powerlevel is 177178.")
        .arg(path)
        .arg(size);
}

// Since 31 is odd, 256 neighbouring bytes in a row take every index once. Each row starts 15
// higher than the one above, modulo 256 (504 * 31 + 7 = 15631): with seed 9, byte 0 is 9 and byte
// 504 is 24. A shifted or swapped row is therefore visible.
QByteArray pixelBlock(int seed)
{
    QByteArray bytes(kPixelBlockSize, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 31 + (i / 504) * 7 + seed) & 0xFF);
    return bytes;
}

// A palette block of levels 0..63, every entry different from the display palette's.
QByteArray paletteBlock(int seed)
{
    // An entry advances the level by 15, so the colours repeat after 64 entries (192 * 5 = 960 is
    // a multiple of 64) and each colour stands at four indices. With seed 3, entries 0, 64, 128
    // and 192 all hold levels 3, 8, 13, decoded as (12, 32, 52).
    QByteArray block(768, '\0');
    for (int i = 0; i < 768; ++i)
        block[i] = char((i * 5 + seed) % 64);
    return block;
}

// The same seed drives pixels and palette, so a test can check either part alone by calling
// pixelBlock or paletteBlock with the seed it opened.
QByteArray powerlevelBytes(int seed)
{
    return pixelBlock(seed) + QByteArray("POWERLEVEL") + paletteBlock(seed);
}

// The picture comes in by value and only its colour table is replaced; the index bytes stay, which
// changes the colours shown without touching what a level file would store.
Picture withPalette(Picture image, const Palette& palette)
{
    image.setColorTable(toColorTable(palette));
    return image;
}

using LevelWindowTest = test::WindowTest<LevelWindow>;

} // namespace

TEST_F(LevelWindowTest, StartsOnThePowerlevelTabWithItsOwnStartPalette)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("lev vok"));
    // The first view is the second tab, index 1, as the tab texts below show.
    EXPECT_EQ(window.editorTabs->currentWidget(), window.powerlevelPage);
    EXPECT_EQ(window.editorTabs->tabText(0), QStringLiteral("Level editor"));
    EXPECT_EQ(window.editorTabs->tabText(1), QStringLiteral("Powerlevel editor"));

    EXPECT_EQ(window.levelImage().size(), QSize(504, 350));
    EXPECT_EQ(window.powerlevelImage().size(), QSize(504, 350));
    EXPECT_EQ(paletteOf(window.levelImage(), {}), displayPalette());
    // The two tabs start with different palettes: the Level tab has the display palette, the
    // Powerlevel tab one of its own that its picture and the palette strip share.
    EXPECT_NE(window.powerlevelPalette(), displayPalette());
    EXPECT_EQ(paletteOf(window.powerlevelImage(), {}), window.powerlevelPalette());
    EXPECT_EQ(window.paletteView->size(), QSize(256, 18));
    EXPECT_EQ(window.loadExePaletteButton->toolTip(), QStringLiteral("load palette from zeziv.exe (Ctrl+E)"));
    EXPECT_FALSE(window.isVisible());

    // Shown, the window is 533 x 465 with its frame (the offscreen platform draws a thin one),
    // centred on the screen; the palette bar fits within it.
    window.show();
    // The show has to be processed before the frame is measured, because the margins belong to the
    // native window that showing creates.
    QCoreApplication::processEvents();
    const QMargins frame = window.windowHandle()->frameMargins();
    EXPECT_EQ(window.frameGeometry().size(), QSize(533, 465));
    // 533 x 465 is the outer size, so the client area is that less the frame margins, whatever the
    // platform draws.
    EXPECT_EQ(window.size(), QSize(533, 465).shrunkBy(frame));
    const QPoint offCentre = window.frameGeometry().center() - window.screen()->availableGeometry().center();
    // Centres are whole pixels, so halving odd and even sizes can put them one pixel apart on each
    // axis; a sum of 2 allows for that.
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
    // Fitted once: a size the user gives it stays when the window is shown again.
    window.resize(600, 500);
    // 600 x 500 differs from the fitted size, so a second fit on showing again would be caught.
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(600, 500));
    window.hide();
}

TEST_F(LevelWindowTest, CancelledDialogsChangeNothingAndUseTheirFilters)
{
    // These copies are the reference for the comparison after the loop, when every button has been
    // pressed once.
    const Picture level = window.levelImage(), power = window.powerlevelImage(), strip = window.paletteStrip();
    struct Case { ToolButton* button; test::Shown::Kind kind; const char* filter; };
    const Case cases[] = {
        {window.openLevelButton, test::Shown::OpenDialog, "*.lev|*.lev"},
        {window.saveLevelButton, test::Shown::SaveDialog, "*.lev|*.lev"},
        {window.openLevelBitmapButton, test::Shown::OpenDialog, "Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*"},
        {window.saveLevelBitmapButton, test::Shown::SaveDialog, "Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*"},
        {window.openPowerlevelButton, test::Shown::OpenDialog, "*.lev|*.lev"},
        {window.savePowerlevelButton, test::Shown::SaveDialog, "*.lev|*.lev"},
        {window.openPowerlevelBitmapButton, test::Shown::OpenDialog, "Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*"},
        {window.savePowerlevelBitmapButton, test::Shown::SaveDialog, "Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*"},
        {window.loadBitmapPaletteButton, test::Shown::OpenDialog, "Pictures|*.bmp;*.png|Palettes|*.gpl;*.pal|*.bmp|*.bmp|All files|*"},
        {window.saveBitmapPaletteButton, test::Shown::SaveDialog, "Pictures|*.bmp;*.png|Palettes|*.gpl;*.pal|*.bmp|*.bmp|All files|*"},
        {window.loadExePaletteButton, test::Shown::OpenDialog, "*zeziv.exe*|*zeziv.exe*"},
        {window.saveExePaletteButton, test::Shown::OpenDialog, "*zeziv.exe*|*zeziv.exe*"},
    };
    // No answers are queued, so each dialog comes back cancelled. The last two cases both expect
    // an open dialog: installing a palette changes an executable that already exists, so it is
    // picked like a file to open.
    for (const Case& c : cases) {
        // Clearing the record makes shown[0] the dialog of this button, and the size assertion
        // guards that index.
        ui.shown.clear();
        c.button->click();
        ASSERT_EQ(ui.shown.size(), 1u) << c.button->text().toStdString();
        EXPECT_EQ(ui.shown[0].kind, c.kind) << c.button->objectName().toStdString();
        EXPECT_EQ(ui.shown[0].text, QString::fromLatin1(c.filter)) << c.button->objectName().toStdString();
    }
    EXPECT_EQ(window.levelImage(), level);
    EXPECT_EQ(window.powerlevelImage(), power);
    EXPECT_EQ(window.paletteStrip(), strip);
    EXPECT_TRUE(errors.messages.isEmpty());
    // A cancelled save must not create a file either, so the folder is still empty.
    EXPECT_TRUE(QDir(dir.path("")).isEmpty());
}

// An unchanged file can come back byte for byte because the stored levels lie in 0..63: level 9 is
// read as 36 and written as 36 / 4 = 9. Larger levels would wrap on reading and be lost.
TEST_F(LevelWindowTest, PowerlevelOpensAndSavesByteForByte)
{
    const QByteArray original = powerlevelBytes(9);
    open(window.openPowerlevelButton, dir.write("in.lev", original));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(window.powerlevelPalette(), decodePaletteBlock(paletteBlock(9)));
    EXPECT_EQ(indexedRows(window.powerlevelImage()), pixelBlock(9));

    // The name typed ends in .txt, yet the file is looked for as out.lev: the save puts the
    // button's own extension in place of the one given.
    save(window.savePowerlevelButton, dir.path("out.txt"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
    EXPECT_EQ(dir.read("out.lev"), original);
}

TEST_F(LevelWindowTest, EachOpenShowsTheTabItReadTheFileInto)
{
    // The buttons are pressed with the other tab in view, as a screen reader can.
    const struct { const char* what; QAbstractButton* button; QWidget* other; QWidget* reading; QByteArray bytes; } cases[] = {
        {"open lev", window.openLevelButton, window.powerlevelPage, window.levelPage, pixelBlock(3)},
        {"open powerlevel", window.openPowerlevelButton, window.levelPage, window.powerlevelPage, powerlevelBytes(5)},
    };
    for (const auto& c : cases) {
        // Starting from the tab that the button does not belong to proves that the open itself
        // switches the view.
        window.editorTabs->setCurrentWidget(c.other);
        ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard); // the palette "open lev" gave
        open(c.button, dir.write("in.lev", c.bytes));
        EXPECT_EQ(window.editorTabs->currentWidget(), c.reading) << c.what;
    }
    // A file that cannot be read is shown in no tab.
    window.editorTabs->setCurrentWidget(window.powerlevelPage);
    // The button belongs to the Level tab while the Powerlevel tab is in view. A switch made
    // before the read succeeded would leave the wrong tab showing.
    open(window.openLevelButton, dir.path("missing.lev"));
    EXPECT_EQ(window.editorTabs->currentWidget(), window.powerlevelPage);
}

TEST_F(LevelWindowTest, PlainLevelOnThePowerlevelTabWarnsAndSavesAsPowerlevel)
{
    // A plain level brings no palette, so this one must survive the open and then supply the
    // trailer of the saved powerlevel.
    const Palette before = window.powerlevelPalette();
    open(window.openPowerlevelButton, dir.write("plain.lev", pixelBlock(4)));
    // 176400 is not the powerlevel size, so the warning appears, but the pixels are still taken.
    EXPECT_EQ(ui.messages(), QStringList{warning(dir.path("plain.lev"), kPixelBlockSize)});
    EXPECT_EQ(window.powerlevelPalette(), before);
    EXPECT_EQ(indexedRows(window.powerlevelImage()), pixelBlock(4));

    save(window.savePowerlevelButton, dir.path("power"));
    const QByteArray saved = dir.read("power.lev");
    ASSERT_EQ(saved.size(), kPowerlevelSize);
    EXPECT_EQ(saved.left(kPixelBlockSize), pixelBlock(4));
    EXPECT_EQ(saved.mid(176400, 10), QByteArray("POWERLEVEL"));
    // The last 768 bytes are the palette in stored form, which turns the plain level into a full
    // powerlevel of 177178 bytes.
    EXPECT_EQ(saved.right(768), paletteToStored(before));
}

TEST_F(LevelWindowTest, HugeFileOnThePowerlevelTabIsReadOnlyWhereUsed)
{
    const Palette before = window.powerlevelPalette();
    const QString huge = dir.path("huge.lev");
    {
        // The inner block closes the file before the window opens it, so the pixels written are on
        // disk by then.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pixelBlock(5));
        // 1 << 30 is 1073741824 bytes, of which the first 176400 are real pixels. The 64-bit cast
        // keeps the size in the type that resize takes.
        ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse
    }
    open(window.openPowerlevelButton, huge);
    EXPECT_EQ(ui.messages(), QStringList{warning(huge, qint64(1) << 30)});
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
    // The size is not 177178, so the tail of the file is not taken as a palette.
    EXPECT_EQ(window.powerlevelPalette(), before);
    EXPECT_EQ(indexedRows(window.powerlevelImage()), pixelBlock(5));
}

TEST_F(LevelWindowTest, TooShortForAPaletteIsAStreamReadError)
{
    const Picture power = window.powerlevelImage();
    const Picture strip = window.paletteStrip();
    // Marker and palette need 778 bytes; 777 is one short. The size warning comes first and the
    // read error after it, so both lists hold one message.
    open(window.openPowerlevelButton, dir.write("tiny.lev", QByteArray(777, char(3))));
    EXPECT_EQ(ui.messages(), QStringList{warning(dir.path("tiny.lev"), 777)});
    EXPECT_EQ(errors.messages, QStringList{dir.path("tiny.lev") + ": Stream read error"});
    // The three-valued pixels could have been copied before the palette failed; the picture and
    // the strip must both be as they were.
    EXPECT_EQ(window.powerlevelImage(), power);
    EXPECT_EQ(window.paletteStrip(), strip);

    // The earlier error is dropped so that the count below speaks for the missing file alone,
    // which also gives no size warning check to satisfy.
    errors.messages.clear();
    open(window.openPowerlevelButton, dir.path("missing.lev"));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].startsWith("Cannot open file")) << errors.messages[0].toStdString();
}

TEST_F(LevelWindowTest, ShortFileShowsTheLevelReadBeforeInEitherTab)
{
    // The working image is shared: a short powerlevel file leaves the rest of the last level read.
    window.loadLevelFile(dir.write("full.lev", pixelBlock(1)));
    open(window.openPowerlevelButton, dir.write("short.lev", QByteArray(1000, char(2))));
    const Picture& image = window.powerlevelImage();
    // Offset 999 is the last byte the short file holds: 999 % 504 = 495 and 999 / 504 = 1, so
    // pixel (495, 1).
    EXPECT_EQ(image.pixelIndex(999 % 504, 999 / 504), 2);
    const Palette power = window.powerlevelPalette();
    // 1000 is the first offset past the short file and 176399 the last of the picture. Here the
    // colour is kept, not the index: byte 1000 of the full level is index 32, its display colour
    // is looked up, and the pixel gets the nearest entry of the powerlevel palette.
    for (int at : {1000, 50000, 176399}) {
        const QRgb displayed = displayPalette()[uchar(pixelBlock(1)[at])];
        EXPECT_EQ(image.pixelIndex(at % 504, at / 504), nearestIndex(power, displayed)) << at;
    }
}

TEST_F(LevelWindowTest, OnlyTheSizeMakesAPowerlevelOnThePowerlevelTab)
{
    // A wrong marker does not matter at the powerlevel's size; one byte more and no palette is taken.
    QByteArray wrongMarker = powerlevelBytes(7);
    // Same length, different case: the size stays 177178, so the palette block is taken even
    // though the marker text does not match.
    wrongMarker.replace(176400, 10, "powerlevel");
    QByteArray longer = powerlevelBytes(8) + QByteArray(1, char(1));

    open(window.openPowerlevelButton, dir.write("marker.lev", wrongMarker));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(window.powerlevelPalette(), decodePaletteBlock(paletteBlock(7)));

    const Palette before = window.powerlevelPalette();
    open(window.openPowerlevelButton, dir.write("longer.lev", longer));
    EXPECT_EQ(ui.messages(), QStringList{warning(dir.path("longer.lev"), 177179)});
    // At 177179 bytes the palette stays as it was, while the pixels of the new file are still
    // shown.
    EXPECT_EQ(window.powerlevelPalette(), before);
    EXPECT_EQ(indexedRows(window.powerlevelImage()), pixelBlock(8));
}

TEST_F(LevelWindowTest, LevelTabFitsWhatComesInToTheDisplayPaletteAndSavesIt)
{
    // The powerlevel supplies colours that are foreign to the Level tab, so the paste has to match
    // them rather than copy indices.
    open(window.openPowerlevelButton, dir.write("in.lev", powerlevelBytes(5)));
    const Picture power = window.powerlevelImage();
    window.copyPowerlevelButton->click();
    window.pasteLevelButton->click();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
    const Picture level = window.levelImage();
    EXPECT_EQ(paletteOf(level, {}), displayPalette());
    // pixel gives a colour and pixelIndex a table position, so the check is that each sampled
    // colour landed on its nearest display entry. The spots are the two opposite corners and one
    // inside.
    for (QPoint p : {QPoint(0, 0), QPoint(250, 100), QPoint(503, 349)})
        EXPECT_EQ(level.pixelIndex(p), nearestIndex(displayPalette(), power.pixel(p))) << p.x();

    save(window.saveLevelButton, dir.path("plain"));
    // A level file is nothing but the index rows, with no header or palette.
    EXPECT_EQ(dir.read("plain.lev"), indexedRows(level));
    // The same bare name as above becomes plain.bmp here, since the extension follows the button.
    save(window.saveLevelBitmapButton, dir.path("plain"));
    const Picture bitmap = loadBitmapFile(dir.path("plain.bmp"));
    ASSERT_EQ(bitmap.format(), Picture::Format_Indexed8);
    EXPECT_EQ(fromColorTable(bitmap.colorTable(), {}), displayPalette());
    EXPECT_EQ(indexedRows(bitmap), indexedRows(level));
}

TEST_F(LevelWindowTest, OpenLevelResetsThePowerlevelPaletteButLoadLevelFileDoesNot)
{
    const QString path = dir.write("power.lev", powerlevelBytes(6));
    open(window.openPowerlevelButton, path);
    const Picture strip = window.paletteStrip();
    const Picture power = window.powerlevelImage();

    // The file is a powerlevel, but the Level tab takes its pixel block alone: the palette in the
    // trailer reaches neither tab, and the hidden window is not shown.
    window.loadLevelFile(path);
    EXPECT_EQ(indexedRows(window.levelImage()), pixelBlock(6));
    EXPECT_EQ(paletteOf(window.levelImage(), {}), displayPalette());
    EXPECT_EQ(window.paletteStrip(), strip);
    EXPECT_EQ(window.powerlevelImage(), power);
    EXPECT_FALSE(window.isVisible());

    window.loadLevelFile(dir.path("missing.lev"));
    EXPECT_EQ(indexedRows(window.levelImage()), pixelBlock(6));

    // Unlike loadLevelFile, the button also gives the Powerlevel tab the display palette and
    // refits its picture.
    open(window.openLevelButton, dir.write("other.lev", pixelBlock(8)));
    EXPECT_EQ(indexedRows(window.levelImage()), pixelBlock(8));
    EXPECT_EQ(window.powerlevelPalette(), displayPalette());
    const Picture refitted = window.powerlevelImage();
    EXPECT_EQ(paletteOf(refitted, {}), displayPalette());
    // The old picture's own palette is needed here: the window's palette has been replaced by now,
    // and the old colour of a pixel decides its new index.
    const Palette old = paletteOf(power, {});
    for (QPoint p : {QPoint(0, 0), QPoint(17, 40), QPoint(503, 349)})
        EXPECT_EQ(refitted.pixelIndex(p), nearestIndex(displayPalette(), old[power.pixelIndex(p)]));

    EXPECT_TRUE(ui.messages().isEmpty());
    // This covers the missing file too: loadLevelFile leaves the window unchanged and puts nothing
    // in the error list, whereas the open button reports such a file.
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(LevelWindowTest, SmallBitmapChangesOnlyTheTopLeftCorner)
{
    const Picture before = window.levelImage();
    Picture small = makeIndexedImage(16, 16);
    small.fill(9); // (84, 84, 252) stands only at index 9 of the display palette
    saveBitmapFile(small, dir.path("small.bmp"));

    open(window.openLevelBitmapButton, dir.path("small.bmp"));
    const Picture& after = window.levelImage();
    // Every pixel is compared, so the edge is exact: (15, 15) must be 9 while (16, 15) and (15,
    // 16) keep their earlier index.
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 504; ++x)
            ASSERT_EQ(after.pixelIndex(x, y), x < 16 && y < 16 ? 9 : before.pixelIndex(x, y)) << x << "," << y;
    EXPECT_EQ(paletteOf(after, {}), displayPalette());
}

TEST_F(LevelWindowTest, BrokenBitmapOrEmptyClipboardIsReportedAndChangesNothing)
{
    const Picture level = window.levelImage(), power = window.powerlevelImage(), strip = window.paletteStrip();
    const QString broken = dir.write("broken.bmp", QByteArray("BM not a bitmap at all"));
    open(window.openLevelBitmapButton, broken);
    open(window.openPowerlevelBitmapButton, broken);
    open(window.loadBitmapPaletteButton, broken);
    // One report from each of the three buttons, so none of them swallows the failure.
    EXPECT_EQ(errors.messages.size(), 3);

    errors.messages.clear();
    // An empty clipboard holds no picture; both pastes must report it and leave the pictures and
    // the strip alone.
    QGuiApplication::clipboard()->clear();
    window.pasteLevelButton->click();
    window.pastePowerlevelButton->click();
    EXPECT_EQ(errors.messages, (QStringList{"Unsupported clipboard format", "Unsupported clipboard format"}));
    EXPECT_EQ(window.levelImage(), level);
    EXPECT_EQ(window.powerlevelImage(), power);
    EXPECT_EQ(window.paletteStrip(), strip);
}

TEST_F(LevelWindowTest, PaletteLoadAndSaveKeep256ColoursInOrder)
{
    // The picture is a mere 3 x 2 pixels because loading a palette uses the colour table and not
    // the pixels.
    saveBitmapFile(withPalette(makeIndexedImage(3, 2), oddPalette()), dir.path("pal.bmp"));
    open(window.loadBitmapPaletteButton, dir.path("pal.bmp"));
    EXPECT_EQ(window.powerlevelPalette(), oddPalette());
    EXPECT_EQ(paletteOf(window.powerlevelImage(), {}), oddPalette());

    // Both extensions given are kept, and both files hold the strip as an indexed picture.
    for (const char* name : {"strip.bmp", "strip.png"}) {
        save(window.saveBitmapPaletteButton, dir.path(name));
        const Picture saved = loadBitmapFile(dir.path(name));
        EXPECT_EQ(saved.size(), QSize(256, 1)) << name;
        ASSERT_EQ(saved.format(), Picture::Format_Indexed8) << name;
        EXPECT_EQ(fromColorTable(saved.colorTable(), {}), oddPalette()) << name;
        // Pixel x must carry index x, so the order of the palette can be read from the picture as
        // well as from its colour table.
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(saved.pixelIndex(x, 0), x) << name;
    }
}

TEST_F(LevelWindowTest, PaletteSourcesWithoutAFullTableKeepTheRestOfThePowerlevelPalette)
{
    const Palette before = window.powerlevelPalette();
    Picture sixteen(4, 4, Picture::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table << qRgb(i * 16, 8, 200);
    sixteen.setColorTable(table);
    sixteen.fill(0);
    // A bitmap file with a 16-entry colour table: entries 16 and up stay the powerlevel palette's.
    const QByteArray bmp = encodeBitmap(sixteen);
    const int used = 16;
    // The encoded bitmap has 54 header bytes followed by a table of 256 four-byte entries. Keeping
    // 16 * 4 = 64 of those 1024 bytes and then the pixels gives a file with a short table.
    QByteArray shortTable = bmp.left(54) + bmp.mid(54, used * 4) + bmp.mid(54 + 256 * 4);
    // The header has to agree with the cut: offset 2 holds the file size, now 960 bytes less,
    // offset 10 the start of the pixels, now 54 + 64 = 118, and offset 46 the number of colours
    // used.
    qToLittleEndian<quint32>(quint32(shortTable.size()), shortTable.data() + 2);
    qToLittleEndian<quint32>(quint32(54 + used * 4), shortTable.data() + 10);
    qToLittleEndian<quint32>(quint32(used), shortTable.data() + 46);
    open(window.loadBitmapPaletteButton, dir.write("sixteen.bmp", shortTable));
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
    const Palette after = window.powerlevelPalette();
    // Entry 15 is the last from the file and entry 16 the first that keeps its earlier colour.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(after[i], i < 16 ? table[i] : before[i]) << i;

    // A true-colour bitmap brings no palette: the powerlevel palette stays.
    Picture rgb(8, 8, Picture::Format_RGB888);
    rgb.fill(qRgb(1, 2, 3));
    saveBitmapFile(rgb, dir.path("rgb.bmp"));
    open(window.loadBitmapPaletteButton, dir.path("rgb.bmp"));
    // The comparison is with the palette after the short table, so this load must add nothing to
    // the 16 entries taken before.
    EXPECT_EQ(window.powerlevelPalette(), after);
}

TEST_F(LevelWindowTest, PicturesThatComeBackUnchangedChangeNoByte)
{
    // pixelBlock holds every index, black at 0, 181 and 188..233 among them.
    const QByteArray level = pixelBlock(9);
    open(window.openLevelButton, dir.write("in.lev", level));
    // Each route sends the picture out and back in, and the level is saved after it. As no byte
    // may change, every round starts from the same level.
    for (const char* route : {"out.png", "out.bmp", "clipboard"}) {
        if (QString(route) == "clipboard") {
            window.copyLevelButton->click();
            window.pasteLevelButton->click();
        } else {
            save(window.saveLevelBitmapButton, dir.path(route));
            open(window.openLevelBitmapButton, dir.path(route));
        }
        save(window.saveLevelButton, dir.path("back.lev"));
        EXPECT_EQ(dir.read("back.lev"), level) << route;
    }

    // Turned into true colour elsewhere: unchanged, it changes nothing; with a few pixels repainted,
    // only those change, to the first index of their colour ((60, 172, 60) and black stand at several).
    Picture painted = loadBitmapFile(dir.path("out.png")).convertToFormat(Picture::Format_RGB888);
    // True colour drops the indices, so the paste has only colours to compare with the picture
    // already there. Pixels whose colour is the same must keep their index, even where that colour
    // stands at several.
    QGuiApplication::clipboard()->setImage(toQImage(painted));
    window.pasteLevelButton->click();
    save(window.saveLevelButton, dir.path("back.lev"));
    EXPECT_EQ(dir.read("back.lev"), level) << "a true-colour paste of the same picture";
    // The level's picture stays 8-bit, so the next export is indexed again.
    save(window.saveLevelBitmapButton, dir.path("after.bmp"));
    // Offset 28 of a bitmap file holds the bits per pixel.
    EXPECT_EQ(qFromLittleEndian<quint16>(dir.read("after.bmp").constData() + 28), 8);

    // Saved by a paint program that merges repeated colours and reorders the table: still the same.
    const Picture merged = test::withMergedAndShuffledColours(loadBitmapFile(dir.path("out.png")));
    // Fewer than 256 entries shows that repeated colours really were merged; otherwise the loop
    // below would not test a changed table.
    ASSERT_LT(merged.colorCount(), 256);
    for (const char* name : {"merged.png", "merged.bmp"}) {
        writePicture(dir.path(name), merged);
        open(window.openLevelBitmapButton, dir.path(name));
        save(window.saveLevelButton, dir.path("back.lev"));
        EXPECT_EQ(dir.read("back.lev"), level) << name;
    }

    // A spot names a pixel, the colour painted on it and the index that the save should then hold.
    struct Spot { QPoint at; QRgb colour; int index; };
    const Spot spots[] = {
        {{0, 0}, qRgb(60, 172, 60), 5},
        {{250, 100}, qRgb(0, 0, 0), 0},
        {{503, 349}, qRgb(250, 1, 1), 104},
    };
    for (const Spot& s : spots) {
        // The old index must differ from the expected one, or a lost repaint would pass.
        // pixelBlock(9) holds 9, 43 and 101 at these spots, against 5, 0 and 104.
        ASSERT_NE(uchar(level[s.at.y() * 504 + s.at.x()]), s.index);
        painted.setPixel(s.at, s.colour);
    }
    saveBitmapFile(painted, dir.path("painted.bmp"));
    open(window.openLevelBitmapButton, dir.path("painted.bmp"));
    save(window.saveLevelButton, dir.path("back.lev"));
    // The expected file is the original with three bytes replaced, so the comparison also proves
    // that no other pixel moved.
    QByteArray expected = level;
    for (const Spot& s : spots)
        expected[s.at.y() * 504 + s.at.x()] = char(s.index);
    EXPECT_EQ(dir.read("back.lev"), expected);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
}

TEST_F(LevelWindowTest, PowerlevelWithRepeatedColoursComesBackUnchanged)
{
    // This palette holds each colour at four indices.
    const QByteArray original = powerlevelBytes(3);
    open(window.openPowerlevelButton, dir.write("in.lev", original));
    // With four indices to a colour, matching by colour alone would send pixels at 64, 128 and 192
    // to index 0. The saved file equals the original only if each pixel gets its own index back.
    for (const char* route : {"out.png", "out.bmp", "clipboard"}) {
        if (QString(route) == "clipboard") {
            window.copyPowerlevelButton->click();
            window.pastePowerlevelButton->click();
        } else {
            save(window.savePowerlevelBitmapButton, dir.path(route));
            open(window.openPowerlevelBitmapButton, dir.path(route));
        }
        save(window.savePowerlevelButton, dir.path("back.lev"));
        // The comparison covers the marker and the palette block too, so the route may not alter
        // the palette either.
        EXPECT_EQ(dir.read("back.lev"), original) << route;
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
}

// What paint programs do to a picture of ours, made here, on either tab's "open bmp": unchanged,
// it changes no byte of the file; with a pixel repainted in a colour it shows, that byte alone.
TEST_F(LevelWindowTest, PaintProgramsTableChangesChangeOnlyTheRepaintedByte)
{
    // The powerlevel uses indices 0..127 of a palette that holds each colour at four indices.
    QByteArray power = powerlevelBytes(3);
    // The mask turns 200 into 72. Each colour still stands at two used indices, such as 0 and 64,
    // and at two unused ones, 128 and 192. The loop stops before the trailer, so the palette block
    // stays as generated.
    for (qsizetype i = 0; i < kPixelBlockSize; ++i)
        power[i] = char(power[i] & 0x7F);
    // Bundles the buttons of one tab with the file it works on, so the same steps run for both
    // tabs.
    struct Tab {
        QAbstractButton *open, *save, *openBitmap, *saveBitmap;
        QByteArray file;
    };
    const Tab tabs[] = {
        {window.openLevelButton, window.saveLevelButton, window.openLevelBitmapButton, window.saveLevelBitmapButton, pixelBlock(9)},
        {window.openPowerlevelButton, window.savePowerlevelButton, window.openPowerlevelBitmapButton,
         window.savePowerlevelBitmapButton, power},
    };
    for (const Tab& tab : tabs) {
        // The level tab's opens gave the powerlevel tab the display palette, an edit of its own.
        ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
        open(tab.open, dir.write("in.lev", tab.file));
        // An answer that was not asked for would stay queued and could reply to a later question,
        // so the list is emptied.
        ui.unsavedEditsAnswers.clear();
        save(tab.saveBitmap, dir.path("out.png"));
        const Picture picture = loadBitmapFile(dir.path("out.png"));
        Picture edited = picture;
        QPoint from(2, 1);
        // Walks right along row 1 from (2, 1) to the first pixel whose colour differs from that of
        // (1, 1). Comparing colours rather than indices matters, as two indices may show the same
        // colour.
        while (edited.pixel(from) == edited.pixel(1, 1))
            from.rx()++;
        // On an indexed picture setPixel takes an index. Using that of a pixel in the picture
        // repaints (1, 1) in a colour the picture already shows.
        edited.setPixel(1, 1, uint(edited.pixelIndex(from)));
        for (const test::PaintProgramChange& change : test::paintProgramChanges()) {
            for (const int repainted : {0, 1}) {
                SCOPED_TRACE(std::string(change.what) + (tab.file.size() > kPixelBlockSize ? ", powerlevel" : ", level")
                             + (repainted ? ", a pixel repainted" : ""));
                // Opening the original again gives each change a fresh start, so one round's
                // result cannot carry over into the next.
                open(tab.open, dir.path("in.lev"));
                writePicture(dir.path("painted.png"), change.made(repainted ? edited : picture));
                open(tab.openBitmap, dir.path("painted.png"));
                save(tab.save, dir.path("back.lev"));
                const QByteArray back = dir.read("back.lev");
                qsizetype changed = 0;
                // Runs to the longer of the two lengths and counts bytes that only one file has,
                // so a file of the wrong size fails too. The length tests come first and keep both
                // index reads in range.
                for (qsizetype i = 0; i < std::max(back.size(), tab.file.size()); ++i)
                    changed += i >= back.size() || i >= tab.file.size() || back[i] != tab.file[i];
                // repainted doubles as the expected count: 0 changed bytes for the plain picture,
                // 1 for the one with a pixel repainted.
                EXPECT_EQ(changed, repainted);
            }
        }
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
}

TEST_F(LevelWindowTest, PaletteBarWritesAndReadsGimpAndJascPalettes)
{
    saveBitmapFile(withPalette(makeIndexedImage(1, 1), oddPalette()), dir.path("pal.bmp"));
    open(window.loadBitmapPaletteButton, dir.path("pal.bmp"));
    struct Case { const char* name; const char* start; };
    // The extension picks the format: .gpl writes a GIMP palette with plain line ends, .pal a JASC
    // one with carriage returns and the count 256.
    for (const Case& c : {Case{"game.gpl", "GIMP Palette\nName: game\nColumns: 16\n"}, Case{"game.pal", "JASC-PAL\r\n0100\r\n256\r\n"}}) {
        save(window.saveBitmapPaletteButton, dir.path(c.name));
        EXPECT_TRUE(dir.read(c.name).startsWith(c.start)) << c.name;
        // Another palette is put in between, so the load has to bring the colours back and cannot
        // pass by doing nothing.
        window.applyPowerlevelPalette(displayPalette());
        open(window.loadBitmapPaletteButton, dir.path(c.name));
        EXPECT_EQ(window.powerlevelPalette(), oddPalette()) << c.name;
        EXPECT_EQ(paletteOf(window.powerlevelImage(), {}), oddPalette()) << c.name;
    }

    // Fewer than 256 colours: the rest stays as it was.
    open(window.loadBitmapPaletteButton, dir.write("three.pal", "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n7 8 9\n"));
    Palette expected = oddPalette();
    expected[0] = qRgb(1, 2, 3);
    expected[1] = qRgb(4, 5, 6);
    expected[2] = qRgb(7, 8, 9);
    EXPECT_EQ(window.powerlevelPalette(), expected);
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();

    // A malformed file is refused, naming the file and the line, and changes nothing.
    const Picture strip = window.paletteStrip(), power = window.powerlevelImage();
    const QString broken = dir.write("broken.gpl", "GIMP Palette\nName: x\n1 2 3\n4 five 6\n");
    open(window.loadBitmapPaletteButton, broken);
    EXPECT_EQ(errors.messages, QStringList{broken + ", line 4: expected red, green and blue, each 0 to 255"});
    EXPECT_EQ(window.paletteStrip(), strip);
    EXPECT_EQ(window.powerlevelImage(), power);
}

TEST_F(LevelWindowTest, BitmapOnThePowerlevelTabBringsItsPalette)
{
    Picture picture = withPalette(makeIndexedImage(504, 350), oddPalette());
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 504; ++x)
            picture.scanLine(y)[x] = uchar(x + y);
    saveBitmapFile(picture, dir.path("pic.bmp"));
    open(window.loadBitmapPaletteButton, dir.path("pic.bmp")); // the powerlevel palette is the bitmap's already
    open(window.openPowerlevelBitmapButton, dir.path("pic.bmp"));
    EXPECT_EQ(window.powerlevelPalette(), oddPalette());
    EXPECT_EQ(indexedRows(window.powerlevelImage()), indexedRows(picture));

    save(window.savePowerlevelBitmapButton, dir.path("back"));
    // Both files are loaded and compared as pictures, which covers the indices and the colour
    // table together.
    EXPECT_EQ(loadBitmapFile(dir.path("back.bmp")), loadBitmapFile(dir.path("pic.bmp")));

    // Without the palette loaded first, and with one that differs from the powerlevel's only in a few
    // entries and repeats black (0, 181, 188..233): the picture's own indices all the same.
    Palette near = displayPalette();
    // Only entries 1 to 4 differ from the display palette, so the repeated black entries are still
    // there and matching by colour could not tell them apart.
    for (int i = 1; i <= 4; ++i)
        near[i] = qRgb(i, 2 * i, 3 * i);
    for (const Palette& palette : {oddPalette(), near}) {
        // A new window in each round starts from the start palette, without the one loaded above.
        LevelWindow fresh;
        picture = withPalette(picture, palette);
        saveBitmapFile(picture, dir.path("other.bmp"));
        // The fixture's helpers work on its own window, so for this one the path is queued by hand
        // and the open is called directly.
        ui.openAnswers.push_back(dir.path("other.bmp"));
        fresh.openPowerlevelBitmap();
        EXPECT_EQ(fresh.powerlevelPalette(), palette);
        EXPECT_EQ(indexedRows(fresh.powerlevelImage()), indexedRows(picture));
    }
}

TEST_F(LevelWindowTest, PaletteStepsKeepThePixelsTheyDoNotDraw)
{
    // The game's palette holds black at 0, 181 and 188 to 233: a pixel at 181 must not turn into
    // a pixel at 0 just because a palette with the same colour there was applied again.
    const QByteArray original = pixelBlock(5) + QByteArray("POWERLEVEL") + paletteToStored(displayPalette());
    open(window.openPowerlevelButton, dir.write("game.lev", original));
    const QByteArray before = indexedRows(window.powerlevelImage());

    // A single pixel lands on (0, 0), the one place where a byte may change.
    Picture dot(1, 1, Picture::Format_RGB888);
    dot.fill(qRgb(1, 2, 3));
    saveBitmapFile(dot, dir.path("dot.bmp"));
    open(window.openPowerlevelBitmapButton, dir.path("dot.bmp")); // a true-colour bitmap brings no palette
    // Saves the current palette in a bitmap and loads it again: a palette step that changes no
    // colour and so may move no pixel.
    saveBitmapFile(withPalette(makeIndexedImage(1, 1), window.powerlevelPalette()), dir.path("same.bmp"));
    open(window.loadBitmapPaletteButton, dir.path("same.bmp"));
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();

    save(window.savePowerlevelButton, dir.path("out.lev"));
    const QByteArray saved = dir.read("out.lev");
    ASSERT_EQ(saved.size(), original.size());
    // Skipping byte 0 leaves the remaining pixels, the marker and the palette block in the
    // comparison.
    EXPECT_EQ(saved.mid(1), original.mid(1)) << "only the drawn pixel (0, 0) may change";
    EXPECT_EQ(indexedRows(window.powerlevelImage()).mid(1), before.mid(1));
}

TEST_F(LevelWindowTest, InstallThenFromRoundsDownToMultiplesOf4)
{
    const QByteArray original = test::syntheticExeBytes();
    const QString exe = dir.write("zeziv.exe", original);
    saveBitmapFile(withPalette(makeIndexedImage(1, 1), oddPalette()), dir.path("pal.bmp"));
    open(window.loadBitmapPaletteButton, dir.path("pal.bmp"));

    // Installing goes through the open helper because this button shows an open dialog.
    open(window.saveExePaletteButton, exe);
    const QByteArray patched = dir.read("zeziv.exe");
    ASSERT_EQ(patched.size(), original.size());
    EXPECT_EQ(patched.left(132774), original.left(132774));
    EXPECT_EQ(patched.mid(133542), original.mid(133542));

    // Replacing the palette first makes sure that the colours checked below come from the
    // executable.
    window.applyPowerlevelPalette(displayPalette());
    open(window.loadExePaletteButton, exe);
    const Palette read = window.powerlevelPalette();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = oddPalette()[i];
        // The executable stores component / 4, so the two low bits are gone after reading: 255
        // comes back as 252.
        ASSERT_EQ(read[i], qRgb(qRed(c) & ~3, qGreen(c) & ~3, qBlue(c) & ~3)) << i;
    }

    // 133000 bytes reach only 226 bytes into the palette block at 132774. The read must fail as a
    // whole and not apply the entries that are there.
    open(window.loadExePaletteButton, dir.write("short-zeziv.exe", original.left(133000)));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(window.powerlevelPalette(), read);
}

TEST_F(LevelWindowTest, FailedSaveLeavesTheOldFileUntouched)
{
    const QByteArray old = powerlevelBytes(2);
    dir.write("keep.lev", old);
    {
        // The limit is below both outputs, 177178 and 176400 bytes, so neither save can finish.
        // The old file is written before the limit exists and read after its block ends.
        test::FileSizeLimit limit(60000);
        save(window.savePowerlevelButton, dir.path("keep.lev"));
        save(window.saveLevelButton, dir.path("keep.lev"));
    }
    // Each save reports its own failure.
    EXPECT_EQ(errors.messages.size(), 2);
    EXPECT_EQ(dir.read("keep.lev"), old);
}

// A folder or a missing file given to either tab's open is reported naming it, and the pictures,
// the palette, the undo steps and the unsaved mark stay: a later save writes the edited level.
TEST_F(LevelWindowTest, FailedOpenInEitherTabIsReportedAndChangesNothing)
{
    open(window.openLevelButton, dir.write("a.lev", pixelBlock(3)));
    Picture small = makeIndexedImage(16, 16);
    small.fill(9);
    saveBitmapFile(small, dir.path("small.bmp"));
    // This puts an edit on the undo history, so there are steps and an unsaved mark that a failed
    // open could wrongly clear.
    open(window.openLevelBitmapButton, dir.path("small.bmp"));
    const Picture level = window.levelImage();
    const Picture power = window.powerlevelImage();
    const Picture strip = window.paletteStrip();
    ASSERT_TRUE(window.history().isModified());
    // The count is kept as well as the pictures, since a cleared history would not show in the
    // pictures.
    const int steps = window.history().stack().count();

    const QString folder = dir.path("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QAbstractButton* button;
        QString path;
    };
    const Case cases[] = {
        {window.openLevelButton, folder},
        {window.openLevelButton, dir.path("missing.lev")},
        {window.openPowerlevelButton, folder},
        {window.openPowerlevelButton, dir.path("missing.lev")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Discard lets an open that asks go on to the read, which then fails. Even after that
        // answer the edits must still be there.
        ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
        open(c.button, c.path);
        ASSERT_EQ(errors.messages.size(), 1);
        // The path has to be in the message, so the user can tell which file failed.
        EXPECT_TRUE(errors.messages[0].contains(c.path)) << errors.messages[0].toStdString();
        errors.messages.clear();
        EXPECT_EQ(window.levelImage(), level);
        EXPECT_EQ(window.powerlevelImage(), power);
        EXPECT_EQ(window.paletteStrip(), strip);
        EXPECT_EQ(window.history().stack().count(), steps);
        EXPECT_TRUE(window.history().isModified());
    }
    save(window.saveLevelButton, dir.path("saved.lev"));
    // Writing the level after four failed opens shows that the edited pixels are still the ones a
    // save uses.
    EXPECT_EQ(dir.read("saved.lev"), indexedRows(level));
    EXPECT_TRUE(window.history().isModified()) << "the palette \"open lev\" gave the Powerlevel tab is not saved";
}

// The unsaved mark covers both tabs: an edit on one stays marked through a save of the other,
// and an undo back to what was read clears it.
TEST_F(LevelWindowTest, UnsavedMarkCoversBothTabs)
{
    open(window.openPowerlevelButton, dir.write("p.lev", powerlevelBytes(2)));
    Picture small = makeIndexedImage(16, 16);
    small.fill(9);
    saveBitmapFile(small, dir.path("small.bmp"));
    open(window.openLevelBitmapButton, dir.path("small.bmp"));
    EXPECT_TRUE(window.history().isModified());
    // Saving the powerlevel settles that tab alone; the bitmap drawn on the Level tab has not been
    // written.
    save(window.savePowerlevelButton, dir.path("p2.lev"));
    EXPECT_TRUE(window.history().isModified()) << "the level tab's edit is not saved";
    EXPECT_TRUE(window.windowTitle().endsWith("[*]"));

    open(window.openPowerlevelBitmapButton, dir.path("small.bmp"));
    save(window.saveLevelButton, dir.path("l.lev"));
    EXPECT_TRUE(window.history().isModified()) << "the powerlevel tab's edit is not saved";
    // Undo takes back the bitmap drawn on the Powerlevel tab, which then matches p2.lev, while the
    // Level tab matches l.lev. With both tabs equal to their last save the mark goes away.
    window.history().stack().undo();
    EXPECT_FALSE(window.history().isModified());
    EXPECT_FALSE(window.windowTitle().endsWith("[*]"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
}

// "open lev" over a loaded powerlevel gives it the display palette as a step of its own: no
// question, the window marked, an undo gives the powerlevel's palette back and the save after it
// writes the file it read again.
TEST_F(LevelWindowTest, OpenLevelAppliesThePaletteAsAnUndoableStepThatMarksThePowerlevelTab)
{
    const QByteArray power = powerlevelBytes(4);
    open(window.openPowerlevelButton, dir.write("p.lev", power));
    // Kept from before the second open, to compare with after the undo.
    const Picture strip = window.paletteStrip();
    open(window.openLevelButton, dir.write("a.lev", pixelBlock(3)));
    EXPECT_TRUE(ui.unsavedEditsQuestions().empty());
    EXPECT_EQ(window.powerlevelPalette(), displayPalette());
    EXPECT_TRUE(window.history().isModified());
    EXPECT_TRUE(window.windowTitle().endsWith("[*]"));
    save(window.savePowerlevelButton, dir.path("shown.lev"));
    // 176400 + 10 skips the pixels and the marker, so this is the palette block that was saved.
    EXPECT_EQ(dir.read("shown.lev").mid(kPixelBlockSize + 10), paletteToStored(displayPalette()));

    // The undo reverts the palette step on the Powerlevel tab; reading the level is not itself a
    // step, so the Level tab stays.
    window.history().stack().undo();
    EXPECT_EQ(window.paletteStrip(), strip);
    EXPECT_EQ(indexedRows(window.levelImage()), pixelBlock(3)) << "the undo leaves the level read";
    save(window.savePowerlevelButton, dir.path("again.lev"));
    // The file's palette holds each colour at four indices, so equal bytes show that the undo
    // brought back the pixels' own indices along with the palette.
    EXPECT_EQ(dir.read("again.lev"), power);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
}

// An open replaces one tab and clears only that tab's steps: an edit of the other tab is undone
// after it, whichever tab was opened.
TEST_F(LevelWindowTest, AnOpenKeepsTheOtherTabsUndoSteps)
{
    Picture small = makeIndexedImage(16, 16);
    small.fill(9);
    saveBitmapFile(small, dir.path("small.bmp"));
    const QString level = dir.write("a.lev", pixelBlock(3));
    const QString power = dir.write("p.lev", powerlevelBytes(2));

    const Picture powerBefore = window.powerlevelImage();
    open(window.openPowerlevelBitmapButton, dir.path("small.bmp"));
    ASSERT_NE(window.powerlevelImage(), powerBefore);
    // Loads into the Level tab while the only step on the history belongs to the Powerlevel tab.
    window.loadLevelFile(level);
    window.history().stack().undo();
    EXPECT_EQ(window.powerlevelImage(), powerBefore) << "the dropped level kept the Powerlevel tab's step";
    EXPECT_EQ(indexedRows(window.levelImage()), pixelBlock(3));

    const Picture levelBefore = window.levelImage();
    open(window.openLevelBitmapButton, dir.path("small.bmp"));
    ASSERT_NE(window.levelImage(), levelBefore);
    // The same in the other direction: the step now belongs to the Level tab and the Powerlevel
    // tab is replaced.
    open(window.openPowerlevelButton, power);
    window.history().stack().undo();
    EXPECT_EQ(window.levelImage(), levelBefore) << "the powerlevel's open kept the Level tab's step";
    EXPECT_EQ(indexedRows(window.powerlevelImage()), pixelBlock(2));
    // The Level tab is back at the level it read and the Powerlevel tab shows the file just
    // opened, so nothing is unsaved.
    EXPECT_FALSE(window.history().isModified());
    // The step can also be redone after the open, so the history keeps it in both directions.
    window.history().stack().redo();
    EXPECT_NE(window.levelImage(), levelBefore);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
}

// "install" into the executable whose palette "from" read asks when another program wrote its
// palette since: Cancel keeps the other program's bytes, Overwrite writes the window's.
TEST_F(LevelWindowTest, InstallAsksWhenAnotherProgramWroteTheExecutablesPalette)
{
    QByteArray exe = test::syntheticExeBytes();
    const QString path = dir.write("zeziv.exe", exe);
    // Reading the palette gives the window a known state of this file, against which the later
    // install is compared.
    open(window.loadExePaletteButton, path);
    const QByteArray mine = exe.mid(kExePaletteOffset, kPaletteBlockSize);
    QByteArray other = exe;
    // The replacement is as long as the block, so the file keeps its size and differs in the
    // palette alone.
    other.replace(kExePaletteOffset, kPaletteBlockSize, paletteBlock(9));
    dir.write("zeziv.exe", other);

    ui.fileChangedAnswers.push_back(FileChangedAnswer::Cancel);
    // The path is chosen in the dialog first; the question about the changed file follows it and
    // is therefore the last thing shown.
    open(window.saveExePaletteButton, path);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().kind, test::Shown::FileChanged);
    EXPECT_EQ(dir.read("zeziv.exe"), other);

    ui.fileChangedAnswers.push_back(FileChangedAnswer::Overwrite);
    open(window.saveExePaletteButton, path);
    // After Overwrite the block holds the window's strip in stored form, not the other program's
    // levels.
    EXPECT_EQ(dir.read("zeziv.exe").mid(kExePaletteOffset, kPaletteBlockSize),
              LevelPictures::exePaletteBlockOf(window.paletteStrip()));
    // Written by the window, the file asks nothing the next time.
    const size_t shown = ui.shown.size();
    // No answer is queued for this install. One more entry in the record is the file dialog
    // itself, so the window's own write counts as the known state.
    open(window.saveExePaletteButton, path);
    EXPECT_EQ(ui.shown.size(), shown + 1) << "only the dialog";
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
}
