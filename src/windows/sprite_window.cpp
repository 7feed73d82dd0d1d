/*
 * Shows the three sprite sheets of a .chr file and moves them in and out as files, bitmaps and
 * clipboard pictures. The pixels live in sheets_; the strip and the preview only draw them.
 * Pictures travel through exchangePicture, one image of all three sheets: exports rebuild it from
 * the sheets first, imports fill it and then apply it back. Imports run inside edits_->edit so
 * that they can be undone, while loading a file starts the history over. Code that changes the
 * sheets has to call sheetsChanged for the strip and refreshPreview for the enlarged sprite, as
 * neither notices a change itself.
 */
#include "windows/sprite_window.h"

#include "formats/sprite_file.h"

#include <QCoreApplication>
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "platform/qimage_pictures.h"
#include "platform/application.h"
#include "files/files.h"
#include "platform/guard.h"
#include "platform/clipboard.h"
#include "platform/picture_dialogs.h"
#include "platform/ui.h"
#include "widgets/command_keys.h"
#include "widgets/tool_button.h"
#include "widgets/flat_edit.h"
#include "widgets/trackbar.h"
#include "windows/small_sprites.h"
#include "windows/tool_glyphs.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vok {

namespace {

const QString kSpriteFilter = QStringLiteral("*.chr|*.chr");
constexpr int kClientWidth = 545;
constexpr int kClientHeight = 354;
constexpr int kToolbarHeight = 24;
constexpr int kSheetScrollerWidth = 62;
constexpr int kNumberBoxHeight = 35;

// The fuchsia strip that shows the three sheets at 1:1, one above the other.
class SheetStrip : public QWidget {
public:
    // Keeps a reference, not a copy, so each paint reads the sheets as they are then. The window
    // must outlive the strip, which holds because the strip is its descendant widget.
    SheetStrip(const SpriteWindow& window, QWidget* parent) : QWidget(parent), window_(window)
    {
        // The strip has the size of the exchange picture and uses its offsets below, so a sheet
        // appears at the same height here as in an exported bitmap.
        setFixedSize(vok::kExchangeWidth, vok::kExchangeHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Painted first: whatever the three sheets leave uncovered stays fuchsia.
        p.fillRect(rect(), QColor(255, 0, 255));
        p.drawImage(0, vok::spriteSheetPlace(1).exchangeTop, vok::toQImage(window_.largeSprites));
        p.drawImage(0, vok::spriteSheetPlace(2).exchangeTop, vok::toQImage(window_.smallSprites));
        p.drawImage(0, vok::spriteSheetPlace(3).exchangeTop, vok::toQImage(window_.smallestSprites));
    }

private:
    const SpriteWindow& window_;
};

// The frame's top edge runs through the middle of the caption and the contents sit inside it,
// where the fixed control positions expect them; the styles' own frame starts below the
// caption, across the first row of controls.
void frameThroughCaption(QGroupBox* box)
{
    // The margin pushes the frame 6 pixels down while the title, placed from the margin's edge,
    // stays at the top. The title's window-coloured background hides the piece of frame that would
    // otherwise run through the text.
    box->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                                      "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px;"
                                      " background-color: palette(window); }"));
}

const QStringList& notesLines()
{
    // Built once, at the first call, so the lines keep the language in force then; a translator
    // installed later does not change them.
    static const QStringList lines = {
        QString(),
        QString(),
        QString(),
        QCoreApplication::translate("vok::SpriteWindow", "chr vok - the sprite converter of Zeziv vok"),
        QCoreApplication::translate("vok::SpriteWindow", "2026 - the Zeziv vok developers"),
        QCoreApplication::translate("vok::SpriteWindow", "questions and reports go to the Zeziv vok developers"),
        QString(),
        QCoreApplication::translate("vok::SpriteWindow", "Zeziv vok also edits levels, the font, weapons, objects and constants"),
        QString(),
        QCoreApplication::translate("vok::SpriteWindow", "thanks to everyone who worked out the sprite file format"),
        QString(),
        QCoreApplication::translate("vok::SpriteWindow", "images exported are 8 - bit and contain default zeziv palette "),
        QCoreApplication::translate("vok::SpriteWindow", "you can also import true color bitmaps, in that case "),
        QCoreApplication::translate("vok::SpriteWindow", "image will be converted to 8 bit ... "),
        QString(),
    };
    return lines;
}

} // namespace

