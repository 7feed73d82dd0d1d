/*
 * Drives the font window through its buttons and compares what it holds and writes with bytes
 * built here. A font lives in two forms: a strip of 8-pixel rows, in the same order as the block
 * inside the executable, and a 120 by 126 picture that lays the cells out and leaves some strip
 * rows out. Opening an executable or a font file fills the strip and the picture follows from it;
 * opening or pasting a bitmap, or restoring the default, changes the shown part of both. Most
 * checks compare palette indices instead of colours, because several indices share one colour and
 * a lost index would change the saved bytes. Dialog answers are scripted and errors collected in a
 * list, so a test has to queue an answer before the click that needs it.
 */
#include "windows/font_window.h"

#include "formats/font_data.h"
#include "palette/palette.h"
#include "formats/bitmap_file.h"
#include "files/files.h"
#include "support/fixtures.h"
#include "formats/exchange_formats.h"
#include "support/pictures.h"
#include "support/scripted_ui.h"
#include "support/window_test.h"
#include "widgets/tool_button.h"
#include "widgets/byte_check_box.h"
#include "widgets/control_colours.h"
#include "widgets/glyph_button.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace vok;
using vok::test::faithfulIndices;
using vok::test::indexedRows;

namespace {

// A synthetic zeziv.exe whose font block uses faithful indices only.
QByteArray exeWithFaithfulFont(int seed)
{
    const auto& f = faithfulIndices();
    QByteArray exe = test::syntheticExeBytes();
    // The pattern steps by 5 within a row of eight bytes and by a further 11 at each new row, so
    // neighbouring rows differ. With seed 1, byte 9 takes entry 45 + 11 + 1 = 57, modulo the
    // list's size. A different seed shifts the whole pattern, which gives tests fonts they can
    // tell apart.
    for (qsizetype i = 0; i < kFontBlockSize; ++i)
        exe[kExeFontOffset + i] = char(f[(i * 5 + i / 8 * 11 + seed) % f.size()]);
    return exe;
}

// A synthetic zeziv.exe whose font block holds random bytes: colours that stand at several
// indices of the display palette (black at 0, 181 and 188..233) among them.
QByteArray exeWithRandomFont(unsigned seed)
{
    // The engine's sequence is fixed by the C++ standard, so a seed gives the same font on each
    // run and platform.
    std::mt19937 random(seed);
    QByteArray exe = test::syntheticExeBytes();
    for (qsizetype i = 0; i < kFontBlockSize; ++i)
        exe[kExeFontOffset + i] = char(random() & 0xFF);
    return exe;
}

Picture pictureOf(const Picture& strip)
{
    // The target has to exist before the call, since stripToPicture writes into the image it is
    // handed. Tests use the result as the picture the window ought to derive from its strip.
    Picture picture = makeIndexedImage(kFontPictureWidth, kFontPictureHeight);
    stripToPicture(strip, picture);
    return picture;
}

class FontWindowTest : public test::WindowTest<FontWindow> {
protected:
    // A real press and release at a point inside the button, so the click passes through the
    // widget's own mouse handling.
    void restoreDefault() { QTest::mouseClick(window.restoreDefaultButton, Qt::LeftButton, {}, QPoint(5, 5)); }
    QString openExe(const QByteArray& bytes, const QString& name = QStringLiteral("zeziv.exe"))
    {
        // Writing under a name already used replaces that file, which lets a test reset the
        // executable between rounds. The returned path is what executableName() is compared with.
        const QString path = dir.write(name, bytes);
        open(window.openExeButton, path);
        return path;
    }
};

} // namespace

