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

namespace vok {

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

    // The commands of the buttons and the list; applyControlChange serves every field control.
    void openExecutable();
    void saveExecutable();
    void showSelectedWeapon();
    void applyControlChange();
    void exportPlugin();
    void importPlugin();
    void savePack();
    void installPack();

    // The lines of a plugin file, zero bytes dropped; only its first line when that is not the
    // header. A file larger than a plugin is refused unread.
    QStringList readPluginLines(const QString& path) const;

    const vok::WeaponTable& table() const { return table_; }
    QString exePath() const { return exePath_; }
    bool filling() const { return filling_; }
    // The selected entry of the weapon list (weapon 0 to 39), or -1.
    int selectedWeapon() const;
    // The control of a weapon field, by its index in the field table (nullptr for the
    // weapon-index field, which only `weaponIndexEdit` shows).
    QWidget* fieldControl(int field) const;
    // The field bindings in store order.
    const std::vector<vok::FieldBinding>& fieldBindings() const { return fields_; }

    // Left column.
    GlyphButton* openExeButton = nullptr;
    GlyphButton* saveExeButton = nullptr;
    QFrame* listPanel = nullptr;
    QListWidget* weaponList = nullptr;
    QTabWidget* fileTabs = nullptr;
    GlyphButton* openPluginButton = nullptr;
    GlyphButton* savePluginButton = nullptr;
    GlyphButton* openPackButton = nullptr;
    GlyphButton* savePackButton = nullptr;
    QLabel* statusLabel = nullptr;

    // Right: the field pages.
    QTabWidget* weaponTabs = nullptr;
    // weapon 1
    FlatEdit* nameEdit = nullptr;
    FlatEdit* distributionEdit = nullptr;
    FlatEdit* objectCountEdit = nullptr;
    FlatEdit* speedEdit = nullptr;
    FlatEdit* accelerationAddEdit = nullptr;
    FlatEdit* accelerationMultiplyEdit = nullptr;
    FlatEdit* recoilEdit = nullptr;
    FlatEdit* blowAwayEdit = nullptr;
    FlatEdit* bounceEdit = nullptr;
    FlatEdit* hitDamageEdit = nullptr;
    QComboBox* explosionTypeList = nullptr;
    FlatEdit* timeToExplodeEdit = nullptr;
    FlatEdit* explodeTimeVariationEdit = nullptr;
    // weapon 2
    FlatEdit* wormDetectRangeEdit = nullptr;
    ByteCheckBox* removeOnWormHitBox = nullptr;
    ByteCheckBox* explodeOnGroundBox = nullptr;
    ByteCheckBox* explodeOnWormBox = nullptr;
    FlatEdit* bloodEdit = nullptr;
    ByteCheckBox* collideWithObjectsBox = nullptr;
    ByteCheckBox* blownByExplosionsBox = nullptr;
    ByteCheckBox* affectedByWormBox = nullptr;
    FlatEdit* gravityEdit = nullptr;
    FlatEdit* loadingTimeEdit = nullptr;
    FlatEdit* ammoEdit = nullptr;
    FlatEdit* shotDelayEdit = nullptr;
    ByteCheckBox* laserSightBox = nullptr;
    // weapon 3
    QComboBox* shellsList = nullptr;
    FlatEdit* fireConeEdit = nullptr;
    QComboBox* mapChangeList = nullptr;
    FlatEdit* splinterAmountEdit = nullptr;
    FlatEdit* splinterColourEdit = nullptr;
    QFrame* splinterColourSwatch = nullptr;
    QComboBox* splinterTypeList = nullptr;
    QComboBox* splinterScatterList = nullptr;
    QComboBox* objectTrailList = nullptr;
    FlatEdit* objectTrailDelayEdit = nullptr;
    QComboBox* trailParticleList = nullptr;
    FlatEdit* particleTrailDelayEdit = nullptr;
    QComboBox* particleTrailList = nullptr;
    QComboBox* launchSoundList = nullptr;
    // weapon 4
    ByteCheckBox* loopSoundBox = nullptr;
    QComboBox* explosionSoundList = nullptr;
    QComboBox* shotTypeList = nullptr;
    FlatEdit* bulletColourEdit = nullptr;
    QFrame* bulletColourSwatch = nullptr;
    FlatEdit* startFrameEdit = nullptr;
    QLabel* startFramePreview = nullptr;
    FlatEdit* additionalFramesEdit = nullptr;
    QLabel* lastFramePreview = nullptr;
    ByteCheckBox* loopAnimationBox = nullptr;
    ByteCheckBox* shadowBox = nullptr;
    FlatEdit* shellDelayEdit = nullptr;
    ByteCheckBox* reloadSoundBox = nullptr;
    FlatEdit* weaponIndexEdit = nullptr;
    FlatEdit* weaponNumberEdit = nullptr;
    // weapon pack
    QLabel* packQuestionLabel = nullptr;
    QPlainTextEdit* packQuestionEdit = nullptr;
    QPlainTextEdit* packInfoText = nullptr;

private:
    void buildLeftColumn();
    void buildPages();
    vok::FieldBinding& bindField(vok::FieldRowBuilder& rows, const char* control, const char* key,
                                 const char* hint, vok::RowExtra extra = vok::RowExtra::None,
                                 const char* extraName = "");
    FlatEdit* shownOnlyEdit(vok::FieldRowBuilder& rows, const char* control, const QString& label,
                             const char* hint);
    void refresh();
    void store();
    void setStored(bool ok);
    void refillWeaponList();
    void limitPackQuestion();

    vok::WeaponTable table_;
    QString exePath_;
    bool filling_ = false;
    std::vector<vok::FieldBinding> fields_;
    QImage startFrame_; // the 7 x 7 picture behind `startFramePreview`, drawn over and not cleared
    vok::SmallSpriteSource smallSprites_;
};

} // namespace vok
