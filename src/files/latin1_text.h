#pragma once
// The program's own texts (keys, names of its tables) are ASCII literals: Latin-1 takes them as they are.

#include <QString>
#include <string_view>

namespace vok {

inline QString latin1Text(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace vok