TEST_F(FontWindowTest, StartsWithTheHintAndTheDefaultFontAndNoFont)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Font vok"));
    EXPECT_EQ(window.objectName(), QStringLiteral("font_vok"));
    EXPECT_EQ(window.size(), QSize(297, 192));
    // Equal minimum and maximum sizes mean the user can't resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Caption { ToolButton* button; const char* text; };
    for (const Caption c : {Caption{window.openExeButton, "open exe"}, Caption{window.saveExeButton, "save exe"},
                            Caption{window.openBitmapButton, "open bmp"}, Caption{window.saveBitmapButton, "save bmp"},
                            Caption{window.copyButton, "copy"}, Caption{window.pasteButton, "paste"},
                            Caption{window.importFontButton, "Import"}, Caption{window.exportFontButton, "Export"}})
        EXPECT_EQ(c.button->text(), QString::fromLatin1(c.text));
    // Two rows of four: open exe above copy, save bmp above Export.
    EXPECT_LT(window.openExeButton->y(), window.copyButton->y());
    EXPECT_EQ(window.openExeButton->x(), window.copyButton->x());
    EXPECT_EQ(window.saveBitmapButton->x(), window.exportFontButton->x());
    EXPECT_EQ(window.drawTransparentBox->caption(), QStringLiteral("draw transparent"));
    EXPECT_EQ(window.drawTransparentBox->checked(), 1);
    EXPECT_EQ(window.restoreDefaultButton->caption(), QStringLiteral("<< restore default font"));
    EXPECT_EQ(window.restoreDefaultButton->captionDown(), QStringLiteral("<< restore default font"));
    EXPECT_EQ(window.fontPanel->size(), QSize(120, 126));
    EXPECT_EQ(window.defaultPanel->size(), QSize(120, 126));
    EXPECT_LT(window.fontPanel->x(), window.defaultPanel->x());

    // A null strip means that no font has been read. The window shows a picture all the same, the
    // hint, so a picture on screen doesn't imply a font that could be saved.
    EXPECT_TRUE(window.fontStrip().isNull());
    EXPECT_TRUE(window.executableName().isEmpty());
    EXPECT_EQ(window.fontPicture().size(), QSize(120, 126));
    EXPECT_EQ(window.fontPicture().format(), Picture::Format_Indexed8);
    EXPECT_EQ(paletteOf(window.fontPicture(), {}), displayPalette());
    EXPECT_EQ(window.defaultPicture(), defaultFontPicture());
    EXPECT_NE(window.fontPicture(), window.defaultPicture());
}

TEST_F(FontWindowTest, TheHintKeepsClearOfTheEdgesOnAPlateItsLettersStandOutFrom)
{
    // As the window opens: "draw transparent" on, the picture over the panel's magenta.
    window.show();
    // Lets the events that showing has queued run before the panel is grabbed.
    QCoreApplication::processEvents();
    const QImage shown = window.fontPanel->grab().toImage();
    QRect letters;
    QRgb ink = 0;
    // Collects the bounding box of the bright pixels. Magenta has a lightness of about 127, half
    // of 255 + 0, so the panel's colour showing through stays below the limit of 200 and isn't
    // taken for a letter.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (QColor(shown.pixel(x, y)).lightness() > 200) {
                letters |= QRect(x, y, 1, 1);
                ink = shown.pixel(x, y);
            }
    ASSERT_FALSE(letters.isEmpty());
    EXPECT_GE(letters.left(), 6);
    // Six columns stay free on either side: at a width of 120 the letters may reach from column 6
    // to column 113, leaving 0 to 5 and 114 to 119.
    EXPECT_LE(letters.right(), shown.width() - 7);
    // Around and between the letters one colour, which they stand out from.
    QList<QRgb> under;
    // Clipped to the image because the checks above don't limit the top and bottom, and a pixel
    // read outside the image would be invalid.
    const QRect around = letters.adjusted(-3, -3, 3, 3) & shown.rect();
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (QColor(shown.pixel(x, y)).lightness() <= 200 && !under.contains(shown.pixel(x, y)))
                under << shown.pixel(x, y);
    // Has to stop the test on failure, since front() below needs an entry. Magenta within three
    // pixels of the letters would count as a second colour and fail here.
    ASSERT_EQ(under.size(), 1);
    EXPECT_GE(contrastRatio(QColor(under.front()), QColor(ink)), 4.5);
    window.hide();
}

TEST_F(FontWindowTest, CancelledDialogsChangeNothingAndUseTheirFilters)
{
    // Kept to show that the five cancelled dialogs leave the picture alone. "save exe" isn't in
    // the table because it opens no dialog.
    const Picture picture = window.fontPicture();
    struct Case { ToolButton* button; test::Shown::Kind kind; const char* filter; };
    const Case cases[] = {
        {window.openExeButton, test::Shown::OpenDialog, "*zeziv.exe*|*zeziv.exe*"},
        {window.openBitmapButton, test::Shown::OpenDialog, "Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*"},
        {window.saveBitmapButton, test::Shown::SaveDialog, "Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*"},
        {window.importFontButton, test::Shown::OpenDialog, "*.lft|*.lft"},
        {window.exportFontButton, test::Shown::SaveDialog, "*.lft|*.lft"},
    };
    for (const Case& c : cases) {
        // Emptied for each button, so that a count of one speaks for this click alone.
        ui.shown.clear();
        c.button->click();
        // Stops the test if no dialog came up, because the next lines read the first entry.
        ASSERT_EQ(ui.shown.size(), 1u) << c.button->objectName().toStdString();
        EXPECT_EQ(ui.shown[0].kind, c.kind) << c.button->objectName().toStdString();
        EXPECT_EQ(ui.shown[0].text, QString::fromLatin1(c.filter)) << c.button->objectName().toStdString();
    }
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(window.fontPicture(), picture);
    EXPECT_TRUE(window.fontStrip().isNull());
    EXPECT_TRUE(window.executableName().isEmpty());
}

