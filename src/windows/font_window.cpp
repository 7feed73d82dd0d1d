/*
 * Shows the game's font as a picture beside the default one and moves it between the game
 * executable, font files, bitmaps and the clipboard. The font itself is held in font_; the two
 * labels only display it, so each change is followed by showPictures. Reading an executable or a
 * font file replaces the font and starts the undo history over, while a bitmap, a paste or the
 * default font is drawn in as a step that can be undone. Once an executable has been chosen,
 * exeName_ makes it the file that edits are saved to, and exeFingerprint_ tells whether it changed
 * on disk since; before that, edits go to a font file.
 */
#include "windows/font_window.h"

#include "formats/font_data.h"

#include <QCoreApplication>
#include "palette/palette.h"
#include "platform/qimage_pictures.h"
#include "platform/application.h"
#include "files/errors.h"
#include "platform/guard.h"
#include "platform/clipboard.h"
#include "platform/picture_dialogs.h"
#include "platform/ui.h"
#include "widgets/command_keys.h"
#include "widgets/tool_button.h"
#include "windows/tool_glyphs.h"
#include "widgets/byte_check_box.h"
#include "widgets/glyph_button.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace vok {

namespace {

const QString kExeFilter = QStringLiteral("*zeziv.exe*|*zeziv.exe*");
const QString kFontFilter = QStringLiteral("*.lft|*.lft");

// Text in the default font's glyphs, six pixels a letter, starting at (x, y): only the ink, so
// that what is under the letters shows between their strokes.
void putText(vok::Picture& image, const QString& text, int x, int y)
{
    // The cells lie one below the other in the strip, so row r of character c is scan line c *
    // kFontCellHeight + r. The strip's top left pixel gives the background index.
    const vok::Picture glyphs = vok::defaultFontStrip();
    const uchar background = glyphs.constScanLine(0)[0];
    for (const QChar ch : text) {
        // A character beyond the font's cells is drawn as a question mark.
        const int code = ch.unicode() < vok::kFontCells ? ch.unicode() : '?';
        for (int row = 0; row < vok::kFontCellHeight; ++row) {
            // The + 1 skips the first column of the cell; the six columns after it are the ones
            // copied.
            const uchar* from = glyphs.constScanLine(code * vok::kFontCellHeight + row) + 1;
            // Nothing is clipped here: the caller has to place the text wholly inside the picture.
            uchar* to = image.scanLine(y + row) + x;
            for (int column = 0; column < 6; ++column)
                if (from[column] != background)
                    to[column] = from[column];
        }
        x += 6;
    }
}

// Black, with a two-line white hint to open the game's font on a dark grey plate: the black
// around it is the transparent colour, and white alone on the magenta behind it reads poorly.
vok::Picture hintPicture()
{
    constexpr uchar kPlate = 8; // (84, 84, 84) in the display palette
    constexpr int kPadding = 6;
    vok::Picture picture = vok::makeIndexedImage(vok::kFontPictureWidth, vok::kFontPictureHeight);
    // Index 0 also fills the bottom left pixel, from which shownPicture takes the transparent
    // colour; the plate has to stay clear of that corner.
    picture.fill(0);
    // Drawn in the game's font, which has ASCII letters only.
    const QString lines[] = {QCoreApplication::translate("vok::FontWindow", "press open exe", "game font: ASCII only"),
                             QCoreApplication::translate("vok::FontWindow", "to open the font", "game font: ASCII only")};
    constexpr int kLinePitch = 12;
    constexpr int kTop = 50;
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, 6 * int(line.size()));
    // The longer line sets the width: "to open the font" has 16 letters, so 96 pixels, and the
    // plate is 96 + 12 = 108 wide. Translated lines must be short enough for the plate to fit the
    // picture.
    const int plateWidth = widest + 2 * kPadding;
    // Two lines need one pitch between their tops plus the height of the last line, with padding
    // above and below.
    const int plateHeight = kLinePitch * (int(std::size(lines)) - 1) + vok::kFontCellHeight + 2 * kPadding;
    const int plateLeft = (vok::kFontPictureWidth - plateWidth) / 2;
    for (int y = kTop - kPadding; y < kTop - kPadding + plateHeight; ++y)
        std::memset(picture.scanLine(y) + plateLeft, kPlate, size_t(plateWidth));
    int y = kTop;
    for (const QString& line : lines) {
        putText(picture, line, (vok::kFontPictureWidth - 6 * int(line.size()) + 1) / 2, y);
        y += kLinePitch;
    }
    return picture;
}

