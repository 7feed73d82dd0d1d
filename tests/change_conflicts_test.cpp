// The record of who set which bytes: pieces of earlier ranges that a later range cuts keep their
// own source and bytes, so a third range is compared with exactly what stands there. What many
// ranges cost is measured by benchmarks/change_conflicts_benchmark.
#include "mods/change_conflicts.h"

#include <gtest/gtest.h>

using namespace vok;

TEST(ChangeConflicts, CutPiecesKeepTheirSourceAndBytes)
{
    ChangeConflicts run(true);
    run.beginSource(QStringLiteral("a"));
    run.admitsBytes(10, {}, std::nullopt, QByteArray("0123456789"));
    run.beginSource(QStringLiteral("b"));
    run.admitsBytes(13, {}, std::nullopt, QByteArray("xy")); // a's 3 and 4 overridden
    ASSERT_EQ(run.conflicts().size(), 1u);
    EXPECT_EQ(run.conflicts()[0].text(), QStringLiteral("bytes 13 to 14: a sets \"3334\" and b sets \"7879\""));
    // c agrees with a's head and tail and with b's middle: no conflict; then sets a's tail apart.
    run.beginSource(QStringLiteral("c"));
    run.admitsBytes(11, {}, std::nullopt, QByteArray("12xy56"));
    EXPECT_EQ(run.conflicts().size(), 1u);
    run.admitsBytes(18, {}, std::nullopt, QByteArray("8!"));
    ASSERT_EQ(run.conflicts().size(), 2u);
    EXPECT_EQ(run.conflicts()[1].text(), QStringLiteral("bytes 18 to 19: a sets \"3839\" and c sets \"3821\""));
}
