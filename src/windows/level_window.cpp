#include "windows/level_window.h"

#include "formats/level_file.h"
#include "platform/application.h"
#include "platform/bitmaps.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/tool_button.h"
#include "windows/tool_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>


namespace {

const QString kLevFilter = QStringLiteral("*.lev|*.lev");          // OpenDialog1, SaveDialog1
const QString kExeFilter = QStringLiteral("*zeziv.exe*|*zeziv.exe*"); // OpenDialog3
const QString kSizeWarning =
    QStringLiteral("warning ! file size is wrong ! attempting to open anyway ...");

// The Powerlevel editor tab starts with a palette of its own: four ramps of 64 levels (grey,
// fire, grass, water), every component a multiple of 4 so that it survives a powerlevel save.
const vok::Palette& startPalette()
{
    static const vok::Palette palette = [] {
        vok::Palette p{};
        for (int k = 0; k < 64; ++k) {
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

    QImage picture = vok::makeIndexedImage(vok::kLevelWidth, vok::kLevelHeight, palette);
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

enum class Glyph { OpenLevel, SaveLevel, OpenBitmap, SaveBitmap, Copy, Paste, LoadPalette, SavePalette, FromExe, ToExe };

void drawFolder(QPainter& p)
{
    p.setPen(QColor(120, 80, 0));
    p.setBrush(QColor(236, 196, 72));
    p.drawRect(1, 5, 12, 8);
    p.drawRect(1, 3, 5, 2);
}

void drawDisk(QPainter& p)
{
    p.setPen(QColor(16, 16, 64));
    p.setBrush(QColor(60, 60, 180));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(4, 2, 7, 4);
    p.setBrush(QColor(168, 168, 168));
    p.drawRect(4, 9, 7, 5);
}

void drawLandscape(QPainter& p, const QRect& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(84, 84, 252));
    p.drawRect(r);
    p.setBrush(QColor(120, 64, 8));
    p.drawRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2);
    p.setBrush(QColor(60, 172, 60));
    p.drawRect(r.left(), r.top() + r.height() / 2, r.width(), 1);
}

void drawArrow(QPainter& p, int x, int y, bool down)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    // Head across the middle, tip at the bottom (into the palette) or at the top (out of it).
    const QPoint tip = down ? QPoint(x + 3, y + 6) : QPoint(x + 3, y);
    const QPoint pts[] = {tip, QPoint(x, y + 3), QPoint(x + 6, y + 3)};
    p.drawPolygon(pts, 3);
    p.drawRect(x + 2, down ? y : y + 3, 3, 3);
}

void drawChip(QPainter& p)
{
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(96, 96, 96));
    p.drawRect(3, 3, 9, 9);
    for (int i = 0; i < 3; ++i) {
        p.drawLine(1, 5 + 2 * i, 2, 5 + 2 * i);
        p.drawLine(13, 5 + 2 * i, 14, 5 + 2 * i);
    }
}

QIcon glyph(Glyph which)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    switch (which) {
    case Glyph::OpenLevel:
        drawFolder(p);
        drawLandscape(p, QRect(8, 8, 7, 7));
        break;
    case Glyph::SaveLevel:
        drawDisk(p);
        break;
    case Glyph::OpenBitmap:
        drawFolder(p);
        vok::drawPaletteCells(p, QRect(8, 8, 8, 8));
        break;
    case Glyph::SaveBitmap:
        drawDisk(p);
        vok::drawPaletteCells(p, QRect(8, 8, 8, 8));
        break;
    case Glyph::Copy:
        vok::drawCopyGlyph(p);
        break;
    case Glyph::Paste:
        vok::drawPasteGlyph(p);
        break;
    case Glyph::LoadPalette:
        vok::drawPaletteCells(p, QRect(1, 1, 10, 10));
        drawArrow(p, 9, 9, true);
        break;
    case Glyph::SavePalette:
        vok::drawPaletteCells(p, QRect(1, 1, 10, 10));
        drawArrow(p, 9, 9, false);
        break;
    case Glyph::FromExe:
        drawChip(p);
        drawArrow(p, 9, 9, true);
        break;
    case Glyph::ToExe:
        drawChip(p);
        drawArrow(p, 9, 9, false);
        break;
    }
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

