/*
 * Edits two 8-bit pictures, a level and a powerlevel with its own palette, held on two tabs that
 * share one undo history. An edit takes a snapshot with currentPictures(), changes the images in
 * memory, calls showPictures() and then records the step from the snapshot. Opening a level or
 * powerlevel file clears the history instead. The first snapshot also becomes the saved baseline,
 * so it has to be taken before the first change; later comparisons with that baseline tell which
 * tab has unsaved work. The start pictures and button widths wait until the window is polished,
 * because both need fonts.
 */
#include "windows/level_window.h"

#include "formats/level_file.h"
#include "platform/application.h"
#include "files/files.h"
#include "platform/guard.h"
#include "formats/exchange_formats.h"
#include "platform/clipboard.h"
#include "platform/picture_dialogs.h"
#include "platform/ui.h"
#include "widgets/command_keys.h"
#include "widgets/tool_button.h"
#include "windows/tool_glyphs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vok {

namespace {

// Caption and pattern, separated by a bar; both halves are the same text here.
const QString kLevFilter = QStringLiteral("*.lev|*.lev");
// Wildcards on both sides, so renamed copies such as "my_zeziv.exe" or "zeziv.exe.bak" are offered
// as well.
const QString kExeFilter = QStringLiteral("*zeziv.exe*|*zeziv.exe*");
// Not an error: openPowerlevel() shows it and goes on reading.
const QString kSizeWarning =
    QStringLiteral("warning ! file size is wrong ! attempting to open anyway ...");

// The Powerlevel editor tab starts with a palette of its own: four ramps of 64 levels (grey,
// fire, grass, water), every component a multiple of 4 so that it survives a powerlevel save.
const vok::Palette& startPalette()
{
    // Built on the first call and then shared. The palette strip and the powerlevel start picture
    // both come from it, so they agree from the start.
    static const vok::Palette palette = [] {
        vok::Palette p{};
        for (int k = 0; k < 64; ++k) {
            // Halving k before multiplying keeps half a multiple of 4: for k = 5, full is 20 and
            // half is 8, where full / 2 would give 10. The last step, k = 63, gives 252 and 124.
            const int full = 4 * k, half = 4 * (k / 2);
            p[k] = qRgb(full, full, full);
            p[64 + k] = qRgb(full, half, 0);
            p[128 + k] = qRgb(0, full, half);
            p[192 + k] = qRgb(half, half, full);
        }
        return p;
    }();
    return palette;
}

// Black with a title line, a note on the bitmaps the tab saves and a row of colour samples along
// the bottom edge. Text is drawn without smoothing so that it stays one palette index.
QImage startPicture(const vok::Palette& palette, const QString& title, const QString& note)
{
    // QPainter cannot paint on an indexed image, so the text is drawn in RGB first and turned into
    // palette indices below.
    QImage text(vok::kLevelWidth, vok::kLevelHeight, QImage::Format_RGB32);
    text.fill(Qt::black);
    {
        // The inner block ends the painter before the pixels are read back.
        QPainter p(&text);
        p.setPen(Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleStrategy(QFont::NoAntialias);
        font.setPixelSize(18);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(12, 10, 480, 26), Qt::AlignLeft | Qt::AlignVCenter, title);
        font.setPixelSize(11);
        font.setBold(false);
        p.setFont(font);
        p.drawText(QRect(12, 40, 480, 16), Qt::AlignLeft | Qt::AlignVCenter, note);
    }

    // The result starts out as an indexed image with the given palette; the loops below store
    // palette indices in it, not colours.
    QImage picture = vok::makeIndexedImage(vok::kLevelWidth, vok::kLevelHeight, palette);
    // Black and white are looked up because their indices depend on the palette, and the exact
    // colours may be missing: the brightest grey of the start palette is 252, not 255.
    const uchar black = uchar(vok::nearestIndex(palette, qRgb(0, 0, 0)));
    const uchar white = uchar(vok::nearestIndex(palette, qRgb(255, 255, 255)));
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(text.constScanLine(y));
        uchar* out = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            out[x] = qGreen(in[x]) > 127 ? white : black;
    }
    // 63 samples of 7 x 12 pixels spread over the whole palette.
    for (int k = 0; k < 63; ++k) {
        // Spreads 63 samples over indices 0 to 255, both ends included: k = 0 gives 0, k = 31
        // gives 127 and k = 62 gives 255. The product is worked out as an int before the cast, so
        // it does not wrap. Samples start 8 pixels apart and are 7 wide, which leaves a one-pixel
        // gap; the last covers x = 496 to 502.
        const uchar index = uchar(k * 255 / 62);
        for (int y = vok::kLevelHeight - 14; y < vok::kLevelHeight - 2; ++y)
            memset(picture.scanLine(y) + 8 * k, index, 7);
    }
    return picture;
}