// The picture with the pixels of its transparent colour (that of its bottom left pixel) left out.
QPixmap shownPicture(const vok::Picture& picture, bool transparent)
{
    if (picture.isNull())
        return {};
    // The display copy needs an alpha channel for the cleared pixels; the picture passed in is not
    // changed.
    QImage shown = vok::toQImage(picture).convertToFormat(QImage::Format_ARGB32);
    if (transparent) {
        // The comparison is by colour, not by palette index, so pixels of another index with the
        // same colour vanish too. The key is read before the loop because that pixel is cleared as
        // well.
        const QRgb key = shown.pixel(0, shown.height() - 1);
        for (int y = 0; y < shown.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x) {
                if (row[x] == key)
                    row[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return QPixmap::fromImage(shown);
}

// Toolbar geometry: two rows of four buttons across the window.
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 21;
// Two rows of 21 pixels, with one pixel above, between and below them, make 45.
constexpr int kToolbarHeight = 2 * kButtonHeight + 3;
// The two pictures side by side at the bottom, the restore button above the right one.
constexpr int kPanelTop = 64;
constexpr int kLeftPanelX = 19;
constexpr int kRightPanelX = 158;

} // namespace

FontWindow::FontWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("font_vok"));
    setWindowTitle(QStringLiteral("Font vok"));
    // Tahoma 8 points; where it is missing a condensed face keeps the captions within the buttons.
    QFont tahoma;
    tahoma.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    tahoma.setPixelSize(11);
    setFont(tahoma);
    // The width follows from the toolbar: 2 pixels at the left, four buttons of 73 and three gaps
    // of 1 make 297.
    vok::fixWindowSize(this, QSize(297, 192));

    // The buttons must exist before they are connected below, and the window's size must be set
    // before them because the toolbar takes its width.
    buildControls();

    auto connectClick = [this](ToolButton* button, void (FontWindow::*handler)()) {
        connect(button, &QToolButton::clicked, this, vok::guarded([this, handler] { (this->*handler)(); }));
    };
    connectClick(openExeButton, &FontWindow::openExe);
    connectClick(saveExeButton, &FontWindow::saveExe);
    connectClick(openBitmapButton, &FontWindow::openBitmap);
    connectClick(saveBitmapButton, &FontWindow::saveBitmap);
    connectClick(copyButton, &FontWindow::copyPicture);
    connectClick(pasteButton, &FontWindow::pastePicture);
    connectClick(importFontButton, &FontWindow::importFontFile);
    connectClick(exportFontButton, &FontWindow::exportFontFile);
    connect(restoreDefaultButton, &GlyphButton::clicked, this, vok::guarded([this] { restoreDefaultFont(); }));
    connect(drawTransparentBox, &ByteCheckBox::clicked, this, vok::guarded([this] { applyDrawTransparent(); }));

    font_.setStart(vok::Picture(), hintPicture()); // no rows until a font is read
    // Checked at start: setting it runs applyDrawTransparent, which shows both pictures once the
    // window is polished.
    drawTransparentBox->setChecked(1);
    // No test for a changed file is passed: saveIntoExe checks the executable itself when it is
    // about to write.
    history_ = new EditHistory(this, [this] { return saveEdits(); });
    // Built on the history's stack, so history_ has to come first. The second function puts a
    // state back straight into font_ rather than through drawPicture, which would record an edit
    // of its own.
    edits_ = std::make_unique<UndoableEdits<PictureState>>(
        history_->stack(), [this] { return font_.state(); },
        [this](const PictureState& state) {
            font_.restore(state);
            showPictures();
        });
    edits_->startOver();
    vok::centreOnScreen(this);
}

FontWindow::~FontWindow() = default;

