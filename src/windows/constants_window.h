#pragma once
// ConstantsWindow ("zeziv vok"): the single constants of zeziv.exe on small tabs, with presets, a
// one-time backup before the first save and free access to one value at any offset; and the
// blood amount of zeziv.dat in a one-row grid. The window shows a ConstantsModel and a
// DatFileModel: each change of a control goes into its model, and the models' rules decide.
//
// Every edit of the "Zeziv.exe" tab runs refreshAfterConstantEdit: it refreshes the bonus sprite
// thumbnails and the rope colour swatches, keeps both minimum times at 1 or more, and disables
// "save" while the edit just changed is empty. An open or a preset that sets off a failing
// refresh stops at that edit and reports the failure once. Only "save" writes the executable.
//
// Each finished edit is one undo step (EditHistory): typing into one edit or the blood cell merges
// into one step until another control is touched; a preset, a list pick, a tick, a reload are a
// step each. The window is unsaved while the constants, the blood value or the custom value differ
// from those read or last saved; a save into an executable whose constants changed on disk asks first.

#include "formats/exe_constants.h"
#include "model/constants_model.h"
#include "model/dat_file_model.h"
#include "platform/undo_steps.h"
#include "windows/edit_history.h"
#include "windows/field_rows.h"
#include "windows/small_sprites.h"

