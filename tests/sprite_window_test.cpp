/*
 * Drives a SpriteWindow through its buttons and checks the three sprite sheets it holds against
 * the files, clipboard contents and error messages that come out. Each test gets a new window and
 * temporary folder from the fixture. File dialogs are answered from queues, so an answer must be
 * pushed before the click or call that asks for it. Sheets go out as one 44 x 2790 picture and
 * come back through open or paste. Some checks compare palette indices and others compare colours,
 * because several indices of the display palette show the same colour.
 */
#include "windows/sprite_window.h"

#include "platform/qimage_pictures.h"
#include "formats/exchange_formats.h"
#include "formats/sprite_file.h"
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "formats/bitmap_file.h"
#include "support/fixtures.h"
#include "support/pictures.h"
#include "support/scripted_ui.h"
#include "widgets/tool_button.h"
#include "widgets/flat_edit.h"
#include "widgets/trackbar.h"
#include "windows/small_sprites.h"

#include <QBuffer>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextEdit>
#include <QtEndian>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace vok;

using vok::displayPalette;
using vok::test::indexedRows;
using vok::test::patternedSpriteFile;

namespace {

// Looks a pixel up in the display palette, whatever colour table the picture carries. Two pixels
// with different indices compare equal here when both show the same colour, such as 0 and 181,
// which are both black.
QRgb colourOf(const Picture& indexed, int x, int y)
{
    return displayPalette()[indexed.pixelIndex(x, y)];
}

quint16 bitsPerPixelOfBitmap(const QByteArray& bmp)
{
    // A BMP starts with a 14-byte file header, and the bit count stands 14 bytes into the info
    // header after it, hence 28. The array must hold at least 30 bytes, as the read itself checks
    // no length.
    return qFromLittleEndian<quint16>(bmp.constData() + 28);
}

// Fixture that gives each test its own folder, scripted dialogs, error log and window. Members are
// destroyed in reverse order, so the window must stay declared last to go before the helpers it
// works with.
class SpriteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scratch path is one setting for the whole process. It is set before the window is
        // built so that the window's work on sprite files stays inside the temporary folder.
        vok::setSpriteScratchFilePath(folder.path("temp.vok"));
        window = std::make_unique<SpriteWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the scratch path still points into the folder. The path is
        // then cleared so that the next test does not inherit one from a deleted folder.
        window.reset();
        vok::setSpriteScratchFilePath({});
    }
    // Writes a patterned sprite file and returns its path. Passing another size makes a file of
    // the wrong length, as the load error test does with 35027.
    QString spriteFile(const QString& name, qsizetype size = vok::kSpriteFileSize)
    {
        return folder.write(name, patternedSpriteFile(size));
    }

    vok::test::TempFolder folder;
    // Answers the open and save dialogs from its queues and keeps what was shown in each, so that
    // a test can check the filters afterwards.
    vok::test::ScriptedUserInterface ui;
    // Collects the reported messages over the whole test. Counts checked late in a test therefore
    // include the earlier errors.
    vok::test::CapturedErrors errors;
    std::unique_ptr<SpriteWindow> window;
};

} // namespace