void FontWindow::buildControls()
{
    toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setGeometry(0, 0, width(), kToolbarHeight);
    auto button = [this](const char* name, const QString& caption, ToolGlyph picture, int column, int row) {
        auto* b = new ToolButton(caption, toolGlyph(picture), toolbar);
        b->setObjectName(QLatin1String(name));
        b->setIconSize(QSize(16, 16));
        // The button in column 3, row 1 stands at x = 2 + 3 * 74 = 224 and y = 1 + 22 = 23, and
        // ends at the window's right edge, 297.
        b->setGeometry(2 + column * (kButtonWidth + 1), 1 + row * (kButtonHeight + 1), kButtonWidth, kButtonHeight);
        return b;
    };
    openExeButton = button("openchr", QCoreApplication::translate("vok::FontWindow", "open exe"), ToolGlyph::OpenFontExe, 0, 0);
    saveExeButton = button("savechr", QCoreApplication::translate("vok::FontWindow", "save exe"), ToolGlyph::SaveFontExe, 1, 0);
    openBitmapButton = button("openbmp", QCoreApplication::translate("vok::FontWindow", "open bmp"), ToolGlyph::OpenFontBitmap, 2, 0);
    saveBitmapButton = button("savebmp", QCoreApplication::translate("vok::FontWindow", "save bmp"), ToolGlyph::SaveFontBitmap, 3, 0);
    copyButton = button("copybmp", QCoreApplication::translate("vok::FontWindow", "copy"), ToolGlyph::Copy, 0, 1);
    pasteButton = button("pastebmp", QCoreApplication::translate("vok::FontWindow", "paste"), ToolGlyph::Paste, 1, 1);
    importFontButton = button("AlignSpeedButton1", QCoreApplication::translate("vok::FontWindow", "Import"), ToolGlyph::ImportFontFile, 2, 1);
    exportFontButton = button("AlignSpeedButton2", QCoreApplication::translate("vok::FontWindow", "Export"), ToolGlyph::ExportFontFile, 3, 1);
    vok::setPictureCommandKeys(openExeButton, saveExeButton, openBitmapButton, saveBitmapButton, copyButton, pasteButton);
    vok::setCommandKeys(importFontButton, Qt::CTRL | Qt::Key_I);
    vok::setCommandKeys(exportFontButton, Qt::CTRL | Qt::Key_E);

    drawTransparentBox = new ByteCheckBox(this);
    drawTransparentBox->setObjectName(QStringLiteral("MVK_checkbox1"));
    drawTransparentBox->setCaption(QCoreApplication::translate("vok::FontWindow", "draw transparent"));
    // The box spans 49 to 62 and the restore button 45 to 62, so both end two pixels above the
    // pictures and below the toolbar.
    drawTransparentBox->setGeometry(kLeftPanelX, kPanelTop - 15, vok::kFontPictureWidth, 13);

    restoreDefaultButton = new GlyphButton(this);
    restoreDefaultButton->setObjectName(QStringLiteral("Veskbtn1"));
    restoreDefaultButton->setCaption(QCoreApplication::translate("vok::FontWindow", "<< restore default font"));
    restoreDefaultButton->setGeometry(kRightPanelX, kPanelTop - 19, vok::kFontPictureWidth, 17);

    // Hands back the frame as its result and the label through the `image` reference. The frame's
    // magenta shows wherever the label's pixmap is transparent.
    auto panel = [this](const char* name, int x, QLabel*& image, const char* imageName) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setGeometry(x, kPanelTop, vok::kFontPictureWidth, vok::kFontPictureHeight);
        frame->setAutoFillBackground(true);
        QPalette pal = frame->palette();
        pal.setColor(QPalette::Window, Qt::magenta);
        frame->setPalette(pal);
        image = new QLabel(frame);
        image->setObjectName(QLatin1String(imageName));
        image->setGeometry(0, 0, vok::kFontPictureWidth, vok::kFontPictureHeight);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return frame;
    };
    fontPanel = panel("Panel1", kLeftPanelX, fontView, "part1");
    defaultPanel = panel("Panel2", kRightPanelX, defaultView, "original");
    fontView->setAccessibleName(QStringLiteral("font picture"));
    defaultView->setAccessibleName(QStringLiteral("default font picture"));
}

// Made at the first call and then reused, both for the right-hand view and for restoring the
// default font.
const vok::Picture& FontWindow::defaultPicture() const
{
    if (defaultPicture_.isNull())
        defaultPicture_ = vok::defaultFontPicture();
    return defaultPicture_;
}

bool FontWindow::event(QEvent* event)
{
    // Sent once, before the window is first laid out, shown or grabbed.
    if (event->type() == QEvent::Polish) {
        polished_ = true;
        showPictures();
    }
    return QWidget::event(event);
}

void FontWindow::showPictures()
{
    // The pictures are put on the screen from the first polish on: until then nobody sees them.
    if (!polished_)
        return;
    // Both views are renewed each time, because the transparency setting applies to the two of
    // them.
    fontView->setPixmap(shownPicture(fontPicture(), transparent_));
    defaultView->setPixmap(shownPicture(defaultPicture(), transparent_));
}

// The way in for changes that can be undone: an opened bitmap, a paste and the default font. The
// drawing has to happen inside edit() to become a step; a change made to font_ directly would be
// missing from the undo history.
void FontWindow::drawPicture(const QString& text, const vok::Picture& picture, vok::DrawnIndices order)
{
    edits_->edit(text, [&] {
        font_.drawPicture(picture, order);
        showPictures();
    });
}

