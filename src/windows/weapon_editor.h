#pragma once
// Tweaponeditor ("lwp vok"): edits the weapon table of zeziv.exe field by field, exchanges one
// weapon with a plugin file and all weapons with a weapon pack.
//
// The table editor pattern: while `filling` a weapon is being copied into the controls and no
// change is stored; afterwards every change of any control stores the whole selected weapon from
// all controls, in store order. A text that is not a whole number stops the store at its field
// and puts the window into its error state until a store succeeds again. Only "save" writes the
// executable.

#include "formats/weapon_table.h"
#include "windows/field_rows.h"

#include <QImage>
#include <QWidget>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TMVK_checkbox;
class TMVK_edit;
class TVeskbtn;

class Tweaponeditor : public QWidget {
    Q_OBJECT
public:
    explicit Tweaponeditor(QWidget* parent = nullptr);
    ~Tweaponeditor() override;

    // Handlers, one per event.
    void FormCreate();
    void loaderClick();
    void saverClick();
    void WeaponListClick();
    void WeaponChange();
    void saver2Click();
    void loader2Click();
    void savepackClick();
    void openpackClick();

    // The lines of a plugin file, zero bytes dropped.
    QStringList loadbinfile(const QString& path) const;

    const vok::WeaponTable& table() const { return table_; }
    QString exePath() const { return exePath_; }
    bool filling() const { return filling_; }
    // The selected entry of the weapon list (weapon 0 to 39), or -1.
    int selectedWeapon() const;
    // The control of a weapon field, by its index in the field table (nullptr for the
    // weapon-index field, which only `weaponindex` shows).
    QWidget* fieldControl(int field) const;
    // The field bindings in store order.
    const std::vector<vok::FieldBinding>& fieldBindings() const { return fields_; }

    // Left column.
    TVeskbtn* loader = nullptr;
    TVeskbtn* saver = nullptr;
    QFrame* listpanel = nullptr;
    QListWidget* WeaponList = nullptr;
    QTabWidget* filetabs = nullptr;
    TVeskbtn* loader2 = nullptr;
    TVeskbtn* saver2 = nullptr;
    TVeskbtn* openpack = nullptr;
    TVeskbtn* savepack = nullptr;
    QLabel* statusbar = nullptr;

    // Right: the field pages.
    QTabWidget* WeaponTabs = nullptr;
    // weapon 1
    TMVK_edit* weapontext = nullptr;
    TMVK_edit* Edit9 = nullptr;
    TMVK_edit* Edit10 = nullptr;
    TMVK_edit* Edit11 = nullptr;
    TMVK_edit* Edit12 = nullptr;
    TMVK_edit* Edit13 = nullptr;
    TMVK_edit* Edit14 = nullptr;
    TMVK_edit* Edit15 = nullptr;
    TMVK_edit* Edit1___ = nullptr;
    TMVK_edit* Edit17 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    TMVK_edit* Edit18 = nullptr;
    TMVK_edit* Edit19 = nullptr;
    // weapon 2
    TMVK_edit* Edit20 = nullptr;
    TMVK_checkbox* CheckBox8 = nullptr;
    TMVK_checkbox* CheckBox9 = nullptr;
    TMVK_checkbox* CheckBox10 = nullptr;
    TMVK_edit* Edit21 = nullptr;
    TMVK_checkbox* CheckBox11 = nullptr;
    TMVK_checkbox* CheckBox12 = nullptr;
    TMVK_checkbox* CheckBox13 = nullptr;
    TMVK_edit* Edit22 = nullptr;
    TMVK_edit* Edit23 = nullptr;
    TMVK_edit* Edit24 = nullptr;
    TMVK_edit* Edit25 = nullptr;
    TMVK_checkbox* CheckBox14 = nullptr;
    // weapon 3
    QComboBox* ComboBox2 = nullptr;
    TMVK_edit* Edit2_ = nullptr;
    QComboBox* ComboBox3 = nullptr;
    TMVK_edit* Edit27 = nullptr;
    TMVK_edit* Edit28 = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox_ = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QComboBox* ComboBox__ = nullptr;
    TMVK_edit* Edit29 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    TMVK_edit* Edit30 = nullptr;
    QComboBox* ComboBox8 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    // weapon 4
    TMVK_checkbox* CheckBox15 = nullptr;
    QComboBox* ComboBox10 = nullptr;
    QComboBox* ComboBox11 = nullptr;
    TMVK_edit* Edit31 = nullptr;
    QFrame* Panel2 = nullptr;
    TMVK_edit* Edit32 = nullptr;
    QLabel* indexed = nullptr;
    TMVK_edit* Edit33 = nullptr;
    QLabel* indexed_ = nullptr;
    TMVK_checkbox* CheckBox1_ = nullptr;
    TMVK_checkbox* MVK_checkbox1 = nullptr;
    TMVK_edit* MVK_edit_shelldelay = nullptr;
    TMVK_checkbox* MVK_checkbox2 = nullptr;
    TMVK_edit* weaponindex = nullptr;
    TMVK_edit* edit_listindex = nullptr;
    // weapon pack
    QLabel* promptlabel = nullptr;
    QPlainTextEdit* prompttext = nullptr;
    QPlainTextEdit* info = nullptr;

private:
    void buildLeftColumn();
    void buildPages();
    vok::FieldBinding& bindField(vok::FieldRowBuilder& rows, const char* control, const char* key,
                                 const char* hint, vok::RowExtra extra = vok::RowExtra::None,
                                 const char* extraName = "");
    TMVK_edit* shownOnlyEdit(vok::FieldRowBuilder& rows, const char* control, const QString& label,
                             const char* hint);
    void controlChanged(int binding);
    void refresh();
    void store();
    void setStored(bool ok);
    void refillWeaponList();
    void limitPromptText();

    vok::WeaponTable table_;
    QString exePath_;
    bool filling_ = false;
    std::vector<vok::FieldBinding> fields_;
    QImage startFrame_; // the 7 x 7 picture behind `indexed`, drawn over and not cleared
};

extern Tweaponeditor* weaponeditor;
