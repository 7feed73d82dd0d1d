#pragma once
// The level window "lev vok": plain levels on the Level editor tab, always shown with the display
// palette, and powerlevels on the Powerlevel editor tab with their own palette, which can also be
// moved on its own between bitmaps and the game executable.
//
// The pictures live in a LevelPictures model. Each command that replaces a picture or the
// powerlevel palette is one undoable edit of the model's state. A tab is unsaved while the model
// says its picture (and the powerlevel's palette) differs from the one last read or saved; an open
// over unsaved edits of the tabs it replaces asks first.

#include "model/file_fingerprint.h"
#include "model/level_pictures.h"
#include "platform/undo_steps.h"
#include "palette/palette.h"
#include "windows/edit_history.h"

#include "palette/picture.h"
#include <QWidget>

#include <functional>
#include <memory>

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
    // into view; never reports, never shows the window. A file that cannot be read changes nothing.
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
    const vok::Picture& levelImage() const
    {
        makeStartPictures();
        return pictures_.level();
    }
    const vok::Picture& powerlevelImage() const
    {
        makeStartPictures();
        return pictures_.powerlevel();
    }
    const vok::Picture& paletteStrip() const { return pictures_.strip(); }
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
    QWidget* buildLevelPage();
    QWidget* buildPowerlevelPage();
    void showPictures();
    // Give whether a file was written (the save dialog may be cancelled).
    bool saveLevelTab();
    bool savePowerlevelTab();
    // The palette of an executable as one edit, and the fingerprint of its palette block.
    void takeExePalette(const QString& name);
    // A level file into the Level editor tab, read whole before: only that tab's steps go.
    void takeLevelFile(const vok::LevelFileParts& file);
    // One undoable edit of the pictures.
    void edit(const QString& text, const std::function<void()>& change);

    // Mutable for the start pictures, drawn on first use.
    mutable LevelPictures pictures_{ShortLevelFill::PreviousLevel};
    mutable bool startPicturesMade_ = false;
    // The bitmaps last opened or pasted on each tab, and the one the palette was loaded from.
    vok::Picture levelBitmap_;
    vok::Picture powerlevelBitmap_;
    vok::Picture paletteBitmap_;
    EditHistory* history_ = nullptr;
    std::unique_ptr<UndoableEdits<PictureState>> edits_;
    // The palette block of the executable "from" read or "install" wrote last.
    FileFingerprint exePaletteFingerprint_;
};

} // namespace vok
