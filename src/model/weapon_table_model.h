#pragma once
// The weapon table as both front ends edit it: the weapon window shows and edits one, and the
// weapon commands drive one. It holds the names and values and the rules they share: values a
// control cannot show are kept, names are stored upper-cased and cut to 13, a plugin is applied
// line by line and stops where the window stops, a pack replaces names and block. Where a command
// is stricter than the window, the model's EditRules say so. What changed is the table against
// the one read or last saved, and a save writes just that.

#include "formats/weapon_table.h"
#include "model/file_fingerprint.h"
#include "model/table_edits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vok {

class FileRewrite;
struct WeaponPack;

// One weapon as its editor holds it until it is stored: the name as the name edit shows it
// (upper-cased, cut to 13) and every field but the weapon index, in the editor's store order.
struct WeaponDraft {
    QString name;
    std::vector<DraftValue> values;
    // The value of that field, or nullptr.
    DraftValue* value(int field);
    const DraftValue* value(int field) const;
};

// The line whose list value is no whole number, which ends a plugin import.
struct PluginStop {
    int line; // from 0
    int field;
    QString reason;
};

// What a plugin import did to the weapon it was applied to.
struct PluginImport {
    bool stored = false;                 // some line stored the weapon
    std::optional<DraftFailure> failure; // the last store ended at a number that is no whole number
    std::optional<PluginStop> stop;      // where the import ended before the last line
};

class WeaponTableModel {
public:
    explicit WeaponTableModel(EditRules rules = EditRules::Window);

    // A typed name as it is stored: cut to 13 characters, its ASCII letters in upper case (as the
    // game's names are).
    static QString nameAsStored(const QString& typed);

    // Replaces names and block with those of the executable, which become the saved table (open
    // also takes the file's fingerprint); throws a file error, the model unchanged then.
    void open(const QString& path);
    void read(const FileRewrite& exe);

    const WeaponTable& table() const { return table_; }
    bool hasNames() const { return table_.hasNames(); }
    const QStringList& names() const { return table_.names(); }
    QString name(int weapon) const { return table_.name(weapon); }
    int value(int weapon, int field) const { return table_.fieldValue(weapon, field); }

    // One value given to a field: kept by its low bits under the window's rules, refused (Error
    // saying why) under a command's when it does not fit. The weapon index is shown, never
    // changed: another value for it is refused under either rules. Nothing when the value is the
    // stored one.
    void setValue(int weapon, int field, qint64 value);
    // A name given as it is stored stays; any other is stored as nameAsStored makes it. Under a
    // command's rules a name holding a character the game cannot store (a zero, or one past
    // Latin-1) is refused. Throws Error when there are no names yet.
    void setName(int weapon, const QString& typed);

    // The weapon as its editor shows it, in field order.
    WeaponDraft draft(int weapon) const;
    // Stores the draft into the weapon as the window stores its controls, under either rules: the
    // name, then the values in the draft's order (storeDraftValues).
    std::optional<DraftFailure> store(int weapon, const WeaponDraft& draft);

    // The plugin of a weapon as its editor holds it: the name edit's text, a number's text as it
    // stands, "1" or "0" for a flag (only the byte 1 is a tick), a list's item or "-1" for none.
    static QByteArray exportPlugin(const WeaponDraft& draft);
    QByteArray exportPlugin(int weapon) const { return exportPlugin(draft(weapon)); }

    // A plugin's lines (its questions already answered) applied in order to the draft, as the
    // weapon window takes them, and into the weapon (none: into the draft alone): a changed name
    // or number and every flag store the draft (store), a list value reaches the weapon with the
    // next store (a negative one leaves the list without a value). A list value that is no whole
    // number ends the import at its line. Under a command's rules the plugin is refused instead,
    // ConvertError naming the line and the plugin's name of the field, and also when the draft is
    // left holding a number that is no whole number; the model and the draft are unchanged then.
    PluginImport importPlugin(const QStringList& lines, std::optional<int> weapon, WeaponDraft& draft);
    // The same starting from the weapon as its editor shows it.
    PluginImport importPlugin(const QStringList& lines, int weapon);

    // Replaces all names and the whole block with the pack's.
    void installPack(const WeaponPack& pack);

    // The file's size and table bytes as opened or last saved into a path: whether another
    // program changed them since.
    const FileFingerprint& fingerprint() const { return fingerprint_; }
    // Puts back a table an undo step holds.
    void restoreTable(const WeaponTable& table);
    // Whether the model holds values or names other than those read or last saved.
    bool changed() const { return table_ != saved_; }
    // Writes into the file as it is now only the values and names that differ from those read or
    // last saved, so what another writer changed elsewhere in the table stays; then the table is
    // the file's as it now is (the edits over the other writer's) and the saved one. The path's form
    // commits the rewrite and takes the fingerprint. Throws Error,
    // writing nothing, when there are no names yet.
    void saveChanges(FileRewrite& exe);
    void saveChanges(const QString& path);

private:
    // Gives the table the file holds after the patches.
    WeaponTable writeChanges(FileRewrite& exe) const;
    void replaceValue(int weapon, int field, int value);
    // The record a save writes for the weapon's name.
    QByteArray nameRecord(int weapon) const;

    EditRules rules_;
    WeaponTable table_;
    WeaponTable saved_;
    FileFingerprint fingerprint_;
    QByteArray readNameTable_; // the name records as the last open or read found them
};

} // namespace vok
