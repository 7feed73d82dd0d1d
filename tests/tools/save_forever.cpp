// Saves into one executable again and again until it is killed: save i writes the weapon table
// or the constants of number i (numbered_saves.h). Usage: save_forever weapons|constants <exe>
#include "tools/numbered_saves.h"

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const bool weapons = std::strcmp(argv[1], "weapons") == 0;
    const QString exe = QString::fromLocal8Bit(argv[2]);
    for (int i = 1;; ++i) {
        if (weapons)
            vok::test::numberedWeaponSave(i).writeToExecutable(exe);
        else
            vok::writeConstants(exe, [i](int row) { return std::optional<int>(vok::test::numberedConstant(i, row)); });
    }
}
