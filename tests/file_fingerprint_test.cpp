// A save into a file another writer changed since the window read it asks first: every byte the
// window owns in the file counts, and so does the file's size. Driven through the windows' open and
// save buttons and the scripted changed-file question.
#include "formats/dat_file.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/object_table.h"
#include "formats/weapon_table.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "support/tables.h"
#include "widgets/glyph_button.h"
#include "widgets/tool_button.h"
#include "windows/constants_window.h"
#include "windows/font_window.h"
#include "windows/object_window.h"
#include "windows/weapon_window.h"

#include <QAbstractButton>
#include <QFile>
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace vok;
using namespace vok::test;

namespace {

struct OwnedRange {
    qint64 offset;
    qint64 length;
};

// A window kind, the file it opens, its buttons and the byte ranges its save guards.
struct GuardedFile {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> bytes;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget&)> clickOpen;
    std::function<void(QWidget&)> clickSave;
    std::function<std::vector<OwnedRange>()> owned;
};

template <class W> W& as(QWidget& w) { return static_cast<W&>(w); }

std::vector<OwnedRange> constantSites()
{
    std::vector<OwnedRange> sites;
    for (const ExeConstant& c : exeConstants())
        for (const qint64 site : c.sites())
            sites.push_back({site, constantWidth(c.kind)});
    return sites;
}

QByteArray datBytes()
{
    QByteArray dat(kDatFileSize, '\0');
    for (int i = 0; i < dat.size(); ++i)
        dat[i] = char(i * 11 + 1);
    return dat;
}

const GuardedFile kGuardedFiles[] = {
    {"weapons", "zeziv.exe", weaponExe, [] { return std::make_unique<WeaponWindow>(); },
     [](QWidget& w) { as<WeaponWindow>(w).openExeButton->click(); },
     [](QWidget& w) { as<WeaponWindow>(w).saveExeButton->click(); },
     [] { return std::vector<OwnedRange>{{kWeaponNamesOffset, kWeaponNameTableSize}, {kWeaponBlockOffset, kWeaponBlockSize}}; }},
    {"objects", "zeziv.exe", weaponExe, [] { return std::make_unique<ObjectWindow>(); },
     [](QWidget& w) { as<ObjectWindow>(w).loadExeButton->click(); },
     [](QWidget& w) { as<ObjectWindow>(w).saveExeButton->click(); },
     [] { return std::vector<OwnedRange>{{kObjectTableOffset, kObjectTableSize}}; }},
    {"constants", "zeziv.exe", constantsExeBytes, [] { return std::make_unique<ConstantsWindow>(); },
     [](QWidget& w) { as<ConstantsWindow>(w).openExeButton->click(); },
     [](QWidget& w) { as<ConstantsWindow>(w).saveExeButton->click(); }, constantSites},
    {"blood", "zeziv.dat", datBytes, [] { return std::make_unique<ConstantsWindow>(); },
     [](QWidget& w) { as<ConstantsWindow>(w).openDatButton->click(); },
     [](QWidget& w) { as<ConstantsWindow>(w).saveDatButton->click(); },
     [] { return std::vector<OwnedRange>{{kDatBloodOffset, 2}}; }},
    {"font", "zeziv.exe", [] { return syntheticExeBytes(); }, [] { return std::make_unique<FontWindow>(); },
     [](QWidget& w) { as<FontWindow>(w).openExeButton->click(); },
     [](QWidget& w) { as<FontWindow>(w).saveExeButton->click(); },
     [] { return std::vector<OwnedRange>{{kExeFontOffset, kFontBlockSize}}; }},
};

