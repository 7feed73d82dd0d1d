#pragma once
// Tobjecteditor ("object vok"): edits the object table of zeziv.exe, one of its 24 objects at a
// time, in three pages of field controls.
//
// The table editor pattern, as in the weapon window: while `filling` an object is being copied
// into the controls and no change is stored; afterwards every change of any control stores the
// whole selected object from all controls, in store order. A text that is not a whole number
// stops the store at its field and puts the window into its error state until a store succeeds
// again. Only "save" writes the executable.

#include "formats/object_table.h"
#include "windows/field_rows.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QTabWidget;
class TMVK_checkbox;
class TMVK_edit;
class TVeskbtn;

class Tobjecteditor : public QWidget {
    Q_OBJECT
public:
    explicit Tobjecteditor(QWidget* parent = nullptr);
    ~Tobjecteditor() override;

    // Handlers, one per event.
    void loaderClick();
    void saverClick();
    void objectListClick();
    void objectChange();

    const vok::ObjectTable& table() const { return table_; }
    QString exePath() const { return exePath_; }
    bool filling() const { return filling_; }
    // The selected entry of the object list (object 0 to 23), or -1.
    int selectedObject() const;
    // The control of an object field.
    QWidget* fieldControl(vok::ObjectField field) const;
    // The field bindings in store order.
    const std::vector<vok::FieldBinding>& fieldBindings() const { return fields_; }

    // Left column.
    TVeskbtn* loader = nullptr;
    TVeskbtn* saver = nullptr;
    QFrame* listpanel = nullptr;
    QListWidget* objectList = nullptr;
    QLabel* Label_plugintext = nullptr;
    TVeskbtn* loader2 = nullptr;
    TVeskbtn* saver2 = nullptr;
    QLabel* statusbar = nullptr;

    // Right: the field pages.
    QTabWidget* objectTabs = nullptr;
    // object 1
    TMVK_edit* Edit35 = nullptr;
    TMVK_edit* Edit36 = nullptr;
    TMVK_edit* Edit37 = nullptr;
    TMVK_edit* Edit38 = nullptr;
    TMVK_edit* Edit39 = nullptr;
    TMVK_edit* Edit40 = nullptr;
    QComboBox* ComboBox12 = nullptr;
    TMVK_edit* Edit41 = nullptr;
    TMVK_edit* Edit42 = nullptr;
    TMVK_edit* Edit43 = nullptr;
    TMVK_edit* Edit44 = nullptr;
    TMVK_edit* Edit45 = nullptr;
    QComboBox* ComboBox13 = nullptr;
    // object 2
    TMVK_edit* Edit46 = nullptr;
    TMVK_edit* Edit47 = nullptr;
    QComboBox* ComboBox14 = nullptr;
    QComboBox* ComboBox15 = nullptr;
    TMVK_edit* Edit48 = nullptr;
    TMVK_checkbox* CheckBox21 = nullptr;
    TMVK_edit* Edit49 = nullptr;
    TMVK_checkbox* CheckBox18 = nullptr;
    TMVK_checkbox* CheckBox19 = nullptr;
    TMVK_checkbox* CheckBox20 = nullptr;
    // object 3
    TMVK_edit* Edit50 = nullptr;
    QFrame* Panel1 = nullptr;
    TMVK_edit* Edit51 = nullptr;
    QLabel* indexed = nullptr;
    TMVK_edit* Edit52 = nullptr;
    QLabel* indexed_ = nullptr;
    TMVK_checkbox* CheckBox22 = nullptr;
    TMVK_checkbox* CheckBox24 = nullptr;

private:
    void buildLeftColumn();
    void buildPages();
    const vok::FieldRow& bindField(vok::FieldRowBuilder& rows, const char* control, vok::ObjectField field,
                                   vok::RowExtra extra = vok::RowExtra::None, const char* extraName = "");
    void controlChanged(int binding);
    void refresh();
    void store();
    void setStored(bool ok);

    vok::ObjectTable table_;
    QString exePath_;
    bool filling_ = false;
    std::vector<vok::FieldBinding> fields_;
};

extern Tobjecteditor* objecteditor;