// The order matters: edits_ needs the stack of history_, and refreshPreview and layoutControls use
// widgets that buildControls creates. The restore function given to edits_ uses them too, so no
// undo step may be restored before buildControls has run.
SpriteWindow::SpriteWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("chr vok"));
    history_ = new EditHistory(this, [this] { return saveSheets(); });
    // The window was laid out for a small dialog font; larger ones cut the captions short.
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    edits_ = std::make_unique<UndoableEdits<PictureState>>(
        history_->stack(), [this] { return sheets_.state(); },
        [this](const PictureState& state) {
            sheets_.restore(state);
            refreshPreview();
            sheetsChanged();
        });
    edits_->startOver();
    buildControls();
    refreshPreview();
    resize(kClientWidth, kClientHeight);
    // Qt holds back the resize event of a hidden widget until it is shown, so the controls are
    // placed here once by hand.
    layoutControls();
    vok::centreOnScreen(this);
}

SpriteWindow::~SpriteWindow() = default;

void SpriteWindow::buildControls()
{
    toolbar = new QFrame(this);
    toolbar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    struct Button {
        // A reference to the window's own pointer member: assigning to it in the loop below is
        // what sets openSpriteFileButton and the others.
        ToolButton*& control;
        const char* caption;
        QRect place;
        ToolGlyph glyph;
        void (SpriteWindow::*handler)();
    };
    // Places are x, y, width and height inside the toolbar. Buttons of a pair touch (1 + 70 = 71),
    // and 7 pixels part the pairs: the second button ends at 71 + 70 = 141 and the third starts at
    // 148.
    const Button buttons[] = {
        {openSpriteFileButton, QT_TRANSLATE_NOOP("vok::SpriteWindow", "open chr"), {1, 1, 70, 22}, ToolGlyph::OpenSpriteFile, &SpriteWindow::openSpriteFile},
        {saveSpriteFileButton, QT_TRANSLATE_NOOP("vok::SpriteWindow", "save chr"), {71, 1, 70, 22}, ToolGlyph::SaveSpriteFile, &SpriteWindow::saveSpriteFile},
        {openBitmapButton, QT_TRANSLATE_NOOP("vok::SpriteWindow", "open bmp"), {148, 1, 78, 22}, ToolGlyph::OpenSpriteBitmap, &SpriteWindow::openBitmap},
        {saveBitmapButton, QT_TRANSLATE_NOOP("vok::SpriteWindow", "save bmp"), {226, 1, 78, 22}, ToolGlyph::SaveSpriteBitmap, &SpriteWindow::saveBitmap},
        {copyButton, QT_TRANSLATE_NOOP("vok::SpriteWindow", "copy"), {311, 1, 70, 22}, ToolGlyph::CopySprites, &SpriteWindow::copyPicture},
        {pasteButton, QT_TRANSLATE_NOOP("vok::SpriteWindow", "paste"), {381, 1, 70, 22}, ToolGlyph::PasteSprites, &SpriteWindow::pastePicture},
    };
    for (const Button& b : buttons) {
        b.control = new ToolButton(QCoreApplication::translate("vok::SpriteWindow", b.caption),
                                          toolGlyph(b.glyph), toolbar);
        b.control->setIconSize(QSize(16, 16));
        b.control->setGeometry(b.place);
        // The handler is copied into the lambda because the table is a local array, gone by the
        // time a button is clicked.
        connect(b.control, &QToolButton::clicked, this, vok::guarded([this, h = b.handler] { (this->*h)(); }));
    }
    // Has to follow the loop, which creates the buttons passed here.
    vok::setPictureCommandKeys(openSpriteFileButton, saveSpriteFileButton, openBitmapButton, saveBitmapButton, copyButton, pasteButton);

    sheetScroller = new QScrollArea(this);
    sheetScroller->setAccessibleName(QStringLiteral("sprite sheets"));
    sheetScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sheetScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sheetScroller->verticalScrollBar()->setTracking(true);
    sheetScroller->verticalScrollBar()->setSingleStep(8);
    sheetStrip = new SheetStrip(*this, sheetScroller);
    // The scroll area takes ownership of the strip and, as the strip has a fixed size, scrolls it
    // instead of stretching it.
    sheetScroller->setWidget(sheetStrip);

    spriteNumberBox = new QGroupBox(QCoreApplication::translate("vok::SpriteWindow", " weapon object index "), this);
    frameThroughCaption(spriteNumberBox);
    spriteNumberSlider = new Trackbar(Qt::Horizontal, spriteNumberBox);
    spriteNumberSlider->setGeometry(2, 13, 152, 15);
    // The box's caption would name all three of its parts alike.
    spriteNumberSlider->setAccessibleName(QStringLiteral("weapon object index"));
    // The small sheet is 7 pixels wide and 910 high, which gives 910 / 7 = 130 square sprites,
    // numbered 0 to 129.
    spriteNumberSlider->setRange(0, 129);
    spriteNumberSlider->setSingleStep(1);
    spriteNumberSlider->setPageStep(2);
    spriteNumberSlider->setTickMarks(Trackbar::MarksBoth);
    spriteNumberSlider->setTickStyle(Trackbar::WithoutTicks);
    spriteNumberSlider->setDrawStyle(Trackbar::Flat);
    spriteNumberSlider->setDrawFocusRect(false);
    // refreshPreview writes to spriteNumberEdit and previewView, which are created only below, so
    // nothing may move the slider until they exist.
    connect(spriteNumberSlider, &QSlider::valueChanged, this, vok::guarded([this] { refreshPreview(); }));

    spriteNumberEdit = new FlatEdit(spriteNumberBox);
    spriteNumberEdit->setGeometry(157, 13, 21, 15);
    spriteNumberEdit->setAccessibleName(QStringLiteral("weapon object index number"));
    spriteNumberEdit->setReadOnly(true);
    spriteNumberEdit->setFlat(false); // a number shown, not a field to type into: no edge at all
    spriteNumberEdit->setFrame(false);
    QFont small = spriteNumberEdit->font();
    small.setPixelSize(9);
    spriteNumberEdit->setFont(small);
    spriteNumberEdit->setText(QStringLiteral("0"));

    previewView = new QLabel(spriteNumberBox);
    previewView->setGeometry(183, 10, 21, 21);
    previewView->setAccessibleName(QStringLiteral("weapon object sprite"));
    previewView->setScaledContents(true);

    notesBox = new QGroupBox(QCoreApplication::translate("vok::SpriteWindow", " notes "), this);
    frameThroughCaption(notesBox);
    notesText = new QTextEdit(notesBox);
    notesText->setReadOnly(true);
    notesText->setAcceptRichText(false);
    notesText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notesText->setPlainText(notesLines().join(QLatin1Char('\n')));
    QTextCursor all(notesText->document());
    // Alignment belongs to the text blocks, so the whole document is selected to reach each line.
    // This must come after setPlainText, which replaces the blocks.
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    auto* notesLayout = new QVBoxLayout(notesBox);
    // Below the caption, which stands on the frame.
    notesLayout->setContentsMargins(2, 9, 2, 2);
    notesLayout->addWidget(notesText);
}

void SpriteWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// The toolbar across the top, the sheet strip down the left, the sprite number box above the notes.
void SpriteWindow::layoutControls()
{
    // At the starting size of 545 x 354 the strip gets 62 x 330 below the toolbar, the number box
    // 483 x 35 beside it, and the notes the remaining 483 x 295 from y = 59.
    const int w = width(), h = height();
    toolbar->setGeometry(0, 0, w, kToolbarHeight);
    sheetScroller->setGeometry(0, kToolbarHeight, kSheetScrollerWidth, h - kToolbarHeight);
    spriteNumberBox->setGeometry(kSheetScrollerWidth, kToolbarHeight, w - kSheetScrollerWidth, kNumberBoxHeight);
    notesBox->setGeometry(kSheetScrollerWidth, kToolbarHeight + kNumberBoxHeight, w - kSheetScrollerWidth,
                          h - kToolbarHeight - kNumberBoxHeight);
}

void SpriteWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reads the sprite again at every show, so a preview drawn earlier does not linger when the
    // window comes back.
    refreshPreview();
}

void SpriteWindow::readSheets(const QString& path)
{
    sheets_.read(path);
}

// Replaces the sheets without asking about unsaved edits; openSpriteFile asks before it calls
// this. A path with no file behind it is ignored and leaves sheets and history alone.
void SpriteWindow::loadSpriteFile(const QString& path)
{
    if (!vok::fileExists(path))
        return;
    // Stands outside the try block so that its error reaches the caller, before any sheet has been
    // touched.
    vok::checkSpriteFileSize(path);
    try {
        readSheets(path);
        refreshPreview();
        rebuildExchange();
    } catch (...) {
        // Only a short file is worth telling the user about; the sheets read so far stay.
    }
    sheetsChanged();
    // Runs after a failed read too. The undo steps described the sheets of the previous file, so
    // they are dropped, and edits_ starts again from the sheets as they are now.
    history_->startOver();
    edits_->startOver();
}