#include <QByteArray>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QButtonGroup;
class QComboBox;
#include <QLineEdit>
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vok {

class ToolButton;
class ByteCheckBox;
class FlatEdit;
class GlyphButton;

// What one undo step of the constants window restores.
struct ConstantsWindowState {
    ConstantValues values{};
    QString blood;       // the text of the blood value cell
    QString customValue; // the text of the custom value
    friend bool operator==(const ConstantsWindowState&, const ConstantsWindowState&) = default;
};

class ConstantsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConstantsWindow(QWidget* parent = nullptr);
    ~ConstantsWindow() override;

    // The small sprite sheet the previews are drawn from (the sprite window's).
    void setSmallSpriteSheet(const Picture* sheet) { smallSprites_.setSheet(sheet); }

    // Handlers, one per command.
    void openExeFile();
    void openExecutableFile(const QString& path); // as "open" does with that file chosen
    void saveExeFile();
    void refreshAfterConstantEdit(FlatEdit* changed);
    void applyGoodCpuPreset();
    void applyStandardCpuPreset();
    void applyAimingResetPreset();
    void applyNoBottomLimitPreset();
    void openCustomValue(); // "open" of "custom ..."
    void saveCustomValue(); // "save" of "custom ..."
    void openDatFile();     // "open" of "zeziv.dat"
    void saveDatFile();     // "save" of "zeziv.dat"
    // Clears `key` unless it is a digit or backspace.
    void keepDigitKey(QChar& key);
    // Saves every part whose edits are not saved; false when one was not (cancelled or impossible).
    bool saveAllEdits();

    // The window's undo steps.
    EditHistory& history() const { return *history_; }

    QString exePath() const { return model_.path(); }
    QString customPath() const { return model_.customPath(); }
    QString datPath() const { return datFile_.path(); }
    const QByteArray& datImage() const { return datFile_.image(); }

    // The control of each constant, by its row of the constant table.
    const std::vector<FieldBinding>& constantBindings() const { return constants_; }
    QWidget* constantControl(ConstantRow row) const;
    // The value cell's editor while it is open, else nullptr.
    QLineEdit* valueCellEditor() const { return cellEditor_; }
    // The caption of each page of constantPages, in page order.
    QStringList constantTabCaptions() const;

    QTabWidget* fileTabs = nullptr;
    // "Zeziv.exe"
    QWidget* exePage = nullptr;
    ToolButton* openExeButton = nullptr;
    ToolButton* saveExeButton = nullptr;
    QStackedWidget* constantPages = nullptr; // its tabs are rows of buttons below the pages
    // "Aiming"
    GlyphButton* aimingResetButton = nullptr;
    GlyphButton* noBottomLimitButton = nullptr;
    // "Ninja rope"
    ByteCheckBox* ninjaRopeInvertGravityBox = nullptr;
    // "cpu ai"
    GlyphButton* goodCpuButton = nullptr;
    GlyphButton* standardCpuButton = nullptr;
    // "bonuses"
    QScrollArea* bonusesScroll = nullptr;
    // "custom ..."
    QComboBox* customDataTypeList = nullptr;
    FlatEdit* customOffsetEdit = nullptr;
    FlatEdit* customValueEdit = nullptr;
    ToolButton* openCustomButton = nullptr;
    ToolButton* saveCustomButton = nullptr;
    // "zeziv.dat"
    QWidget* datPage = nullptr;
    ToolButton* openDatButton = nullptr;
    ToolButton* saveDatButton = nullptr;
    QTableWidget* bloodGrid = nullptr; // one row: "Blood" and its value cell

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ValueCellDelegate;

    void setUpHistory();
    void buildExePage();
    void buildConstantPages();
    void buildTabRows(QWidget* parent);
    void buildDatPage();
    void addConstantRows(FieldRowBuilder& rows, std::string_view tab, int fromPlace, int toPlace,
                         std::vector<FieldRow>& byRow);
    void bindConstants(const std::vector<FieldRow>& byRow);
    FlatEdit* constantEdit(ConstantRow row) const;
    // Shows the model's value of a constant in its control.
    void showConstant(ConstantRow row);
    // Puts the control's value into the model; a text that is no whole number leaves it.
    void storeConstant(ConstantRow row);
    void applyPreset(ConstantPreset preset);
    // Gives whether the constants were written (a question on the way may cancel).
    bool saveExecutable();
    // A write into the executable (`write`) after which the model holds what the file holds now:
    // the constants it changed are shown, as one undo step.
    void takeFileChanges(const QString& text, const std::function<void()>& write);
    // Reads the constants of the executable again, as one undo step, dropping the window's edits.
    void reloadExecutable();
    // Reads the data file into the grid: "open" and the reload after another program changed it.
    void loadDatFile(const QString& path);
    ConstantsWindowState currentState() const;
    void restoreState(const ConstantsWindowState& state);
    // After a file was read into one part: nothing before it can be undone; the window stays
    // unsaved while another part is.
    void startOverAfterOpen();
    // Whether the blood cell holds another text than the one read or last saved.
    bool bloodUnsaved() const;
    void selectConstantTab(int index);
    void capValueCell();
    void editorOpened(QLineEdit* editor);
    // The change handler of every edit of the "Zeziv.exe" tab.
    void editChanged(FlatEdit* edit);
    // One step of a command that sets edits (an open, a preset): a failure of the change handler
    // it sets off is raised by the step, so that the command stops there and reports it once.
    void editStep(const std::function<void()>& step);

    // The file the last open or reload of zeziv.exe failed on, empty once one succeeds: a save then
    // says that, rather than that none was opened.
    QString failedOpen_;
    FieldRow customOffsetRow_, customValueRow_;
    ConstantsModel model_;
    DatFileModel datFile_;
    std::vector<FieldBinding> constants_;
    QButtonGroup* tabButtons_ = nullptr;
    std::vector<QWidget*> tabRows_;
    QPointer<QLineEdit> cellEditor_; // cleared by Qt when the cell editor goes away
    SmallSpriteSource smallSprites_;
    EditHistory* history_ = nullptr;
    // Each change of the window's state, made or recorded as one undo step.
    std::optional<UndoableEdits<ConstantsWindowState>> edits_;
    QString savedBlood_; // the blood cell's text as read or last saved
    // The custom value's text at the last open or save of any part: no edit the quit question
    // asks about after either.
    QString savedCustomValue_;
    bool inEditStep_ = false;
    std::exception_ptr stepFailure_; // the first failure of the handler inside the current step
};

} // namespace vok
