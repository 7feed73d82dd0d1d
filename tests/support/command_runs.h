#pragma once
// The built program run as a user's shell runs it, and the files the command line tests feed it.

#include "formats/dat_file.h"
#include "formats/level_file.h"
#include "formats/sprite_file.h"
#include "palette/palette.h"
#include "support/fixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace vok::test {

struct Outcome {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// What a started run of the program came to: its exit code and both streams, or code -1 when it did
// not end normally within a minute.
inline Outcome outcomeOf(QProcess& process)
{
    Outcome run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs zeziv-vok in `folder` with no display of any kind and `input` (or nothing) on standard input.
inline Outcome zezivVok(const TempFolder& folder, const QStringList& arguments, const QByteArray* input = nullptr)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.path(QString()));
    if (!input)
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(ZEZIV_VOK_BINARY), arguments);
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    return outcomeOf(process);
}

inline QByteArray randomBytes(qsizetype size, quint32 seed, int below = 256)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(random.bounded(below));
    return bytes;
}

inline Picture randomSheet(int sheet, quint32 seed)
{
    const SpriteSheetPlace place = spriteSheetPlace(sheet);
    Picture image = makeIndexedImage(place.width, place.height);
    const QByteArray bytes = randomBytes(qsizetype(place.width) * place.height, seed);
    for (int y = 0; y < place.height; ++y)
        memcpy(image.scanLine(y), bytes.constData() + qsizetype(y) * place.width, size_t(place.width));
    return image;
}

inline QByteArray randomSpriteFile()
{
    return encodeSpriteFile(randomSheet(1, 1), randomSheet(2, 2), randomSheet(3, 3));
}

// Random pixels and a palette of few colours, each at many indices: only a draw that keeps
// indices brings this back.
inline QByteArray randomPowerlevel()
{
    QByteArray palette;
    const QByteArray colours = randomBytes(3 * 12, 7, 64);
    QRandomGenerator random(8);
    for (int i = 0; i < 256; ++i)
        palette += colours.mid(3 * random.bounded(12), 3);
    return randomBytes(kPixelBlockSize, 9) + QByteArray(kPowerlevelMarker, kPowerlevelMarkerSize) + palette;
}

inline QByteArray datFile()
{
    QByteArray dat = randomBytes(kDatFileSize, 11);
    dat[14] = char(0x2C);
    dat[15] = char(0x01);
    return dat;
}

inline QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// Offsets whose bytes differ; files of different lengths differ everywhere past the shorter.
inline std::set<qint64> changedOffsets(const QByteArray& before, const QByteArray& after)
{
    std::set<qint64> offsets;
    for (qint64 i = 0; i < std::max(before.size(), after.size()); ++i)
        if (i >= before.size() || i >= after.size() || before[i] != after[i])
            offsets.insert(i);
    return offsets;
}

inline std::set<qint64> range(qint64 offset, qint64 length)
{
    std::set<qint64> offsets;
    for (qint64 i = 0; i < length; ++i)
        offsets.insert(offset + i);
    return offsets;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { exe = folder.write(QStringLiteral("zeziv.exe"), vok::test::syntheticExeBytes()); }
    Outcome run(const QStringList& arguments) const { return zezivVok(folder, arguments); }
    Outcome runWithInput(const QStringList& arguments, const QByteArray& input) const { return zezivVok(folder, arguments, &input); }
    QByteArray exeBytes() const { return folder.read(QStringLiteral("zeziv.exe")); }

    TempFolder folder;
    QString exe;
};

} // namespace vok::test
