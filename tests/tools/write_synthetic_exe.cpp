// Writes the tests' synthetic zeziv.exe to a path, for scripts that measure the program on it.
// Usage: write_synthetic_exe <path>
#include "support/fixtures.h"

#include <QFile>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray bytes = vok::test::syntheticExeBytes();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1;
}
