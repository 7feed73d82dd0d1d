#pragma once
// FontWindow ("Font vok"): moves the game font between zeziv.exe, font files (.lft), bitmaps and
// the clipboard. It shows the font picture beside the built-in default font, and can put the
// default font back. It has no drawing tools: the font is edited as an exported bitmap.
//
// "open bmp", "paste" and the default font are one undo step each, restoring the whole font; a
// font read from an executable or a font file starts over, a save into either marks it saved.

#include "model/file_fingerprint.h"
#include "model/font_pictures.h"
#include "platform/undo_steps.h"
#include "windows/edit_history.h"

#include "palette/picture.h"
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QFrame;

namespace vok {

class ToolButton;
class ByteCheckBox;
class GlyphButton;

class FontWindow : public QWidget {
    Q_OBJECT
public:
    explicit FontWindow(QWidget* parent = nullptr);
    ~FontWindow() override;

    // The font strip (8 x 2000, or empty until a font is read), the font picture (120 x 126) and
    // the default font picture, all 8-bit with the display palette.
    const vok::Picture& fontStrip() const { return font_.strip(); }
    const vok::Picture& fontPicture() const { return font_.picture(); }
    const vok::Picture& defaultPicture() const; // made on first use
    // The executable "save exe" writes: the last one chosen with "open exe".
    const QString& executableName() const { return exeName_; }

    QWidget* toolbar = nullptr;
    ToolButton* openExeButton = nullptr;
    ToolButton* saveExeButton = nullptr;
    ToolButton* openBitmapButton = nullptr;
    ToolButton* saveBitmapButton = nullptr;
    ToolButton* copyButton = nullptr;
    ToolButton* pasteButton = nullptr;
    ToolButton* importFontButton = nullptr;
    ToolButton* exportFontButton = nullptr;
    ByteCheckBox* drawTransparentBox = nullptr;
    GlyphButton* restoreDefaultButton = nullptr;
    QFrame* fontPanel = nullptr;
    QFrame* defaultPanel = nullptr;
    QLabel* fontView = nullptr;    // shows the font picture
    QLabel* defaultView = nullptr; // shows the default font picture

    // The font from the game executable, and back into the one it came from.
    void openExe();
    void saveExe();
    // The font picture from a bitmap file, into one, and through the clipboard.
    void openBitmap();
    void saveBitmap();
    void copyPicture();
    void pastePicture();
    // The font from a font file (.lft), and out into one.
    void importFontFile();
    // What "Import" does with the file it is given: throws OpenError when it cannot be read.
    void loadFontFile(const QString& path);
    void exportFontFile();
    void restoreDefaultFont();
    // Shows both pictures with or without their transparent colour, as the check box says.
    void applyDrawTransparent();

    // The window's undo steps.
    EditHistory& history() const { return *history_; }

protected:
    bool event(QEvent* event) override;

private:
    void buildControls();
    // One undoable edit: `picture` drawn over the font picture.
    void drawPicture(const QString& text, const vok::Picture& picture, vok::DrawnIndices order);
    void showPictures();
    // Reads the font of the executable: "open exe" and the reload after another program wrote one.
    void loadExeFont(const QString& path);
    // Give whether the font was written (a dialog may be cancelled).
    bool saveIntoExe();
    bool saveFontFile();
    // Saves the font where it came from: the executable, else a font file.
    bool saveEdits();
    // After a read: nothing before it can be undone.
    void startOver();

    FontPictures font_;
    mutable vok::Picture defaultPicture_;
    vok::Picture incomingBitmap_; // bitmaps from files and the clipboard
    QString exeName_;
    // The executable's font block as read or last saved: whether another program wrote a font since.
    FileFingerprint exeFingerprint_;
    bool transparent_ = true;
    bool polished_ = false;
    EditHistory* history_ = nullptr;
    std::unique_ptr<UndoableEdits<PictureState>> edits_;
};

} // namespace vok
