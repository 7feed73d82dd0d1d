// The level model: its two ways of reading a short level, and a read that fails changing nothing.

#include "files/errors.h"
#include "model/level_pictures.h"
#include "support/fixtures.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

using namespace vok;

namespace {

QByteArray pixels(qsizetype size, int seed)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + seed) % 251 + 1); // never 0, so black stands out
    return bytes;
}

} // namespace

// A full level, then a short one: the window keeps the first level's pixels past the short one's
// end, a command gives black there; the pixels the short file holds are its own in both, and both
// tabs share what the window keeps.
TEST(LevelPictures, ShortLevelKeepsThePreviousLevelOrStartsFromBlack)
{
    test::TempFolder dir;
    const QByteArray full = pixels(kPixelBlockSize, 1);
    const QByteArray shortLevel = pixels(1000, 2);
    const LevelFileParts fullFile = LevelPictures::read(dir.write("full.lev", full));
    const LevelFileParts shortFile = LevelPictures::read(dir.write("short.lev", shortLevel));
    EXPECT_EQ(shortFile.size, 1000);

    struct Case {
        ShortLevelFill fill;
        QByteArray rest; // the pixels past the short level's end
    };
    const Case cases[] = {
        {ShortLevelFill::PreviousLevel, full.mid(1000)},
        {ShortLevelFill::Black, QByteArray(kPixelBlockSize - 1000, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fill));
        LevelPictures pictures(c.fill);
        pictures.takeLevel(fullFile);
        pictures.takeLevel(shortFile);
        EXPECT_EQ(test::indexedRows(pictures.level()), shortLevel + c.rest);
        // The powerlevel tab reads through the same working image.
        LevelPictures other(c.fill);
        other.takeLevel(fullFile);
        other.takePowerlevel(shortFile, QStringLiteral("short.lev"));
        EXPECT_EQ(test::indexedRows(other.powerlevel()), shortLevel + c.rest);
    }
    EXPECT_EQ(LevelPictures::shortLevelWarning(QStringLiteral("short.lev"), 1000),
              QStringLiteral("short.lev: a level is 176400 bytes; this one is 1000, the rest is black"));
    EXPECT_TRUE(LevelPictures::shortLevelWarning(QStringLiteral("full.lev"), kPixelBlockSize).isEmpty());
}

// A file too short for a palette on the powerlevel side, a folder and a missing file: each throws
// and no picture, palette or saved record changes.
TEST(LevelPictures, FailedReadChangesNothing)
{
    test::TempFolder dir;
    LevelPictures pictures(ShortLevelFill::PreviousLevel);
    pictures.takeLevel(LevelPictures::read(dir.write("a.lev", pixels(kPixelBlockSize, 3))));
    const PictureState before = pictures.state();
    const LevelFileParts tiny = LevelPictures::read(dir.write("tiny.lev", QByteArray(777, char(3))));
    EXPECT_THROW(pictures.takePowerlevel(tiny, QStringLiteral("tiny.lev")), Error);
    EXPECT_THROW(LevelPictures::read(dir.path(QString())), Error);
    EXPECT_THROW(LevelPictures::read(dir.path("missing.lev")), Error);
    EXPECT_TRUE(pictures.state() == before);
    EXPECT_TRUE(pictures.levelModified());
    EXPECT_FALSE(pictures.powerlevelModified());
}
