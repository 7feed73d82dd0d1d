#pragma once
// The members that documents of the releases before the keys gave the constants.

#include "formats/exe_constants.h"

#include <QString>
#include <QList>
#include <optional>

namespace vok {

// The constant a member names: by its key, or by its member of an older release.
std::optional<ConstantRow> constantOfMember(const QString& member);

// A member name of the releases before the keys, which apply still takes, and the key it stands for.
struct OlderMember {
    QString name;
    QString key;
};
// The constants' older members (the constants window's control names), in table order.
QList<OlderMember> olderConstantMembers();

} // namespace vok