void SpriteWindow::openSpriteFile()
{
    if (!history_->mayDropEdits())
        return;
    const QString path = vok::askOpenFile(this, kSpriteFilter);
    if (path.isEmpty())
        return;
    loadSpriteFile(path);
}

// Gives false when the file dialog is cancelled, so that the history's save function can tell this
// from a finished save. An error while writing or reading back leaves before markSaved, and the
// edits still count as unsaved.
bool SpriteWindow::saveSheets()
{
    QString path = vok::askSaveFile(this, kSpriteFilter);
    if (path.isEmpty())
        return false;
    // The file always ends in .chr, whatever was typed: "worms.bmp" is written as "worms.chr".
    path = vok::changeExtension(path, QStringLiteral(".chr"));
    sheets_.write(path);
    // What the window shows is what the file now holds.
    readSheets(path);
    refreshPreview();
    sheetsChanged();
    history_->markSaved();
    return true;
}

void SpriteWindow::saveBitmap()
{
    // Without this the dialog could save a picture left by an earlier import instead of the
    // current sheets.
    rebuildExchange();
    vok::askSavePicture(this, exchangePicture);
}

void SpriteWindow::openBitmap()
{
    // The dialog runs inside the edit, and the sheets are touched only if it delivers a picture;
    // cancelling it changes none of them.
    edits_->edit(QStringLiteral("open bmp"), [this] {
        if (vok::askOpenPicture(this, exchangePicture))
            applyExchange();
    });
}

void SpriteWindow::copyPicture()
{
    rebuildExchange();
    vok::copyImageToClipboard(exchangePicture);
}

void SpriteWindow::pastePicture()
{
    edits_->edit(QStringLiteral("paste"), [this] {
        // If fetching the clipboard picture throws, applyExchange is not reached and the sheets
        // keep their pixels.
        exchangePicture = vok::pasteImageFromClipboard();
        applyExchange();
    });
}

void SpriteWindow::refreshPreview()
{
    // The slider holds the chosen sprite number; the number box and the picture are both derived
    // from it here, so they cannot disagree.
    const int k = spriteNumberSlider->value();
    spriteNumberEdit->setText(QString::number(k));
    preview = vok::smallSpritePreview(smallSprites, k);
    previewView->setPixmap(QPixmap::fromImage(vok::toQImage(vok::enlargedPreview(preview))));
}

void SpriteWindow::rebuildExchange()
{
    sheets_.rebuildExchange();
}

// Both imports end here. Call it inside edits_->edit, as they do, or the change of the sheets is
// not recorded as an undo step.
void SpriteWindow::applyExchange()
{
    sheets_.applyExchange(exchangePicture, vok::DrawnIndices::ExistingFirst);
    sheetsChanged();
}

void SpriteWindow::sheetsChanged()
{
    // Only schedules a repaint, so several calls in a row cost one paint; the strip then reads the
    // sheets afresh.
    sheetStrip->update();
}

} // namespace vok
