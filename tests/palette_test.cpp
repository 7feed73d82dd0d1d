#include "palette/palette.h"

#include <gtest/gtest.h>

using namespace vok;

TEST(Palette, StoredConversion)
{
    EXPECT_EQ(storedToDisplay(63), 252);
    EXPECT_EQ(displayToStored(252), 63);
    EXPECT_EQ(displayToStored(255), 63);
}
