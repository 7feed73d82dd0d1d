#pragma once
// The object table as both front ends edit it: the object window shows and edits one, and the
// table commands drive one. It holds the values and the rules they share: a value a control cannot
// show is kept, a draft is stored as the window stores its controls. Where a command is stricter
// than the window, the model's EditRules say so. What changed is the table against the one read or
// last saved, and a save writes just that.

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

    // Replaces the table with the executable's, which becomes the saved table (open also takes
    // the file's fingerprint); throws a file error, the model unchanged then.
    void open(const QString& path);
    void read(const FileRewrite& exe);

    const ObjectTable& table() const { return table_; }
    // The fixed names the objects are shown under.
    static const QStringList& names() { return objectNames(); }
    int value(int object, int field) const { return table_.fieldValue(object, field); }

    // One value given to a field: kept by its low bits under the window's rules, refused (Error
    // saying why) under a command's when it does not fit. Nothing when it is the stored value.
    void setValue(int object, int field, qint64 value);

    // Stores the draft's values in their order as the window stores its controls, under either
    // rules (storeDraftValues).
    std::optional<DraftFailure> store(int object, const std::vector<DraftValue>& draft);

    // The file's size and table bytes as opened or last saved into a path: whether another
    // program changed them since.
    const FileFingerprint& fingerprint() const { return fingerprint_; }
    // Puts back a table an undo step holds.
    void restoreTable(const ObjectTable& table) { table_ = table; }
    // Whether a value differs from the one read or last saved.
    bool changed() const { return !(table_ == saved_); }
    // Writes into the file as it is now only the values that differ from those read or last
    // saved, so what another writer changed elsewhere in the table stays; then the table is the
    // file's as it now is (the edits over the other writer's) and the saved one. The path's form
    // commits the rewrite and takes the fingerprint.
    void saveChanges(FileRewrite& exe);
    void saveChanges(const QString& path);

private:
    // Gives the table the file holds after the patches.
    ObjectTable writeChanges(FileRewrite& exe) const;

    EditRules rules_;
    ObjectTable table_;
    ObjectTable saved_;
    FileFingerprint fingerprint_;
};

} // namespace vok
