#pragma once
// The members that documents of the releases before the keys gave the constants.

#include "formats/exe_constants.h"

#include <QString>
#include <optional>

namespace vok::cli {

// The constant a member names: by its key, or by its member of an older release.
std::optional<ConstantRow> constantOfMember(const QString& member);

} // namespace vok::cli