class OtherWriter : public ::testing::TestWithParam<GuardedFile> {
protected:
    void SetUp() override
    {
        const GuardedFile& g = GetParam();
        original = g.bytes();
        path = dir.write(QString::fromLatin1(g.fileName), original);
        window = g.make();
        ui.openAnswers.push_back(path);
        g.clickOpen(*window);
        ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
    }
    // Writes `changed` as another program would, clicks save (the question, if asked, is
    // cancelled) and says whether the save asked; the file is put back as the window read it.
    bool saveAsks(const QByteArray& changed)
    {
        const GuardedFile& g = GetParam();
        dir.write(QString::fromLatin1(g.fileName), changed);
        const size_t before = ui.shown.size();
        g.clickSave(*window);
        bool asked = false;
        for (size_t i = before; i < ui.shown.size(); ++i)
            asked = asked || (ui.shown[i].kind == Shown::FileChanged && ui.shown[i].text == path);
        EXPECT_EQ(dir.read(QString::fromLatin1(g.fileName)), changed) << "a cancelled save wrote";
        dir.write(QString::fromLatin1(g.fileName), original);
        return asked;
    }

    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    QByteArray original;
    QString path;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_P(OtherWriter, AChangeOfTheFirstOrLastByteOfEveryOwnedRangeAsks)
{
    for (const OwnedRange& r : GetParam().owned()) {
        for (const qint64 offset : {r.offset, r.offset + r.length - 1}) {
            for (const char flip : {char(0x01), char(0x80)}) {
                QByteArray changed = original;
                changed[offset] = char(changed[offset] ^ flip);
                EXPECT_TRUE(saveAsks(changed)) << "byte " << offset << " ^ " << int(quint8(flip));
            }
        }
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(OtherWriter, AFileOfAnotherSizeAsksEvenWithTheOwnedBytesAsRead)
{
    EXPECT_TRUE(saveAsks(original + QByteArray(1, '\0')));
    EXPECT_TRUE(saveAsks(original.chopped(1)));
}

TEST_P(OtherWriter, BytesNextToTheOwnedRangesAreNotTheWindowsAndTheSaveGoesAhead)
{
    // The bytes just outside each range, where no other range lies.
    std::vector<qint64> outside;
    const std::vector<OwnedRange> owned = GetParam().owned();
    const auto isOwned = [&](qint64 offset) {
        for (const OwnedRange& r : owned)
            if (offset >= r.offset && offset < r.offset + r.length)
                return true;
        return false;
    };
    for (const OwnedRange& r : owned)
        for (const qint64 offset : {r.offset - 1, r.offset + r.length})
            if (!isOwned(offset))
                outside.push_back(offset);
    QByteArray changed = original;
    for (const qint64 offset : outside)
        changed[offset] = char(changed[offset] ^ 0x5A);
    dir.write(QString::fromLatin1(GetParam().fileName), changed);
    GetParam().clickSave(*window);
    for (const Shown& s : ui.shown)
        EXPECT_NE(s.kind, Shown::FileChanged) << s.text.toStdString();
    const QByteArray saved = dir.read(QString::fromLatin1(GetParam().fileName));
    for (const qint64 offset : outside)
        EXPECT_EQ(saved[offset], changed[offset]) << "the other writer's byte " << offset << " was lost";
}

// Another program's lock on the file makes a save say so at once instead of waiting in the
// kernel with the event loop blocked; once the lock is gone the save goes ahead.
TEST_P(OtherWriter, AFileLockedByAnotherProgramIsReportedWithoutWaiting)
{
    const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // Should the save wait after all, the lock goes after a while and the save lands: seen below.
    std::mutex mutex;
    std::condition_variable clicked;
    bool done = false;
    std::thread releaser([&] {
        std::unique_lock lock(mutex);
        clicked.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
        ::close(other);
    });
    GetParam().clickSave(*window);
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    clicked.notify_one();
    releaser.join();
    EXPECT_EQ(errors.messages, QStringList{path + QStringLiteral(" is being written by another program; try again")});
    EXPECT_EQ(dir.read(QString::fromLatin1(GetParam().fileName)), original);
    errors.messages.clear();
    GetParam().clickSave(*window);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, OtherWriter, ::testing::ValuesIn(kGuardedFiles),
                         [](const auto& info) { return std::string(info.param.name); });
