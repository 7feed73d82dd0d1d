#include "model/constants_model.h"

#include "files/errors.h"
#include "files/files.h"

#include <QFileInfo>

#include <algorithm>

namespace vok {

namespace {

// The least minimum time of a bonus the game is given.
constexpr int kLeastMinimumTime = 1;

bool isMinimumTime(ConstantRow row)
{
    return row == ConstantRow::WeaponBonusMinTime || row == ConstantRow::HealthBonusMinTime;
}

BackupResult backUpOrRefuse(const std::function<BackupResult()>& backUp)
{
    try {
        return backUp();
    } catch (const Error& e) {
        throw Error(e.message() + QStringLiteral(" - without a backup the constants were not saved."));
    }
}

} // namespace

ConstantsModel::ConstantsModel(EditRules rules) : rules_(rules) {}

void ConstantsModel::open(const QString& path, const std::function<void(ConstantRow)>& shown)
{
    path_ = path;
    try {
        // Taken before the values are read, so that a change in between shows at the save; where
        // it cannot be taken, the read says why.
        try {
            takeFingerprint();
        } catch (const Error&) {
            fingerprint_ = {};
        }
        readConstants(path, [&](int row, int value) {
            values_[size_t(row)] = value;
            inFile_[size_t(row)] = value;
            saved_[size_t(row)] = value;
            if (shown)
                shown(ConstantRow(row));
        });
    } catch (...) {
        saved_ = values_;
        path_.clear();
        fingerprint_ = {};
        throw;
    }
    // What a view's rules made of a value as it came in (a minimum time raised to 1) counts as read.
    saved_ = values_;
    if (fingerprint_.isEmpty())
        takeFingerprint();
}

namespace {

// The bytes at every site of every constant, one after the other.
template <class Read> QByteArray constantSites(Read read)
{
    // The order of constants and sites is part of the hash, so fingerprints compare only when both
    // sides gather their bytes through this one walk.
    QByteArray owned;
    for (const ExeConstant& c : exeConstants())
        for (const qint64 site : c.sites())
            owned += read(site, constantWidth(c.kind));
    return owned;
}

QByteArray constantSitesOf(const QString& file)
{
    return constantSites([&](qint64 site, int width) { return readFileRange(file, site, width); });
}

} // namespace

void ConstantsModel::takeFingerprint()
{
    fingerprint_ = FileFingerprint(path_, constantSitesOf);
}

void ConstantsModel::read(const FileRewrite& exe)
{
    for (const ExeConstant& c : exeConstants())
        values_[size_t(c.row)] = readConstant(exe, c);
    saved_ = values_;
    inFile_ = values_;
    path_ = exe.path();
}

void ConstantsModel::setValue(ConstantRow row, int value)
{
    const ExeConstant& c = exeConstant(row);
    int& held = values_[size_t(row)];
    const int before = held;
    const bool strict = rules_ == EditRules::Command;
    if (strict) {
        const ConstantRange range = constantRange(c.kind);
        if (value < range.low || value > range.high)
            throw Error(QStringLiteral("%1 does not fit the field (%2 to %3)").arg(value).arg(range.low).arg(range.high));
        // A value the constant holds already is no edit, whatever the rules below say of it.
        if (value == before)
            return;
    }
    if (!c.editable) {
        if (strict)
            throw Error(QStringLiteral("is shown only and cannot be changed"));
        return;
    }
    if (isMinimumTime(row) && value < kLeastMinimumTime) {
        if (strict)
            throw Error(QStringLiteral("%1 is below 1, the least the constants window keeps").arg(value));
        value = kLeastMinimumTime;
    }
    held = value;
}

void ConstantsModel::applyPreset(ConstantPreset preset, const std::function<void(ConstantRow)>& shown)
{
    // Each value passes setValue's rules, so a strict refusal part way leaves the earlier rows
    // set.
    for (const PresetValue& v : presetValues(preset)) {
        setValue(v.row, v.value);
        if (shown)
            shown(v.row);
    }
}

BackupResult ConstantsModel::backUpBeforeSave() const
{
    return backUpOrRefuse([&] { return makeBackupOnce(path_); });
}

BackupResult ConstantsModel::backUpBeforeSave(const QByteArray& contents) const
{
    return backUpOrRefuse([&] { return makeBackupOnce(path_, contents); });
}

ConstantSource ConstantsModel::valuesToWrite(std::optional<ConstantRow> stopAt) const
{
    const int end = stopAt ? int(*stopAt) : kConstantCount;
    return [this, end](int row) -> std::optional<int> {
        // An unchanged constant keeps the bytes of all its sites, also those that differ from its first.
        if (row >= end || !changed(ConstantRow(row)))
            return std::nullopt;
        return values_[size_t(row)];
    };
}

void ConstantsModel::saveChanges(std::optional<ConstantRow> stopAt)
{
    const ConstantSource written = valuesToWrite(stopAt);
    // The fingerprint of the bytes just written, not of a second read.
    writeConstants(path_, written, [&](const FileRewrite& exe) {
        fingerprint_ = FileFingerprint(path_, constantSitesOf,
                                       constantSites([&](qint64 site, int width) { return exe.read(site, width); }));
        takeUnwritten(exe, written);
    });
}

void ConstantsModel::saveChanges(FileRewrite& exe)
{
    const ConstantSource written = valuesToWrite(std::nullopt);
    writeConstants(exe, written);
    takeUnwritten(exe, written);
}

void ConstantsModel::takeUnwritten(const FileRewrite& exe, const ConstantSource& written)
{
    ConstantValues inFile{};
    for (const ExeConstant& c : exeConstants()) {
        inFile[size_t(c.row)] = readConstant(exe, c);
        if (written(int(c.row))) {
            saved_[size_t(c.row)] = values_[size_t(c.row)];
            inFile_[size_t(c.row)] = inFile[size_t(c.row)];
        }
    }
    takeOtherWriters(inFile);
}

void ConstantsModel::takeOtherWriters(const ConstantValues& inFile)
{
    // The file as it is now: what another program wrote over a constant comes in, under the
    // edits not saved yet; one the file still holds as read keeps what the view made of it.
    for (size_t row = 0; row < inFile.size(); ++row) {
        if (inFile[row] == inFile_[row])
            continue;
        if (values_[row] == saved_[row])
            values_[row] = inFile[row];
        saved_[row] = inFile[row];
    }
    inFile_ = inFile;
}

int ConstantsModel::readCustomValue(qint64 offset, int dataType) const
{
    return vok::readCustomValue(customPath_, offset, dataType);
}

void ConstantsModel::writeCustomValue(qint64 offset, int dataType, int value)
{
    const bool intoConstants = !path_.isEmpty() && QFileInfo(customPath_) == QFileInfo(path_);
    // Only a file nobody else changed since may take this write for the window's own.
    const bool fileAsTaken = intoConstants && !fingerprint_.fileChanged();
    vok::writeCustomValue(customPath_, offset, dataType, value);
    if (!intoConstants)
        return;
    // The value may lie at a site of a constant: the constants are what the file now holds,
    // with the edits not saved yet over them.
    takeOtherWriters(readConstants(path_));
    if (fileAsTaken)
        takeFingerprint();
}

} // namespace vok
