#pragma once
// The level window "lev vok": plain levels on the Level editor tab, always shown with the display
// palette, and powerlevels on the Powerlevel editor tab with their own palette, which can also be
// moved on its own between bitmaps and the game executable.
//
// Each command that replaces a picture or the powerlevel palette is one undo step holding both
// tabs' pictures and the palette. A tab is unsaved while its picture (and the powerlevel's palette)
// differs from the one last read or saved; an open over unsaved edits of the tabs it replaces asks first.

#include "model/undo_steps.h"
#include "palette/palette.h"
#include "windows/edit_history.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QTabWidget;

namespace vok {

class ToolButton;

class LevelWindow : public QWidget {
    Q_OBJECT
public:
    explicit LevelWindow(QWidget* parent = nullptr);
    ~LevelWindow() override;

    // Reads a file as a plain level into the Level editor tab when it exists and brings that tab
    // into view; never reports, never shows the window.
    void loadLevelFile(const QString& name);

    QTabWidget* editorTabs = nullptr;

    // Level editor tab
    QWidget* levelPage = nullptr;
    ToolButton* openLevelButton = nullptr;
    ToolButton* saveLevelButton = nullptr;
    ToolButton* openLevelBitmapButton = nullptr;
    ToolButton* saveLevelBitmapButton = nullptr;
    ToolButton* copyLevelButton = nullptr;
    ToolButton* pasteLevelButton = nullptr;
    QScrollArea* levelScroller = nullptr;
    QLabel* levelView = nullptr;

    // Powerlevel editor tab
    QWidget* powerlevelPage = nullptr;
    ToolButton* openPowerlevelButton = nullptr;
    ToolButton* savePowerlevelButton = nullptr;
    ToolButton* openPowerlevelBitmapButton = nullptr;
    ToolButton* savePowerlevelBitmapButton = nullptr;
    ToolButton* copyPowerlevelButton = nullptr;
    ToolButton* pastePowerlevelButton = nullptr;
    QScrollArea* powerlevelScroller = nullptr;
    QLabel* powerlevelView = nullptr;
    QLabel* paletteCaption = nullptr; // "Palette : "
    QLabel* paletteView = nullptr;
    ToolButton* loadBitmapPaletteButton = nullptr;
    ToolButton* saveBitmapPaletteButton = nullptr;
    ToolButton* loadExePaletteButton = nullptr;
    ToolButton* saveExePaletteButton = nullptr;

    // The pictures behind the controls.
    const QImage& levelImage() const
    {
        makeStartPictures();
        return levelImage_;
    }
    const QImage& powerlevelImage() const
    {
        makeStartPictures();
        return powerlevelImage_;
    }
    const QImage& paletteStrip() const { return paletteStrip_; }
    vok::Palette powerlevelPalette() const;

    void openLevel();
    void saveLevel();
    void openLevelBitmap();
    void saveLevelBitmap();
    void copyLevel();
    void pasteLevel();
    void openPowerlevel();
    void savePowerlevel();
    void openPowerlevelBitmap();
    void savePowerlevelBitmap();
    void copyPowerlevel();
    void pastePowerlevel();
    // The powerlevel palette from a picture's colour table or a .gpl / .pal palette file, and out
    // as a 256 x 1 picture or as a palette file, chosen by the name's extension.
    void loadBitmapPalette();
    void saveBitmapPalette();
    // The powerlevel palette from zeziv.exe, and into it.
    void loadExePalette();
    void saveExePalette();

    // A new palette strip from `palette`, and the powerlevel image refitted to it.
    void applyPowerlevelPalette(const vok::Palette& palette);

    // The window's undo steps.
    EditHistory& history() const { return *history_; }
    // Before a level file replaces the Level editor tab's picture: asks when it has unsaved
    // edits; false when the open is to stop.
    bool mayReplaceLevel();
    // Saves each tab whose edits are not saved; false when one was not (a dialog was cancelled).
    bool saveAllEdits();

protected:
    bool event(QEvent* event) override;

private:
    // The pictures both tabs start with, drawn on first use: their text loads fonts.
    void makeStartPictures() const;
    // The tabs' pictures, the start pictures until something else is read or drawn in.
    QImage& levelPicture();
    QImage& powerlevelPicture();
    QWidget* buildLevelPage();
    QWidget* buildPowerlevelPage();
    // Level read into the Level editor tab: the working image takes the tab's palette, the file's
    // pixels go into it, the tab's image becomes a copy of it and the tab comes into view. Fails
    // silently, leaving the tab's image as it was.
    void levelRead(const QString& name);
    void readPixelsThroughWorkingImage(const QByteArray& bytes, QImage& tabImage);
    void showPictures();
    // Give whether a file was written (the save dialog may be cancelled).
    bool saveLevelTab();
    bool savePowerlevelTab();
    // Both tabs' pictures, the palette strip and the working image; the first call keeps them as
    // the state the window started with.
    PictureState currentPictures();
    void restorePictures(const PictureState& state);
    // One undo step from `before` to the pictures as they are now.
    void recordStep(const QString& text, const PictureState& before);
    bool levelUnsaved() const;
    bool powerlevelUnsaved() const;
    // After a tab was read or saved: its pictures are the ones saved.
    void levelSaved();
    void powerlevelSaved();
    // After an open: nothing before it can be undone; the window stays unsaved while a tab is.
    void startOverAfterOpen();
    void markSavedIfAllSaved();

    mutable bool startPicturesMade_ = false;
    mutable QImage levelImage_;
    mutable QImage powerlevelImage_;
    QImage paletteStrip_;
    QImage workingImage_; // shared by both tabs: keeps the last level read
    // The bitmaps last opened or pasted on each tab, and the one the palette was loaded from.
    QImage levelBitmap_;
    QImage powerlevelBitmap_;
    QImage paletteBitmap_;
    EditHistory* history_ = nullptr;
    // The pictures as last read or saved, tab by tab; empty until the first command.
    PictureState saved_;
};

} // namespace vok
