#pragma once
// ObjectWindow ("object vok"): edits the object table of zeziv.exe, one of its 24 objects at a
// time, in three pages of field controls. It shows and edits an ObjectTableModel, as a
// TableEditor: every change of a control stores the whole selected object. Only "save" writes the
// executable.

#include "model/object_table_model.h"
#include "platform/undo_steps.h"
#include "windows/table_editor.h"

#include <optional>

class QListWidget;

namespace vok {

class GlyphButton;

class ObjectWindow : public TableEditor {
    Q_OBJECT
public:
    explicit ObjectWindow(QWidget* parent = nullptr);
    ~ObjectWindow() override;

    // The commands of the buttons and the list.
    void loadExecutable();
    void openExecutableFile(const QString& path); // as "load" does with that file chosen
    // Gives whether it wrote the file (a question about a file changed on disk may stop it).
    bool saveExecutable();
    void showSelectedObject();

    const ObjectTable& table() const { return model_.table(); }
    QString exePath() const { return exePath_; }
    // The selected entry of the object list (object 0 to 23), or -1.
    int selectedObject() const { return selectedEntry(); }

    GlyphButton* loadExeButton = nullptr;
    GlyphButton* saveExeButton = nullptr;
    QListWidget* objectList = nullptr;
    QLabel* statusLabel = nullptr;

protected:
    std::optional<DraftFailure> storeControls(int object, const QString& stepKey) override;

private:
    void buildLeftColumn();
    void buildPages();
    // Shows a table an undo step restores.
    void restoreTable(const ObjectTable& table);
    // Reads the file again over the window's edits, as one undo step.
    void reloadExecutable();

    ObjectTableModel model_;
    // Each change of the table, made as one undo step.
    std::optional<UndoableEdits<TableWindowState<ObjectTable>>> edits_;
    QString exePath_;
};

} // namespace vok
