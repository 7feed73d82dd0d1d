#pragma once
// The blood value of zeziv.dat, as the commands and a build read and write it.

#include <QString>

namespace vok {

// The blood value of zeziv.dat, and a new one (capped as the constants window caps it).
int readBlood(const QString& dat);
void writeBlood(const QString& dat, int value);

} // namespace vok
