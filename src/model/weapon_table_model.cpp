/*
 * Keeps an edited weapon table beside the one last read or saved, and writes only their
 * differences to the executable. Single values and names are set directly, while editors and
 * plugins go through a WeaponDraft, which store puts into the table name first, then field by
 * field. Plugin import edits the draft line by line and stores it at certain lines, not at each
 * one. The name records are also kept as raw bytes, so an unchanged name can be written back
 * exactly as it was found.
 */
#include "model/weapon_table_model.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_plugin.h"

#include <algorithm>
#include <utility>

namespace vok {

namespace {

void checkWeapon(int weapon)
{
    if (weapon < 0 || weapon >= kWeaponCount)
        throw Error(QStringLiteral("Weapon number %1 is out of range").arg(weapon));
}

} // namespace

DraftValue* WeaponDraft::value(int field)
{
    // The const overload does the search; as_const is what selects it, as a plain call would
    // recurse into this one. Casting const away is sound because this draft is not const.
    return const_cast<DraftValue*>(std::as_const(*this).value(field));
}

const DraftValue* WeaponDraft::value(int field) const
{
    // Searched by field number, since a draft leaves out the weapon index and a position in values
    // need not equal the field.
    for (const DraftValue& v : values)
        if (v.field == field)
            return &v;
    return nullptr;
}

WeaponTableModel::WeaponTableModel(EditRules rules) : rules_(rules) {}

QString WeaponTableModel::nameAsStored(const QString& typed)
{
    // Cut first, then shifted: 'a' (97) becomes 'A' (65), while letters outside ASCII such as 'é'
    // stay as typed.
    QString name = typed.left(kWeaponNameLength);
    for (QChar& c : name)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return name;
}

void WeaponTableModel::open(const QString& path)
{
    const QByteArray owned = WeaponTable::readNamesAndBlock(path);
    table_.readFromNamesAndBlock(owned);
    saved_ = table_;
    // The names lie at the front of the bytes read, ahead of the value block; nameRecord needs
    // them raw.
    readNameTable_ = owned.left(kWeaponNameTableSize);
    fingerprint_ = FileFingerprint(path, WeaponTable::readNamesAndBlock, owned);
}

void WeaponTableModel::read(const FileRewrite& exe)
{
    table_.readFromExecutable(exe);
    saved_ = table_;
    readNameTable_ = exe.read(kWeaponNamesOffset, kWeaponNameTableSize);
}

QByteArray WeaponTableModel::nameRecord(int weapon) const
{
    // A name taken back to the one read (an undo) gets its record as read, with the length byte
    // and the bytes after the name the file had.
    if (readNameTable_.size() == kWeaponNameTableSize) {
        // Weapon w has its record at w times the record size. Byte 0 is the length, so the
        // characters compared start at byte 1.
        const QByteArray record = readNameTable_.mid(qsizetype(weapon) * kWeaponNameRecordSize, kWeaponNameRecordSize);
        if (WeaponTable::decodeNameCharacters(record.mid(1, kWeaponNameLength)) == table_.name(weapon))
            return record;
    }
    return WeaponTable::encodeNameRecord(table_.name(weapon));
}

void WeaponTableModel::restoreTable(const WeaponTable& table)
{
    table_ = table;
}

WeaponTable WeaponTableModel::writeChanges(FileRewrite& exe) const
{
    table_.nameTable(); // no names: nothing is read or written
    WeaponTable current;
    current.readFromExecutable(exe);
    // If the saved table had no names there is nothing to compare with, and every name is written.
    const bool namesRead = saved_.hasNames();
    bool valueChanged = false;
    for (int w = 0; w < kWeaponCount; ++w) {
        for (int f = 0; f < kWeaponFieldCount; ++f)
            if (table_.fieldValue(w, f) != saved_.fieldValue(w, f)) {
                current.setFieldValue(w, f, table_.fieldValue(w, f));
                valueChanged = true;
            }
        if (!namesRead || table_.name(w) != saved_.name(w)) {
            // Names are patched record by record, so another program's change to a different
            // weapon's name stays in the file.
            exe.patch(kWeaponNamesOffset + qint64(w) * kWeaponNameRecordSize, nameRecord(w));
            current.setName(w, table_.name(w));
        }
    }
    // The block goes out whole, but it was read from this file just now and differs from it only
    // in the edited values.
    if (valueChanged)
        exe.patch(kWeaponBlockOffset, current.block());
    return current;
}

void WeaponTableModel::saveChanges(FileRewrite& exe)
{
    // The table as the file now holds it: the edits over what another program wrote meanwhile.
    table_ = writeChanges(exe);
    saved_ = table_;
}

void WeaponTableModel::saveChanges(const QString& path)
{
    table_.nameTable(); // no names: the file is not even read
    FileRewrite exe(path);
    // The inner saveChanges already marks the edits as saved; if the commit fails, commitSave
    // restores both tables, so changed() still reports them.
    commitSave(exe, table_, saved_, [this](FileRewrite& rewrite) { saveChanges(rewrite); });
    fingerprint_ = FileFingerprint(path, WeaponTable::readNamesAndBlock, WeaponTable::namesAndBlockOf(exe));
}

void WeaponTableModel::replaceValue(int weapon, int field, int value)
{
    table_.setFieldValue(weapon, field, value);
}

void WeaponTableModel::setValue(int weapon, int field, qint64 value)
{
    checkWeapon(weapon);
    if (field < 0 || field >= kWeaponFieldCount)
        throw Error(QStringLiteral("Weapon field %1 is out of range").arg(field));
    const int stored = ruledValue(weaponFields()[size_t(field)], value, rules_);
    // Giving the index its present value is accepted, so a caller may pass every field of a weapon
    // through here.
    if (field == kWeaponIndexField && stored != table_.fieldValue(weapon, field))
        throw Error(QStringLiteral("is the game's own index of the weapon and cannot be changed"));
    replaceValue(weapon, field, stored);
}

void WeaponTableModel::setName(int weapon, const QString& typed)
{
    checkWeapon(weapon);
    // Compared as typed and before the checks below, so a name read from the file with lower-case
    // letters can be given back without being altered or refused.
    if (hasNames() && typed == table_.name(weapon))
        return;
    if (rules_ == EditRules::Command) {
        // A line break in a name would break every plugin exported from the weapon.
        if (std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
            throw Error(QStringLiteral("holds a control character: %1").arg(quotedText(typed)));
        for (const QChar c : typed)
            if (c.unicode() > 0xFF)
                throw Error(QStringLiteral("holds a character the game cannot store: %1").arg(quotedText(typed)));
    }
    table_.setName(weapon, nameAsStored(typed));
}

WeaponDraft WeaponTableModel::draft(int weapon) const
{
    // The name is normalised here, so storing an untouched draft upper-cases a name the file holds
    // in lower case.
    WeaponDraft draft{nameAsStored(name(weapon)), {}};
    for (int field = 0; field < kWeaponFieldCount; ++field)
        if (field != kWeaponIndexField)
            draft.values.push_back(draftValueOf(weaponFields(), field, value(weapon, field)));
    return draft;
}

std::optional<DraftFailure> WeaponTableModel::store(int weapon, const WeaponDraft& draft)
{
    checkWeapon(weapon);
    // The name is stored even when a number further on fails, and the draft's name is taken as it
    // stands, without nameAsStored.
    table_.setName(weapon, draft.name);
    return storeDraftValues(weaponFields(), draft.values, [&](int field, int value) {
        if (field != kWeaponIndexField)
            replaceValue(weapon, field, value);
    });
}

QByteArray WeaponTableModel::exportPlugin(const WeaponDraft& draft)
{
    // A field the draft does not hold, such as the weapon index, keeps an empty text.
    std::array<QString, kWeaponFieldCount> texts;
    for (const DraftValue& v : draft.values) {
        const TableField& field = weaponFields()[size_t(v.field)];
        // A flag byte of 2 is exported as "0", since only 1 counts as set.
        if (field.type == FieldType::Flag)
            texts[size_t(v.field)] = v.choice == 1 ? QStringLiteral("1") : QStringLiteral("0");
        else if (field.type == FieldType::List)
            texts[size_t(v.field)] = QString::number(v.choice.value_or(-1));
        else
            texts[size_t(v.field)] = v.text;
    }
    return writeWeaponPlugin(draft.name, texts);
}

PluginImport WeaponTableModel::importPlugin(const QStringList& lines, std::optional<int> weapon, WeaponDraft& draft)
{
    if (rules_ == EditRules::Command) {
        // Tried on copies: a refused plugin leaves model and draft as they were.
        WeaponTableModel trial = *this;
        // With window rules the nested call runs the line loop below instead of entering this
        // branch again.
        trial.rules_ = EditRules::Window;
        WeaponDraft trialDraft = draft;
        const PluginImport result = trial.importPlugin(lines, weapon, trialDraft);
        if (const std::optional<PluginStop>& stop = result.stop)
            throw ConvertError(QStringLiteral("line %1, %2: %3")
                                   .arg(stop->line + 1)
                                   .arg(weaponPluginName(stop->field), stop->reason));
        if (result.failure)
            throw ConvertError(QStringLiteral("%1: %2").arg(weaponPluginName(result.failure->field), result.failure->reason));
        // Put back before the copy, or this model would go on under the window's rules.
        trial.rules_ = rules_;
        *this = trial;
        draft = trialDraft;
        return result;
    }

    PluginImport result;
    auto storeDraft = [&] {
        if (!weapon)
            return;
        result.stored = true;
        // Each store overwrites the last failure: a bad number reported at one line is cleared if
        // a later line corrects it and the draft stores completely.
        result.failure = store(*weapon, draft);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PluginLine split = splitPluginLine(lines[i]);
        if (split.key == kPluginNameKey) {
            // The name edit holds 13 characters and shows them upper-cased.
            const QString typed = split.value.left(kWeaponNameLength);
            // The cut text is compared before upper-casing, so "Abc" against a draft name "ABC"
            // still triggers a store, though the name comes out the same.
            if (typed != draft.name) {
                draft.name = nameAsStored(typed);
                storeDraft();
            }
            continue;
        }
        const int field = weaponFieldForPluginKey(split.key);
        DraftValue* value = field < 0 ? nullptr : draft.value(field);
        // Unknown keys and fields absent from the draft, the weapon index among them, are passed
        // over.
        if (!value)
            continue;
        const FieldType type = weaponFields()[size_t(field)].type;
        if (type == FieldType::Flag) {
            // A box is set by every such line, and a set box stores.
            value->choice = split.value == QLatin1String("1") ? 1 : 0;
            storeDraft();
        } else if (type == FieldType::List) {
            // Setting a list's item is no change of the user's: it waits for the next store.
            int item = 0;
            try {
                item = toInteger(split.value);
            } catch (const ConvertError& e) {
                result.stop = PluginStop{int(i), field, e.message()};
                // What earlier lines stored stays in the weapon; under a command's rules that
                // weapon belongs to the trial copy, which is dropped.
                return result;
            }
            // An empty choice makes storeDraftValues skip the field. With no storing line after
            // it, a list value changes the draft alone.
            value->choice = item >= 0 ? std::optional<int>(item) : std::nullopt;
        } else if (split.value != value->text) {
            // The text is kept even when it is no number; the store then reports a failure and the
            // loop goes on.
            value->text = split.value;
            storeDraft();
        }
    }
    return result;
}

PluginImport WeaponTableModel::importPlugin(const QStringList& lines, int weapon)
{
    // This draft ends with the call, so a list value still waiting for a store is dropped with it.
    WeaponDraft shown = draft(weapon);
    return importPlugin(lines, weapon, shown);
}

void WeaponTableModel::installPack(const WeaponPack& pack)
{
    // Only the edited table changes; saved_ stays, so the next save writes whatever the pack made
    // different.
    table_.setNames(pack.names);
    table_.setBlock(pack.block);
}

} // namespace vok
