#include "windows/level_window.h"

#include "files/errors.h"

#include <QCoreApplication>
#include "formats/level_file.h"
#include "platform/application.h"
#include "files/files.h"
#include "platform/guard.h"
#include "formats/exchange_formats.h"
#include "platform/clipboard.h"
#include "platform/picture_dialogs.h"
#include "platform/qimage_pictures.h"
#include "platform/ui.h"
#include "widgets/command_keys.h"
#include "widgets/tool_button.h"
#include "windows/tool_glyphs.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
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

const QString kLevFilter = QStringLiteral("*.lev|*.lev");
const QString kExeFilter = QStringLiteral("*zeziv.exe*|*zeziv.exe*");
// The original's words, then which file and by how much: a modder opening several sees which one.
QString sizeWarning(const QString& path, qint64 size)
{
    return QCoreApplication::translate("vok::LevelWindow", "warning ! file size is wrong ! attempting to open anyway ...\n\n%1 is %2 bytes; a powerlevel is %3.")
        .arg(QDir::toNativeSeparators(path))
        .arg(size)
        .arg(vok::kPowerlevelSize);
}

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
vok::Picture startPicture(const vok::Palette& palette, const QString& title, const QString& note)
{
    QImage text(vok::kLevelWidth, vok::kLevelHeight, QImage::Format_RGB32);
    text.fill(Qt::black);
    {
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

    vok::Picture picture = vok::makeIndexedImage(vok::kLevelWidth, vok::kLevelHeight, palette);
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

LevelWindow::LevelWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("level_"));
    setWindowTitle(QStringLiteral("lev vok"));
    // Tahoma is narrow; where it is missing a condensed face keeps the palette bar within the window.
    QFont tahoma;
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

    levelPage = buildLevelPage();
    powerlevelPage = buildPowerlevelPage();
    editorTabs->addTab(levelPage, QCoreApplication::translate("vok::LevelWindow", "Level editor"));
    editorTabs->addTab(powerlevelPage, QCoreApplication::translate("vok::LevelWindow", "Powerlevel editor"));
    // The save dialogs of the two tabs say which tab they save.
    levelPage->setWindowTitle(editorTabs->tabText(0));
    powerlevelPage->setWindowTitle(editorTabs->tabText(1));
    editorTabs->setCurrentWidget(powerlevelPage);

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
    pictures_.setPowerlevelPalette(startPalette());
    pictures_.powerlevelSaved();
    history_ = new EditHistory(this, [this] { return saveAllEdits(); });
    edits_ = std::make_unique<UndoableEdits<PictureState>>(
        history_->stack(),
        [this] {
            makeStartPictures();
            return pictures_.state();
        },
        [this](const PictureState& state) {
            pictures_.restore(state);
            showPictures();
        });
    history_->setModifiedTest([this] { return pictures_.levelModified() || pictures_.powerlevelModified(); });
    vok::centreWithOuterSize(this, QSize(533, 465)); // frame included
}

LevelWindow::~LevelWindow()
{
    // The history outlives the pictures (a child goes with QWidget): its last caption asks the stack.
    history_->setModifiedTest({});
}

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

