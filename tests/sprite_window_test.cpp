#include "windows/sprite_window.h"

#include "formats/sprite_file.h"
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "platform/bitmaps.h"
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
#include <memory>

using vok::displayPalette;
using vok::test::indexedRows;
using vok::test::patternedSpriteFile;

namespace {

QRgb colourOf(const QImage& indexed, int x, int y)
{
    return displayPalette()[indexed.pixelIndex(x, y)];
}

// Whether no lower index of the display palette holds the same colour (so drawing keeps it).
bool firstOfItsColour(int index)
{
    return vok::nearestIndex(displayPalette(), displayPalette()[index]) == index;
}

quint16 bitsPerPixelOfBitmap(const QByteArray& bmp)
{
    return qFromLittleEndian<quint16>(bmp.constData() + 28);
}

class SpriteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vok::setSpriteScratchFilePath(folder.path("temp.vok"));
        form = std::make_unique<SpriteWindow>();
    }
    void TearDown() override
    {
        form.reset();
        vok::setSpriteScratchFilePath({});
    }
    QString spriteFile(const QString& name, qsizetype size = vok::kSpriteFileSize)
    {
        return folder.write(name, patternedSpriteFile(size));
    }

    vok::test::TempFolder folder;
    vok::test::ScriptedUserInterface ui;
    vok::test::CapturedErrors errors;
    std::unique_ptr<SpriteWindow> form;
};

} // namespace

