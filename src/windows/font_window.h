#pragma once
// FontWindow ("Font vok"): moves the game font between zeziv.exe, font files (.lft), bitmaps and
// the clipboard. It shows the font picture beside the built-in default font, and can put the
// default font back. It has no drawing tools: the font is edited as an exported bitmap.

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QFrame;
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
    const QImage& fontStrip() const { return saver_loader; }
    const QImage& fontPicture() const { return picture_; }
    const QImage& defaultPicture() const { return original_; }
    // The executable "save exe" writes: the last one chosen with "open exe".
    const QString& executableName() const { return exeName_; }

    QWidget* toolbar = nullptr;
    ToolButton* openchr = nullptr;
    ToolButton* savechr = nullptr;
    ToolButton* openbmp = nullptr;
    ToolButton* savebmp = nullptr;
    ToolButton* copybmp = nullptr;
    ToolButton* pastebmp = nullptr;
    ToolButton* AlignSpeedButton1 = nullptr; // Import
    ToolButton* AlignSpeedButton2 = nullptr; // Export
    ByteCheckBox* MVK_checkbox1 = nullptr;
    GlyphButton* Veskbtn1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* part1 = nullptr;    // shows the font picture
    QLabel* original = nullptr; // shows the default font picture

    void openchrClick();
    void savechrClick();
    void openbmpClick();
    void savebmpClick();
    void copybmpClick();
    void pastebmpClick();
    void AlignSpeedButton1Click();
    void AlignSpeedButton2Click();
    void Veskbtn1Click();
    void MVK_checkbox1Click();

private:
    void FormCreate();
    void FormDestroy();
    void buildControls();
    // The picture changed: carry it into the strip and show it.
    void pictureChanged();
    void showPictures();

    QImage saver_loader; // the font strip
    QImage picture_;
    QImage original_;
    QImage readBuffer_;
    QImage scratch_; // bitmaps from files and the clipboard
    QString exeName_;
    bool transparent_ = true;
};
