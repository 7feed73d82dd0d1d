#pragma once
// ConstantsWindow ("zeziv vok"): the single constants of zeziv.exe on small tabs, with presets, a
// one-time backup before the first save and free access to one value at any offset; and the
// blood amount of zeziv.dat in a one-row grid.
//
// Every edit of the "Zeziv.exe" tab runs valueschanged: it refreshes the bonus sprite
// thumbnails and the rope colour swatches, keeps both minimum times at 1 or more, and disables
// "save" while the edit just changed is empty. Only "save" writes the executable.

#include "windows/field_rows.h"
#include "windows/small_sprites.h"

#include <QByteArray>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <string_view>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
#include <QLineEdit>
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class ToolButton;
class ByteCheckBox;
class FlatEdit;
class GlyphButton;

class ConstantsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConstantsWindow(QWidget* parent = nullptr);
    ~ConstantsWindow() override;

    // The small sprite sheet the previews are drawn from (the sprite window's).
    void setSmallSpriteSheet(const QImage* sheet) { smallSprites_.setSheet(sheet); }

    // Handlers, one per event.
    void FormCreate();
    void openexeClick();
    void saveexeClick();
    void valueschanged(FlatEdit* changed);
    void goodClick();
    void standardClick();
    void Veskbtn1Click();
    void Veskbtn2Click();
    void AlignSpeedButton3Click(); // "open" of "custom ..."
    void AlignSpeedButton2Click(); // "save" of "custom ..."
    void AlignSpeedButton1Click(); // "open" of "zeziv.dat"
    void ToolbarButton971Click();  // "save" of "zeziv.dat"
    // Clears `key` unless it is a digit or backspace.
    void StringGrid1KeyPress(QChar& key);
    void StringGrid1KeyDown();
    void StringGrid1KeyUp();
    void StringGrid1GetEditText();
    void StringGrid1GetEditMask();

    QString exePath() const { return exePath_; }
    QString customPath() const { return customPath_; }
    QString datPath() const { return datPath_; }
    const QByteArray& datImage() const { return datImage_; }

    // The control of each constant, by its row of the constant table.
    const std::vector<vok::FieldBinding>& constantBindings() const { return constants_; }
    QWidget* constantControl(const char* name) const;
    // The value cell's editor while it is open, else nullptr.
    QLineEdit* valueCellEditor() const { return cellEditor_; }
    // The caption of each page of PageControl2, in page order.
    QStringList constantTabCaptions() const;

    QTabWidget* PageControl1 = nullptr;
    // "Zeziv.exe"
    QWidget* exepage = nullptr;
    ToolButton* openexe = nullptr;
    ToolButton* saveexe = nullptr;
    QStackedWidget* PageControl2 = nullptr; // its tabs are rows of buttons below the pages
    // "Aiming"
    GlyphButton* Veskbtn1 = nullptr;
    GlyphButton* Veskbtn2 = nullptr;
    FlatEdit* MVK_edit7 = nullptr;
    FlatEdit* MVK_edit8 = nullptr;
    FlatEdit* MVK_edit9 = nullptr;
    FlatEdit* MVK_edit10 = nullptr;
    QLabel* aimingnote = nullptr;
    // "Ninja rope"
    FlatEdit* ninja_xspeed = nullptr;
    FlatEdit* ninja_yspeed = nullptr;
    FlatEdit* ninja_maxlen = nullptr;
    FlatEdit* ninja_minlen = nullptr;
    FlatEdit* ninja_clr1 = nullptr;
    QFrame* Panel2 = nullptr;
    FlatEdit* ninja_clr2 = nullptr;
    QFrame* Panel3 = nullptr;
    FlatEdit* ninja_gravity = nullptr;
    ByteCheckBox* MVK_checkbox1 = nullptr;
    // "cpu ai"
    QScrollArea* cpuscroll = nullptr;
    FlatEdit* cwl = nullptr;
    FlatEdit* cwr = nullptr;
    FlatEdit* fbp = nullptr;
    FlatEdit* fbr = nullptr;
    FlatEdit* cbp = nullptr;
    FlatEdit* cbr = nullptr;
    FlatEdit* jbp = nullptr;
    FlatEdit* jbr = nullptr;
    GlyphButton* good = nullptr;
    GlyphButton* standard = nullptr;
    // "bonuses"
    QScrollArea* bonusscroll = nullptr;
    FlatEdit* bon_gravity = nullptr;
    FlatEdit* bon_w_sprite = nullptr;
    QLabel* indexed = nullptr;
    QComboBox* bon_w_expltype = nullptr;
    FlatEdit* bon_w_maxtime = nullptr;
    FlatEdit* bon_w_mintime = nullptr;
    FlatEdit* bon_f_sprite = nullptr;
    QLabel* indexed2 = nullptr;
    QComboBox* bon_f_expltype = nullptr;
    FlatEdit* bon_f_maxtime = nullptr;
    FlatEdit* bon_f_mintime = nullptr;
    // "other"
    FlatEdit* lw_i = nullptr;
    FlatEdit* bl = nullptr;
    FlatEdit* wormgravity = nullptr;
    // "custom ..."
    QComboBox* datatype = nullptr;
    FlatEdit* startoffset = nullptr;
    FlatEdit* value = nullptr;
    ToolButton* AlignSpeedButton3 = nullptr;
    ToolButton* AlignSpeedButton2 = nullptr;
    // "zeziv.dat"
    QWidget* datpage = nullptr;
    ToolButton* AlignSpeedButton1 = nullptr;
    ToolButton* ToolbarButton971 = nullptr;
    QTableWidget* StringGrid1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ValueCellDelegate;

    void buildExePage();
    void buildConstantPages();
    void buildTabRows(QWidget* parent);
    void buildDatPage();
    void addConstantRows(vok::FieldRowBuilder& rows, std::string_view tab, int fromPlace, int toPlace,
                         std::vector<vok::FieldRow>& byRow);
    void bindConstants(const std::vector<vok::FieldRow>& byRow);
    void applyPreset(int preset);
    void selectConstantTab(int index);
    void capValueCell();
    void editorOpened(QLineEdit* editor);

    QString exePath_;
    QString customPath_;
    QString datPath_;
    QByteArray datImage_;
    std::vector<vok::FieldBinding> constants_;
    QButtonGroup* tabButtons_ = nullptr;
    std::vector<QWidget*> tabRows_;
    QPointer<QLineEdit> cellEditor_; // cleared by Qt when the cell editor goes away
    vok::SmallSpriteSource smallSprites_;
};