QWidget* LevelWindow::buildLevelPage()
{
    auto* page = new QWidget(editorTabs);
    page->setObjectName(QStringLiteral("level"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(page);
    auto* row = barLayout(bar);
    openLevelButton = toolButton(bar, row, QStringLiteral("openlev"), QCoreApplication::translate("vok::LevelWindow", "open lev"), ToolGlyph::OpenLevel);
    saveLevelButton = toolButton(bar, row, QStringLiteral("savelev"), QCoreApplication::translate("vok::LevelWindow", "save lev"), ToolGlyph::SaveLevel);
    openLevelBitmapButton = toolButton(bar, row, QStringLiteral("openbmp"), QCoreApplication::translate("vok::LevelWindow", "open bmp"), ToolGlyph::OpenLevelBitmap);
    saveLevelBitmapButton = toolButton(bar, row, QStringLiteral("savebmp"), QCoreApplication::translate("vok::LevelWindow", "save bmp"), ToolGlyph::SaveLevelBitmap);
    copyLevelButton = toolButton(bar, row, QStringLiteral("copybmp"), QCoreApplication::translate("vok::LevelWindow", "copy"), ToolGlyph::Copy);
    pasteLevelButton = toolButton(bar, row, QStringLiteral("pastebmp"), QCoreApplication::translate("vok::LevelWindow", "paste"), ToolGlyph::Paste);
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

    levelScroller = pictureScroller(page, QStringLiteral("ScrollBox1"), levelView, QStringLiteral("raw_Image1"));
    levelScroller->setAccessibleName(QStringLiteral("level"));
    levelView->setAccessibleName(QStringLiteral("level picture"));
    column->addWidget(levelScroller, 1);
    return page;
}

QWidget* LevelWindow::buildPowerlevelPage()
{
    auto* page = new QWidget(editorTabs);
    page->setObjectName(QStringLiteral("Powerlevel"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(page);
    auto* row = barLayout(bar);
    openPowerlevelButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton2"), QCoreApplication::translate("vok::LevelWindow", "open"), ToolGlyph::OpenLevel);
    savePowerlevelButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton1"), QCoreApplication::translate("vok::LevelWindow", "save"), ToolGlyph::SaveLevel);
    openPowerlevelBitmapButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton5"), QCoreApplication::translate("vok::LevelWindow", "open bmp"), ToolGlyph::OpenLevelBitmap);
    savePowerlevelBitmapButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton6"), QCoreApplication::translate("vok::LevelWindow", "save bmp"), ToolGlyph::SaveLevelBitmap);
    copyPowerlevelButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton3"), QCoreApplication::translate("vok::LevelWindow", "copy"), ToolGlyph::Copy);
    pastePowerlevelButton = toolButton(bar, row, QStringLiteral("AlignSpeedButton4"), QCoreApplication::translate("vok::LevelWindow", "paste"), ToolGlyph::Paste);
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
    paletteCaption = new QLabel(QCoreApplication::translate("vok::LevelWindow", "Palette : "), paletteBar);
    paletteCaption->setObjectName(QStringLiteral("Label1"));
    bottom->addWidget(paletteCaption);
    paletteView = new QLabel(paletteBar);
    paletteView->setObjectName(QStringLiteral("powerlevel_palette"));
    paletteView->setAccessibleName(QStringLiteral("powerlevel palette"));
    paletteView->setFixedSize(256, 18);
    bottom->addWidget(paletteView);
    bottom->addSpacing(2);
    loadBitmapPaletteButton = toolButton(paletteBar, bottom, QStringLiteral("loadpalette"), QCoreApplication::translate("vok::LevelWindow", "load"),
                             ToolGlyph::LoadPalette, QCoreApplication::translate("vok::LevelWindow", "load bitmap palette"));
    saveBitmapPaletteButton = toolButton(paletteBar, bottom, QStringLiteral("savepalette"), QCoreApplication::translate("vok::LevelWindow", "save"),
                             ToolGlyph::SavePalette, QCoreApplication::translate("vok::LevelWindow", "save bitmap palette"));
    loadExePaletteButton = toolButton(paletteBar, bottom, QStringLiteral("loadfromexe"), QCoreApplication::translate("vok::LevelWindow", "from"),
                             ToolGlyph::PaletteFromExe, QCoreApplication::translate("vok::LevelWindow", "load palette from zeziv.exe"));
    saveExePaletteButton = toolButton(paletteBar, bottom, QStringLiteral("saveoexe"), QCoreApplication::translate("vok::LevelWindow", "install"),
                          ToolGlyph::PaletteToExe, QCoreApplication::translate("vok::LevelWindow", "save palette to zeziv.exe"));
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

void LevelWindow::makeStartPictures() const
{
    if (startPicturesMade_)
        return;
    startPicturesMade_ = true;
    pictures_.setStartPictures(
        startPicture(vok::displayPalette(), QCoreApplication::translate("vok::LevelWindow", "lev vok : Level editor"),
                     QCoreApplication::translate("vok::LevelWindow", "save bmp writes a 504 x 350 bitmap of 8 bits with the "
                                    "game's display palette")),
        startPicture(startPalette(), QCoreApplication::translate("vok::LevelWindow", "lev vok : Powerlevel editor"),
                     QCoreApplication::translate("vok::LevelWindow", "save bmp writes a 504 x 350 bitmap of 8 bits with the "
                                    "powerlevel palette below")));
    // What an edit is measured from: the start pictures.
    edits_->startOver();
}

vok::Palette LevelWindow::powerlevelPalette() const
{
    return pictures_.powerlevelPalette();
}

void LevelWindow::showPictures()
{
    levelView->setPixmap(QPixmap::fromImage(vok::toQImage(levelImage())));
    levelView->resize(levelImage().size());
    powerlevelView->setPixmap(QPixmap::fromImage(vok::toQImage(powerlevelImage())));
    powerlevelView->resize(powerlevelImage().size());
    paletteView->setPixmap(QPixmap::fromImage(vok::toQImage(paletteStrip()).scaled(256, 18)));
}

void LevelWindow::edit(const QString& text, const std::function<void()>& change)
{
    // Drawn before the edit starts, so that the edit is measured from them.
    makeStartPictures();
    edits_->edit(text, change);
}

void LevelWindow::loadLevelFile(const QString& name)
{
    if (!vok::fileExists(name))
        return;
    vok::LevelFileParts file;
    try {
        file = LevelPictures::read(name);
    } catch (const vok::Error&) {
        return; // a level that cannot be read changes nothing and shows nothing
    }
    takeLevelFile(file);
    // Dropped, picked in the browser or named on the command line: the user sees it arrive.
    editorTabs->setCurrentWidget(levelPage);
}

void LevelWindow::takeLevelFile(const vok::LevelFileParts& file)
{
    makeStartPictures();
    pictures_.takeLevel(file);
    pictures_.levelSaved();
    showPictures();
    // The level and the working image are the file's now; the Powerlevel tab keeps its steps.
    edits_->startOverPart(LevelPictures::takeOpenedLevel);
    history_->refresh();
}

bool LevelWindow::mayReplaceLevel()
{
    return !pictures_.levelModified() || history_->mayDropEdits();
}

bool LevelWindow::saveAllEdits()
{
    if (pictures_.levelModified() && !saveLevelTab())
        return false;
    if (pictures_.powerlevelModified() && !savePowerlevelTab())
        return false;
    return !history_->isModified();
}

void LevelWindow::applyPowerlevelPalette(const vok::Palette& palette)
{
    makeStartPictures();
    pictures_.setPowerlevelPalette(palette);
    showPictures();
}

void LevelWindow::openLevel()
{
    // Only the level is replaced: the palette the open gives the Powerlevel tab is a step of its own.
    if (!mayReplaceLevel())
        return;
    const QString name = vok::askOpenFile(this, kLevFilter);
    if (name.isEmpty())
        return;
    // Read whole first: a file that cannot be read is reported and changes nothing.
    const vok::LevelFileParts file = LevelPictures::read(name);
    makeStartPictures();
    edit(QStringLiteral("open lev"),
         [this] { applyPowerlevelPalette(vok::paletteOf(levelImage(), vok::displayPalette())); });
    takeLevelFile(file);
    editorTabs->setCurrentWidget(levelPage);
}

void LevelWindow::saveLevel()
{
    saveLevelTab();
}

bool LevelWindow::saveLevelTab()
{
    const QString name = vok::askSaveFile(levelPage, kLevFilter);
    if (name.isEmpty())
        return false;
    makeStartPictures();
    pictures_.saveLevel(vok::changeExtension(name, QStringLiteral(".lev")));
    history_->refresh();
    return true;
}

void LevelWindow::openLevelBitmap()
{
    edit(QStringLiteral("open bmp"), [this] {
        if (!vok::askOpenPicture(this, levelBitmap_))
            return;
        pictures_.drawOntoLevel(levelBitmap_, vok::DrawnIndices::ExistingFirst);
        showPictures();
    });
}

void LevelWindow::saveLevelBitmap()
{
    vok::askSavePicture(this, levelImage());
}

void LevelWindow::copyLevel()
{
    vok::copyImageToClipboard(levelImage());
}

void LevelWindow::pasteLevel()
{
    edit(QStringLiteral("paste"), [this] {
        levelBitmap_ = vok::pasteImageFromClipboard();
        pictures_.drawOntoLevel(levelBitmap_, vok::DrawnIndices::ExistingFirst);
        showPictures();
    });
}

void LevelWindow::openPowerlevel()
{
    if (pictures_.powerlevelModified() && !history_->mayDropEdits())
        return;
    const QString name = vok::askOpenFile(this, kLevFilter);
    if (name.isEmpty())
        return;
    const vok::LevelFileParts file = LevelPictures::read(name);
    if (!vok::isPowerlevelSize(file.size))
        vok::showMessage(this, sizeWarning(name, file.size));
    makeStartPictures();
    pictures_.takePowerlevel(file, name); // "<name>: Stream read error" when too short, nothing changed
    pictures_.powerlevelSaved();
    showPictures();
    editorTabs->setCurrentWidget(powerlevelPage); // also when started with the other tab in view
    // The powerlevel, its palette and the working image are the file's now; the Level tab keeps its steps.
    edits_->startOverPart(LevelPictures::takeOpenedPowerlevel);
    history_->refresh();
}

void LevelWindow::savePowerlevel()
{
    savePowerlevelTab();
}

bool LevelWindow::savePowerlevelTab()
{
    const QString name = vok::askSaveFile(powerlevelPage, kLevFilter);
    if (name.isEmpty())
        return false;
    makeStartPictures();
    pictures_.savePowerlevel(vok::changeExtension(name, QStringLiteral(".lev")));
    history_->refresh();
    return true;
}

void LevelWindow::openPowerlevelBitmap()
{
    edit(QStringLiteral("open bmp"), [this] {
        if (!vok::askOpenPicture(this, powerlevelBitmap_))
            return;
        pictures_.drawOntoPowerlevel(powerlevelBitmap_, vok::DrawnIndices::ExistingFirst);
        showPictures();
    });
}

void LevelWindow::savePowerlevelBitmap()
{
    vok::askSavePicture(this, powerlevelImage());
}

void LevelWindow::copyPowerlevel()
{
    vok::copyImageToClipboard(powerlevelImage());
}

void LevelWindow::pastePowerlevel()
{
    edit(QStringLiteral("paste"), [this] {
        powerlevelBitmap_ = vok::pasteImageFromClipboard();
        pictures_.drawOntoPowerlevel(powerlevelBitmap_, vok::DrawnIndices::ExistingFirst);
        showPictures();
    });
}

void LevelWindow::loadBitmapPalette()
{
    const QString name = vok::askOpenFile(this, vok::paletteDialogFilter(vok::FileAccess::Read));
    if (name.isEmpty())
        return;
    edit(QStringLiteral("load palette"), [&] {
        // A palette format that cannot read its file says so, instead of the picture reader's complaint.
        if (vok::isPaletteFileName(name, vok::FileAccess::ReadOrWrite)) {
            applyPowerlevelPalette(vok::fromColorTable(vok::readPaletteFile(name), powerlevelPalette()));
        } else {
            paletteBitmap_ = vok::readPicture(name);
            applyPowerlevelPalette(vok::paletteOf(paletteBitmap_, powerlevelPalette()));
        }
    });
}

void LevelWindow::saveBitmapPalette()
{
    const QString name = vok::askSaveFile(this, vok::paletteDialogFilter(vok::FileAccess::Write));
    if (name.isEmpty())
        return;
    const QString target = vok::paletteSaveName(name);
    if (vok::isPaletteFileName(target, vok::FileAccess::Write))
        vok::writePaletteFile(target, powerlevelPalette());
    else
        vok::writePicture(target, paletteStrip());
}

void LevelWindow::loadExePalette()
{
    const QString name = vok::askOpenFile(this, kExeFilter);
    if (name.isEmpty())
        return;
    takeExePalette(name);
}

void LevelWindow::takeExePalette(const QString& name)
{
    // Taken before the read: a change in between shows at the next "install".
    const FileFingerprint read(name, LevelPictures::exePaletteBlock);
    edit(QStringLiteral("load from zeziv.exe"), [&] { applyPowerlevelPalette(vok::readExePalette(name)); });
    exePaletteFingerprint_ = read;
}

void LevelWindow::saveExePalette()
{
    const QString name = vok::askOpenFile(this, kExeFilter);
    if (name.isEmpty())
        return;
    // Into the executable the palette came from or went to last: another program's palette
    // written there since is not put back unasked.
    const bool known = !exePaletteFingerprint_.isEmpty() && QFileInfo(exePaletteFingerprint_.path()) == QFileInfo(name);
    if (known && !mayOverwriteChangedFile(this, exePaletteFingerprint_.fileChanged(), name, [&] { takeExePalette(name); }))
        return;
    const vok::Picture strip = paletteStrip();
    vok::writeExePalette(name, strip);
    exePaletteFingerprint_ = FileFingerprint(name, LevelPictures::exePaletteBlock, LevelPictures::exePaletteBlockOf(strip));
}

} // namespace vok
