#pragma once
// A table document as dump and diff write it and apply reads it: the file read and checked for
// what every document holds, and the refusals that name the document, the entry and the member.

#include "files/errors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vok {

// The format `dump` writes. A document without a "format" member is one of the releases before
// it, whose weapon members are the plugin's names (GRAVITY, ACCADD) and weapon_index; apply takes
// both, and a field's key as well as its old member in either.
constexpr int kDocumentFormat = 2;

struct Range {
    qint64 low;
    qint64 high;
};

// Everything apply refuses names the document, the entry and the member.
class Document {
public:
    explicit Document(const QString& path) : path_(path) {}

    [[noreturn]] void fail(const QString& where, const QString& reason) const
    {
        throw Error(QStringLiteral("%1: %2: %3").arg(path_, where, reason));
    }

    int integer(const QJsonValue& value, Range range, const QString& where) const
    {
        if (!value.isDouble())
            fail(where, QStringLiteral("is not a number"));
        const double number = value.toDouble();
        if (!std::isfinite(number) || number != std::floor(number))
            fail(where, QStringLiteral("%1 is not a whole number").arg(number));
        if (number < double(range.low) || number > double(range.high))
            fail(where, QStringLiteral("%1 does not fit the field (%2 to %3)").arg(number, 0, 'f', 0).arg(range.low).arg(range.high));
        return int(number);
    }

    // Entries as an array in table order (null skips one) or as an object keyed by number, 1 first.
    void forEachEntry(const QJsonValue& entries, const QString& table, int count,
                      const std::function<void(const QJsonObject&, int, const QString&)>& apply) const
    {
        if (entries.isArray()) {
            const QJsonArray list = entries.toArray();
            for (qsizetype i = 0; i < list.size(); ++i) {
                const QString where = QStringLiteral("%1[%2]").arg(table).arg(i);
                if (i >= count)
                    fail(where, QStringLiteral("past the end of the table, which holds %1 entries").arg(count));
                if (list[i].isNull())
                    continue;
                if (!list[i].isObject())
                    fail(where, QStringLiteral("is not an object"));
                apply(list[i].toObject(), int(i), where);
            }
        } else if (entries.isObject()) {
            const QJsonObject keyed = entries.toObject();
            for (auto it = keyed.begin(); it != keyed.end(); ++it) {
                const QString where = QStringLiteral("%1[\"%2\"]").arg(table, it.key());
                // Plain decimals only: "05", " 5" and "+5" would all be entry 5 to toInt().
                const QString& key = it.key();
                const bool plain = !key.isEmpty() && key.size() <= 2 && key.front() >= QLatin1Char('1') && key.front() <= QLatin1Char('9')
                                   && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
                if (!plain)
                    fail(where, QStringLiteral("is not an entry number (1 to %1)").arg(count));
                const int number = key.toInt();
                if (number < 1 || number > count)
                    fail(where, QStringLiteral("is not an entry of the table, which holds entries 1 to %1").arg(count));
                if (!it.value().isObject())
                    fail(where, QStringLiteral("is not an object"));
                apply(it.value().toObject(), number - 1, where);
            }
        } else {
            fail(table, QStringLiteral("is neither an array nor an object"));
        }
    }

private:
    QString path_;
};

// The document's object, checked for what every table document holds (its text's grammar, one
// member per name, its parts and format); nothing is applied yet.
QJsonObject readTableDocument(const QString& documentPath);

} // namespace vok