TEST_F(FontWindowTest, OpenExeThenSaveExeLeavesTheExecutableByteForByte)
{
    // Random bytes make this strict: an index carried through its colour could come back as
    // another index of the same colour, such as 181 for 0, and the file would differ.
    const QByteArray exe = exeWithRandomFont(1);
    const QString path = openExe(exe);
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(window.executableName(), path);
    EXPECT_EQ(indexedRows(window.fontStrip()), exe.mid(kExeFontOffset, kFontBlockSize));
    EXPECT_EQ(window.fontPicture(), pictureOf(window.fontStrip()));

    // Opening the executable has recorded its own dialog, which would hide whether saving shows
    // one.
    ui.shown.clear();
    window.saveExeButton->click(); // no dialog
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(dir.read("zeziv.exe"), exe);
}

TEST_F(FontWindowTest, AFontAnotherProgramWroteIsNotOverwrittenUnasked)
{
    const QByteArray exe = exeWithFaithfulFont(1);
    openExe(exe);
    restoreDefault();
    // What the window would save: default rows where the picture shows them, and rows of the first
    // executable elsewhere.
    const QByteArray mine = indexedRows(window.fontStrip());
    // Another program writes its own font, and something outside the font, into the executable.
    QByteArray other = exeWithFaithfulFont(2);
    // A changed byte outside the font tells a save that puts the block into the file as it now
    // stands from one that writes back a whole file remembered from opening. The second kind would
    // undo this byte.
    other[10] = char(0x5A);
    dir.write("zeziv.exe", other);

    // Cancel has to leave both sides alone: the other program's file on disk and the unsaved font
    // in the window.
    ui.fileChangedAnswers.push_back(FileChangedAnswer::Cancel);
    window.saveExeButton->click();
    EXPECT_EQ(dir.read("zeziv.exe"), other);
    EXPECT_EQ(indexedRows(window.fontStrip()), mine);

    ui.fileChangedAnswers.push_back(FileChangedAnswer::Overwrite);
    window.saveExeButton->click();
    // Overwrite takes the window's font but keeps the other program's byte 10.
    QByteArray expected = other;
    expected.replace(kExeFontOffset, kFontBlockSize, mine);
    EXPECT_EQ(dir.read("zeziv.exe"), expected);

    // Saved, the file is the window's again: the next save asks nothing.
    window.saveExeButton->click();
    // Both queued answers have been used up by now, one for each of the first two saves.
    EXPECT_TRUE(ui.fileChangedAnswers.empty());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();

    // Reload reads the other program's font.
    dir.write("zeziv.exe", other);
    ui.fileChangedAnswers.push_back(FileChangedAnswer::Reload);
    window.saveExeButton->click();
    // Choosing Reload turns the save into a read: the window's own font gives way to the one on
    // disk, and the file isn't written.
    EXPECT_EQ(indexedRows(window.fontStrip()), other.mid(kExeFontOffset, kFontBlockSize));
    EXPECT_EQ(dir.read("zeziv.exe"), other);
}

TEST_F(FontWindowTest, SaveExeBeforeAnyOpenExeIsReportedAndWritesNothing)
{
    const QByteArray exe = exeWithFaithfulFont(2);
    // The file is present but was not opened through the window, so the save has no executable to
    // go to and mustn't pick this one up.
    dir.write("zeziv.exe", exe);
    window.saveExeButton->click();
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].startsWith("I/O error")) << errors.messages[0].toStdString();
    EXPECT_EQ(dir.read("zeziv.exe"), exe);

    // After a restore the picture is the default font, but there is still no font to write.
    restoreDefault();
    window.saveExeButton->click();
    // Messages add up over the test, so two means that the second save was reported as well.
    EXPECT_EQ(errors.messages.size(), 2);
    EXPECT_EQ(dir.read("zeziv.exe"), exe);
}

