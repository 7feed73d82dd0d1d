/*
 * Turns changes of a table window's field controls into stores of the selected entry, and puts
 * stored or restored values back into those controls. A change first redraws the previews, then
 * passes the entry to the derived window's store, whose result switches the list, buttons and
 * status text between normal and error state. Code that sets controls itself runs inside `fill`,
 * which keeps such changes from being stored. The list and status controls have to be set before
 * any change is handled or any state restored, since they are used without a null check.
 */
#include "windows/table_editor.h"

#include "files/errors.h"

#include <QCoreApplication>
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"

#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace vok {

namespace {

// Compares the exact text, not its value: "00" is not taken as blank.
bool showsNoFrame(const QString& text)
{
    return text == QLatin1String("0") || text == QLatin1String("-1");
}

} // namespace

QImage whitePreview()
{
    QImage picture(3 * kSmallSpritePitch, 3 * kSmallSpritePitch, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

TableEditor::TableEditor(std::span<const TableField> fields, bool boxesHoldBytes, QWidget* parent)
    : QWidget(parent), tableFields_(fields), boxesHoldBytes_(boxesHoldBytes)
{
    // Room for one binding per table field, so the references `bindField` returns stay valid while
    // no more than that are bound.
    fields_.reserve(fields.size());
}

FieldBinding& TableEditor::bindField(FieldRowBuilder& rows, const BoundRow& bound, const QString& editText)
{
    const int field = fieldIndex(tableFields_, bound.key);
    if (field < 0)
        throw AssertionFailure(QStringLiteral("no field %1").arg(QLatin1String(bound.key.data(), qsizetype(bound.key.size()))),
                               QStringLiteral(__FILE__), __LINE__);
    FieldRowSpec rowSpec = tableFieldRow(tableFields_[size_t(field)], QLatin1String(bound.controlName),
                                         QString::fromUtf8(bound.caption), bound.extra, QLatin1String(bound.extraName));
    rowSpec.hint = QString::fromUtf8(bound.hint);
    // The binding connects to its control first, so that a store the change starts already sees
    // what the binding forgot.
    fields_.emplace_back(field, rows.add(rowSpec), boxesHoldBytes_);
    FieldBinding& binding = fields_.back();
    // Set before the change handler is connected below, so this initial text does not reach
    // `applyControlChange`.
    if (binding.row().edit && !editText.isEmpty())
        binding.row().edit->setText(editText);
    // Typing merges into one step; a tick or a pick is a step of its own.
    const QString typedInto = binding.row().edit ? QLatin1String(bound.controlName) : QString();
    onRowChanged(this, binding.row(), [this, typedInto] { applyControlChange(typedInto); });
    return binding;
}

const FieldRow& TableEditor::fieldRow(std::string_view key) const
{
    for (const FieldBinding& binding : fields_)
        if (tableFields_[size_t(binding.field())].key == key)
            return binding.row();
    throw AssertionFailure(QStringLiteral("no control for %1").arg(QLatin1String(key.data(), qsizetype(key.size()))),
                           QStringLiteral(__FILE__), __LINE__);
}

QWidget* TableEditor::fieldControl(std::string_view key) const
{
    for (const FieldBinding& binding : fields_)
        if (tableFields_[size_t(binding.field())].key == key)
            return binding.control();
    return nullptr;
}

void TableEditor::setStoreControls(QListWidget* list, QLabel* status, std::vector<GlyphButton*> buttons)
{
    entryList_ = list;
    statusLabel_ = status;
    storeButtons_ = std::move(buttons);
}

int TableEditor::selectedEntry() const
{
    const QList<QListWidgetItem*> selected = entryList_->selectedItems();
    if (selected.isEmpty())
        return -1;
    return entryList_->row(selected.front());
}

void TableEditor::fill(const std::function<void()>& steps)
{
    // Cleared again also when a step throws.
    const QScopedValueRollback<bool> scope(filling_, true);
    // The rollback restores the earlier value rather than plain false, so a `fill` inside another
    // leaves the outer one still filling.
    steps();
}

void TableEditor::showValues(const std::function<int(int field)>& value)
{
    for (FieldBinding& binding : fields_)
        binding.show(value(binding.field()));
}

std::vector<DraftValue> TableEditor::draftValues() const
{
    std::vector<DraftValue> values;
    values.reserve(fields_.size());
    for (const FieldBinding& binding : fields_)
        values.push_back(binding.draftValue());
    return values;
}

void TableEditor::showDraftValues(const std::vector<DraftValue>& values)
{
    // Matches by field index, not by position; a value whose field has no binding is skipped.
    for (const DraftValue& value : values)
        for (FieldBinding& binding : fields_)
            if (binding.field() == value.field)
                binding.showDraft(value);
}

void TableEditor::applyControlChange(const QString& typedInto)
{
    // Runs while filling too, so the previews follow values that are shown but not stored.
    refresh();
    // Before the first selection there is no entry to store into.
    const int entry = selectedEntry();
    if (filling_ || entry < 0)
        return;
    // Typing into control "edit1" of entry 3 gives "3/edit1", so the same control on another entry
    // starts a new step.
    const QString stepKey = typedInto.isEmpty() ? QString() : QStringLiteral("%1/%2").arg(entry).arg(typedInto);
    setStored(!storeControls(entry, stepKey));
}

void TableEditor::setUpHistory(EditHistory::SaveEdits save, EditHistory::FileChanged fileChanged)
{
    history_ = new EditHistory(this, std::move(save), std::move(fileChanged));
}

void TableEditor::leaveErrorState()
{
    unstored_.reset();
    // A list disabled with nothing selected is not in the error state and stays disabled.
    if (entryList_->isEnabled() || selectedEntry() < 0)
        return;
    setStored(true);
}

void TableEditor::noteStore(int entry, const std::optional<DraftFailure>& failure)
{
    if (failure)
        unstored_ = UnstoredControls{entry, draftValues()};
    else
        unstored_.reset();
}

void TableEditor::restoreControls(const std::optional<UnstoredControls>& unstored, const std::function<void()>& restoreTable)
{
    if (unstored && unstored->entry != selectedEntry()) {
        // Without the blocker the row change would run the list's selection handlers in the middle
        // of the restore.
        const QSignalBlocker blocker(entryList_);
        entryList_->setCurrentRow(unstored->entry);
    }
    restoreTable();
    if (!unstored)
        return;
    // Comes after `restoreTable`, which would otherwise overwrite these values, and inside `fill`,
    // so that showing them stores nothing.
    fill([&] { showDraftValues(unstored->values); });
    refresh();
    // Set again only now, because leaving the error state during `restoreTable` clears it.
    unstored_ = unstored;
    setStored(false);
}

void TableEditor::setStored(bool ok)
{
    for (GlyphButton* button : storeButtons_)
        button->setOwnEnabled(ok);
    entryList_->setEnabled(ok);
    statusLabel_->setText(ok ? QStringLiteral(" ") : QCoreApplication::translate("vok::TableEditor", " ERROR !"));
}

void TableEditor::refreshPreviews()
{
    try {
        // Swatches before a text that fails to convert are already updated; later ones and both
        // previews keep what they showed.
        for (const FieldBinding& binding : fields_)
            if (binding.row().swatch)
                setSwatchColour(binding.row().swatch, paletteIndexColour(toInteger(binding.row().edit->text())));

        const FlatEdit* startEdit = fieldRow("start_frame").edit;
        // Converted even when the text shows no frame, as the last frame counts from it: start -1
        // with 3 additional frames previews sprite 2.
        const int start = toInteger(startEdit->text());
        showPreview(fieldRow("start_frame").preview, startFramePreview(start, showsNoFrame(startEdit->text())));

        const FlatEdit* additionalEdit = fieldRow("additional_frames").edit;
        const int additional = toInteger(additionalEdit->text());
        // Start 12 and additional 3 preview sprite 15. The sum is made in 64 bits, so two large
        // int values cannot overflow.
        showPreview(fieldRow("additional_frames").preview,
                    showsNoFrame(additionalEdit->text()) ? whitePreview() : smallSprites_.preview(qint64(start) + additional));
    } catch (const ConvertError&) {
        // A text that is not a number ends the refresh; the store reports it.
    }
}

QImage TableEditor::startFramePreview(int start, bool blank)
{
    return blank ? whitePreview() : smallSprites_.preview(start);
}

} // namespace vok
