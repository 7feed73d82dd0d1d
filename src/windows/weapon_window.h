#pragma once
// WeaponWindow ("lwp vok"): edits the weapon table of zeziv.exe field by field, exchanges one
// weapon with a plugin file and all weapons with a weapon pack.
//
// The table editor pattern: while `filling` a weapon is being copied into the controls and no
// change is stored; afterwards every change of any control stores the whole selected weapon from
// all controls, in store order. A text that is not a whole number stops the store at its field
// and puts the window into its error state until a store succeeds again. Only "save" writes the
// executable.

#include "formats/weapon_table.h"
#include "windows/field_rows.h"
#include "windows/small_sprites.h"

#include <QImage>
#include <QWidget>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class ByteCheckBox;
class FlatEdit;
class GlyphButton;

class WeaponWindow : public QWidget {
    Q_OBJECT
public:
    explicit WeaponWindow(QWidget* parent = nullptr);
    ~WeaponWindow() override;

    // The small sprite sheet the previews are drawn from (the sprite window's).
    void setSmallSpriteSheet(const QImage* sheet) { smallSprites_.setSheet(sheet); }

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
    GlyphButton* loader = nullptr;
    GlyphButton* saver = nullptr;
    QFrame* listpanel = nullptr;
    QListWidget* WeaponList = nullptr;
    QTabWidget* filetabs = nullptr;
    GlyphButton* loader2 = nullptr;
    GlyphButton* saver2 = nullptr;
    GlyphButton* openpack = nullptr;
    GlyphButton* savepack = nullptr;
    QLabel* statusbar = nullptr;

    // Right: the field pages.
    QTabWidget* WeaponTabs = nullptr;
    // weapon 1
    FlatEdit* weapontext = nullptr;
    FlatEdit* Edit9 = nullptr;
    FlatEdit* Edit10 = nullptr;
    FlatEdit* Edit11 = nullptr;
    FlatEdit* Edit12 = nullptr;
    FlatEdit* Edit13 = nullptr;
    FlatEdit* Edit14 = nullptr;
    FlatEdit* Edit15 = nullptr;
    FlatEdit* Edit1___ = nullptr;
    FlatEdit* Edit17 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    FlatEdit* Edit18 = nullptr;
    FlatEdit* Edit19 = nullptr;
    // weapon 2
    FlatEdit* Edit20 = nullptr;
    ByteCheckBox* CheckBox8 = nullptr;
    ByteCheckBox* CheckBox9 = nullptr;
    ByteCheckBox* CheckBox10 = nullptr;
    FlatEdit* Edit21 = nullptr;
    ByteCheckBox* CheckBox11 = nullptr;
    ByteCheckBox* CheckBox12 = nullptr;
    ByteCheckBox* CheckBox13 = nullptr;
    FlatEdit* Edit22 = nullptr;
    FlatEdit* Edit23 = nullptr;
    FlatEdit* Edit24 = nullptr;
    FlatEdit* Edit25 = nullptr;
    ByteCheckBox* CheckBox14 = nullptr;
    // weapon 3
    QComboBox* ComboBox2 = nullptr;
    FlatEdit* Edit2_ = nullptr;
    QComboBox* ComboBox3 = nullptr;
    FlatEdit* Edit27 = nullptr;
    FlatEdit* Edit28 = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox_ = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QComboBox* ComboBox__ = nullptr;
    FlatEdit* Edit29 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    FlatEdit* Edit30 = nullptr;
    QComboBox* ComboBox8 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    // weapon 4
    ByteCheckBox* CheckBox15 = nullptr;
    QComboBox* ComboBox10 = nullptr;
    QComboBox* ComboBox11 = nullptr;
    FlatEdit* Edit31 = nullptr;
    QFrame* Panel2 = nullptr;
    FlatEdit* Edit32 = nullptr;
    QLabel* indexed = nullptr;
    FlatEdit* Edit33 = nullptr;
    QLabel* indexed_ = nullptr;
    ByteCheckBox* CheckBox1_ = nullptr;
    ByteCheckBox* MVK_checkbox1 = nullptr;
    FlatEdit* MVK_edit_shelldelay = nullptr;
    ByteCheckBox* MVK_checkbox2 = nullptr;
    FlatEdit* weaponindex = nullptr;
    FlatEdit* edit_listindex = nullptr;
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
    FlatEdit* shownOnlyEdit(vok::FieldRowBuilder& rows, const char* control, const QString& label,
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
    vok::SmallSpriteSource smallSprites_;
};