// Makes a button owned by parent and appends it to the layout. The width is left open here, since
// event() sets it for all tool buttons together.
ToolButton* toolButton(QWidget* parent, QBoxLayout* layout, const QString& name,
                              const QString& caption, ToolGlyph picture, const QString& hint = {})
{
    auto* button = new ToolButton(caption, toolGlyph(picture), parent);
    button->setObjectName(name);
    button->setIconSize(QSize(16, 16));
    if (!hint.isEmpty())
        button->setToolTip(hint);
    layout->addWidget(button); // its width is fitted to its caption when the window is polished
    return button;
}

// Picture, gap, caption and a small frame: the style's wider default would push the palette bar
// past the inside of a framed 533-pixel window.
void fitToCaption(ToolButton* button)
{
    // A caption 30 pixels wide gives 16 + 4 + 30 + 6 = 56. The measure uses the button's current
    // font, so calling this before the font is settled would fix a wrong width.
    button->setFixedWidth(16 + 4 + button->fontMetrics().horizontalAdvance(button->text()) + 6);
}

QHBoxLayout* barLayout(QWidget* bar)
{
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    return layout;
}

// Makes a scroll area with a picture label inside and hands the label back through image, which is
// how levelView and powerlevelView get set. The scroll area owns the label once setWidget() has
// run.
QScrollArea* pictureScroller(QWidget* parent, const QString& name, QLabel*& image, const QString& imageName)
{
    auto* box = new QScrollArea(parent);
    box->setObjectName(name);
    // The label keeps its own size, so scroll bars appear when the view is smaller. In return
    // showPictures() has to resize the label to its picture.
    box->setWidgetResizable(false);
    box->setBackgroundRole(QPalette::Dark);
    image = new QLabel;
    image->setObjectName(imageName);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture's size from the start: an empty label would measure its text with a font.
    image->resize(vok::kLevelWidth, vok::kLevelHeight);
    box->setWidget(image);
    return box;
}

} // namespace