TEST_F(SpriteWindowTest, SaveWritesTheFileAndShowsWhatWasWritten)
{
    const QByteArray bytes = patternedSpriteFile(vok::kSpriteFileSize);
    form->loadchrfile(folder.write("in.chr", bytes));
    ASSERT_EQ(indexedRows(form->part1), bytes.mid(10, 28160));

    // A sheet with a palette of its own: reading back must replace it with the display palette.
    QImage odd = form->part1.copy();
    odd.setColorTable(QList<QRgb>(256, qRgb(1, 2, 3)));
    odd.setPixel(0, 0, 200);
    form->part1 = odd;

    ui.saveAnswers.push_back(folder.path("out"));
    form->savechrClick();
    const QByteArray written = folder.read("out.chr");
    ASSERT_EQ(written.size(), vok::kSpriteFileSize);
    EXPECT_EQ(quint8(written[10]), 200);
    EXPECT_EQ(indexedRows(form->part1), written.mid(10, 28160));
    EXPECT_EQ(form->part1.colorTable(), vok::toColorTable(displayPalette()));
    EXPECT_EQ(folder.read("temp.vok"), written.mid(34544)) << "the sheets were not read back";
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(SpriteWindowTest, FailedOrCancelledSaveKeepsTheSheets)
{
    const QImage before = form->part1.copy();
    ui.saveAnswers.push_back("");
    form->savechrClick();
    ui.saveAnswers.push_back(folder.path("missing/folder/out.chr"));
    form->savechr->click();
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(form->part1, before);
}

TEST_F(SpriteWindowTest, LoadErrors)
{
    const QImage before = form->part1.copy();

    form->loadchrfile(folder.path("none.chr")); // no file: nothing at all
    ui.openAnswers.push_back(spriteFile("short.chr", 35027));
    form->openchr->click();
    EXPECT_EQ(errors.messages, QStringList{"file is too small !"});
    EXPECT_EQ(form->part1, before);

    // Any other failure is silent.
    vok::setSpriteScratchFilePath(folder.path("no/such/folder/temp.vok"));
    EXPECT_NO_THROW(form->loadchrfile(spriteFile("good.chr")));
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(form->part1, before);
}

TEST_F(SpriteWindowTest, ExportAfterLoadIsAn8BitPictureThatImportsBackUnchanged)
{
    form->loadchrfile(spriteFile("in.chr"));
    const QImage part1 = form->part1.copy(), part2 = form->part2.copy(), part3 = form->part3.copy();

    ui.saveAnswers.push_back(folder.path("exported"));
    form->savebmp->click();
    const QByteArray bmp = folder.read("exported.bmp");
    ASSERT_FALSE(bmp.isEmpty());
    EXPECT_EQ(bitsPerPixelOfBitmap(bmp), 8);
    const QImage exported = vok::loadBitmapFile(folder.path("exported.bmp"));
    ASSERT_EQ(exported.size(), QSize(44, 2790));
    EXPECT_EQ(exported.colorTable(), vok::toColorTable(displayPalette()));
    for (int y = 0; y < 1760; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(exported.pixel(x, y), colourOf(part1, x, y)) << x << "," << y;
    EXPECT_EQ(exported.pixel(3, 1765), colourOf(part2, 3, 5));
    EXPECT_EQ(exported.pixel(2, 2789), colourOf(part3, 2, 119));

    ui.openAnswers.push_back(folder.path("exported.bmp"));
    form->openbmp->click();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join("; ").toStdString();
    for (const auto& [before, after] : {std::pair{&part1, &form->part1}, {&part2, &form->part2}, {&part3, &form->part3}}) {
        for (int y = 0; y < before->height(); ++y)
            for (int x = 0; x < before->width(); ++x) {
                const int index = before->pixelIndex(x, y);
                ASSERT_EQ(colourOf(*after, x, y), displayPalette()[index]) << x << "," << y;
                if (firstOfItsColour(index)) {
                    ASSERT_EQ(after->pixelIndex(x, y), index) << x << "," << y;
                }
            }
    }
}

TEST_F(SpriteWindowTest, SmallTrueColourImportChangesOnlyWhatItCoversAndExportsStayTrueColour)
{
    form->loadchrfile(spriteFile("in.chr"));
    const QImage part1 = form->part1.copy(), part2 = form->part2.copy(), part3 = form->part3.copy();
    QImage picture(10, 10, QImage::Format_RGB888);
    picture.fill(QColor(252, 84, 84));
    vok::saveBitmapFile(picture, folder.path("small.bmp"));

    ui.openAnswers.push_back(folder.path("small.bmp"));
    form->openbmp->click();
    const int red = vok::nearestIndex(displayPalette(), qRgb(252, 84, 84));
    for (int y = 0; y < 1760; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(form->part1.pixelIndex(x, y), x < 10 && y < 10 ? red : part1.pixelIndex(x, y)) << x << "," << y;
    EXPECT_EQ(form->part2, part2);
    EXPECT_EQ(form->part3, part3);

    ui.saveAnswers.push_back(folder.path("again.bmp"));
    form->savebmp->click();
    EXPECT_EQ(bitsPerPixelOfBitmap(folder.read("again.bmp")), 24);
    EXPECT_EQ(vok::loadBitmapFile(folder.path("again.bmp")).size(), QSize(44, 2790));
}

TEST_F(SpriteWindowTest, BrokenBitmapIsReportedAndChangesNothing)
{
    const QImage before = form->part1.copy();
    ui.openAnswers.push_back(folder.write("broken.bmp", "BM not really"));
    form->openbmp->click();
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(form->part1, before);
}

TEST_F(SpriteWindowTest, ClipboardCopyPasteAndForeignPictures)
{
    QGuiApplication::clipboard()->clear();
    const QImage before = form->part1.copy();
    form->pastebmp->click();
    EXPECT_EQ(errors.messages, QStringList{"Unsupported clipboard format"});
    EXPECT_EQ(form->part1, before);

    form->loadchrfile(spriteFile("in.chr"));
    const QImage loaded = form->part1.copy();
    form->copybmp->click();
    form->pastebmp->click();
    EXPECT_EQ(form->saver_loader.format(), QImage::Format_Indexed8);
    EXPECT_EQ(form->saver_loader.colorTable(), vok::toColorTable(displayPalette()));
    EXPECT_EQ(colourOf(form->part1, 5, 900), colourOf(loaded, 5, 900));

    // A PNG put there by another program.
    QImage foreign(3, 3, QImage::Format_RGB32);
    foreign.fill(QColor(84, 216, 84));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    foreign.save(&buffer, "PNG");
    auto* data = new QMimeData;
    data->setData("image/png", png);
    QGuiApplication::clipboard()->setMimeData(data);
    form->pastebmp->click();
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(form->part1.pixelIndex(2, 2), vok::nearestIndex(displayPalette(), qRgb(84, 216, 84)));
    EXPECT_EQ(colourOf(form->part1, 3, 3), colourOf(loaded, 3, 3)) << "the paste reached beyond its 3 x 3";
}

TEST_F(SpriteWindowTest, SliderShowsTheNumberAndItsSmallSprite)
{
    form->position->setValue(5);
    EXPECT_EQ(form->index_->text(), "5");
    // A load shows the new sheet's sprite at once.
    form->loadchrfile(spriteFile("in.chr"));
    ASSERT_EQ(form->preview.size(), QSize(7, 7));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(form->preview.pixel(x, y) | 0xFF000000u, colourOf(form->part2, x, 36 + y)) << x << "," << y;
    const QImage shown = form->indexed->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(21, 21));
    EXPECT_EQ(shown.pixel(20, 20) | 0xFF000000u, colourOf(form->part2, 6, 42));

    // The table windows, handed the same sheet, see the same sprite.
    vok::SmallSpriteSource tableWindowsView;
    tableWindowsView.setSheet(&form->part2);
    EXPECT_EQ(tableWindowsView.preview(5), vok::enlargedPreview(form->preview));
}

TEST_F(SpriteWindowTest, BuiltInPicturesShowEverySheetAndItsPitch)
{
    EXPECT_EQ(form->part1.size(), QSize(16, 1760));
    EXPECT_EQ(form->part2.size(), QSize(7, 910));
    EXPECT_EQ(form->part3.size(), QSize(4, 120));
    for (const QImage* sheet : {&form->part1, &form->part2, &form->part3}) {
        EXPECT_EQ(sheet->format(), QImage::Format_Indexed8);
        EXPECT_EQ(sheet->colorTable(), vok::toColorTable(displayPalette()));
        EXPECT_NE(sheet->pixelIndex(0, 0), sheet->pixelIndex(1, sheet->height() / 2 + 1)) << "a blank sheet";
    }
    // Neighbouring small sprites differ, and each starts on its own row.
    const QImage first = vok::smallSpritePreview(form->part2, 0), second = vok::smallSpritePreview(form->part2, 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.pixel(0, 0), first.pixel(6, 6)) << "sprite 0 is not framed at the preview's pitch";
    EXPECT_EQ(first.pixel(0, 0), second.pixel(0, 0));

    // The strip shows the sheets stacked on fuchsia.
    const QImage strip = form->Panel1->grab().toImage();
    ASSERT_EQ(strip.size(), QSize(44, 2790));
    EXPECT_EQ(strip.pixelColor(30, 100), QColor(255, 0, 255));
    EXPECT_EQ(strip.pixel(3, 20) | 0xFF000000u, colourOf(form->part1, 3, 20));
    EXPECT_EQ(strip.pixel(3, 1760 + 20) | 0xFF000000u, colourOf(form->part2, 3, 20));
    EXPECT_EQ(strip.pixel(2, 2670 + 100) | 0xFF000000u, colourOf(form->part3, 2, 100));
}

TEST_F(SpriteWindowTest, NotesHoldTheirLinesCentred)
{
    const QStringList lines = form->notes_text->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"", "", ""}));
    EXPECT_EQ(lines.mid(11, 4), QStringList({"images exported are 8 - bit and contain default zeziv palette ",
                                             "you can also import true color bitmaps, in that case ",
                                             "image will be converted to 8 bit ... ", ""}));
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains("2026"));
    EXPECT_TRUE(text.contains("the Zeziv vok developers"));
    EXPECT_FALSE(text.contains('@') || text.contains("http") || text.contains("www"));
    EXPECT_TRUE(form->notes_text->isReadOnly());
    EXPECT_EQ(form->notes_text->document()->findBlockByNumber(12).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

TEST_F(SpriteWindowTest, LayoutAsDescribed)
{
    EXPECT_EQ(form->windowTitle(), "chr vok");
    EXPECT_EQ(form->size(), QSize(545, 354));
    struct Button { ToolButton* control; QRect place; const char* caption; };
    const Button buttons[] = {
        {form->openchr, {1, 1, 70, 22}, "open chr"},   {form->savechr, {71, 1, 70, 22}, "save chr"},
        {form->openbmp, {148, 1, 78, 22}, "open bmp"}, {form->savebmp, {226, 1, 78, 22}, "save bmp"},
        {form->copybmp, {311, 1, 70, 22}, "copy"},     {form->pastebmp, {381, 1, 70, 22}, "paste"},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.control->geometry(), b.place) << b.caption;
        EXPECT_EQ(b.control->text(), b.caption);
        EXPECT_FALSE(b.control->icon().isNull()) << b.caption;
    }
    EXPECT_EQ(form->toolbar->geometry(), QRect(0, 0, 545, 24));
    EXPECT_EQ(form->ScrollBox1->geometry(), QRect(0, 24, 62, 330));
    EXPECT_EQ(form->Panel1->size(), QSize(44, 2790));
    EXPECT_EQ(form->GroupBox2->geometry(), QRect(62, 24, 483, 35));
    EXPECT_EQ(form->GroupBox2->title(), " weapon object index ");
    EXPECT_EQ(form->GroupBox1->geometry(), QRect(62, 59, 483, 295));
    EXPECT_EQ(form->GroupBox1->title(), " notes ");
    EXPECT_EQ(form->position->geometry(), QRect(2, 13, 152, 15));
    EXPECT_EQ(form->position->minimum(), 0);
    EXPECT_EQ(form->position->maximum(), 129);
    EXPECT_EQ(form->position->drawStyle(), Trackbar::Flat);
    EXPECT_FALSE(form->position->drawFocusRect());
    EXPECT_EQ(form->index_->geometry(), QRect(157, 13, 21, 15));
    EXPECT_TRUE(form->index_->isReadOnly());
    EXPECT_EQ(form->index_->text(), "0");
    EXPECT_EQ(form->indexed->geometry(), QRect(183, 10, 21, 21));
}