TEST_F(FontWindowTest, ShortExecutableIsReadAsFarAsItGoesButNeverGrown)
{
    // 100 bytes are twelve full rows of eight and half of the thirteenth, so the file ends in the
    // middle of a row.
    const QByteArray font = exeWithFaithfulFont(14).mid(kExeFontOffset, 100);
    const QByteArray shortExe = test::syntheticExeBytes(kExeFontOffset) + font;
    const QString path = openExe(shortExe);
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(window.executableName(), path);
    // Past the file's end the read buffer still holds the default font it starts with.
    EXPECT_EQ(indexedRows(window.fontStrip()), font + indexedRows(defaultFontStrip()).mid(100));
    EXPECT_EQ(window.fontPicture(), pictureOf(window.fontStrip()));

    window.saveExeButton->click(); // the block does not fit in the file
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].startsWith("I/O error")) << errors.messages[0].toStdString();
    // Compared whole, which shows that the refused save neither lengthened the file nor changed
    // the 100 font bytes it does have.
    EXPECT_EQ(dir.read("zeziv.exe"), shortExe);
}

TEST_F(FontWindowTest, ExportThenImportGivesBackStripAndPicture)
{
    openExe(exeWithFaithfulFont(3));
    // Copies taken now, as the window moves on to another font before the import.
    const Picture strip = window.fontStrip(), picture = window.fontPicture();

    // The name is used exactly as chosen.
    save(window.exportFontButton, dir.path("myfont"));
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_FALSE(fileExists(dir.path("myfont.lft")));
    ASSERT_EQ(fileSize(dir.path("myfont")), kFontFileSize);

    // Puts a different font in the window, so that the import has to bring the first one back.
    // Without it the comparison would pass even if importing did nothing.
    openExe(exeWithFaithfulFont(4), QStringLiteral("other-zeziv.exe"));
    ASSERT_NE(window.fontStrip(), strip);
    open(window.importFontButton, dir.path("myfont"));
    EXPECT_EQ(indexedRows(window.fontStrip()), indexedRows(strip));
    EXPECT_EQ(window.fontPicture(), picture);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(FontWindowTest, ImportKeepsTheRememberedExecutableForSaveExe)
{
    const QByteArray fontExe = exeWithFaithfulFont(5);
    dir.write("source.exe", fontExe);
    // The font file is made without the window, which therefore knows nothing of source.exe.
    // readExeFont reads into the buffer passed to it, so the buffer has to be made first.
    Picture buffer = makeFontReadBuffer();
    writeFontFile(dir.path("font.lft"), readExeFont(dir.path("source.exe"), buffer));

    const QByteArray target = exeWithFaithfulFont(6);
    const QString path = openExe(target);
    open(window.importFontButton, dir.path("font.lft"));
    EXPECT_EQ(window.executableName(), path);
    window.saveExeButton->click();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();

    // The imported font goes into the executable opened earlier, and the bytes around the block
    // stay those of the target.
    QByteArray expected = target;
    expected.replace(kExeFontOffset, kFontBlockSize, fontExe.mid(kExeFontOffset, kFontBlockSize));
    EXPECT_EQ(dir.read("zeziv.exe"), expected);
}

TEST_F(FontWindowTest, ShortFontFileKeepsThePreviousReadPastItsEnd)
{
    const QByteArray exe = exeWithFaithfulFont(12);
    openExe(exe);
    const QByteArray font = exeWithFaithfulFont(13).mid(kExeFontOffset, kFontBlockSize);
    // Eight bytes stand before the font in such a file. The 20 that follow are two full rows and
    // half of the third, and the remaining pixels are expected from the executable opened just
    // before.
    const QString path = dir.write("short.lft", QByteArray(8, '\0') + font.left(20));
    open(window.importFontButton, path);
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(indexedRows(window.fontStrip()), font.left(20) + exe.mid(kExeFontOffset + 20, kFontBlockSize - 20));
    EXPECT_EQ(window.fontPicture(), pictureOf(window.fontStrip()));
}

TEST_F(FontWindowTest, ExportWithoutAFontIsReportedAndWritesNoFile)
{
    // Restoring fills the picture but not the strip, so there is something to see and still
    // nothing to export.
    restoreDefault();
    save(window.exportFontButton, dir.path("empty.lft"));
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_FALSE(fileExists(dir.path("empty.lft")));

    // A good font file chosen to be replaced stays as it was.
    const QByteArray old = QByteArray(8, '\0') + QByteArray(kFontBlockSize, '\5') + QByteArray(1, '\0');
    dir.write("keep.lft", old);
    save(window.exportFontButton, dir.path("keep.lft"));
    EXPECT_EQ(errors.messages.size(), 2);
    EXPECT_EQ(dir.read("keep.lft"), old);
}

TEST_F(FontWindowTest, SmallBitmapChangesOnlyTheTopLeftCells)
{
    openExe(exeWithFaithfulFont(7));
    const Picture picture = window.fontPicture(), strip = window.fontStrip();

    Picture bitmap(16, 16, Picture::Format_RGB888);
    bitmap.fill(qRgb(252, 0, 0));
    // The bitmap holds true colours, while the font holds indices, so the expected value is the
    // palette entry nearest to this red.
    const int red = nearestIndex(displayPalette(), qRgb(252, 0, 0));
    saveBitmapFile(bitmap, dir.path("small.bmp"));
    open(window.openBitmapButton, dir.path("small.bmp"));
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();

    const Picture& now = window.fontPicture();
    EXPECT_EQ(now.size(), QSize(120, 126));
    EXPECT_EQ(paletteOf(now, {}), displayPalette());
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            const int expected = x < 16 && y < 16 ? red : picture.pixelIndex(x, y);
            ASSERT_EQ(now.pixelIndex(x, y), expected) << x << "," << y;
        }
    }
    // Cells 0, 1, 16 and 17: strip rows 0..15 and 128..143.
    for (int r = 0; r < kFontRows; ++r) {
        // Cells run down the columns, sixteen to a column: cell 1 lies below cell 0, and cell 16
        // starts the next column. With eight strip rows to a cell, cell 16 begins at row 16 * 8 =
        // 128, so a 16 by 16 bitmap touches two separate runs of rows.
        const bool changed = r < 16 || (r >= 128 && r < 144);
        const QByteArray row = indexedRows(window.fontStrip().copy(0, r, 8, 1));
        ASSERT_EQ(row, changed ? QByteArray(8, char(red)) : indexedRows(strip.copy(0, r, 8, 1))) << r;
    }
}