// The pages are built first because that assigns the button members, which are then connected. No
// text is drawn or measured for the pictures and buttons here; that is left to event().
LevelWindow::LevelWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("level_"));
    setWindowTitle(QStringLiteral("lev vok"));
    // Tahoma is narrow; where it is missing a condensed face keeps the palette bar within the window.
    QFont tahoma;
    // The families are tried in order. The size is in pixels, so the layout does not follow the
    // screen's point scaling.
    tahoma.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    tahoma.setPixelSize(11);
    setFont(tahoma);

    editorTabs = new QTabWidget(this);
    editorTabs->setObjectName(QStringLiteral("PageControl1"));
    editorTabs->setDocumentMode(true);
    // Tabs drawn as flat buttons: only the chosen one is framed.
    editorTabs->tabBar()->setDrawBase(false);
    // Only the tab bar gets a style sheet: below one, fonts no longer pass from parent to child.
    editorTabs->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid transparent; padding: 3px 10px; margin: 2px 1px; }"
        "QTabBar::tab:selected { border: 1px solid palette(dark); background: palette(midlight); }"
        "QTabBar::tab:hover:!selected { border: 1px solid palette(mid); }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(editorTabs);

    // Both builders use editorTabs as the parent, and the connections below need the buttons they
    // create.
    levelPage = buildLevelPage();
    powerlevelPage = buildPowerlevelPage();
    editorTabs->addTab(levelPage, QStringLiteral("Level editor"));
    editorTabs->addTab(powerlevelPage, QStringLiteral("Powerlevel editor"));
    editorTabs->setCurrentWidget(powerlevelPage);

    // Connects a click to a member function without arguments, wrapped by guarded(). Handlers must
    // return void, which is why the saves that give a bool have void wrappers such as saveLevel().
    auto connectClick = [this](ToolButton* button, void (LevelWindow::*handler)()) {
        connect(button, &QToolButton::clicked, this, vok::guarded([this, handler] { (this->*handler)(); }));
    };
    connectClick(openLevelButton, &LevelWindow::openLevel);
    connectClick(saveLevelButton, &LevelWindow::saveLevel);
    connectClick(openLevelBitmapButton, &LevelWindow::openLevelBitmap);
    connectClick(saveLevelBitmapButton, &LevelWindow::saveLevelBitmap);
    connectClick(copyLevelButton, &LevelWindow::copyLevel);
    connectClick(pasteLevelButton, &LevelWindow::pasteLevel);
    connectClick(openPowerlevelButton, &LevelWindow::openPowerlevel);
    connectClick(savePowerlevelButton, &LevelWindow::savePowerlevel);
    connectClick(openPowerlevelBitmapButton, &LevelWindow::openPowerlevelBitmap);
    connectClick(savePowerlevelBitmapButton, &LevelWindow::savePowerlevelBitmap);
    connectClick(copyPowerlevelButton, &LevelWindow::copyPowerlevel);
    connectClick(pastePowerlevelButton, &LevelWindow::pastePowerlevel);
    connectClick(loadBitmapPaletteButton, &LevelWindow::loadBitmapPalette);
    connectClick(saveBitmapPaletteButton, &LevelWindow::saveBitmapPalette);
    connectClick(loadExePaletteButton, &LevelWindow::loadExePalette);
    connectClick(saveExePaletteButton, &LevelWindow::saveExePalette);

    // The start pictures and the buttons' widths wait for the first polish: their text loads fonts.
    workingImage_ = vok::makeIndexedImage(vok::kLevelWidth, vok::kLevelHeight);
    // The strip needs no font, so it can be made at once. It uses the palette that
    // makeStartPictures() later gives the powerlevel picture.
    paletteStrip_ = vok::buildPaletteStrip(startPalette());
    // The history calls back into saveAllEdits() when edits have to be saved, and takes the result
    // as whether everything was.
    history_ = new EditHistory(this, [this] { return saveAllEdits(); });
    vok::centreWithOuterSize(this, QSize(533, 465)); // frame included
}

LevelWindow::~LevelWindow() = default;

// Finishes the set-up that needs fonts: fits the buttons to their captions and shows the pictures,
// which draws the start pictures if nothing has asked for them yet.
bool LevelWindow::event(QEvent* event)
{
    // Sent once, before the window is first laid out, shown or grabbed.
    if (event->type() == QEvent::Polish) {
        // Finds the buttons of both tabs and of the palette bar, as the search goes through all
        // descendants. For the same reason the walk up from a button is sure to end at this
        // window.
        for (ToolButton* button : findChildren<ToolButton*>()) {
            fitToCaption(button);
            // Sizes measured before are out of date all the way up.
            for (QWidget* up = button->parentWidget(); up != this; up = up->parentWidget())
                up->updateGeometry();
        }
        // The labels have no pixmap until this runs.
        showPictures();
    }
    return QWidget::event(event);
}

