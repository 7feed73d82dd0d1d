/*
 * Keeps two copies of the object table, the edited one and the one last read or saved, and treats
 * their difference as the pending edits. Opening or reading sets both copies alike, and setValue
 * and store change the edited copy alone. A save lays the differing values over a fresh read of
 * the file, then makes both copies equal to the result.
 */
#include "model/object_table_model.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

ObjectTableModel::ObjectTableModel(EditRules rules) : rules_(rules) {}

void ObjectTableModel::open(const QString& path)
{
    // The read comes first, so a throw leaves the model untouched; the table and the fingerprint
    // share these bytes and describe the same read.
    const QByteArray owned = ObjectTable::readTableBytes(path);
    table_ = ObjectTable(owned);
    saved_ = table_;
    fingerprint_ = FileFingerprint(path, ObjectTable::readTableBytes, owned);
}

void ObjectTableModel::read(const FileRewrite& exe)
{
    table_.readFromExecutable(exe);
    saved_ = table_;
}

ObjectTable ObjectTableModel::writeChanges(FileRewrite& exe) const
{
    ObjectTable current;
    current.readFromExecutable(exe);
    bool valueChanged = false;
    for (int o = 0; o < kObjectCount; ++o)
        for (int f = 0; f < int(objectFields().size()); ++f)
            if (table_.fieldValue(o, f) != saved_.fieldValue(o, f)) {
                // Edits are judged against saved_, not current, so a value changed only in the
                // file survives.
                current.setFieldValue(o, f, table_.fieldValue(o, f));
                valueChanged = true;
            }
    if (valueChanged)
        current.writeToExecutable(exe);
    return current;
}

void ObjectTableModel::saveChanges(FileRewrite& exe)
{
    // The table as the file now holds it: the edits over what another program wrote meanwhile.
    table_ = writeChanges(exe);
    saved_ = table_;
}

void ObjectTableModel::saveChanges(const QString& path)
{
    FileRewrite exe(path);
    // The lambda moves both tables on before the commit; commitSave puts them back if the commit
    // throws, and the fingerprint then stays old too.
    commitSave(exe, table_, saved_, [this](FileRewrite& rewrite) { saveChanges(rewrite); });
    fingerprint_ = FileFingerprint(path, ObjectTable::readTableBytes, ObjectTable::tableBytesOf(exe));
}

void ObjectTableModel::setValue(int object, int field, qint64 value)
{
    // Checked before the value is used to index objectFields().
    if (field < 0 || field >= kObjectFieldCount)
        throw Error(QStringLiteral("Object field %1 is out of range").arg(field));
    table_.setFieldValue(object, field, ruledValue(objectFields()[size_t(field)], value, rules_));
}

std::optional<DraftFailure> ObjectTableModel::store(int object, const std::vector<DraftValue>& draft)
{
    return storeDraftValues(objectFields(), draft, [&](int field, int value) { table_.setFieldValue(object, field, value); });
}

} // namespace vok
