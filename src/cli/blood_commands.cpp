#include "cli/commands.h"

#include "files/errors.h"
#include "model/dat_file_model.h"

namespace vok::cli {

int readBlood(const QString& dat)
{
    DatFileModel datFile;
    datFile.open(dat);
    return datFile.value();
}

void writeBlood(const QString& dat, int value)
{
    // The window caps a larger value; a command that stored less than it was given would be silent.
    if (value > DatFileModel::kMostBlood)
        throw Error(QStringLiteral("VALUE is at most %1, not %2: nothing was written").arg(DatFileModel::kMostBlood).arg(value));
    DatFileModel datFile;
    datFile.open(dat);
    datFile.setValue(value);
    datFile.saveChanges();
}

} // namespace vok::cli
