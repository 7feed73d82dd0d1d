#pragma once
// SpriteWindow ("chr vok"): the three sprite sheets of a sprite file, stacked in one scrolling strip;
// sprite files in and out, the 44 x 2790 exchange picture through bitmap files and the clipboard,
// and a preview of one small sprite by its number. Its `part2` is the sheet the weapon, object
// and constants windows draw their sprite previews from.

#include <QImage>
#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QScrollArea;
class QTextEdit;
class ToolButton;
class FlatEdit;
class Trackbar;

class SpriteWindow : public QWidget {
    Q_OBJECT
public:
    explicit SpriteWindow(QWidget* parent = nullptr);
    ~SpriteWindow() override;

    // Loads a sprite file: nothing when there is no such file; throws Error("file is too small !")
    // for a short one; any other failure ends the load silently.
    void loadchrfile(const QString& path);

    // The sheets: large (16 x 1760), small (7 x 910) and smallest (4 x 120) sprites.
    QImage part1, part2, part3;
    // The exchange picture, in whatever format it was last imported or pasted in.
    QImage saver_loader;
    // Carrier of the display palette.
    QImage palette_img;
    // The 7 x 7 picture the `indexed` view shows three times enlarged.
    QImage preview;

    QFrame* toolbar = nullptr;
    ToolButton* openchr = nullptr;
    ToolButton* savechr = nullptr;
    ToolButton* openbmp = nullptr;
    ToolButton* savebmp = nullptr;
    ToolButton* copybmp = nullptr;
    ToolButton* pastebmp = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    Trackbar* position = nullptr;
    FlatEdit* index_ = nullptr;
    QLabel* indexed = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QTextEdit* notes_text = nullptr;

    void openchrClick();
    void savechrClick();
    void openbmpClick();
    void savebmpClick();
    void copybmpClick();
    void pastebmpClick();
    void positionChange();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void buildControls();
    void layoutControls();
    void readSheets(const QString& path);
    void refreshPreview();
    void rebuildExchange();
    void applyExchange();
    void sheetsChanged();

    // The reader's 8-bit working image.
    QImage workimage;
};
