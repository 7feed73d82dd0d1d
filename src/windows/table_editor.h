#pragma once
// TableEditor: what the weapon and object windows share. A list of the table's entries at the
// left, pages of field rows at the right, each row's control bound to a field of the table by the
// field's key; the window's own table of rows gives each its object name, caption and hint.
//
// While `filling` the controls are being set from an entry and no change is stored; afterwards
// every change of any control stores the whole selected entry from all controls, in store order
// (the rows page by page, top to bottom), through the window's model. A text that is not a whole
// number stops the store at its field and puts the window into its error state (its list and the
// buttons that need a stored entry disabled, " ERROR !" in the status bar) until a store succeeds
// again. Each store that changes the table is one undo step (EditHistory): the typing into one
// edit merges into one step until another control is touched.

#include "model/table_edits.h"
#include "windows/edit_history.h"
#include "windows/field_rows.h"
#include "windows/small_sprites.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class QLabel;
class QListWidget;

namespace vok {

class GlyphButton;

// A row of a page bound to the field with `key`: its control's object name, the caption beside
// it, its hint, and what it shows at its right.
struct BoundRow {
    std::string_view key;
    const char* controlName;
    const char* caption;
    const char* hint = "";
    RowExtra extra = RowExtra::None;
    const char* extraName = ""; // of the swatch or preview
};

// The controls of an entry whose last store failed (a field cleared, or holding no whole number):
// what the table lacks, kept in the window's steps so that such an edit can be undone too.
struct UnstoredControls {
    int entry = -1;
    std::vector<DraftValue> values;
    friend bool operator==(const UnstoredControls&, const UnstoredControls&) = default;
};

// What a table window's step replaces: the table, and the controls a failed store left behind.
template <class Table>
struct TableWindowState {
    Table table;
    std::optional<UnstoredControls> unstored;
    friend bool operator==(const TableWindowState&, const TableWindowState&) = default;
};

class TableEditor : public QWidget {
    Q_OBJECT
public:
    // The small sprite sheet the previews are drawn from (the sprite window's).
    void setSmallSpriteSheet(const Picture* sheet) { smallSprites_.setSheet(sheet); }

    // The field bindings in store order.
    const std::vector<FieldBinding>& fieldBindings() const { return fields_; }
    // The row of the field with that key; throws AssertionFailure for a key the window binds none to.
    const FieldRow& fieldRow(std::string_view key) const;
    // The control of the field with that key, or nullptr.
    QWidget* fieldControl(std::string_view key) const;

    // Serves every field control: refreshes, then stores the selected entry unless filling. An
    // edit names itself (`typedInto`), so that the typing into it merges into one undo step.
    void applyControlChange(const QString& typedInto = {});

    // The window's undo steps.
    EditHistory& history() const { return *history_; }

protected:
    // `fields` is the table's field list; with `boxesHoldBytes` a check box holds the stored flag
    // byte itself (a click flips its lowest bit), otherwise a byte other than 0 or 1 is kept aside.
    TableEditor(std::span<const TableField> fields, bool boxesHoldBytes, QWidget* parent);

    // Adds the row to the page and binds its control, an edit showing `editText` until an entry
    // is shown; every change of the control stores.
    FieldBinding& bindField(FieldRowBuilder& rows, const BoundRow& bound, const QString& editText = {});

    // The list of entries, the status bar and the buttons that a store failure disables.
    void setStoreControls(QListWidget* list, QLabel* status, std::vector<GlyphButton*> buttons);
    // The selected entry of the list (not the current one: the two part when the keys move the
    // focus), or -1.
    int selectedEntry() const;

    // Runs `steps` filling: no change they make is stored.
    void fill(const std::function<void()>& steps);
    // Shows each field's stored value in its control.
    void showValues(const std::function<int(int field)>& value);
    // The controls as a draft, in store order, and a draft shown in them.
    std::vector<DraftValue> draftValues() const;
    void showDraftValues(const std::vector<DraftValue>& values);

    // The window's state after a store: its error state when the store failed.
    void setStored(bool ok);

    // Brings what a window draws from its controls up to date: by default the previews.
    virtual void refresh() { refreshPreviews(); }
    // Each colour field's swatch, then the start frame's and the last frame's preview; a text
    // that is no number ends it there.
    void refreshPreviews();
    // The start frame's preview; `blank` for a text ("0" or "-1") that shows no frame. By default
    // the frame's preview, white for none.
    virtual QImage startFramePreview(int start, bool blank);

    // Stores the controls into the entry through the window's model, as one undo step that
    // merges with the step before it under `stepKey` (empty: never).
    virtual std::optional<DraftFailure> storeControls(int entry, const QString& stepKey) = 0;

    // Gives the window its undo steps; its caption is set by now.
    void setUpHistory(EditHistory::SaveEdits save, EditHistory::FileChanged fileChanged);
    // Whether the window ran in its error state: a restored step leaves it.
    void leaveErrorState();

    // Inside a store's step: what the store left unstored in the controls, none when it succeeded.
    void noteStore(int entry, const std::optional<DraftFailure>& failure);
    const std::optional<UnstoredControls>& unstoredControls() const { return unstored_; }
    // Puts a step's state back: `restoreTable` shows its table (and leaves the error state), then
    // the controls it left unstored are shown again, in the error state, on their entry.
    void restoreControls(const std::optional<UnstoredControls>& unstored, const std::function<void()>& restoreTable);
    // A file was read: no control holds anything unstored.
    void forgetUnstored() { unstored_.reset(); }

    SmallSpriteSource smallSprites_;

private:
    std::span<const TableField> tableFields_;
    bool boxesHoldBytes_;
    bool filling_ = false;
    std::vector<FieldBinding> fields_;
    QListWidget* entryList_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    std::vector<GlyphButton*> storeButtons_;
    EditHistory* history_ = nullptr;
    std::optional<UnstoredControls> unstored_;
};

// A white 21 x 21 preview.
QImage whitePreview();

} // namespace vok
