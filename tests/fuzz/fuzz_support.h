#pragma once
// What every fuzz target shares: the input as bytes or as a file, a folder of its own for files,
// and a check that stops the run (libFuzzer reports it as a crash) when a property fails.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include "palette/picture.h"
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vok::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The pixel bytes of an 8-bit image, row after row, as the game's files store them.
inline QByteArray rows(const Picture& image)
{
    QByteArray out;
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
    return out;
}

inline void check(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}

// A folder for this run's files (under TMPDIR; scripts/fuzz.sh points it at memory).
inline QString fuzzPath(const QString& name)
{
    static QTemporaryDir folder;
    return QDir(folder.path()).filePath(name);
}

inline QByteArray readBack(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Readers that take a path get the input as a file.
inline QString writeInput(const QByteArray& bytes, const QString& name = QStringLiteral("input"))
{
    const QString path = fuzzPath(name);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the input file could be written");
    return path;
}

// A file of `size` bytes holding the input over and over, so that a small input reaches every
// table of a large executable. The first two input bytes are not part of the pattern.
inline QByteArray tiled(const QByteArray& pattern, qint64 size)
{
    QByteArray out(qsizetype(size), '\0');
    if (!pattern.isEmpty())
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = pattern[i % pattern.size()];
    return out;
}

// The size of such a file: `base` plus or minus what the first two input bytes say, within `spread`.
inline qint64 sizeFrom(const QByteArray& input, qint64 base, int spread)
{
    if (input.size() < 2)
        return base;
    const int v = quint8(input[0]) | (quint8(input[1]) << 8);
    return base + (v % (2 * spread + 1)) - spread;
}

} // namespace vok::fuzz
