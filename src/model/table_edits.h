#pragma once
// What the models of the game's tables share: the rules an edit is taken by (also the constants'),
// and an entry as its editor holds it until it is stored.

#include "files/files.h"
#include "formats/table_field.h"

#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vok {

// How a model takes what it is given.
enum class EditRules {
    // As the editor windows take what is typed: a number keeps its low bits, a plugin import ends
    // at the line where the window stops; the constants raise a minimum time below 1 to 1, keep a
    // shown-only constant as read.
    Window,
    // As a command takes a document or a file: a value outside its field, a shown-only constant
    // and a minimum time below 1 are refused, a plugin the window would stop in is refused whole.
    // Under either a save of the constants writes only those whose values changed.
    Command,
};

// One field of an entry as its editor holds it until it is stored.
struct DraftValue {
    int field;
    QString text;              // of a number field: as typed, perhaps no whole number yet
    std::optional<int> choice; // of a flag or a list: the byte, the item; none where a list shows none and keeps none
    friend bool operator==(const DraftValue&, const DraftValue&) = default;
};

// The first value of a draft that is no whole number: it ended the draft's store.
struct DraftFailure {
    int field;
    QString reason;
};

// Parses a whole decimal integer the way the editors read their fields:
// surrounding blanks are not allowed, a leading sign is. Throws ConvertError.
int toInteger(const QString& text);

// The number stored for a value given to a field: the value itself when it fits; otherwise its
// low bits under the window's rules, and under a command's an Error saying why it is refused.
int ruledValue(const TableField& field, qint64 value, EditRules rules);

// The draft value of a stored value, as an editor shows it: a number as its decimal text, a flag's
// byte or a list's item as the choice.
DraftValue draftValueOf(std::span<const TableField> fields, int field, int value);

// Stores a draft's values in their order through `store`, as the editors store their controls
// under either rules: a number's text as the whole number it is (`store` keeps its low bits), a
// choice as it is, nothing where there is none. A text that is no whole number ends the store:
// the values before it are stored, it and the rest are not, and the failure says which it was.
std::optional<DraftFailure> storeDraftValues(std::span<const TableField> fields, const std::vector<DraftValue>& values,
                                             const std::function<void(int field, int value)>& store);

// Commits what `save` patched into `exe`; a commit that fails puts the table and its saved state
// back as they were, so what was not written still shows as unsaved.
template <class Table, class Save>
void commitSave(FileRewrite& exe, Table& table, Table& saved, Save&& save)
{
    const Table before = saved;
    const Table edited = table;
    save(exe);
    try {
        exe.commit();
    } catch (...) {
        saved = before;
        table = edited;
        throw;
    }
}

} // namespace vok
