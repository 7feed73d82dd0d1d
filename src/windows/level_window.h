#pragma once
// The level window "lev vok": plain levels on the Level editor tab, always shown with the display
// palette, and powerlevels on the Powerlevel editor tab with their own palette, which can also be
// moved on its own between bitmaps and the game executable.

#include "palette/palette.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QTabWidget;
class ToolButton;

class LevelWindow : public QWidget {
    Q_OBJECT
public:
    explicit LevelWindow(QWidget* parent = nullptr);
    ~LevelWindow() override;

    // Reads a file as a plain level into the Level editor tab when it exists; never reports,
    // never shows the window.
    void loadlevfile(const QString& name);

    // Level editor tab
    QTabWidget* PageControl1 = nullptr;
    QWidget* level = nullptr;
    ToolButton* openlev = nullptr;
    ToolButton* savelev = nullptr;
    ToolButton* openbmp = nullptr;
    ToolButton* savebmp = nullptr;
    ToolButton* copybmp = nullptr;
    ToolButton* pastebmp = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* raw_Image1 = nullptr;

    // Powerlevel editor tab
    QWidget* Powerlevel = nullptr;
    ToolButton* AlignSpeedButton2 = nullptr; // open
    ToolButton* AlignSpeedButton1 = nullptr; // save
    ToolButton* AlignSpeedButton5 = nullptr; // open bmp
    ToolButton* AlignSpeedButton6 = nullptr; // save bmp
    ToolButton* AlignSpeedButton3 = nullptr; // copy
    ToolButton* AlignSpeedButton4 = nullptr; // paste
    QScrollArea* ScrollBox2 = nullptr;
    QLabel* raw_image2 = nullptr;
    QLabel* Label1 = nullptr; // "Palette : "
    QLabel* powerlevel_palette = nullptr;
    ToolButton* loadpalette = nullptr;
    ToolButton* savepalette = nullptr;
    ToolButton* loadfromexe = nullptr;
    ToolButton* saveoexe = nullptr;

    // The pictures behind the controls.
    const QImage& levelImage() const { return levelImage_; }
    const QImage& powerlevelImage() const { return powerlevelImage_; }
    const QImage& paletteStrip() const { return paletteStrip_; }
    vok::Palette powerlevelPalette() const;

    void openlevClick();
    void savelevClick();
    void openbmpClick();
    void savebmpClick();
    void copybmpClick();
    void pastebmpClick();
    void AlignSpeedButton2Click();
    void AlignSpeedButton1Click();
    void AlignSpeedButton5Click();
    void AlignSpeedButton6Click();
    void AlignSpeedButton3Click();
    void AlignSpeedButton4Click();
    void loadpaletteClick();
    void savepaletteClick();
    void loadfromexeClick();
    void saveoexeClick();

    // A new palette strip from `palette`, and the powerlevel image refitted to it.
    void ApplyPowerlevelPalette(const vok::Palette& palette);

private:
    void FormCreate();
    void FormDestroy();
    QWidget* buildLevelPage();
    QWidget* buildPowerlevelPage();
    // Level read: the working image takes the tab's palette, the file's pixels go into it, and the
    // tab's image becomes a copy of it. Fails silently, leaving the tab's image as it was.
    void levelRead(const QString& name, QImage& tabImage);
    void readPixelsThroughWorkingImage(const QByteArray& bytes, QImage& tabImage);
    void showPictures();

    QImage levelImage_;
    QImage powerlevelImage_;
    QImage paletteStrip_;
    QImage workingImage_; // shared by both tabs: keeps the last level read
    QImage loader_;
    QImage loader_2;
    QImage paletteloader;
};