// Builds the level tab: a button bar above the scrolled picture. It assigns the level buttons,
// levelScroller and levelView, which are null before.
QWidget* LevelWindow::buildLevelPage()
{
    auto* page = new QWidget(editorTabs);
    page->setObjectName(QStringLiteral("level"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(page);
    auto* row = barLayout(bar);
    openLevelButton = toolButton(bar, row, QStringLiteral("openlev"), QStringLiteral("open lev"), ToolGlyph::OpenLevel);
    saveLevelButton = toolButton(bar, row, QStringLiteral("savelev"), QStringLiteral("save lev"), ToolGlyph::SaveLevel);
    openLevelBitmapButton = toolButton(bar, row, QStringLiteral("openbmp"), QStringLiteral("open bmp"), ToolGlyph::OpenLevelBitmap);
    saveLevelBitmapButton = toolButton(bar, row, QStringLiteral("savebmp"), QStringLiteral("save bmp"), ToolGlyph::SaveLevelBitmap);
    copyLevelButton = toolButton(bar, row, QStringLiteral("copybmp"), QStringLiteral("copy"), ToolGlyph::Copy);
    pasteLevelButton = toolButton(bar, row, QStringLiteral("pastebmp"), QStringLiteral("paste"), ToolGlyph::Paste);
    // Both tabs' bars answer the same keys: only the tab in view takes them.
    vok::setPictureCommandKeys(openLevelButton, saveLevelButton, openLevelBitmapButton, saveLevelBitmapButton, copyLevelButton,
                       pasteLevelButton);
    // The powerlevel tab has the same captions: the names say which picture each works on.
    openLevelBitmapButton->setAccessibleName(QStringLiteral("open level bmp"));
    saveLevelBitmapButton->setAccessibleName(QStringLiteral("save level bmp"));
    copyLevelButton->setAccessibleName(QStringLiteral("copy level"));
    pasteLevelButton->setAccessibleName(QStringLiteral("paste level"));
    row->addStretch();
    column->addWidget(bar);

    // Sets levelView through its reference parameter, so the label can be named only after this
    // call.
    levelScroller = pictureScroller(page, QStringLiteral("ScrollBox1"), levelView, QStringLiteral("raw_Image1"));
    levelScroller->setAccessibleName(QStringLiteral("level"));
    levelView->setAccessibleName(QStringLiteral("level picture"));
    // Stretch 1 gives the picture the spare height; the bar keeps its own.
    column->addWidget(levelScroller, 1);
    return page;
}

// Builds the powerlevel tab like the level tab, with a palette bar below the picture. The palette
// buttons get keys of their own, with Shift added for the direction that writes.
QWidget* LevelWindow::buildPowerlevelPage()
{
    auto* page = new QWidget(editorTabs);
    page->setObjectName(QStringLiteral("Powerlevel"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(page);
    auto* row = barLayout(bar);
    openPowerlevelButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton2"), QStringLiteral("open"), ToolGlyph::OpenLevel);
    savePowerlevelButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton1"), QStringLiteral("save"), ToolGlyph::SaveLevel);
    openPowerlevelBitmapButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton5"), QStringLiteral("open bmp"), ToolGlyph::OpenLevelBitmap);
    savePowerlevelBitmapButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton6"), QStringLiteral("save bmp"), ToolGlyph::SaveLevelBitmap);
    copyPowerlevelButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton3"), QStringLiteral("copy"), ToolGlyph::Copy);
    pastePowerlevelButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton4"), QStringLiteral("paste"), ToolGlyph::Paste);
    vok::setPictureCommandKeys(openPowerlevelButton, savePowerlevelButton, openPowerlevelBitmapButton, savePowerlevelBitmapButton,
                       copyPowerlevelButton, pastePowerlevelButton);
    openPowerlevelButton->setAccessibleName(QStringLiteral("open powerlevel"));
    savePowerlevelButton->setAccessibleName(QStringLiteral("save powerlevel"));
    openPowerlevelBitmapButton->setAccessibleName(QStringLiteral("open powerlevel bmp"));
    savePowerlevelBitmapButton->setAccessibleName(QStringLiteral("save powerlevel bmp"));
    copyPowerlevelButton->setAccessibleName(QStringLiteral("copy powerlevel"));
    pastePowerlevelButton->setAccessibleName(QStringLiteral("paste powerlevel"));
    row->addStretch();
    column->addWidget(bar);

    powerlevelScroller = pictureScroller(page, QStringLiteral("ScrollBox2"), powerlevelView, QStringLiteral("raw_image2"));
    powerlevelView->setAccessibleName(QStringLiteral("powerlevel picture"));
    powerlevelScroller->setAccessibleName(QStringLiteral("powerlevel"));
    column->addWidget(powerlevelScroller, 1);

    auto* paletteBar = new QWidget(page);
    paletteBar->setObjectName(QStringLiteral("palettebar"));
    auto* bottom = barLayout(paletteBar);
    paletteCaption = new QLabel(QStringLiteral("Palette : "), paletteBar);
    paletteCaption->setObjectName(QStringLiteral("Label1"));
    bottom->addWidget(paletteCaption);
    paletteView = new QLabel(paletteBar);
    paletteView->setObjectName(QStringLiteral("powerlevel_palette"));
    paletteView->setAccessibleName(QStringLiteral("powerlevel palette"));
    // Must match the size showPictures() scales the strip to.
    paletteView->setFixedSize(256, 18);
    bottom->addWidget(paletteView);
    bottom->addSpacing(2);
    loadBitmapPaletteButton = toolButton(paletteBar, bottom, QStringLiteral("loadpalette"), QStringLiteral("load"),
                             ToolGlyph::LoadPalette, QStringLiteral("load bitmap palette"));
    saveBitmapPaletteButton = toolButton(paletteBar, bottom, QStringLiteral("savepalette"), QStringLiteral("save"),
                             ToolGlyph::SavePalette, QStringLiteral("save bitmap palette"));
    loadExePaletteButton = toolButton(paletteBar, bottom, QStringLiteral("loadfromexe"), QStringLiteral("from"),
                             ToolGlyph::PaletteFromExe, QStringLiteral("load palette from zeziv.exe"));
    saveExePaletteButton = toolButton(paletteBar, bottom, QStringLiteral("saveoexe"), QStringLiteral("install"),
                          ToolGlyph::PaletteToExe, QStringLiteral("save palette to zeziv.exe"));
    vok::setCommandKeys(loadBitmapPaletteButton, Qt::CTRL | Qt::Key_L);
    vok::setCommandKeys(saveBitmapPaletteButton, Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    vok::setCommandKeys(loadExePaletteButton, Qt::CTRL | Qt::Key_E);
    vok::setCommandKeys(saveExePaletteButton, Qt::CTRL | Qt::SHIFT | Qt::Key_E);
    loadBitmapPaletteButton->setAccessibleName(QStringLiteral("load bitmap palette"));
    saveBitmapPaletteButton->setAccessibleName(QStringLiteral("save bitmap palette"));
    loadExePaletteButton->setAccessibleName(QStringLiteral("load palette from exe"));
    saveExePaletteButton->setAccessibleName(QStringLiteral("save palette to exe"));
    bottom->addStretch();
    column->addWidget(paletteBar);
    return page;
}

// Draws both start pictures once, on first need. It is const and writes mutable members, so a
// const caller can trigger it too. Code that reads levelImage_ or powerlevelImage_ directly must
// be sure this has run, otherwise it finds empty images.
void LevelWindow::makeStartPictures() const
{
    if (startPicturesMade_)
        return;
    // From here on the pictures are never redrawn, so an opened or restored picture cannot be
    // overwritten by a start picture.
    startPicturesMade_ = true;
    levelImage_ = startPicture(vok::displayPalette(), QStringLiteral("lev vok : Level editor"),
                               QStringLiteral("save bmp writes a 504 x 350 bitmap of 8 bits with the "
                                              "game's display palette"));
    powerlevelImage_ = startPicture(startPalette(), QStringLiteral("lev vok : Powerlevel editor"),
                                    QStringLiteral("save bmp writes a 504 x 350 bitmap of 8 bits with the "
                                                   "powerlevel palette below"));
}

// Gives the image itself, not a copy, so callers draw straight into it. They must call
// showPictures() afterwards, as the label holds a pixmap made earlier.
QImage& LevelWindow::levelPicture()
{
    makeStartPictures();
    return levelImage_;
}

QImage& LevelWindow::powerlevelPicture()
{
    makeStartPictures();
    return powerlevelImage_;
}

// The strip is the master copy of the powerlevel palette; the picture's colour table follows it
// through applyPowerlevelPalette().
vok::Palette LevelWindow::powerlevelPalette() const
{
    return vok::stripPalette(paletteStrip_);
}

// Pixmaps are copies of the images, so this has to follow each change. The strip is stretched to
// fill its label without keeping its proportions; the strip itself stays as it is.
void LevelWindow::showPictures()
{
    levelView->setPixmap(QPixmap::fromImage(levelPicture()));
    levelView->resize(levelPicture().size());
    powerlevelView->setPixmap(QPixmap::fromImage(powerlevelPicture()));
    powerlevelView->resize(powerlevelPicture().size());
    paletteView->setPixmap(QPixmap::fromImage(paletteStrip_.scaled(256, 18)));
}

// Reads level pixels into the working image and then replaces tabImage with a copy. The working
// image first takes over the tab's palette, so the new pixels appear in the colours the tab
// already has. A caller that wants other colours must change the tab's palette beforehand.
// tabImage is assigned last, so an exception while reading leaves it untouched.
void LevelWindow::readPixelsThroughWorkingImage(const QByteArray& bytes, QImage& tabImage)
{
    vok::refitToPalette(workingImage_, vok::paletteOf(tabImage, vok::displayPalette()));
    vok::readLevelPixels(bytes, workingImage_);
    tabImage = workingImage_.copy();
}

// Reads only the pixels and keeps the level picture's palette. The tab is switched after a
// successful read, and errors stop here instead of reaching the caller.
void LevelWindow::levelRead(const QString& name)
{
    try {
        readPixelsThroughWorkingImage(vok::readLevelFileStart(name), levelPicture());
        // Opened, dropped, picked in the browser or named on the command line: the user sees it arrive.
        editorTabs->setCurrentWidget(levelPage);
    } catch (...) {
        // A level that cannot be read changes nothing and shows nothing.
    }
    showPictures();
}

// Opens a level by name without a dialog. It does not ask about unsaved edits; mayReplaceLevel()
// answers that beforehand. A name that does not exist is ignored and the history is left alone.
void LevelWindow::loadLevelFile(const QString& name)
{
    if (!vok::fileExists(name))
        return;
    // Called for its side effect: it fills saved_ if this is the first action, and levelSaved()
    // indexes into that list.
    currentPictures();
    levelRead(name);
    levelSaved();
    startOverAfterOpen();
}

// Asks only when the level itself differs from its saved state. Unsaved powerlevel work does not
// count, because loading a level by name leaves that tab's picture alone.
bool LevelWindow::mayReplaceLevel()
{
    return !levelUnsaved() || history_->mayDropEdits();
}

// Saves the tabs that differ from their baseline, with a file dialog for each. A cancelled dialog
// stops at once and gives false; a level saved just before that stays saved.
bool LevelWindow::saveAllEdits()
{
    if (levelUnsaved() && !saveLevelTab())
        return false;
    if (powerlevelUnsaved() && !savePowerlevelTab())
        return false;
    // Also covers the case where no tab needed saving although steps were recorded, for example
    // after pasting a picture identical to the one shown: the history is then marked saved without
    // a dialog.
    markSavedIfAllSaved();
    return !history_->isModified();
}

// Takes a snapshot in a fixed order: level, powerlevel, palette strip, working image.
// restorePictures() and the saved checks rely on these positions. QImage shares its data until one
// side is written, so a snapshot is cheap and later drawing does not alter it.
PictureState LevelWindow::currentPictures()
{
    PictureState state{{levelPicture(), powerlevelPicture(), paletteStrip_, workingImage_}, {}};
    // The first snapshot is the baseline for "unsaved". Taken after a change, it would count that
    // change as already saved.
    if (saved_.pictures.empty())
        saved_ = state;
    return state;
}

// Used by undo and redo. It leaves saved_ alone, so stepping back to the saved picture makes the
// tab count as saved again.
void LevelWindow::restorePictures(const PictureState& state)
{
    levelImage_ = state.pictures[0];
    powerlevelImage_ = state.pictures[1];
    paletteStrip_ = state.pictures[2];
    workingImage_ = state.pictures[3];
    showPictures();
}

// Call this after the change: the state after the step is read from the images now, while before
// must come from a snapshot taken ahead of the change.
void LevelWindow::recordStep(const QString& text, const PictureState& before)
{
    vok::pushPictureStep(history_->stack(), text, before, currentPictures(),
                         [this](const PictureState& state) { restorePictures(state); });
}

// Compares contents, not a flag. Until the first snapshot saved_ is empty and nothing counts as
// unsaved; that check also keeps this from reading levelImage_ before it is made.
bool LevelWindow::levelUnsaved() const
{
    return !saved_.pictures.empty() && saved_.pictures[0] != levelImage_;
}

// The palette is saved with the powerlevel, so it counts too: changing an entry that no pixel uses
// can leave the picture looking the same, yet the strip differs.
bool LevelWindow::powerlevelUnsaved() const
{
    return !saved_.pictures.empty() && (saved_.pictures[1] != powerlevelImage_ || saved_.pictures[2] != paletteStrip_);
}

// Makes the present level the baseline. currentPictures() must have run before, or saved_ has no
// entry to assign to. The same holds for powerlevelSaved().
void LevelWindow::levelSaved()
{
    saved_.pictures[0] = levelPicture();
}

void LevelWindow::powerlevelSaved()
{
    saved_.pictures[1] = powerlevelPicture();
    saved_.pictures[2] = paletteStrip_;
}

// Clears the undo steps, which would bring back pictures from before the open. Both tabs share the
// history, so if the other tab still has unsaved work the clean state is taken away again;
// otherwise opening a powerlevel would hide an edited level.
void LevelWindow::startOverAfterOpen()
{
    history_->startOver();
    if (levelUnsaved() || powerlevelUnsaved())
        history_->stack().resetClean();
}

// The history has one saved mark for both tabs. Setting it after saving just one of two edited
// tabs would lose the warning for the other.
void LevelWindow::markSavedIfAllSaved()
{
    if (!levelUnsaved() && !powerlevelUnsaved())
        history_->markSaved();
}

// Changes the strip first and then fits the picture to the palette read back from it, so the two
// agree even if the strip does not hold the given values exactly. It records no step; callers that
// need undo take the snapshot before and record after.
void LevelWindow::applyPowerlevelPalette(const vok::Palette& palette)
{
    paletteStrip_ = vok::buildPaletteStrip(palette);
    vok::refitToPalette(powerlevelPicture(), vok::stripPalette(paletteStrip_));
    showPictures();
}

void LevelWindow::openLevel()
{
    // The open gives the powerlevel tab the level's palette too.
    if ((levelUnsaved() || powerlevelUnsaved()) && !history_->mayDropEdits())
        return;
    const QString name = vok::askOpenFile(this, kLevFilter);
    if (name.isEmpty())
        return;
    currentPictures();
    // Taken before the read, which keeps the level picture's palette, so the colours are the same
    // as afterwards.
    applyPowerlevelPalette(vok::paletteOf(levelPicture(), vok::displayPalette()));
    levelRead(name);
    levelSaved();
    // The powerlevel picture was just recoloured; without this the open would leave it counted as
    // unsaved.
    powerlevelSaved();
    startOverAfterOpen();
}

void LevelWindow::saveLevel()
{
    saveLevelTab();
}

// Gives false when the dialog is cancelled. The level is marked saved after the write, so an
// exception from writing leaves it unsaved.
bool LevelWindow::saveLevelTab()
{
    const QString name = vok::askSaveFile(this, kLevFilter);
    if (name.isEmpty())
        return false;
    // Saving may be the first action in the window; this makes sure saved_ is filled for
    // levelSaved().
    currentPictures();
    // The extension is replaced whatever was typed, so "arena.txt" is written as "arena.lev".
    vok::saveLevelFile(vok::changeExtension(name, QStringLiteral(".lev")), levelPicture());
    levelSaved();
    markSavedIfAllSaved();
    return true;
}

void LevelWindow::openLevelBitmap()
{
    // Taken ahead of the dialog and the drawing. If the dialog is cancelled the snapshot is
    // dropped and no step appears in the history.
    const PictureState before = currentPictures();
    if (!vok::askOpenPicture(this, levelBitmap_))
        return;
    vok::drawImage(levelPicture(), levelBitmap_, 0, 0);
    showPictures();
    recordStep(QStringLiteral("open bmp"), before);
}

void LevelWindow::saveLevelBitmap()
{
    vok::askSavePicture(this, levelPicture());
}

void LevelWindow::copyLevel()
{
    vok::copyImageToClipboard(levelPicture());
}

// Draws the clipboard picture at the top left corner as one undo step. The clipboard is read
// before anything is drawn, so an exception there leaves the level and the history as they were.
void LevelWindow::pasteLevel()
{
    const PictureState before = currentPictures();
    levelBitmap_ = vok::pasteImageFromClipboard();
    vok::drawImage(levelPicture(), levelBitmap_, 0, 0);
    showPictures();
    recordStep(QStringLiteral("paste"), before);
}

// Opens a powerlevel with the palette stored at its end. Both file reads come before the first
// change, so an exception there leaves the window as it was. Only powerlevel edits are asked
// about; an edited level stays and startOverAfterOpen() keeps it marked unsaved.
void LevelWindow::openPowerlevel()
{
    if (powerlevelUnsaved() && !history_->mayDropEdits())
        return;
    const QString name = vok::askOpenFile(this, kLevFilter);
    if (name.isEmpty())
        return;
    const vok::LevelFileParts file = vok::readLevelFileParts(name);
    const bool powerlevel = vok::isPowerlevelSize(file.size);
    if (!powerlevel)
        vok::showMessage(this, kSizeWarning);
    // Read even when the size is wrong, so a file too short for it stops here. For a wrong size
    // the palette is then not applied and the pixels appear in the tab's present colours.
    const vok::Palette palette = vok::powerlevelTrailerPalette(file.end, name); // "<name>: Stream read error" when too short
    currentPictures();
    if (powerlevel)
        applyPowerlevelPalette(palette);
    // Has to follow the palette change, because the pixels are read with the palette the picture
    // has at this moment.
    readPixelsThroughWorkingImage(file.start, powerlevelPicture());
    showPictures();
    editorTabs->setCurrentWidget(powerlevelPage); // also when started with the other tab in view
    powerlevelSaved();
    startOverAfterOpen();
}

void LevelWindow::savePowerlevel()
{
    savePowerlevelTab();
}

// Works like saveLevelTab(), but writes the palette strip along with the picture, so both become
// the new baseline.
bool LevelWindow::savePowerlevelTab()
{
    const QString name = vok::askSaveFile(this, kLevFilter);
    if (name.isEmpty())
        return false;
    currentPictures();
    vok::savePowerlevelFile(vok::changeExtension(name, QStringLiteral(".lev")), powerlevelPicture(), paletteStrip_);
    powerlevelSaved();
    markSavedIfAllSaved();
    return true;
}

void LevelWindow::openPowerlevelBitmap()
{
    const PictureState before = currentPictures();
    if (!vok::askOpenPicture(this, powerlevelBitmap_))
        return;
    // Takes the palette strip as well, unlike the plain drawing on the level tab.
    vok::drawPictureOntoPowerlevel(powerlevelPicture(), paletteStrip_, powerlevelBitmap_);
    showPictures();
    recordStep(QStringLiteral("open bmp"), before);
}

void LevelWindow::savePowerlevelBitmap()
{
    vok::askSavePicture(this, powerlevelPicture());
}

void LevelWindow::copyPowerlevel()
{
    vok::copyImageToClipboard(powerlevelPicture());
}

void LevelWindow::pastePowerlevel()
{
    const PictureState before = currentPictures();
    powerlevelBitmap_ = vok::pasteImageFromClipboard();
    vok::drawPictureOntoPowerlevel(powerlevelPicture(), paletteStrip_, powerlevelBitmap_);
    showPictures();
    recordStep(QStringLiteral("paste"), before);
}

// Takes a palette from a palette file or from the colours of a picture, as one undo step. The step
// is recorded last, so a file that cannot be read leaves none.
void LevelWindow::loadBitmapPalette()
{
    const QString name = vok::askOpenFile(this, vok::paletteDialogFilter(vok::FileAccess::Read));
    if (name.isEmpty())
        return;
    const PictureState before = currentPictures();
    // A palette format that cannot read its file says so, instead of the picture reader's complaint.
    if (vok::isPaletteFileName(name, vok::FileAccess::ReadOrWrite)) {
        applyPowerlevelPalette(vok::fromColorTable(vok::readPaletteFile(name), powerlevelPalette()));
    } else {
        // Only the colours of this picture are used; its pixels are not drawn onto the powerlevel.
        paletteBitmap_ = vok::readPicture(name);
        applyPowerlevelPalette(vok::paletteOf(paletteBitmap_, powerlevelPalette()));
    }
    recordStep(QStringLiteral("load palette"), before);
}

// Writes a palette file or, for other names, the strip as a picture. The tab's saved state is not
// touched: the palette counts as saved only when the powerlevel is.
void LevelWindow::saveBitmapPalette()
{
    const QString name = vok::askSaveFile(this, vok::paletteDialogFilter(vok::FileAccess::Write));
    if (name.isEmpty())
        return;
    // The format is chosen by this final name, not by the one from the dialog.
    const QString target = vok::paletteSaveName(name);
    if (vok::isPaletteFileName(target, vok::FileAccess::Write))
        vok::writePaletteFile(target, powerlevelPalette());
    else
        vok::writePicture(target, paletteStrip_);
}

void LevelWindow::loadExePalette()
{
    const QString name = vok::askOpenFile(this, kExeFilter);
    if (name.isEmpty())
        return;
    const PictureState before = currentPictures();
    // The executable is read before the palette is applied, so a failed read changes neither strip
    // nor picture.
    applyPowerlevelPalette(vok::readExePalette(name));
    recordStep(QStringLiteral("load from zeziv.exe"), before);
}

// Writes the palette into an executable picked with the open dialog. Like saveBitmapPalette() it
// does not mark the powerlevel saved.
void LevelWindow::saveExePalette()
{
    const QString name = vok::askOpenFile(this, kExeFilter);
    if (name.isEmpty())
        return;
    vok::writeExePalette(name, paletteStrip_);
}

} // namespace vok