// The stack and the edit recorder are reset together, after the new font is in font_.
void FontWindow::startOver()
{
    history_->startOver();
    edits_->startOver();
}

void FontWindow::openExe()
{
    // The question comes before the file dialog. Cancelling the dialog afterwards leaves the font,
    // its history and the remembered executable as they were.
    if (!history_->mayDropEdits())
        return;
    const QString name = vok::askOpenFile(this, kExeFilter);
    if (name.isEmpty())
        return;
    exeName_ = name; // remembered even when the read below fails
    // The old fingerprint belongs to the executable opened before, so it must not be compared with
    // the new path.
    exeFingerprint_ = {};
    loadExeFont(name);
}

void FontWindow::loadExeFont(const QString& path)
{
    // One read for the font and the fingerprint: a font written in between is not taken for this one.
    const QByteArray block = font_.readExe(path);
    exeFingerprint_ = FileFingerprint(path, readExeFontBlock, block);
    showPictures();
    startOver();
}

void FontWindow::saveExe()
{
    // The result is for the question before edits are dropped; after a click on the button a
    // cancelled save needs nothing more.
    saveIntoExe();
}

bool FontWindow::saveIntoExe()
{
    if (exeName_.isEmpty())
        throw vok::InOutError(QStringLiteral("zeziv.exe"),
                              QCoreApplication::translate("vok::FontWindow", "no game executable has been opened: choose it with \"open exe\" first"));
    // Reloading runs loadExeFont, which replaces the window's font with the one on disk and starts
    // the history over.
    if (!mayOverwriteChangedFile(this, exeFingerprint_.fileChanged(), exeName_, [this] { loadExeFont(exeName_); }))
        return false;
    // The new fingerprint is taken from the block that writeExe returns, so the window's own save
    // is not reported as a foreign change at the next one.
    exeFingerprint_ = FileFingerprint(exeName_, readExeFontBlock, font_.writeExe(exeName_));
    // Reached only when the write did not throw; after a failed save the window still counts as
    // modified.
    history_->markSaved();
    return true;
}

bool FontWindow::saveEdits()
{
    // False when the user cancelled, either in the font file dialog or at the question about a
    // changed executable.
    return exeName_.isEmpty() ? saveFontFile() : saveIntoExe();
}

void FontWindow::openBitmap()
{
    // A cancelled dialog gives false, and no undo step is made.
    if (vok::askOpenPicture(this, incomingBitmap_))
        drawPicture(QStringLiteral("open bmp"), incomingBitmap_, vok::DrawnIndices::ExistingFirst);
}

void FontWindow::saveBitmap()
{
    // Writing a bitmap does not mark the edits as saved: the window's file is the executable or a
    // font file.
    vok::askSavePicture(this, fontPicture());
}

void FontWindow::copyPicture()
{
    vok::copyImageToClipboard(fontPicture());
}

void FontWindow::pastePicture()
{
    incomingBitmap_ = vok::pasteImageFromClipboard();
    drawPicture(QStringLiteral("paste"), incomingBitmap_, vok::DrawnIndices::ExistingFirst);
}

void FontWindow::importFontFile()
{
    if (!history_->mayDropEdits())
        return;
    const QString name = vok::askOpenFile(this, kFontFilter);
    // exeName_ is left alone, so with an executable open, "save exe" writes the imported font into
    // it.
    if (!name.isEmpty())
        loadFontFile(name);
}

void FontWindow::loadFontFile(const QString& path)
{
    font_.readFontFile(path);
    showPictures();
    startOver();
}

void FontWindow::exportFontFile()
{
    saveFontFile();
}

bool FontWindow::saveFontFile()
{
    const QString name = vok::askSaveFile(this, kFontFilter);
    // False tells saveEdits that nothing was saved.
    if (name.isEmpty())
        return false;
    font_.writeFontFile(name); // the name as chosen: no extension added
    // With an executable open, that is the window's file, and it still lacks the edits.
    if (exeName_.isEmpty())
        history_->markSaved();
    return true;
}

void FontWindow::restoreDefaultFont()
{
    // Drawn like any other picture, so undo brings the former font back. Unlike an opened or
    // pasted picture, it is drawn with PictureFirst.
    drawPicture(QStringLiteral("default font"), defaultPicture(), vok::DrawnIndices::PictureFirst);
}

void FontWindow::applyDrawTransparent()
{
    // This affects the display only: saving and copying take fontPicture() itself, with its
    // transparent colour still in place.
    transparent_ = drawTransparentBox->checked() != 0;
    showPictures();
}

} // namespace vok
