#pragma once
// The JSON that dump and diff write, by hand so that members keep table order, which keeps a
// modder's own diffs of the documents short.

#include "files/errors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vok {

inline QString quoted(const QString& text)
{
    return quotedText(text); // JSON escapes a string the same way
}

using Members = QList<QPair<QString, QString>>; // name, JSON text of the value

inline QString object(const Members& members, const QString& indent)
{
    QStringList lines;
    for (const auto& [name, value] : members)
        lines << indent + QStringLiteral("    ") + quoted(name) + QStringLiteral(": ") + value;
    return QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indent + QLatin1Char('}');
}

inline QString array(const QStringList& items, const QString& indent)
{
    QStringList lines;
    for (const QString& item : items)
        lines << indent + QStringLiteral("    ") + item;
    return QStringLiteral("[\n") + lines.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indent + QLatin1Char(']');
}

// {"from": OLD, "to": NEW} on one line.
inline QString change(const QString& from, const QString& to)
{
    return QStringLiteral("{\"from\": %1, \"to\": %2}").arg(from, to);
}

inline QString hexText(const QByteArray& bytes)
{
    return QLatin1Char('"') + QString::fromLatin1(bytes.toHex()) + QLatin1Char('"');
}

// [r, g, b] of the palette's levels as the file holds them.
inline QString levelsText(const QByteArray& levels)
{
    QStringList numbers;
    for (const char level : levels)
        numbers << QString::number(quint8(level));
    return QLatin1Char('[') + numbers.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A font character's 8 rows of 8 palette indices, one hex text a row.
inline QString fontCharacterText(const QByteArray& cell)
{
    QStringList rows;
    for (qsizetype row = 0; row + 8 <= cell.size(); row += 8)
        rows << hexText(cell.mid(row, 8));
    return QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace vok
