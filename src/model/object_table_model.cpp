/*
 * Keeps the object table as edited beside the one last read or saved, and sends each edit through
 * replaceValue, which reports it as a FieldEdit and sets changed_. Saving goes two ways:
 * saveChanges merges the differing values into the file as it is now, while writeToExecutable
 * writes the edited table as a whole.
 */
#include "model/object_table_model.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

ObjectTableModel::ObjectTableModel(EditRules rules) : rules_(rules) {}

void ObjectTableModel::readFromExecutable(const QString& path)
{
    const QByteArray owned = ObjectTable::readTableBytes(path);
    table_ = ObjectTable(owned);
    changed_ = false;
    saved_ = table_;
    fingerprint_ = FileFingerprint(path, ObjectTable::readTableBytes, owned);
}

void ObjectTableModel::readFromExecutable(const FileRewrite& exe)
{
    table_.readFromExecutable(exe);
    changed_ = false;
    saved_ = table_;
}

void ObjectTableModel::restoreTable(const ObjectTable& table)
{
    table_ = table;
    // Worked out anew, since an undo may lead back to the saved table or away from it.
    changed_ = !(table_ == saved_);
}

void ObjectTableModel::saveChanges(const QString& path)
{
    FileRewrite exe(path);
    ObjectTable current;
    current.readFromExecutable(exe);
    // If a field was read as 5 and is now 7, only that field is set in the fresh copy; a field
    // another program changed meanwhile keeps its new value.
    for (int o = 0; o < kObjectCount; ++o)
        for (int f = 0; f < int(objectFields().size()); ++f)
            if (table_.fieldValue(o, f) != saved_.fieldValue(o, f))
                current.setFieldValue(o, f, table_.fieldValue(o, f));
    current.writeToExecutable(exe);
    exe.commit();
    // The edited table is kept, not the merged one, or the other program's values would show up as
    // unsaved edits.
    saved_ = table_;
    changed_ = false;
    fingerprint_ = FileFingerprint(path, ObjectTable::readTableBytes, ObjectTable::tableBytesOf(exe));
}

void ObjectTableModel::writeToExecutable(const QString& path) const
{
    FileRewrite exe(path);
    writeToExecutable(exe);
    exe.commit();
}

void ObjectTableModel::writeToExecutable(FileRewrite& exe) const
{
    if (rules_ == EditRules::Window || changed_)
        table_.writeToExecutable(exe);
}

std::optional<FieldEdit> ObjectTableModel::replaceValue(int object, int field, int value)
{
    const int before = table_.fieldValue(object, field);
    table_.setFieldValue(object, field, value);
    // Read back from the table, so that the edit reports the value actually stored.
    const int after = table_.fieldValue(object, field);
    if (after == before)
        return std::nullopt;
    changed_ = true;
    return FieldEdit{object, field, before, after};
}

std::optional<FieldEdit> ObjectTableModel::setValue(int object, int field, qint64 value)
{
    // Checked before the cast to size_t below, which would turn -1 into a huge index.
    if (field < 0 || field >= kObjectFieldCount)
        throw Error(QStringLiteral("Object field %1 is out of range").arg(field));
    return replaceValue(object, field, ruledValue(objectFields()[size_t(field)], value, rules_));
}

std::optional<DraftFailure> ObjectTableModel::store(int object, const std::vector<DraftValue>& draft)
{
    return storeDraftValues(objectFields(), draft, [&](int field, int value) { replaceValue(object, field, value); });
}

} // namespace vok
