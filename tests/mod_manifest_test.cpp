// mod.json's blood value: taken from 0 to 32750, anything else refused naming mod.json and the
// member before any conversion of the number (this file is also built under UBSan's check of
// conversions, with the reader of mod.json, so that an out-of-range conversion fails it).

#include "files/errors.h"
#include "mods/game_folder.h"
#include "support/fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

TEST(ModManifest, BloodIsAWholeNumberFrom0To32750AndAnythingElseIsRefusedNamingIt)
{
    TempFolder mod;
    const struct {
        const char* value;
        int taken; // -1: refused
    } cases[] = {
        {"0", 0},       {"32750", 32750}, {"500.0", 500}, {"32751", -1}, {"-1", -1},   {"0.5", -1},
        {"3e70", -1},   {"-1e300", -1},   {"2147483648", -1},
        {"\"500\"", -1}, {"true", -1},    {"null", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        mod.write(QStringLiteral("mod.json"), QByteArray(R"({"name": "x", "blood": )") + c.value + "}");
        if (c.taken >= 0) {
            EXPECT_EQ(readModManifest(mod.path(QString())).blood, c.taken);
            continue;
        }
        try {
            readModManifest(mod.path(QString()));
            ADD_FAILURE() << "taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.message().toStdString(), (QDir(mod.path(QString())).filePath(QStringLiteral("mod.json"))
                                                  + QStringLiteral(": blood: is not a whole number from 0 to 32750")).toStdString());
        }
    }
}
