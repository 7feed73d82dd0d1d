#pragma once
// The object table as both front ends edit it: the object window shows and edits one, and the
// table commands drive one. It holds the values and the rules they share: a value a control cannot
// show is kept, a draft is stored as the window stores its controls. Where a command is stricter
// than the window, the model's EditRules say so. Every change of a stored value is one FieldEdit,
// made knowing the value before it.

#include "formats/object_table.h"
#include "model/file_fingerprint.h"
#include "model/table_edits.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vok {

class FileRewrite;

class ObjectTableModel {
public:
    explicit ObjectTableModel(EditRules rules = EditRules::Window);

    // Replaces the table with the executable's; throws a file error, the model unchanged then.
    void readFromExecutable(const QString& path);
    void readFromExecutable(const FileRewrite& exe);
    // The whole block under the window's rules; under a command's only when a value changed.
    void writeToExecutable(const QString& path) const;
    void writeToExecutable(FileRewrite& exe) const;

    const ObjectTable& table() const { return table_; }
    // The fixed names the objects are shown under.
    static const QStringList& names() { return objectNames(); }
    int value(int object, int field) const { return table_.fieldValue(object, field); }

    // One value given to a field: kept by its low bits under the window's rules, refused (Error
    // saying why) under a command's when it does not fit. Nothing when it is the stored value.
    std::optional<FieldEdit> setValue(int object, int field, qint64 value);

    // Stores the draft's values in their order as the window stores its controls, under either
    // rules (storeDraftValues).
    std::optional<DraftFailure> store(int object, const std::vector<DraftValue>& draft);

    // What a window saves and undoes. The table as read or last saved, whose file's fingerprint
    // readFromExecutable(path) and saveChanges take.
    const ObjectTable& savedTable() const { return saved_; }
    const FileFingerprint& fingerprint() const { return fingerprint_; }
    // Puts back a table an undo step holds.
    void restoreTable(const ObjectTable& table);
    bool hasUnsavedChanges() const { return !(table_ == saved_); }
    // Writes into the file as it is now only the values that differ from those read or last
    // saved, so what another writer changed elsewhere in the table stays; then the table is the
    // saved one.
    void saveChanges(const QString& path);

private:
    std::optional<FieldEdit> replaceValue(int object, int field, int value);


    EditRules rules_;
    ObjectTable table_;
    ObjectTable saved_;
    FileFingerprint fingerprint_;
    bool changed_ = false;
};

} // namespace vok
