#include "mods/blood_value.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/dat_file.h"
#include "model/dat_file_model.h"

namespace vok {

namespace {

// The window takes the first 155 bytes of a longer file; a command that writes two bytes into
// whatever it is given would damage an executable or a level picked by mistake.
void checkDatFile(const QString& dat)
{
    const qint64 size = fileSize(dat);
    if (size >= 0 && size != kDatFileSize)
        throw Error(QStringLiteral("%1 is not zeziv.dat: zeziv.dat is exactly %2 bytes long, this file is %3 bytes long")
                        .arg(shownName(dat))
                        .arg(kDatFileSize)
                        .arg(size));
}

} // namespace

int readBlood(const QString& dat)
{
    checkDatFile(dat);
    DatFileModel datFile;
    datFile.open(dat);
    return datFile.value();
}

void writeBlood(const QString& dat, int value)
{
    // The window caps a larger value; a command that stored less than it was given would be silent.
    if (value > DatFileModel::kMostBlood)
        throw Error(QStringLiteral("VALUE is at most %1, not %2: nothing was written").arg(DatFileModel::kMostBlood).arg(value));
    checkDatFile(dat);
    DatFileModel datFile;
    datFile.open(dat);
    datFile.setValue(value);
    datFile.saveChanges();
}

} // namespace vok