TEST_F(SpriteWindowTest, SaveWritesTheFileAndShowsWhatWasWritten)
{
    const QByteArray bytes = patternedSpriteFile(vok::kSpriteFileSize);
    window->loadSpriteFile(folder.write("in.chr", bytes));
    // The large sheet is 16 x 1760 = 28160 bytes and starts at offset 10. Its pixels are the
    // file's bytes themselves, taken as palette indices.
    ASSERT_EQ(indexedRows(window->largeSprites), bytes.mid(10, 28160));

    // A sheet with a palette of its own: reading back must replace it with the display palette.
    Picture odd = window->largeSprites.copy();
    // All 256 entries get one colour, so a save that went by colour instead of by index could not
    // tell the pixels apart and would lose the sheet.
    odd.setColorTable(QList<QRgb>(256, qRgb(1, 2, 3)));
    odd.setPixel(0, 0, 200);
    window->largeSprites = odd;

    // The answer has no extension, while the file is read below as out.chr: the save adds it.
    ui.saveAnswers.push_back(folder.path("out"));
    window->saveSpriteFile();
    const QByteArray written = folder.read("out.chr");
    ASSERT_EQ(written.size(), vok::kSpriteFileSize);
    // Offset 10 is pixel (0, 0) of the large sheet, so the index 200 set above must arrive there
    // unchanged, although the table gives it the same colour as every other index.
    EXPECT_EQ(quint8(written[10]), 200);
    EXPECT_EQ(indexedRows(window->largeSprites), written.mid(10, 28160));
    EXPECT_EQ(window->largeSprites.colorTable(), vok::toColorTable(displayPalette()));
    EXPECT_EQ(folder.read("temp.vok"), written.mid(34544)) << "the sheets were not read back";
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(SpriteWindowTest, FailedOrCancelledSaveKeepsTheSheets)
{
    const Picture before = window->largeSprites.copy();
    ui.saveAnswers.push_back("");
    window->saveSpriteFile();
    ui.saveAnswers.push_back(folder.path("missing/folder/out.chr"));
    window->saveSpriteFileButton->click();
    // The count covers both saves, so only one of the two may report. The path in a folder that
    // does not exist is the one that cannot be written.
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(window->largeSprites, before);
}

TEST_F(SpriteWindowTest, LoadErrors)
{
    const Picture before = window->largeSprites.copy();

    window->loadSpriteFile(folder.path("none.chr")); // no file: nothing at all
    ui.openAnswers.push_back(spriteFile("short.chr", 35027));
    window->openSpriteFileButton->click();
    // Comparing the whole list, not just its last entry, also proves that the load of the missing
    // file before it added no message.
    EXPECT_EQ(errors.messages, QStringList{folder.path("short.chr") + ": file is too small !"});
    EXPECT_EQ(window->largeSprites, before);

    // Any other failure is silent.
    vok::setSpriteScratchFilePath(folder.path("no/such/folder/temp.vok"));
    // The file itself is good, but loading needs the scratch file, whose folder does not exist
    // here. The load must give up without an exception or a message and leave the sheets as they
    // were.
    EXPECT_NO_THROW(window->loadSpriteFile(spriteFile("good.chr")));
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(window->largeSprites, before);
}

TEST_F(SpriteWindowTest, ExportThenImportGivesBackEverySheetByteForByte)
{
    // Every index stands in the sheets, black at 0, 181 and 188..233 among them.
    const QByteArray original = patternedSpriteFile(vok::kSpriteFileSize);
    const QString in = folder.write("in.chr", original);
    // Cuts the three sheets out of a sprite file and joins them, leaving out the bytes that belong
    // to no sheet. The comparisons below therefore say nothing about those bytes.
    const auto sheetBytes = [](const QByteArray& file) {
        QByteArray bytes;
        for (int sheet = 1; sheet <= 3; ++sheet) {
            const vok::SpriteSheetPlace p = vok::spriteSheetPlace(sheet);
            bytes += file.mid(p.fileOffset, qsizetype(p.width) * p.height);
        }
        return bytes;
    };
    for (const QString route : {"exported.bmp", "exported.png", "clipboard"}) {
        // A new window for each route keeps one route's import from covering up a failure of the
        // next.
        window = std::make_unique<SpriteWindow>();
        window->loadSpriteFile(in);
        if (route == "clipboard") {
            window->copyButton->click();
            window->pasteButton->click();
        } else {
            ui.saveAnswers.push_back(folder.path(route));
            window->saveBitmapButton->click();
            const QByteArray file = folder.read(route);
            if (route.endsWith(".bmp"))
                EXPECT_EQ(bitsPerPixelOfBitmap(file), 8);
            else
                EXPECT_EQ(file[25], 3) << "an indexed PNG";
            const Picture exported = vok::loadBitmapFile(folder.path(route));
            // 2790 is the three sheet heights stacked, 1760 + 910 + 120. At 44 the picture is
            // wider than each sheet, so the sheets fill only the left part of its rows.
            ASSERT_EQ(exported.size(), QSize(44, 2790));
            EXPECT_EQ(exported.colorTable(), vok::toColorTable(displayPalette()));
            for (int y = 0; y < 1760; ++y)
                ASSERT_EQ(indexedRows(exported).mid(44 * y, 16), indexedRows(window->largeSprites).mid(16 * y, 16)) << y;
            ui.openAnswers.push_back(folder.path(route));
            window->openBitmapButton->click();
        }
        ui.saveAnswers.push_back(folder.path("back.chr"));
        window->saveSpriteFileButton->click();
        ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join("; ").toStdString();
        // Equal bytes are a stricter test than equal colours: an import that picked the first
        // matching colour would turn the blacks at 181 and 188..233 into 0.
        EXPECT_EQ(sheetBytes(folder.read("back.chr")), sheetBytes(original)) << route.toStdString();
    }
    // Saved again by a paint program that merges repeated colours and reorders the table.
    const Picture merged = vok::test::withMergedAndShuffledColours(vok::loadBitmapFile(folder.path("exported.png")));
    // Guards the case itself. With all 256 entries still there nothing would have been merged, and
    // the import below would prove no more than the loop did.
    ASSERT_LT(merged.colorCount(), 256);
    writePicture(folder.path("merged.png"), merged);
    ui.openAnswers.push_back(folder.path("merged.png"));
    // The window still holds the sheets of the last route. The merged picture no longer says which
    // of several equal colours a pixel had, so the original bytes can return only if the indices
    // already in the sheets are kept wherever the colour agrees.
    window->openBitmapButton->click();
    ui.saveAnswers.push_back(folder.path("back.chr"));
    window->saveSpriteFileButton->click();
    EXPECT_EQ(sheetBytes(folder.read("back.chr")), sheetBytes(original)) << "merged.png";
    for (const vok::test::Shown& s : ui.shown)
        EXPECT_EQ(s.text, s.text.contains("chr") ? "*.chr|*.chr" : "Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*");
}

// What paint programs do to the exported sheets, made here, on "open bmp" and "paste": unchanged,
// they change no byte of the sheets; with a pixel repainted in a colour the picture shows, that
// byte alone.
TEST_F(SpriteWindowTest, PaintProgramsTableChangesChangeOnlyTheRepaintedByte)
{
    // Every index stands in the sheets, black at 0, 181 and 188..233 among them.
    const QByteArray original = patternedSpriteFile(vok::kSpriteFileSize);
    // Each round loads this same file anew, because the indices already in the window decide
    // between equal colours on import.
    const QString in = folder.write("in.chr", original);
    window->loadSpriteFile(in);
    ui.saveAnswers.push_back(folder.path("out.png"));
    window->saveBitmapButton->click();
    const Picture picture = vok::loadBitmapFile(folder.path("out.png"));
    Picture edited = picture;
    // Walks right along row 1 to a pixel that differs from (1, 1) in colour. Comparing indices
    // would not do, since two indices may look alike and the repaint would then be no visible
    // change.
    QPoint from(2, 1);
    while (edited.pixel(from) == edited.pixel(1, 1))
        from.rx()++;
    // Pixel (1, 1) lies in the large sheet, so the one byte expected to change in the sprite file
    // is at 10 + 16 * 1 + 1 = 27.
    edited.setPixel(1, 1, uint(edited.pixelIndex(from)));

    for (const bool pasted : {false, true}) {
        // Each table change runs four times: opened and pasted, with and without the repainted
        // pixel.
        for (const test::PaintProgramChange& change : test::paintProgramChanges()) {
            for (const int repainted : {0, 1}) {
                SCOPED_TRACE(std::string(change.what) + (pasted ? ", pasted" : ", opened") + (repainted ? ", a pixel repainted" : ""));
                window = std::make_unique<SpriteWindow>();
                window->loadSpriteFile(in);
                writePicture(folder.path("painted.png"), change.made(repainted ? edited : picture));
                if (pasted) {
                    auto* data = new QMimeData;
                    data->setData(QStringLiteral("image/png"), folder.read("painted.png"));
                    // The clipboard takes ownership of the mime data, so it is not deleted here.
                    QGuiApplication::clipboard()->setMimeData(data);
                    window->pasteButton->click();
                } else {
                    ui.openAnswers.push_back(folder.path("painted.png"));
                    window->openBitmapButton->click();
                }
                ui.saveAnswers.push_back(folder.path("back.chr"));
                window->saveSpriteFileButton->click();
                const QByteArray back = folder.read("back.chr");
                // The loop below indexes both arrays by the same offsets, so a file of another
                // length has to stop the test first.
                ASSERT_EQ(back.size(), original.size());
                qsizetype changed = 0;
                for (int sheet = 1; sheet <= 3; ++sheet) {
                    const vok::SpriteSheetPlace p = vok::spriteSheetPlace(sheet);
                    for (qsizetype i = p.fileOffset; i < p.fileOffset + qsizetype(p.width) * p.height; ++i)
                        changed += back[i] != original[i];
                }
                // The flag doubles as the expected count: 0 differing bytes for the untouched
                // picture, 1 for the repainted one.
                EXPECT_EQ(changed, repainted);
            }
        }
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

TEST_F(SpriteWindowTest, ImportThatCannotShowTheDisplayPaletteLeavesAnEightBitExportWithIt)
{
    window->loadSpriteFile(spriteFile("in.chr"));
    // 1 bit (black and white), 4 bits with 16 colours but no black, 8 bits with another palette.
    QImage mono(10, 10, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    QImage sixteen(10, 10, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table << qRgb(255, 255, i * 16);
    sixteen.setColorTable(table);
    sixteen.fill(0);
    vok::Palette shifted = displayPalette();
    // Rotating left by one moves every entry down an index, so entry 8 of this palette is entry 9
    // of the display palette. An import that copied indices would leave 8 in the sheet and show
    // the wrong colour.
    std::rotate(shifted.begin(), shifted.begin() + 1, shifted.end());
    QImage other = vok::toQImage(vok::makeIndexedImage(10, 10, shifted));
    other.fill(8); // display entry 9
    // A picture to import and the bit depth its BMP file must have.
    struct Case { const char* name; QImage picture; int bits; };
    for (const Case& c : {Case{"mono.bmp", mono, 1}, Case{"sixteen.bmp", sixteen, 4}, Case{"other.bmp", other, 8}}) {
        ASSERT_TRUE(c.picture.save(folder.path(c.name), "BMP"));
        // Checks the premise of each case: the bit depth is chosen by the BMP writer, and the
        // 16-colour picture is an 8-bit image in memory that must come out as 4 bits.
        ASSERT_EQ(bitsPerPixelOfBitmap(folder.read(c.name)), c.bits) << c.name;
        ui.openAnswers.push_back(folder.path(c.name));
        window->openBitmapButton->click();
        const Picture large = window->largeSprites.copy();
        // Pixel (9, 9) is the last corner the 10 x 10 picture covers. As the picture is one flat
        // colour, its pixel (0, 0) gives the colour to expect there.
        EXPECT_EQ(large.pixelIndex(9, 9), vok::nearestIndex(displayPalette(), c.picture.pixel(0, 0))) << c.name;

        ui.saveAnswers.push_back(folder.path("after.bmp"));
        window->saveBitmapButton->click();
        EXPECT_EQ(bitsPerPixelOfBitmap(folder.read("after.bmp")), 8) << c.name;
        const Picture exported = vok::loadBitmapFile(folder.path("after.bmp"));
        EXPECT_EQ(exported.colorTable(), vok::toColorTable(displayPalette())) << c.name;
        for (int y = 0; y < 1760; ++y)
            ASSERT_EQ(indexedRows(exported).mid(44 * y, 16), indexedRows(large).mid(16 * y, 16)) << c.name << " " << y;
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("; ").toStdString();
}

// After a true-colour import or paste, every later export and copy is 8-bit with the display
// palette again, so that it brings the same sheets back over any other sprite file.
TEST_F(SpriteWindowTest, SmallTrueColourImportChangesOnlyWhatItCoversAndLaterExportsAreEightBit)
{
    window->loadSpriteFile(spriteFile("in.chr"));
    const Picture large = window->largeSprites.copy(), small = window->smallSprites.copy(), smallest = window->smallestSprites.copy();
    Picture picture(10, 10, Picture::Format_RGB888);
    // One flat colour, so every covered pixel must get the same index.
    picture.fill(qRgb(252, 84, 84));
    vok::saveBitmapFile(picture, folder.path("small.bmp"));

    ui.openAnswers.push_back(folder.path("small.bmp"));
    window->openBitmapButton->click();
    const int red = vok::nearestIndex(displayPalette(), qRgb(252, 84, 84));
    for (int y = 0; y < 1760; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(window->largeSprites.pixelIndex(x, y), x < 10 && y < 10 ? red : large.pixelIndex(x, y)) << x << "," << y;
    EXPECT_EQ(window->smallSprites, small);
    EXPECT_EQ(window->smallestSprites, smallest);
    const Picture imported = window->largeSprites.copy();

    // The first round exports after the open above, the second after pasting the same picture
    // again. The sheets are the same in both, so one saved copy serves as the expected result.
    for (const bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "after a paste" : "after an open");
        if (pasted) {
            QGuiApplication::clipboard()->setImage(toQImage(picture.convertToFormat(Picture::Format_RGB32)));
            window->pasteButton->click();
        }
        ui.saveAnswers.push_back(folder.path("again.bmp"));
        window->saveBitmapButton->click();
        EXPECT_EQ(bitsPerPixelOfBitmap(folder.read("again.bmp")), 8);
        ui.saveAnswers.push_back(folder.path("again.png"));
        window->saveBitmapButton->click();
        EXPECT_EQ(folder.read("again.png")[25], 3) << "an indexed PNG";
        window->copyButton->click();
        // The mime data belongs to the clipboard and is valid only until its contents change, so
        // it is read before the next round pastes.
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        const QImage offeredPng = QImage::fromData(offered->data("image/png"), "PNG");
        EXPECT_EQ(offeredPng.format(), QImage::Format_Indexed8);
        EXPECT_EQ(offeredPng.colorTable(), vok::toColorTable(displayPalette()));
        EXPECT_EQ(bitsPerPixelOfBitmap(offered->data("image/bmp")), 8);

        // Brought back over another sprite file, each export shows the sheets it was made from; the
        // other file's indices stay where they show the same colour.
        const auto colours = [](const Picture& sheet) { return sheet.convertToFormat(Picture::Format_RGB32); };
        QByteArray otherFile = patternedSpriteFile(vok::kSpriteFileSize);
        for (char& b : otherFile)
            b = char(b ^ 0x5A);
        for (const char* exported : {"again.bmp", "again.png"}) {
            // A second window beside the fixture's own. Its dialog is answered from the same
            // queue.
            SpriteWindow other;
            other.loadSpriteFile(folder.write("other.chr", otherFile));
            ui.openAnswers.push_back(folder.path(exported));
            other.openBitmapButton->click();
            EXPECT_EQ(colours(other.largeSprites), colours(imported)) << exported;
            EXPECT_EQ(colours(other.smallSprites), colours(small)) << exported;
            EXPECT_EQ(colours(other.smallestSprites), colours(smallest)) << exported;
        }
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("; ").toStdString();
}

TEST_F(SpriteWindowTest, BrokenBitmapIsReportedAndChangesNothing)
{
    const Picture before = window->largeSprites.copy();
    // The file has the two letters a BMP starts with and no valid header after them, so only
    // reading further can show that it is broken.
    ui.openAnswers.push_back(folder.write("broken.bmp", "BM not really"));
    window->openBitmapButton->click();
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(window->largeSprites, before);
}

TEST_F(SpriteWindowTest, ClipboardCopyPasteAndForeignPictures)
{
    // The clipboard is shared by the whole process and may still hold a picture from an earlier
    // test.
    QGuiApplication::clipboard()->clear();
    const Picture before = window->largeSprites.copy();
    window->pasteButton->click();
    EXPECT_EQ(errors.messages, QStringList{"Unsupported clipboard format"});
    EXPECT_EQ(window->largeSprites, before);

    window->loadSpriteFile(spriteFile("in.chr"));
    const Picture loaded = window->largeSprites.copy();
    window->copyButton->click();
    // Other programs get the 8-bit picture with the display palette.
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QImage offeredPng = QImage::fromData(offered->data("image/png"), "PNG");
    ASSERT_EQ(offeredPng.format(), QImage::Format_Indexed8);
    EXPECT_EQ(offeredPng.colorTable(), vok::toColorTable(displayPalette()));
    // The first 16 bytes are the large sheet's part of row 0 in both pictures. Further on the rows
    // differ in width, 44 against 16.
    EXPECT_EQ(indexedRows(vok::toPicture(offeredPng)).left(16), indexedRows(loaded).left(16));
    EXPECT_EQ(bitsPerPixelOfBitmap(offered->data("image/bmp")), 8);
    window->pasteButton->click();
    EXPECT_EQ(window->exchangePicture.format(), Picture::Format_Indexed8);
    EXPECT_EQ(window->exchangePicture.colorTable(), vok::toColorTable(displayPalette()));
    EXPECT_EQ(colourOf(window->largeSprites, 5, 900), colourOf(loaded, 5, 900));

    // A PNG put there by another program.
    QImage foreign(3, 3, QImage::Format_RGB32);
    foreign.fill(qRgb(84, 216, 84));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    foreign.save(&buffer, "PNG");
    auto* data = new QMimeData;
    data->setData("image/png", png);
    QGuiApplication::clipboard()->setMimeData(data);
    window->pasteButton->click();
    // The one message is still the one from the empty clipboard, so neither paste since then has
    // reported anything.
    EXPECT_EQ(errors.messages.size(), 1);
    // Pixel (2, 2) is the last one the 3 x 3 picture covers, and (3, 3) below is the first one
    // outside it.
    EXPECT_EQ(window->largeSprites.pixelIndex(2, 2), vok::nearestIndex(displayPalette(), qRgb(84, 216, 84)));
    EXPECT_EQ(colourOf(window->largeSprites, 3, 3), colourOf(loaded, 3, 3)) << "the paste reached beyond its 3 x 3";
}

TEST_F(SpriteWindowTest, SliderShowsTheNumberAndItsSmallSprite)
{
    window->spriteNumberSlider->setValue(5);
    EXPECT_EQ(window->spriteNumberEdit->text(), "5");
    // A load shows the new sheet's sprite at once.
    window->loadSpriteFile(spriteFile("in.chr"));
    ASSERT_EQ(window->preview.size(), QSize(7, 7));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(window->preview.pixel(x, y) | 0xFF000000u, colourOf(window->smallSprites, x, 36 + y)) << x << "," << y;
    const QImage shown = window->previewView->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(21, 21));
    // The view enlarges the 7 x 7 preview three times, so (20, 20) comes from preview pixel (6,
    // 6), which is sheet row 36 + 6 = 42.
    EXPECT_EQ(shown.pixel(20, 20) | 0xFF000000u, colourOf(window->smallSprites, 6, 42));

    // The table windows, handed the same sheet, see the same sprite.
    vok::SmallSpriteSource tableWindowsView;
    tableWindowsView.setSheet(&window->smallSpriteSheet());
    EXPECT_EQ(tableWindowsView.preview(5), vok::toQImage(vok::enlargedPreview(window->preview)));
}

TEST_F(SpriteWindowTest, ShowingTheWindowRefreshesThePreview)
{
    window->spriteNumberSlider->setValue(5);
    // A paste changes the sheets only: the preview still shows the small sprite as it was.
    Picture picture(44, 2790, Picture::Format_RGB32);
    picture.fill(qRgb(84, 216, 84));
    QGuiApplication::clipboard()->setImage(toQImage(picture));
    window->pasteButton->click();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    const QRgb green = qRgb(84, 216, 84);
    ASSERT_EQ(colourOf(window->smallSprites, 3, 38), green);
    // Without this the test could pass on a preview that was up to date already. Preview pixel (3,
    // 2) of sprite 5 is sheet pixel (3, 38), which has just been found green.
    ASSERT_NE(window->preview.pixel(3, 2) | 0xFF000000u, green);

    window->show();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(window->preview.pixel(x, y) | 0xFF000000u, colourOf(window->smallSprites, x, 36 + y)) << x << "," << y;
    EXPECT_EQ(window->previewView->pixmap().toImage().pixel(10, 10) | 0xFF000000u, green);
    window->hide();
}

TEST_F(SpriteWindowTest, BuiltInPicturesShowEverySheetAndItsPitch)
{
    EXPECT_EQ(window->largeSprites.size(), QSize(16, 1760));
    EXPECT_EQ(window->smallSprites.size(), QSize(7, 910));
    EXPECT_EQ(window->smallestSprites.size(), QSize(4, 120));
    for (const Picture* sheet : {&window->largeSprites, &window->smallSprites, &window->smallestSprites}) {
        EXPECT_EQ(sheet->format(), Picture::Format_Indexed8);
        EXPECT_EQ(sheet->colorTable(), vok::toColorTable(displayPalette()));
        // Compares the first pixel with one just below the middle, at row 881 for the large sheet.
        // A sheet filled with one index would fail.
        EXPECT_NE(sheet->pixelIndex(0, 0), sheet->pixelIndex(1, sheet->height() / 2 + 1)) << "a blank sheet";
    }
    // Neighbouring small sprites differ, and each starts on its own row.
    const Picture first = vok::smallSpritePreview(window->smallSprites, 0), second = vok::smallSpritePreview(window->smallSprites, 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.pixel(0, 0), first.pixel(6, 6)) << "sprite 0 is not framed at the preview's pitch";
    EXPECT_EQ(first.pixel(0, 0), second.pixel(0, 0));

    // The strip shows the sheets stacked on fuchsia.
    const QImage strip = window->sheetStrip->grab().toImage();
    ASSERT_EQ(strip.size(), QSize(44, 2790));
    // At x = 30 the strip is to the right of even the widest sheet, 16 pixels, so the background
    // must show.
    EXPECT_EQ(strip.pixelColor(30, 100), QColor(255, 0, 255));
    EXPECT_EQ(strip.pixel(3, 20) | 0xFF000000u, colourOf(window->largeSprites, 3, 20));
    EXPECT_EQ(strip.pixel(3, 1760 + 20) | 0xFF000000u, colourOf(window->smallSprites, 3, 20));
    // The smallest sheet starts where the other two end, at 1760 + 910 = 2670.
    EXPECT_EQ(strip.pixel(2, 2670 + 100) | 0xFF000000u, colourOf(window->smallestSprites, 2, 100));
}

TEST_F(SpriteWindowTest, NotesHoldTheirLinesCentred)
{
    const QStringList lines = window->notesText->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"", "", ""}));
    EXPECT_EQ(lines.mid(11, 4), QStringList({"images exported are 8 - bit and contain default zeziv palette ",
                                             "you can also import true color bitmaps, in that case ",
                                             "image will be converted to 8 bit ... ", ""}));
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains("2026"));
    EXPECT_TRUE(text.contains("the Zeziv vok developers"));
    EXPECT_FALSE(text.contains('@') || text.contains("http") || text.contains("www"));
    EXPECT_TRUE(window->notesText->isReadOnly());
    // Blocks are counted from 0, so 12 is the second of the four closing lines compared above. The
    // mask removes the vertical alignment bits, which could otherwise spoil the comparison.
    EXPECT_EQ(window->notesText->document()->findBlockByNumber(12).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

TEST_F(SpriteWindowTest, LayoutOfTheControls)
{
    EXPECT_EQ(window->windowTitle(), "chr vok");
    EXPECT_EQ(window->size(), QSize(545, 354));
    // A button with the place and caption it must have.
    struct Button { ToolButton* control; QRect place; const char* caption; };
    const Button buttons[] = {
        {window->openSpriteFileButton, {1, 1, 70, 22}, "open chr"},   {window->saveSpriteFileButton, {71, 1, 70, 22}, "save chr"},
        {window->openBitmapButton, {148, 1, 78, 22}, "open bmp"}, {window->saveBitmapButton, {226, 1, 78, 22}, "save bmp"},
        {window->copyButton, {311, 1, 70, 22}, "copy"},     {window->pasteButton, {381, 1, 70, 22}, "paste"},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.control->geometry(), b.place) << b.caption;
        EXPECT_EQ(b.control->text(), b.caption);
        EXPECT_FALSE(b.control->icon().isNull()) << b.caption;
    }
    EXPECT_EQ(window->toolbar->geometry(), QRect(0, 0, 545, 24));
    EXPECT_EQ(window->sheetScroller->geometry(), QRect(0, 24, 62, 330));
    EXPECT_EQ(window->sheetStrip->size(), QSize(44, 2790));
    EXPECT_EQ(window->spriteNumberBox->geometry(), QRect(62, 24, 483, 35));
    EXPECT_EQ(window->spriteNumberBox->title(), " weapon object index ");
    // The areas fill the window without a gap: 62 + 483 = 545 across, and 24 + 35 + 295 = 354
    // down.
    EXPECT_EQ(window->notesBox->geometry(), QRect(62, 59, 483, 295));
    EXPECT_EQ(window->notesBox->title(), " notes ");
    EXPECT_EQ(window->spriteNumberSlider->geometry(), QRect(2, 13, 152, 15));
    EXPECT_EQ(window->spriteNumberSlider->minimum(), 0);
    // There are 130 small sprites, 910 rows at 7 rows each, numbered from 0.
    EXPECT_EQ(window->spriteNumberSlider->maximum(), 129);
    EXPECT_EQ(window->spriteNumberSlider->drawStyle(), Trackbar::Flat);
    EXPECT_FALSE(window->spriteNumberSlider->drawFocusRect());
    EXPECT_EQ(window->spriteNumberEdit->geometry(), QRect(157, 13, 21, 15));
    EXPECT_TRUE(window->spriteNumberEdit->isReadOnly());
    EXPECT_EQ(window->spriteNumberEdit->text(), "0");
    // No border: the outermost pixels all show the field's face.
    const QImage number = window->spriteNumberEdit->grab().toImage();
    // The reference colour is taken one pixel in from the right edge at half height, inside any
    // one-pixel border, so such a border would show as a difference.
    const QRgb face = number.pixel(number.width() - 2, number.height() / 2);
    int edgePixels = 0;
    for (int y = 0; y < number.height(); ++y)
        for (int x = 0; x < number.width(); ++x)
            if ((x == 0 || y == 0 || x == number.width() - 1 || y == number.height() - 1) && number.pixel(x, y) != face)
                ++edgePixels;
    EXPECT_EQ(edgePixels, 0);
    EXPECT_EQ(window->previewView->geometry(), QRect(183, 10, 21, 21));
}

TEST_F(SpriteWindowTest, PastesUndoToTheFileAndKeepAtMostTheLastFiftySteps)
{
    const QString original = spriteFile("in.chr");
    window->loadSpriteFile(original);
    const Picture loaded = window->largeSprites.copy();
    window->copyButton->click();
    // In RGB32 setPixel takes a colour, where an indexed picture would take an index.
    const Picture exchange = window->exchangePicture.convertToFormat(Picture::Format_RGB32);
    EditHistory& history = window->history();

    // Each paste one step, a different picture each time.
    for (int i = 0; i < 60; ++i) {
        Picture picture = exchange;
        // The column wraps at 44, so i = 44 paints (0, 44). For i from 16 to 43 the pixel falls
        // beside the 16-pixel large sheet, yet each such paste must still count as a step.
        picture.setPixel(i % picture.width(), i, displayPalette()[(i * 7 + 3) % 256]);
        QGuiApplication::clipboard()->setImage(toQImage(picture));
        window->pasteButton->click();
    }
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_EQ(history.stack().count(), vok::kMostPictureSteps);
    qint64 held = 0;
    for (int i = 0; i < history.stack().count(); ++i) {
        // The cast is unchecked and holds only while every command on this stack is a picture
        // step.
        const auto* step = static_cast<const vok::StateStep<vok::PictureState>*>(history.stack().command(i));
        // One step's state after is the next one's state before, so pictures they share are
        // counted twice. The sum is an upper bound on what is really held.
        held += step->before().bytes() + step->after().bytes();
    }
    EXPECT_LE(held, vok::kMostPictureStepBytes);
    std::printf("60 sprite pastes: %d steps kept, %lld bytes of pictures in them at most\n", history.stack().count(),
                static_cast<long long>(held));

    // The oldest went first: undo of all that is kept ends after the tenth paste.
    while (history.stack().canUndo())
        history.undoAction->trigger();
    // With 50 of 60 steps kept, undo stops at the paste for i = 9, whose pixel (9, 9) has the
    // colour of entry 66.
    EXPECT_NE(window->largeSprites, loaded);
    EXPECT_TRUE(window->isWindowModified()); // the open's state is gone with the oldest steps

    // Within the limit, undo reaches the file's sheets again and a save gives its bytes.
    window->loadSpriteFile(original);
    // Loading empties the history, so no undo can lead back to sheets from before the load.
    EXPECT_EQ(history.stack().count(), 0);
    // The reference is a save made straight after the load, not the input file, so the later
    // comparison covers the whole file and shows only what the pastes and undos did.
    ui.saveAnswers.push_back(folder.path("as read.chr"));
    window->saveSpriteFileButton->click();
    for (int i = 0; i < 3; ++i) {
        Picture picture = exchange;
        // Each picture starts from the same export again, so the last one differs from it only at
        // (1, 3) and not at the two pixels painted before.
        picture.setPixel(1, 1 + i, displayPalette()[200 + i]);
        QGuiApplication::clipboard()->setImage(toQImage(picture));
        window->pasteButton->click();
    }
    const Picture pasted = window->largeSprites.copy();
    while (history.stack().canUndo())
        history.stack().undo();
    EXPECT_EQ(window->largeSprites, loaded);
    // Undoing back to the loaded state must also clear the modified mark, not just restore the
    // pixels.
    EXPECT_FALSE(window->isWindowModified());
    ui.saveAnswers.push_back(folder.path("out.chr"));
    window->saveSpriteFileButton->click();
    EXPECT_EQ(folder.read("out.chr"), folder.read("as read.chr"));
    // The save in between must leave the undone steps in place. Otherwise this loop would do
    // nothing and the sheets would stay as they were read.
    while (history.stack().canRedo())
        history.redoAction->trigger();
    EXPECT_EQ(window->largeSprites, pasted);
    // The last save was made with the sheets as loaded, so redoing the pastes moves away from what
    // is on disk and the window counts as modified again.
    EXPECT_TRUE(window->isWindowModified());
}
