// What the commands refuse rather than lose data over: documents whose byte ranges overlap by a
// single byte, a batch whose inputs share an output, a BPS patch that is not the one its maker
// wrote. Driven as a shell drives the built program.

#include "support/command_runs.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

namespace {

class CommandGuards : public CommandLine {};

QByteArray bytesDocument(qint64 offset, const char* hex)
{
    return QStringLiteral(R"({"bytes": [{"offset": %1, "to": "%2"}]})").arg(offset).arg(QLatin1String(hex)).toUtf8();
}

} // namespace

// The first document sets bytes 100 and 101; the second a range that meets them at one byte, or
// just misses them.
TEST_F(CommandGuards, DocumentsWhoseRangesShareOneByteConflictThere)
{
    const QByteArray before = exeBytes();
    folder.write(QStringLiteral("first.json"), bytesDocument(100, "0102"));
    const struct {
        const char* what;
        qint64 offset;
        const char* sets;
        const char* conflict; // empty: none, both land
    } cases[] = {
        {"ends on the first byte", 99, "eeff", R"(bytes 100 to 100: first.json sets "01" and second.json sets "ff")"},
        {"starts on the last byte", 101, "ffee", R"(bytes 101 to 101: first.json sets "02" and second.json sets "ff")"},
        {"ends just before", 98, "eeff", ""},
        {"starts just after", 102, "ffee", ""},
        {"shares a byte it sets alike", 101, "02ee", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write(QStringLiteral("zeziv.exe"), before);
        folder.write(QStringLiteral("second.json"), bytesDocument(c.offset, c.sets));
        const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("first.json"),
                                   QStringLiteral("second.json")});
        if (*c.conflict) {
            EXPECT_EQ(apply.code, 1);
            EXPECT_TRUE(apply.err.contains(c.conflict)) << apply.err.constData();
            EXPECT_TRUE(exeBytes() == before);
        } else {
            ASSERT_EQ(apply.code, 0) << apply.err.constData();
            QByteArray expected = before;
            expected.replace(100, 2, QByteArray("\x01\x02", 2));
            expected.replace(c.offset, 2, QByteArray::fromHex(c.sets));
            EXPECT_EQ(changedOffsets(exeBytes(), expected), std::set<qint64>());
        }
    }
}

// Two inputs whose outputs are one file, however their names are spelt: the first is converted,
// the second is refused, and the output is the first's.
TEST_F(CommandGuards, ABatchNeverWritesOneOutputForTwoInputs)
{
    QDir().mkpath(folder.path(QStringLiteral("a")));
    QDir().mkpath(folder.path(QStringLiteral("b")));
    const QByteArray first = randomPowerlevel();
    const QByteArray second = randomSpriteFile();
    const struct {
        const char* what;
        QStringList inputs;
        QStringList options;
        const char* output;
    } cases[] = {
        {"one folder, two extensions", {"a/x.lev", "a/x.chr"}, {}, "a/x.png"},
        {"two folders into -o", {"a/x.lev", "b/x.chr"}, {"-o", "out"}, "out/x.png"},
        {"one folder spelt two ways", {"a/x.lev", "b/../a/x.chr"}, {}, "a/x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder.path(QLatin1String(c.output)));
        folder.write(c.inputs[0], first);
        folder.write(c.inputs[1], second);
        const Outcome alone = run({QStringLiteral("convert"), c.inputs[0], QStringLiteral("alone.png")});
        ASSERT_EQ(alone.code, 0) << alone.err.constData();
        const Outcome batch = run(QStringList{QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("png")}
                                  + c.options + c.inputs);
        EXPECT_NE(batch.code, 0);
        EXPECT_TRUE(batch.err.contains("is also that of")) << batch.err.constData();
        EXPECT_TRUE(folder.read(QLatin1String(c.output)) == folder.read(QStringLiteral("alone.png")));
    }
}

// A patch carries the CRC32 of all of itself but those four bytes; a patch whose CRC is wrong, or
// whose bytes changed under its CRC, is refused before anything is written.
TEST_F(CommandGuards, APatchWhoseOwnCrcIsWrongIsRefused)
{
    const QByteArray base = randomBytes(3000, 21);
    QByteArray changed = base;
    changed.replace(500, 4, "mod!");
    folder.write(QStringLiteral("base.bin"), base);
    folder.write(QStringLiteral("changed.bin"), changed);
    ASSERT_EQ(run({QStringLiteral("diff"), QStringLiteral("--bps"), QStringLiteral("base.bin"), QStringLiteral("changed.bin"),
                   QStringLiteral("mod.bps")}).code, 0);
    const QByteArray patch = folder.read(QStringLiteral("mod.bps"));
    ASSERT_GT(patch.size(), 16);
    for (const qint64 at : {patch.size() - 4, patch.size() - 1}) {
        QByteArray damaged = patch;
        damaged[at] = char(damaged[at] ^ 0x01);
        folder.write(QStringLiteral("damaged.bps"), damaged);
        const Outcome refused = run({QStringLiteral("patch"), QStringLiteral("damaged.bps"), QStringLiteral("base.bin"),
                                     QStringLiteral("out.bin")});
        EXPECT_EQ(refused.code, 1) << "byte " << at;
        EXPECT_TRUE(refused.err.contains("it carries the CRC32")) << refused.err.constData();
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("out.bin"))));
    }
    const Outcome good = run({QStringLiteral("patch"), QStringLiteral("mod.bps"), QStringLiteral("base.bin"), QStringLiteral("out.bin")});
    ASSERT_EQ(good.code, 0) << good.err.constData();
    EXPECT_TRUE(folder.read(QStringLiteral("out.bin")) == changed);
}