ToolButton* toolButton(QWidget* parent, QBoxLayout* layout, const QString& name,
                              const QString& caption, Glyph picture, const QString& hint = {})
{
    auto* button = new ToolButton(caption, glyph(picture), parent);
    button->setObjectName(name);
    button->setIconSize(QSize(16, 16));
    if (!hint.isEmpty())
        button->setToolTip(hint);
    // Picture, gap, caption and a small frame: the style's wider default would push the palette
    // bar past the window's width.
    button->setFixedWidth(16 + 4 + button->fontMetrics().horizontalAdvance(caption) + 10);
    layout->addWidget(button);
    return button;
}

QHBoxLayout* barLayout(QWidget* bar)
{
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    return layout;
}

QScrollArea* scrollBox(QWidget* parent, const QString& name, QLabel*& image, const QString& imageName)
{
    auto* box = new QScrollArea(parent);
    box->setObjectName(name);
    box->setWidgetResizable(false);
    box->setBackgroundRole(QPalette::Dark);
    image = new QLabel;
    image->setObjectName(imageName);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    // Tabs drawn as flat buttons: only the chosen one is framed.
    PageControl1->tabBar()->setDrawBase(false);
    // Only the tab bar gets a style sheet: below one, fonts no longer pass from parent to child.
    PageControl1->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid transparent; padding: 3px 10px; margin: 2px 1px; }"
        "QTabBar::tab:selected { border: 1px solid palette(dark); background: palette(midlight); }"
        "QTabBar::tab:hover:!selected { border: 1px solid palette(mid); }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PageControl1);

    level = buildLevelPage();
    Powerlevel = buildPowerlevelPage();
    PageControl1->addTab(level, QStringLiteral("Level editor"));
    PageControl1->addTab(Powerlevel, QStringLiteral("Powerlevel editor"));
    PageControl1->setCurrentWidget(Powerlevel);

    auto connectClick = [this](ToolButton* button, void (LevelWindow::*handler)()) {
        connect(button, &QToolButton::clicked, this, vok::guarded([this, handler] { (this->*handler)(); }));
    };
    connectClick(openlev, &LevelWindow::openlevClick);
    connectClick(savelev, &LevelWindow::savelevClick);
    connectClick(openbmp, &LevelWindow::openbmpClick);
    connectClick(savebmp, &LevelWindow::savebmpClick);
    connectClick(copybmp, &LevelWindow::copybmpClick);
    connectClick(pastebmp, &LevelWindow::pastebmpClick);
    connectClick(AlignSpeedButton2, &LevelWindow::AlignSpeedButton2Click);
    connectClick(AlignSpeedButton1, &LevelWindow::AlignSpeedButton1Click);
    connectClick(AlignSpeedButton5, &LevelWindow::AlignSpeedButton5Click);
    connectClick(AlignSpeedButton6, &LevelWindow::AlignSpeedButton6Click);
    connectClick(AlignSpeedButton3, &LevelWindow::AlignSpeedButton3Click);
    connectClick(AlignSpeedButton4, &LevelWindow::AlignSpeedButton4Click);
    connectClick(loadpalette, &LevelWindow::loadpaletteClick);
    connectClick(savepalette, &LevelWindow::savepaletteClick);
    connectClick(loadfromexe, &LevelWindow::loadfromexeClick);
    connectClick(saveoexe, &LevelWindow::saveoexeClick);

    FormCreate();
    resize(533, 465);
    vok::centreOnScreen(this);
}

LevelWindow::~LevelWindow()
{
    FormDestroy();
}

QWidget* LevelWindow::buildLevelPage()
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("level"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(page);
    auto* row = barLayout(bar);
    openlev = toolButton(bar, row, QStringLiteral("openlev"), QStringLiteral("open lev"), Glyph::OpenLevel);
    savelev = toolButton(bar, row, QStringLiteral("savelev"), QStringLiteral("save lev"), Glyph::SaveLevel);
    openbmp = toolButton(bar, row, QStringLiteral("openbmp"), QStringLiteral("open bmp"), Glyph::OpenBitmap);
    savebmp = toolButton(bar, row, QStringLiteral("savebmp"), QStringLiteral("save bmp"), Glyph::SaveBitmap);
    copybmp = toolButton(bar, row, QStringLiteral("copybmp"), QStringLiteral("copy"), Glyph::Copy);
    pastebmp = toolButton(bar, row, QStringLiteral("pastebmp"), QStringLiteral("paste"), Glyph::Paste);
    row->addStretch();
    column->addWidget(bar);

    ScrollBox1 = scrollBox(page, QStringLiteral("ScrollBox1"), raw_Image1, QStringLiteral("raw_Image1"));
    column->addWidget(ScrollBox1, 1);
    return page;
}

