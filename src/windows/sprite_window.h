#pragma once
// SpriteWindow ("chr vok"): the three sprite sheets of a sprite file, stacked in one scrolling strip;
// sprite files in and out, the 44 x 2790 exchange picture through bitmap files and the clipboard,
// and a preview of one small sprite by its number. Its small sprite sheet is the one the weapon,
// object and constants windows draw their sprite previews from.

#include "model/sprite_sheets.h"
#include "platform/undo_steps.h"
#include "windows/edit_history.h"

#include "palette/picture.h"
#include <QWidget>

#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QScrollArea;
class QTextEdit;

namespace vok {

class ToolButton;
class FlatEdit;
class Trackbar;

class SpriteWindow : public QWidget {
    Q_OBJECT
    // First: the public names of its pictures below refer into it.
    SpriteSheets sheets_;

public:
    explicit SpriteWindow(QWidget* parent = nullptr);
    ~SpriteWindow() override;

    // Loads a sprite file: nothing when there is no such file; throws Error("<path>: file is too small !")
    // for a short one; any other failure ends the load silently.
    void loadSpriteFile(const QString& path);

    // The sheet the table windows draw their sprite previews from; it stays at this address for
    // the window's life and changes in place.
    const vok::Picture& smallSpriteSheet() const { return smallSprites; }

    // The sheets: large (16 x 1760), small (7 x 910) and smallest (4 x 120) sprites.
    vok::Picture& largeSprites = sheets_.large;
    vok::Picture& smallSprites = sheets_.small;
    vok::Picture& smallestSprites = sheets_.smallest;
    // The exchange picture: 8-bit with the display palette, also after a true-colour import.
    vok::Picture& exchangePicture = sheets_.exchange;
    // The 7 x 7 picture the `previewView` shows three times enlarged.
    vok::Picture preview;

    QFrame* toolbar = nullptr;
    ToolButton* openSpriteFileButton = nullptr;
    ToolButton* saveSpriteFileButton = nullptr;
    ToolButton* openBitmapButton = nullptr;
    ToolButton* saveBitmapButton = nullptr;
    ToolButton* copyButton = nullptr;
    ToolButton* pasteButton = nullptr;
    QScrollArea* sheetScroller = nullptr;
    QWidget* sheetStrip = nullptr;
    QGroupBox* spriteNumberBox = nullptr;
    Trackbar* spriteNumberSlider = nullptr;
    FlatEdit* spriteNumberEdit = nullptr;
    QLabel* previewView = nullptr;
    QGroupBox* notesBox = nullptr;
    QTextEdit* notesText = nullptr;

    void openSpriteFile();
    void saveSpriteFile() { saveSheets(); }
    // The exchange picture from a bitmap file into the sheets, and out of them into one.
    void openBitmap();
    void saveBitmap();
    // The exchange picture through the clipboard.
    void copyPicture();
    void pastePicture();

    // The window's undo steps: "open bmp" and "paste"; a sprite file's open starts over.
    EditHistory& history() const { return *history_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    void readSheets(const QString& path);
    // Gives whether a file was written (the save dialog may be cancelled).
    bool saveSheets();
    void refreshPreview();
    void rebuildExchange();
    void applyExchange();
    void sheetsChanged();

    EditHistory* history_ = nullptr;
    std::unique_ptr<UndoableEdits<PictureState>> edits_;
};

} // namespace vok
