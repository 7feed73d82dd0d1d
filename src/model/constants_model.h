#pragma once
// The single constants of one zeziv.exe as the constants window and the table commands edit them:
// the values, the file they came from, and the rules both front ends share. A preset sets its
// group of values; a bonus minimum time stays at 1 or more; a shown-only constant keeps the value
// read; a save writes each changed value at every site of its constant, after the one-time
// backup. Also the executable of the "custom" access, which reads and writes one value at any
// offset.

#include "formats/exe_constants.h"
#include "model/file_fingerprint.h"
#include "model/table_edits.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace vok {

class FileRewrite;

// What the model does with a value the game cannot take as given, by its EditRules. Under the
// window's it stores a value outside the constant's field (a save writes its low bits), raises a
// minimum time below 1 to 1 and keeps a shown-only constant as read. Under a command's it refuses
// these with an Error. Either writes only the constants whose values changed (at all their
// sites), so the further sites of the others keep their bytes.
class ConstantsModel {
public:
    explicit ConstantsModel(EditRules rules = EditRules::Window);

    // The executable the constants were read from; empty before a read and after one that failed.
    const QString& path() const { return path_; }

    // Reads every constant of the executable, in read order, handing each row to `shown` once its
    // value is in (a view shows it). A read that fails, or a `shown` that throws, stops there: the
    // values read so far stay, the path is forgotten, so that no save writes a mix of two files.
    // The values as the read leaves them, with what `shown` set meanwhile, are the saved ones.
    void open(const QString& path, const std::function<void(ConstantRow)>& shown = {});
    // From an executable already read for a command.
    void read(const FileRewrite& exe);

    int value(ConstantRow row) const { return values_[size_t(row)]; }
    const ConstantValues& values() const { return values_; }
    // Puts back values the model held before (an undo): no rule is applied again.
    void restoreValues(const ConstantValues& values) { values_ = values; }
    // The executable as read or last saved: its size and the bytes at every site of a constant.
    const FileFingerprint& fingerprint() const { return fingerprint_; }
    // Whether a value (that one, any) differs from the one read or last saved.
    bool changed(ConstantRow row) const { return values_[size_t(row)] != saved_[size_t(row)]; }
    bool changed() const { return values_ != saved_; }

    // One edit, checked as the model's rules say (value() gives what it kept). A command's refusal
    // throws Error whose message is the reason, to follow the constant's name ("300 does not fit
    // the field (-128 to 127)").
    void setValue(ConstantRow row, int value);
    // Sets the preset's values one by one, handing each row to `shown` as it is set; a `shown`
    // that throws stops the preset there.
    void applyPreset(ConstantPreset preset, const std::function<void(ConstantRow)>& shown = {});

    // The one-time backup that comes before a save (of the executable as read, or from its bytes
    // a command holds already). A backup that cannot be made throws Error saying that the
    // constants were not saved; the caller writes nothing then.
    BackupResult backUpBeforeSave() const;
    BackupResult backUpBeforeSave(const QByteArray& contents) const;
    // Writes the changed constants into the executable read, as one rewrite of the file that also
    // takes the fingerprint; with `stopAt` only those before that row (a window stops its save at
    // a text that is no number). Then the values written are the saved ones, and an unchanged
    // constant takes the value the file holds now (another program's change).
    void saveChanges(std::optional<ConstantRow> stopAt = std::nullopt);
    // The same patches into a rewrite that the caller commits.
    void saveChanges(FileRewrite& exe);

    // The executable of the custom access, apart from the one of the constants.
    const QString& customPath() const { return customPath_; }
    void setCustomPath(const QString& path) { customPath_ = path; }
    // One value of a data type (an entry of customDataTypeTexts()) at an offset of that file.
    int readCustomValue(qint64 offset, int dataType) const;
    // Into the constants' own executable, the write is the model's own: the constants take what
    // the file then holds (the edits not saved stay over it), and so does the fingerprint.
    void writeCustomValue(qint64 offset, int dataType, int value);

private:
    ConstantSource valuesToWrite(std::optional<ConstantRow> stopAt) const;
    // After a write of `written` into the rewrite: what it wrote is saved, the rest as the file has it.
    void takeUnwritten(const FileRewrite& exe, const ConstantSource& written);
    // The constants the file holds now, where they differ from those it held at the last read or save.
    void takeOtherWriters(const ConstantValues& inFile);
    void takeFingerprint();

    EditRules rules_;
    QString path_;
    ConstantValues values_{};
    ConstantValues saved_{}; // as read or last written
    ConstantValues inFile_{}; // as the file held them at the last read or write, before any rule
    QString customPath_;
    FileFingerprint fingerprint_;
};

} // namespace vok