QWidget* LevelWindow::buildPowerlevelPage()
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("Powerlevel"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(page);
    auto* row = barLayout(bar);
    AlignSpeedButton2 = toolButton(bar, row, QStringLiteral("AlignSpeedButton2"), QStringLiteral("open"), Glyph::OpenLevel);
    AlignSpeedButton1 = toolButton(bar, row, QStringLiteral("AlignSpeedButton1"), QStringLiteral("save"), Glyph::SaveLevel);
    AlignSpeedButton5 = toolButton(bar, row, QStringLiteral("AlignSpeedButton5"), QStringLiteral("open bmp"), Glyph::OpenBitmap);
    AlignSpeedButton6 = toolButton(bar, row, QStringLiteral("AlignSpeedButton6"), QStringLiteral("save bmp"), Glyph::SaveBitmap);
    AlignSpeedButton3 = toolButton(bar, row, QStringLiteral("AlignSpeedButton3"), QStringLiteral("copy"), Glyph::Copy);
    AlignSpeedButton4 = toolButton(bar, row, QStringLiteral("AlignSpeedButton4"), QStringLiteral("paste"), Glyph::Paste);
    row->addStretch();
    column->addWidget(bar);

    ScrollBox2 = scrollBox(page, QStringLiteral("ScrollBox2"), raw_image2, QStringLiteral("raw_image2"));
    column->addWidget(ScrollBox2, 1);

    auto* paletteBar = new QWidget(page);
    paletteBar->setObjectName(QStringLiteral("palettebar"));
    auto* bottom = barLayout(paletteBar);
    Label1 = new QLabel(QStringLiteral("Palette : "), paletteBar);
    Label1->setObjectName(QStringLiteral("Label1"));
    bottom->addWidget(Label1);
    powerlevel_palette = new QLabel(paletteBar);
    powerlevel_palette->setObjectName(QStringLiteral("powerlevel_palette"));
    powerlevel_palette->setFixedSize(256, 18);
    bottom->addWidget(powerlevel_palette);
    bottom->addSpacing(2);
    loadpalette = toolButton(paletteBar, bottom, QStringLiteral("loadpalette"), QStringLiteral("load"),
                             Glyph::LoadPalette, QStringLiteral("load bitmap palette"));
    savepalette = toolButton(paletteBar, bottom, QStringLiteral("savepalette"), QStringLiteral("save"),
                             Glyph::SavePalette, QStringLiteral("save bitmap palette"));
    loadfromexe = toolButton(paletteBar, bottom, QStringLiteral("loadfromexe"), QStringLiteral("from"),
                             Glyph::FromExe, QStringLiteral("load palette from zeziv.exe"));
    saveoexe = toolButton(paletteBar, bottom, QStringLiteral("saveoexe"), QStringLiteral("install"),
                          Glyph::ToExe, QStringLiteral("save palette to zeziv.exe"));
    bottom->addStretch();
    column->addWidget(paletteBar);
    return page;
}

void LevelWindow::FormCreate()
{
    workingImage_ = vok::makeIndexedImage(vok::kLevelWidth, vok::kLevelHeight);
    levelImage_ = startPicture(vok::displayPalette(), QStringLiteral("lev vok : Level editor"),
                               QStringLiteral("save bmp writes a 504 x 350 bitmap of 8 bits with the "
                                              "game's display palette"));
    powerlevelImage_ = startPicture(startPalette(), QStringLiteral("lev vok : Powerlevel editor"),
                                    QStringLiteral("save bmp writes a 504 x 350 bitmap of 8 bits with the "
                                                   "powerlevel palette below"));
    paletteStrip_ = vok::BuildPaletteStrip(startPalette());
    showPictures();
}

void LevelWindow::FormDestroy()
{
    workingImage_ = QImage();
}

vok::Palette LevelWindow::powerlevelPalette() const
{
    return vok::stripPalette(paletteStrip_);
}

void LevelWindow::showPictures()
{
    raw_Image1->setPixmap(QPixmap::fromImage(levelImage_));
    raw_Image1->resize(levelImage_.size());
    raw_image2->setPixmap(QPixmap::fromImage(powerlevelImage_));
    raw_image2->resize(powerlevelImage_.size());
    powerlevel_palette->setPixmap(QPixmap::fromImage(paletteStrip_.scaled(256, 18)));
}

void LevelWindow::readPixelsThroughWorkingImage(const QByteArray& bytes, QImage& tabImage)
{
    vok::refitToPalette(workingImage_, vok::paletteOf(tabImage, vok::displayPalette()));
    vok::ReadLevelPixels(bytes, workingImage_);
    tabImage = workingImage_.copy();
}

