// Table documents applied to a synthetic executable: a refused document writes nothing, neither
// the executable nor any file beside it; an accepted one changes no byte outside the tables, the
// constants' sites, the palette, the font and the byte ranges the document itself gives.
#include "cli/commands.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/object_table.h"
#include "formats/weapon_table.h"
#include "fuzz_support.h"
#include "files/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

using namespace vok;
using vok::fuzz::check;

namespace {

// The same bytes as the tests' synthetic executable, long enough for every table and block.
QByteArray syntheticExe()
{
    QByteArray bytes(140000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + (i >> 8) * 13 + 5) & 0xFF);
    return bytes;
}

// Which bytes a document may change whatever it holds: every table apply writes to.
QByteArray tableBytes(qsizetype size)
{
    QByteArray owned(size, '\0');
    const auto own = [&](qint64 offset, qint64 length) {
        for (qint64 i = offset; i < offset + length && i < size; ++i)
            owned[i] = 1;
    };
    own(kObjectTableOffset, kObjectTableSize);
    own(kWeaponNamesOffset, kWeaponNameTableSize);
    own(kWeaponBlockOffset, kWeaponBlockSize);
    own(kExePaletteOffset, 768);
    own(kExeFontOffset, kFontBlockSize);
    for (const ExeConstant& c : exeConstants())
        for (const qint64 site : c.sites())
            own(site, constantWidth(c.kind));
    return owned;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    static const QByteArray exe = syntheticExe();
    static const QByteArray tables = tableBytes(exe.size());
    // A folder of its own, so that any file apply leaves beside the executable is seen.
    const QString folder = fuzz::fuzzPath(QStringLiteral("apply"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString exePath = QDir(folder).filePath(QStringLiteral("zeziv.exe"));
    QFile exeFile(exePath);
    check(exeFile.open(QIODevice::WriteOnly) && exeFile.write(exe) == exe.size(), "the executable could be written");
    exeFile.close();
    const QString document = fuzz::writeInput(input, QStringLiteral("tables.json"));

    try {
        cli::applyTables(exePath, {document});
    } catch (const Error&) {
        check(fuzz::readBack(exePath) == exe, "a refused document leaves the executable as it was");
        check(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                  == QStringList{QStringLiteral("zeziv.exe")},
              "a refused document writes no file");
        return 0;
    }

    const QByteArray written = fuzz::readBack(exePath);
    check(written.size() == exe.size(), "the executable keeps its length");
    QByteArray owned = tables;
    // An accepted document is JSON; its byte ranges are its own to change.
    const QJsonArray ranges = QJsonDocument::fromJson(input).object()[QLatin1String("bytes")].toArray();
    for (const QJsonValue& range : ranges) {
        const qint64 offset = qint64(range[QLatin1String("offset")].toDouble());
        const qint64 length = range[QLatin1String("to")].toString().size() / 2;
        for (qint64 i = offset; i < offset + length && i < owned.size(); ++i)
            owned[i] = 1;
    }
    for (qsizetype i = 0; i < exe.size(); ++i)
        check(owned[i] || written[i] == exe[i], "an accepted document changes only the tables' bytes");
    return 0;
}
