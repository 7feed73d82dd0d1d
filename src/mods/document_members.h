#pragma once
// The members of a table document's weapons, objects and constants, read from the tables' field
// lists: what the schema defines and the manual page lists, so that the two say the same.

#include "formats/value_lists.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace vok {

struct DocumentMember {
    QString key;
    QString description; // what it means, with its unit and how its number is read
    qint64 low;          // the numbers it holds
    qint64 high;
    ValueList list;      // the list whose item numbers it holds, or ValueList::None
    QString olderName;   // the member of the releases before the keys, which apply still takes, or ""
};

// A name for each value list: "sound", "explosion_type".
QString valueListName(ValueList list);

QList<DocumentMember> weaponDocumentMembers();
QList<DocumentMember> objectDocumentMembers();
QList<DocumentMember> constantDocumentMembers();

} // namespace vok
