#pragma once
// Tdat_editor ("zeziv vok"): the single constants of zeziv.exe on small tabs, with presets, a
// one-time backup before the first save and free access to one value at any offset; and the
// blood amount of zeziv.dat in a one-row grid.
//
// Every edit of the "Zeziv.exe" tab runs valueschanged: it refreshes the bonus sprite
// thumbnails and the rope colour swatches, keeps both minimum times at 1 or more, and disables
// "save" while the edit just changed is empty. Only "save" writes the executable.

#include "windows/field_rows.h"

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
class TAlignSpeedButton;
class TMVK_checkbox;
class TMVK_edit;
class TVeskbtn;

class Tdat_editor : public QWidget {
    Q_OBJECT
public:
    explicit Tdat_editor(QWidget* parent = nullptr);
    ~Tdat_editor() override;

    // Handlers, one per event.
    void FormCreate();
    void openexeClick();
    void saveexeClick();
    void valueschanged(TMVK_edit* changed);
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
    TAlignSpeedButton* openexe = nullptr;
    TAlignSpeedButton* saveexe = nullptr;
    QStackedWidget* PageControl2 = nullptr; // its tabs are rows of buttons below the pages
    // "Aiming"
    TVeskbtn* Veskbtn1 = nullptr;
    TVeskbtn* Veskbtn2 = nullptr;
    TMVK_edit* MVK_edit7 = nullptr;
    TMVK_edit* MVK_edit8 = nullptr;
    TMVK_edit* MVK_edit9 = nullptr;
    TMVK_edit* MVK_edit10 = nullptr;
    QLabel* aimingnote = nullptr;
    // "Ninja rope"
    TMVK_edit* ninja_xspeed = nullptr;
    TMVK_edit* ninja_yspeed = nullptr;
    TMVK_edit* ninja_maxlen = nullptr;
    TMVK_edit* ninja_minlen = nullptr;
    TMVK_edit* ninja_clr1 = nullptr;
    QFrame* Panel2 = nullptr;
    TMVK_edit* ninja_clr2 = nullptr;
    QFrame* Panel3 = nullptr;
    TMVK_edit* ninja_gravity = nullptr;
    TMVK_checkbox* MVK_checkbox1 = nullptr;
    // "cpu ai"
    QScrollArea* cpuscroll = nullptr;
    TMVK_edit* cwl = nullptr;
    TMVK_edit* cwr = nullptr;
    TMVK_edit* fbp = nullptr;
    TMVK_edit* fbr = nullptr;
    TMVK_edit* cbp = nullptr;
    TMVK_edit* cbr = nullptr;
    TMVK_edit* jbp = nullptr;
    TMVK_edit* jbr = nullptr;
    TVeskbtn* good = nullptr;
    TVeskbtn* standard = nullptr;
    // "bonuses"
    QScrollArea* bonusscroll = nullptr;
    TMVK_edit* bon_gravity = nullptr;
    TMVK_edit* bon_w_sprite = nullptr;
    QLabel* indexed = nullptr;
    QComboBox* bon_w_expltype = nullptr;
    TMVK_edit* bon_w_maxtime = nullptr;
    TMVK_edit* bon_w_mintime = nullptr;
    TMVK_edit* bon_f_sprite = nullptr;
    QLabel* indexed2 = nullptr;
    QComboBox* bon_f_expltype = nullptr;
    TMVK_edit* bon_f_maxtime = nullptr;
    TMVK_edit* bon_f_mintime = nullptr;
    // "other"
    TMVK_edit* lw_i = nullptr;
    TMVK_edit* bl = nullptr;
    TMVK_edit* wormgravity = nullptr;
    // "custom ..."
    QComboBox* datatype = nullptr;
    TMVK_edit* startoffset = nullptr;
    TMVK_edit* value = nullptr;
    TAlignSpeedButton* AlignSpeedButton3 = nullptr;
    TAlignSpeedButton* AlignSpeedButton2 = nullptr;
    // "zeziv.dat"
    QWidget* datpage = nullptr;
    TAlignSpeedButton* AlignSpeedButton1 = nullptr;
    TAlignSpeedButton* ToolbarButton971 = nullptr;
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
};

extern Tdat_editor* dat_editor;