TEST_F(FontWindowTest, BitmapLargerThanThePictureIsCutOff)
{
    openExe(exeWithFaithfulFont(8));
    // Larger than 120 by 126 both ways, so it covers the whole picture and the excess has to be
    // dropped.
    Picture bitmap(200, 300, Picture::Format_RGB888);
    bitmap.fill(qRgb(84, 84, 252));
    const int blue = nearestIndex(displayPalette(), qRgb(84, 84, 252));
    saveBitmapFile(bitmap, dir.path("big.bmp"));
    const Picture strip = window.fontStrip();
    open(window.openBitmapButton, dir.path("big.bmp"));
    EXPECT_EQ(window.fontPicture().size(), QSize(120, 126));
    for (int r = 0; r < kFontRows; ++r) {
        const QByteArray row = indexedRows(window.fontStrip().copy(0, r, 8, 1));
        // Strip rows outside the picture keep their old bytes. Its 126 lines hold fifteen cells of
        // eight and six lines of a sixteenth, so each column of cells leaves two strip rows
        // unshown.
        ASSERT_EQ(row, pictureShowsStripRow(r) ? QByteArray(8, char(blue)) : indexedRows(strip.copy(0, r, 8, 1))) << r;
    }
}

TEST_F(FontWindowTest, BrokenBitmapOrEmptyClipboardIsReportedAndChangesNothing)
{
    openExe(exeWithFaithfulFont(9));
    const Picture picture = window.fontPicture(), strip = window.fontStrip();
    open(window.openBitmapButton, dir.write("broken.bmp", "BM not really a bitmap"));
    QGuiApplication::clipboard()->clear();
    window.pasteButton->click();
    // The size in the message comes from the text itself: bytes 14 to 17 are "a bi", which read as
    // a little-endian number give 0x69622061, or 1768038497. Changing the broken file's text
    // changes this number.
    EXPECT_EQ(errors.messages, (QStringList{dir.path("broken.bmp") + ": BMP header is not valid: it claims 1768038497 bytes, 12 to 124 expected",
                                            "Unsupported clipboard format"}));
    EXPECT_EQ(window.fontPicture(), picture);
    EXPECT_EQ(window.fontStrip(), strip);
}

