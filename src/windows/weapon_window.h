#pragma once
// WeaponWindow ("lwp vok"): edits the weapon table of zeziv.exe field by field, exchanges one
// weapon with a plugin file and all weapons with a weapon pack. It shows and edits a
// WeaponTableModel, as a TableEditor: every change of a control stores the whole selected weapon,
// its name first. Only "save" writes the executable.

#include "platform/undo_steps.h"
#include "model/weapon_table_model.h"
#include "windows/table_editor.h"

#include <QImage>
#include <optional>

class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace vok {

class FlatEdit;
class GlyphButton;

class WeaponWindow : public TableEditor {
    Q_OBJECT
public:
    explicit WeaponWindow(QWidget* parent = nullptr);
    ~WeaponWindow() override;

    // The commands of the buttons and the list. A save gives whether it wrote the file (a
    // question about a file changed on disk may stop it).
    void openExecutable();
    void openExecutableFile(const QString& path); // as "open" does with that file chosen
    bool saveExecutable();
    void showSelectedWeapon();
    void exportPlugin();
    void importPlugin();
    void importPluginFile(const QString& path); // as "open plugin" does with that file chosen
    void savePack();
    void installPack();
    void installPackFile(const QString& path); // as "open pack" does with that file chosen

    const WeaponTable& table() const { return model_.table(); }
    QString exePath() const { return exePath_; }
    // The selected entry of the weapon list (weapon 0 to 39), or -1.
    int selectedWeapon() const { return selectedEntry(); }

    GlyphButton* openExeButton = nullptr;
    GlyphButton* saveExeButton = nullptr;
    QListWidget* weaponList = nullptr;
    QTabWidget* fileTabs = nullptr;
    GlyphButton* openPluginButton = nullptr;
    GlyphButton* savePluginButton = nullptr;
    GlyphButton* openPackButton = nullptr;
    GlyphButton* savePackButton = nullptr;
    QLabel* statusLabel = nullptr;
    FlatEdit* nameEdit = nullptr;
    // Shown only: the game's index of the weapon and its number in the list.
    FlatEdit* weaponIndexEdit = nullptr;
    FlatEdit* weaponNumberEdit = nullptr;
    QPlainTextEdit* packQuestionEdit = nullptr;

protected:
    void refresh() override;
    QImage startFramePreview(int start, bool blank) override;
    std::optional<DraftFailure> storeControls(int weapon, const QString& stepKey) override;

private:
    void buildLeftColumn();
    void buildPages();
    FlatEdit* shownOnlyEdit(FieldRowBuilder& rows, const char* control, const char* caption, const char* hint);
    WeaponDraft draftFromControls() const;
    void refillWeaponList();
    void limitPackQuestion();
    // Shows a table an undo step restores.
    void restoreTable(const WeaponTable& table);
    // Reads the file again over the window's edits, as one undo step.
    void reloadExecutable();
    // Before a plugin or pack that has no zeziv.exe to go into: asks for one and opens it; false
    // when the user cancelled.
    bool openExecutableFirst();

    WeaponTableModel model_;
    // Each change of the table, made as one undo step.
    std::optional<UndoableEdits<TableWindowState<WeaponTable>>> edits_;
    QString exePath_;
    Picture startFrame_; // the 7 x 7 start frame, drawn over and not cleared
};

} // namespace vok
