// Prints the manual page the command line's tables make, to update the committed one:
//   build/tests/manual_page > data/zeziv-vok.1
#include "cli/command_line.h"

#include <cstdio>

int main()
{
    const QByteArray page = vok::cli::manualPage();
    const bool written = std::fwrite(page.constData(), 1, size_t(page.size()), stdout) == size_t(page.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
