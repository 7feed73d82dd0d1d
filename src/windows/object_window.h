#pragma once
// ObjectWindow ("object vok"): edits the object table of zeziv.exe, one of its 24 objects at a
// time, in three pages of field controls.
//
// The table editor pattern, as in the weapon window: while `filling` an object is being copied
// into the controls and no change is stored; afterwards every change of any control stores the
// whole selected object from all controls, in store order. A text that is not a whole number
// stops the store at its field and puts the window into its error state until a store succeeds
// again. Only "save" writes the executable.

#include "formats/object_table.h"
#include "windows/field_rows.h"
#include "windows/small_sprites.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QTabWidget;
class ByteCheckBox;
class FlatEdit;
class GlyphButton;

class ObjectWindow : public QWidget {
    Q_OBJECT
public:
    explicit ObjectWindow(QWidget* parent = nullptr);
    ~ObjectWindow() override;

    // The small sprite sheet the previews are drawn from (the sprite window's).
    void setSmallSpriteSheet(const QImage* sheet) { smallSprites_.setSheet(sheet); }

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
    GlyphButton* loader = nullptr;
    GlyphButton* saver = nullptr;
    QFrame* listpanel = nullptr;
    QListWidget* objectList = nullptr;
    QLabel* Label_plugintext = nullptr;
    GlyphButton* loader2 = nullptr;
    GlyphButton* saver2 = nullptr;
    QLabel* statusbar = nullptr;

    // Right: the field pages.
    QTabWidget* objectTabs = nullptr;
    // object 1
    FlatEdit* Edit35 = nullptr;
    FlatEdit* Edit36 = nullptr;
    FlatEdit* Edit37 = nullptr;
    FlatEdit* Edit38 = nullptr;
    FlatEdit* Edit39 = nullptr;
    FlatEdit* Edit40 = nullptr;
    QComboBox* ComboBox12 = nullptr;
    FlatEdit* Edit41 = nullptr;
    FlatEdit* Edit42 = nullptr;
    FlatEdit* Edit43 = nullptr;
    FlatEdit* Edit44 = nullptr;
    FlatEdit* Edit45 = nullptr;
    QComboBox* ComboBox13 = nullptr;
    // object 2
    FlatEdit* Edit46 = nullptr;
    FlatEdit* Edit47 = nullptr;
    QComboBox* ComboBox14 = nullptr;
    QComboBox* ComboBox15 = nullptr;
    FlatEdit* Edit48 = nullptr;
    ByteCheckBox* CheckBox21 = nullptr;
    FlatEdit* Edit49 = nullptr;
    ByteCheckBox* CheckBox18 = nullptr;
    ByteCheckBox* CheckBox19 = nullptr;
    ByteCheckBox* CheckBox20 = nullptr;
    // object 3
    FlatEdit* Edit50 = nullptr;
    QFrame* Panel1 = nullptr;
    FlatEdit* Edit51 = nullptr;
    QLabel* indexed = nullptr;
    FlatEdit* Edit52 = nullptr;
    QLabel* indexed_ = nullptr;
    ByteCheckBox* CheckBox22 = nullptr;
    ByteCheckBox* CheckBox24 = nullptr;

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
    vok::SmallSpriteSource smallSprites_;
};