TEST_F(FontWindowTest, CopyThenPasteAndSaveBmpKeepThePicture)
{
    // Holds colours that stand at several indices, so the clipboard and both file formats have to
    // carry the index and not just the colour.
    const QByteArray exe = exeWithRandomFont(10);
    openExe(exe);
    const Picture picture = window.fontPicture(), strip = window.fontStrip();

    window.copyButton->click();
    restoreDefault();
    // Makes sure the restore did change the picture; otherwise the paste would have nothing to
    // prove.
    ASSERT_NE(window.fontPicture(), picture);
    window.pasteButton->click();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(window.fontPicture(), picture);
    EXPECT_EQ(indexedRows(window.fontStrip()), indexedRows(strip));

    for (const char* name : {"font.bmp", "font.png"}) {
        save(window.saveBitmapButton, dir.path(name));
        const Picture saved = loadBitmapFile(dir.path(name));
        EXPECT_EQ(saved.format(), Picture::Format_Indexed8) << name;
        EXPECT_EQ(saved.size(), QSize(120, 126)) << name;
        EXPECT_EQ(paletteOf(saved, {}), displayPalette()) << name;
        EXPECT_EQ(indexedRows(saved), indexedRows(picture)) << name;
    }
    // The file's signature shows that the .png name really gave a PNG and not a bitmap under
    // another name.
    EXPECT_TRUE(dir.read("font.png").startsWith("\x89PNG"));

    // Back through the picture into the strip and the executable: no byte moves.
    for (const char* name : {"font.bmp", "font.png"}) {
        // Overwrites the shown rows first, so the saved bytes have to come from the reopened
        // picture. Rows the picture doesn't show are untouched by the restore, which is why the
        // whole executable can match again.
        restoreDefault();
        open(window.openBitmapButton, dir.path(name));
        window.saveExeButton->click();
        EXPECT_EQ(dir.read("zeziv.exe"), exe) << name;
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

TEST_F(FontWindowTest, RestoreDefaultFontReplacesTheShownRowsOnly)
{
    openExe(exeWithFaithfulFont(11));
    const Picture strip = window.fontStrip();
    restoreDefault();
    EXPECT_EQ(window.fontPicture(), defaultFontPicture());
    // Fetched once before the loop, which then picks the default strip or the old one row by row.
    const Picture defaults = defaultFontStrip();
    for (int r = 0; r < kFontRows; ++r) {
        const Picture& expected = pictureShowsStripRow(r) ? defaults : strip;
        // Compares the eight pixels of a row, and nothing beyond them in the scan line.
        ASSERT_EQ(0, std::memcmp(window.fontStrip().constScanLine(r), expected.constScanLine(r), 8)) << r;
    }
}

TEST_F(FontWindowTest, DrawTransparentLetsTheMagentaPanelShowThrough)
{
    window.show();
    auto bottomLeft = [](QFrame* panel) { return panel->grab().toImage().pixelColor(0, 125); };
    auto inside = [](QFrame* panel, int x, int y) { return panel->grab().toImage().pixelColor(x, y); };
    // Both pictures have black as their bottom left colour.
    EXPECT_EQ(bottomLeft(window.fontPanel), QColor(Qt::magenta));
    EXPECT_EQ(bottomLeft(window.defaultPanel), QColor(Qt::magenta));

    window.drawTransparentBox->setChecked(0);
    EXPECT_EQ(bottomLeft(window.fontPanel), QColor(Qt::black));
    EXPECT_EQ(bottomLeft(window.defaultPanel), QColor(Qt::black));
    // A default font's white pixel shows either way: cell 'A' (65) is in column 4, row 1 of cells.
    EXPECT_EQ(inside(window.defaultPanel, 4 * 8 + 1, 8 + 3), QColor(252, 252, 252));

    window.drawTransparentBox->setChecked(1);
    EXPECT_EQ(bottomLeft(window.defaultPanel), QColor(Qt::magenta));
    EXPECT_EQ(inside(window.defaultPanel, 4 * 8 + 1, 8 + 3), QColor(252, 252, 252));
    // Showing never changes the pictures.
    EXPECT_EQ(window.defaultPicture(), defaultFontPicture());

    // The key is the bottom left pixel's colour, wherever it stands, and no other colour.
    Picture bitmap(120, 126, Picture::Format_RGB888);
    // Black fills the bitmap but red stands at the bottom left, so black now has to be drawn. A
    // key fixed to black, which the earlier pictures couldn't tell apart, would fail at (1, 0).
    bitmap.fill(Qt::black);
    bitmap.setPixel(0, 0, qRgb(84, 84, 252));
    bitmap.setPixel(0, 125, qRgb(252, 0, 0));
    // The same red away from the corner, to show that the key works by colour and not by position.
    bitmap.setPixel(60, 60, qRgb(252, 0, 0));
    saveBitmapFile(bitmap, dir.path("keyed.bmp"));
    open(window.openBitmapButton, dir.path("keyed.bmp"));
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(bottomLeft(window.fontPanel), QColor(Qt::magenta));
    EXPECT_EQ(inside(window.fontPanel, 60, 60), QColor(Qt::magenta));
    EXPECT_EQ(inside(window.fontPanel, 0, 0), QColor(84, 84, 252));
    EXPECT_EQ(inside(window.fontPanel, 1, 0), QColor(Qt::black));
    window.hide();
}

// "export" to a font file leaves the mark while the executable the window holds lacks the edit.
TEST_F(FontWindowTest, ExportKeepsTheMarkWhileTheOpenExecutableLacksTheEdit)
{
    openExe(exeWithFaithfulFont(1));
    restoreDefault();
    // Establishes that the restore set the mark, so that what follows is about the export leaving
    // it alone.
    ASSERT_TRUE(window.isWindowModified());
    save(window.exportFontButton, dir.path("copy.lft"));
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

// What paint programs do to the exported font picture, made here, on "open bmp" and "paste":
// unchanged, it changes no byte of the executable; with a pixel repainted in a colour the picture
// shows, that byte alone.
TEST_F(FontWindowTest, PaintProgramsTableChangesChangeOnlyTheRepaintedByte)
{
    // Indices up to 200, black at 0, 181 and 188..200 among them, so that a trimmed table is shorter.
    std::mt19937 random(4);
    QByteArray exe = test::syntheticExeBytes();
    for (qsizetype i = 0; i < kFontBlockSize; ++i)
        exe[kExeFontOffset + i] = char(random() % 201);
    openExe(exe);
    save(window.saveBitmapButton, dir.path("out.png"));
    // Read back from the exported file, because that is what a paint program would be given to
    // work on.
    const Picture picture = loadBitmapFile(dir.path("out.png"));
    Picture edited = picture;
    QPoint from(2, 1);
    while (edited.pixel(from) == edited.pixel(1, 1))
        from.rx()++;
    // On an indexed picture setPixel takes an index, so this copies the index found and leaves the
    // colour table as it is.
    edited.setPixel(1, 1, uint(edited.pixelIndex(from)));

    for (const bool pasted : {false, true}) {
        for (const test::PaintProgramChange& change : test::paintProgramChanges()) {
            for (const int repainted : {0, 1}) {
                SCOPED_TRACE(std::string(change.what) + (pasted ? ", pasted" : ", opened") + (repainted ? ", a pixel repainted" : ""));
                // Writes the original executable again and reopens it, so that a byte changed in
                // one round can't be counted in the next.
                openExe(exe);
                const Picture painted = change.made(repainted ? edited : picture);
                writePicture(dir.path("painted.png"), painted);
                if (pasted) {
                    // The clipboard takes ownership of this object in setMimeData, so it is made
                    // with new and not deleted here.
                    auto* data = new QMimeData;
                    data->setData(QStringLiteral("image/png"), dir.read("painted.png"));
                    QGuiApplication::clipboard()->setMimeData(data);
                    window.pasteButton->click();
                } else {
                    open(window.openBitmapButton, dir.path("painted.png"));
                }
                window.saveExeButton->click();
                const QByteArray back = dir.read("zeziv.exe");
                // Has to hold before the loop, which reads both arrays by the same position.
                ASSERT_EQ(back.size(), exe.size());
                qsizetype changed = 0;
                for (qsizetype i = 0; i < exe.size(); ++i)
                    changed += back[i] != exe[i];
                // The loop variable doubles as the expected count: 0 differing bytes for the
                // unchanged picture, 1 for the one with a repainted pixel.
                EXPECT_EQ(changed, repainted);
            }
        }
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}