void LevelWindow::levelRead(const QString& name, QImage& tabImage)
{
    try {
        readPixelsThroughWorkingImage(vok::readLevelFileStart(name), tabImage);
    } catch (...) {
        // A level that cannot be read changes nothing and shows nothing.
    }
    showPictures();
}

void LevelWindow::loadlevfile(const QString& name)
{
    if (vok::fileExists(name))
        levelRead(name, levelImage_);
}

void LevelWindow::ApplyPowerlevelPalette(const vok::Palette& palette)
{
    paletteStrip_ = vok::BuildPaletteStrip(palette);
    vok::refitToPalette(powerlevelImage_, vok::stripPalette(paletteStrip_));
    showPictures();
}

void LevelWindow::openlevClick()
{
    const QString name = vok::askOpenFile(this, kLevFilter);
    if (name.isEmpty())
        return;
    ApplyPowerlevelPalette(vok::paletteOf(levelImage_, vok::displayPalette()));
    levelRead(name, levelImage_);
}

void LevelWindow::savelevClick()
{
    const QString name = vok::askSaveFile(this, kLevFilter);
    if (name.isEmpty())
        return;
    vok::saveLevelFile(vok::changeExtension(name, QStringLiteral(".lev")), levelImage_);
}

void LevelWindow::openbmpClick()
{
    if (!vok::askOpenBitmap(this, loader_))
        return;
    vok::drawImage(levelImage_, loader_, 0, 0);
    showPictures();
}

void LevelWindow::savebmpClick()
{
    vok::askSaveBitmap(this, levelImage_);
}

void LevelWindow::copybmpClick()
{
    vok::copyImageToClipboard(levelImage_);
}

void LevelWindow::pastebmpClick()
{
    loader_ = vok::pasteImageFromClipboard();
    vok::drawImage(levelImage_, loader_, 0, 0);
    showPictures();
}

void LevelWindow::AlignSpeedButton2Click()
{
    const QString name = vok::askOpenFile(this, kLevFilter);
    if (name.isEmpty())
        return;
    const QByteArray file = vok::readWholeFile(name);
    const bool powerlevel = vok::isPowerlevelSize(file.size());
    if (!powerlevel)
        vok::showMessage(this, kSizeWarning);
    const vok::Palette palette = vok::powerlevelTrailerPalette(file); // "Stream read error" when too short
    if (powerlevel)
        ApplyPowerlevelPalette(palette);
    readPixelsThroughWorkingImage(file, powerlevelImage_);
    showPictures();
}

void LevelWindow::AlignSpeedButton1Click()
{
    const QString name = vok::askSaveFile(this, kLevFilter);
    if (name.isEmpty())
        return;
    vok::savePowerlevelFile(vok::changeExtension(name, QStringLiteral(".lev")), powerlevelImage_, paletteStrip_);
}

void LevelWindow::AlignSpeedButton5Click()
{
    if (!vok::askOpenBitmap(this, loader_2))
        return;
    vok::drawImage(powerlevelImage_, loader_2, 0, 0);
    ApplyPowerlevelPalette(vok::paletteOf(loader_2, powerlevelPalette()));
}

void LevelWindow::AlignSpeedButton6Click()
{
    vok::askSaveBitmap(this, powerlevelImage_);
}

void LevelWindow::AlignSpeedButton3Click()
{
    vok::copyImageToClipboard(powerlevelImage_);
}

void LevelWindow::AlignSpeedButton4Click()
{
    loader_2 = vok::pasteImageFromClipboard();
    vok::drawImage(powerlevelImage_, loader_2, 0, 0);
    ApplyPowerlevelPalette(vok::paletteOf(loader_2, powerlevelPalette()));
}

void LevelWindow::loadpaletteClick()
{
    if (!vok::askOpenBitmap(this, paletteloader))
        return;
    ApplyPowerlevelPalette(vok::paletteOf(paletteloader, powerlevelPalette()));
}

void LevelWindow::savepaletteClick()
{
    vok::askSaveBitmap(this, paletteStrip_);
}

void LevelWindow::loadfromexeClick()
{
    const QString name = vok::askOpenFile(this, kExeFilter);
    if (name.isEmpty())
        return;
    ApplyPowerlevelPalette(vok::ReadExePalette(name));
}

void LevelWindow::saveoexeClick()
{
    const QString name = vok::askOpenFile(this, kExeFilter);
    if (name.isEmpty())
        return;
    vok::WriteExePalette(name, paletteStrip_);
}
