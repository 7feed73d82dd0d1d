#pragma once
// What the targets over a synthetic executable share: its bytes, and which of them a table
// document may change.

#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/object_table.h"
#include "formats/weapon_table.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>
#include <vector>

namespace vok::fuzz {

// The same bytes as the tests' synthetic executable, long enough for every table and block.
inline QByteArray syntheticExe()
{
    QByteArray bytes(140000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + (i >> 8) * 13 + 5) & 0xFF);
    return bytes;
}

// Where the tables lie: offset and length of each block, and of each constant's every site.
inline std::vector<std::pair<qint64, qint64>> tableRegions()
{
    std::vector<std::pair<qint64, qint64>> regions{{kObjectTableOffset, kObjectTableSize},
                                                   {kWeaponNamesOffset, kWeaponNameTableSize},
                                                   {kWeaponBlockOffset, kWeaponBlockSize},
                                                   {kExePaletteOffset, 768},
                                                   {kExeFontOffset, kFontBlockSize}};
    for (const ExeConstant& c : exeConstants())
        for (const qint64 site : c.sites())
            regions.emplace_back(site, constantWidth(c.kind));
    return regions;
}

// Which bytes a document may change whatever it holds: every table apply writes to (1), or none (0).
inline QByteArray tableBytes(qsizetype size)
{
    QByteArray owned(size, '\0');
    for (const auto& [offset, length] : tableRegions())
        for (qint64 i = offset; i < offset + length && i < size; ++i)
            owned[i] = 1;
    return owned;
}

// Marks the byte ranges of an accepted document (JSON) as its own to change.
inline void ownByteRanges(QByteArray& owned, const QByteArray& document)
{
    const QJsonArray ranges = QJsonDocument::fromJson(document).object()[QLatin1String("bytes")].toArray();
    for (const QJsonValue& range : ranges) {
        const qint64 offset = qint64(range[QLatin1String("offset")].toDouble());
        const qint64 length = range[QLatin1String("to")].toString().size() / 2;
        for (qint64 i = offset; i < offset + length && i < owned.size(); ++i)
            owned[i] = 1;
    }
}

} // namespace vok::fuzz
