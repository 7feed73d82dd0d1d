#pragma once
// The JSON writing of the core's table documents, which dump and diff write too.

#include "mods/json_text.h"

namespace vok::cli {

using vok::array;
using vok::change;
using vok::fontCharacterText;
using vok::hexText;
using vok::levelsText;
using vok::Members;
using vok::object;
using vok::quoted;

} // namespace vok::cli
