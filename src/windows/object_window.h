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

namespace vok {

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

    // The commands of the buttons and the list; applyControlChange serves every field control.
    void loadExecutable();
    void saveExecutable();
    void showSelectedObject();
    void applyControlChange();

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
    GlyphButton* loadExeButton = nullptr;
    GlyphButton* saveExeButton = nullptr;
    QFrame* listPanel = nullptr;
    QListWidget* objectList = nullptr;
    QLabel* pluginLabel = nullptr;
    GlyphButton* loadPluginButton = nullptr;
    GlyphButton* savePluginButton = nullptr;
    QLabel* statusLabel = nullptr;

    // Right: the field pages.
    QTabWidget* objectTabs = nullptr;
    // object 1
    FlatEdit* distributionEdit = nullptr;
    FlatEdit* blowAwayEdit = nullptr;
    FlatEdit* speedEdit = nullptr;
    FlatEdit* speedVariationEdit = nullptr;
    FlatEdit* bounceEdit = nullptr;
    FlatEdit* hitDamageEdit = nullptr;
    QComboBox* explosionTypeList = nullptr;
    FlatEdit* timeToExplodeEdit = nullptr;
    FlatEdit* explodeTimeVariationEdit = nullptr;
    FlatEdit* wormDetectRangeEdit = nullptr;
    FlatEdit* bloodEdit = nullptr;
    FlatEdit* gravityEdit = nullptr;
    QComboBox* mapChangeList = nullptr;
    // object 2
    FlatEdit* splinterAmountEdit = nullptr;
    FlatEdit* splinterColourEdit = nullptr;
    QComboBox* splinterTypeList = nullptr;
    QComboBox* objectTrailList = nullptr;
    FlatEdit* objectTrailDelayEdit = nullptr;
    ByteCheckBox* bloodTrailBox = nullptr;
    FlatEdit* bloodTrailDelayEdit = nullptr;
    ByteCheckBox* removeOnWormHitBox = nullptr;
    ByteCheckBox* explodeWhenStoppedBox = nullptr;
    ByteCheckBox* explodeOnWormBox = nullptr;
    // object 3
    FlatEdit* bulletColourEdit = nullptr;
    QFrame* bulletColourSwatch = nullptr;
    FlatEdit* startFrameEdit = nullptr;
    QLabel* startFramePreview = nullptr;
    FlatEdit* additionalFramesEdit = nullptr;
    QLabel* lastFramePreview = nullptr;
    ByteCheckBox* drawOnMapBox = nullptr;
    ByteCheckBox* blownByExplosionsBox = nullptr;

private:
    void buildLeftColumn();
    void buildPages();
    const vok::FieldRow& bindField(vok::FieldRowBuilder& rows, const char* control, vok::ObjectField field,
                                   vok::RowExtra extra = vok::RowExtra::None, const char* extraName = "");
    void refresh();
    void store();
    void setStored(bool ok);

    vok::ObjectTable table_;
    QString exePath_;
    bool filling_ = false;
    std::vector<vok::FieldBinding> fields_;
    vok::SmallSpriteSource smallSprites_;
};

} // namespace vok
