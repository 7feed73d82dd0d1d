/*
 * Exercises the helpers around the editor with real files, widgets and processes: path and filter
 * parsing, file rewriting and saving, bitmaps, the clipboard, error reporting, dialogs and the
 * start of the game in DOSBox. File tests work in temporary folders, and compare the bytes and the
 * folder listing afterwards so that a leftover file shows up. The game tests share the GameStart
 * fixture, which points PATH and the runtime folder at its own directories and installs shell
 * scripts that log how they were called. Whatever happens in another process or in a later turn of
 * the event loop is polled with a bounded wait, so a failure ends in an expectation and not in a
 * hang.
 */
#include "palette/palette.h"
#include "platform/qimage_pictures.h"
#include "formats/bitmap_file.h"
#include "platform/clipboard.h"
#include "files/errors.h"
#include "files/files.h"
#include "model/table_edits.h"
#include "platform/game.h"
#include "platform/guard.h"
#include "platform/icons.h"
#include "platform/ui.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QFileDialog>
#include <QListView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>

using namespace vok;
using vok::test::TempFolder;

TEST(Paths, ExtensionIsLowerCasedAndStopsAtSeparators)
{
    // Only a dot after the last slash, backslash or colon starts an extension, so the dot in
    // "my.mods" is not one and the new extension is appended. With several dots the last one
    // counts: "a.b.txt" becomes "a.b.wpk".
    const struct { const char* path; const char* ext; const char* changed; } cases[] = {
        {"/games/zeziv/SPRITES.CHR", ".chr", "/games/zeziv/SPRITES.wpk"},
        {"level.Lev", ".lev", "level.wpk"},
        {"/games/my.mods/pack", "", "/games/my.mods/pack.wpk"},
        {"c:\\my.mods\\pack", "", "c:\\my.mods\\pack.wpk"},
        {"weird.x:y", "", "weird.x:y.wpk"},
        {"noext", "", "noext.wpk"},
        {"a.b.txt", ".txt", "a.b.wpk"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lowerExtension(QString::fromLatin1(c.path)), QString::fromLatin1(c.ext)) << c.path;
        EXPECT_EQ(changeExtension(QString::fromLatin1(c.path), QStringLiteral(".wpk")),
                  QString::fromLatin1(c.changed)) << c.path;
    }
}

TEST(FileFilters, ParsedAsDescriptionPatternPairsAndMatchedWithoutCase)
{
    // The six fields between the bars pair up as description and pattern, which gives three
    // entries; the semicolon then splits the first pattern into two.
    const QList<FileFilter> entries = parseFileFilter(QStringLiteral("*.lev;*.chr|*.lev;*.chr|*.lev|*.lev|*.chr|*.chr"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].patterns, (QStringList{"*.lev", "*.chr"}));
    EXPECT_TRUE(matchesFileFilter(QStringLiteral("/g/LEVEL1.LEV"), entries[0]));
    EXPECT_TRUE(matchesFileFilter(QStringLiteral("Sprites.Chr"), entries[2]));
    EXPECT_FALSE(matchesFileFilter(QStringLiteral("level1.lev"), entries[2]));
    // The stars on both sides let the pattern cover a prefix and a suffix, as in a renamed or
    // backed-up executable, while a full path still matches by its file name.
    const FileFilter exe = parseFileFilter(QStringLiteral("*zeziv.exe*|*zeziv.exe*")).front();
    EXPECT_TRUE(matchesFileFilter(QStringLiteral("/g/ZEZIV.EXE"), exe));
    EXPECT_TRUE(matchesFileFilter(QStringLiteral("old_zeziv.exe.vokbackup"), exe));
}

TEST(FileFilters, DesktopDialogListsMatchingFilesInAnyCase)
{
    TempFolder dir;
    for (const char* name : {"LEVEL1.LEV", "s.Chr", "a.bmp"})
        dir.write(QString::fromLatin1(name), {});
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(nullptr, QStringLiteral("*.lev;*.chr|*.lev;*.chr|*.lev|*.lev|*.chr|*.chr"), false));
    EXPECT_EQ(dialog->nameFilters().size(), 3);
    dialog->setDirectory(dir.path(QString()));
    dialog->show();
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    // The dialog's file model fills and filters in its own time, so the rows are read again until
    // the expected number is there, for at most 200 rounds of 10 ms. When the time runs out the
    // last names read are returned, and the comparison shows what was really listed. Sorting makes
    // the result independent of the view's order.
    auto listed = [&](int expected) {
        QStringList names;
        for (int attempt = 0; attempt < 200; ++attempt) {
            names.clear();
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                names << view->model()->index(row, 0, view->rootIndex()).data().toString();
            if (names.size() == expected)
                break;
            QTest::qWait(10);
        }
        names.sort();
        return names;
    };
    EXPECT_EQ(listed(2), (QStringList{"LEVEL1.LEV", "s.Chr"}));
    // Index 2 is the "*.chr" entry. Switching to it has to drop LEVEL1.LEV from a list that is
    // already filled, which is why one name is expected now.
    dialog->selectNameFilter(dialog->nameFilters()[2]);
    EXPECT_EQ(listed(1), QStringList{"s.Chr"});
}

TEST(Files, RewriteLandsAllItsPatchesAtOnceAndNeverGrowsTheFile)
{
    TempFolder dir;
    const QByteArray original = test::syntheticExeBytes(1000);
    const QString exe = dir.write(QStringLiteral("zeziv.exe"), original);
    ASSERT_TRUE(QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    FileRewrite rewrite(exe);
    rewrite.patch(100, QByteArray("\x01\x02\x03", 3));
    // The last three bytes of the 1000-byte file are 997 to 999, so this patch just fits. The same
    // length at 998 would end at 1001 and make the file grow, so it is refused, and so is a
    // negative offset.
    rewrite.patch(997, QByteArray("end"));
    EXPECT_THROW(rewrite.patch(998, QByteArray(3, 'x')), InOutError);
    EXPECT_THROW(rewrite.patch(-1, QByteArray(1, 'x')), InOutError);
    // Reads through the rewrite see the patches still waiting, although the file on disk is
    // unchanged until the commit. A read past the end throws and does not come back short.
    EXPECT_EQ(rewrite.read(997, 3), QByteArray("end"));
    EXPECT_THROW(rewrite.read(998, 3), InOutError);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), original) << "a patch reached the file before the commit";
    rewrite.commit();

    QByteArray expected = original;
    expected.replace(100, 3, QByteArray("\x01\x02\x03", 3));
    expected.replace(997, 3, QByteArray("end"));
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), expected);
    // The mask keeps Qt's owner, group and other bits and drops the 0x0700 ones, which describe
    // the current user and would repeat the owner's rights here. The commit has to carry the old
    // permissions over.
    EXPECT_EQ(QFile::permissions(exe) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // The folder may hold nothing but the executable: a temporary file left behind by the commit
    // would appear in this list.
    EXPECT_EQ(QDir(dir.path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("zeziv.exe")});

    // Through a link the file it points to is rewritten, and the link stays a link.
    const QString link = dir.path(QStringLiteral("link.exe"));
    ASSERT_TRUE(QFile::link(exe, link));
    FileRewrite throughLink(link);
    throughLink.patch(0, QByteArray("L"));
    throughLink.commit();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")).left(1), QByteArray("L"));

    // Opening happens in the constructor, so a missing file is reported before any patch is made,
    // and the attempt must not create it.
    EXPECT_THROW(FileRewrite(dir.path(QStringLiteral("missing.exe"))), OpenError);
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("missing.exe"))));
}

TEST(Files, FailedRewriteOrSaveGivesTheSystemsReasonAndLeavesTheOldFile)
{
    TempFolder dir;
    const QByteArray original = test::syntheticExeBytes(5000);
    const QString exe = dir.write(QStringLiteral("zeziv.exe"), original);
    FileRewrite rewrite(exe);
    rewrite.patch(4000, QByteArray("new"));
    // Both limits lie below the 5000 bytes of the rewrite and the 8000 bytes of the save, so each
    // attempt has to fail. The same rewrite object is committed in both rounds, so a failed commit
    // must leave it in a state where trying again reports the same error.
    for (const qint64 limit : {qint64(0), qint64(4096)}) { // nothing written, or a part of it
        const test::FileSizeLimit fileSizeLimit(limit);
        try {
            rewrite.commit();
            ADD_FAILURE() << "a commit past the file-size limit succeeded";
        } catch (const InOutError& e) {
            // The text after the colon is the system's own wording for a write past the size
            // limit, and the path named is the target the caller knows, not that of a temporary
            // file.
            EXPECT_EQ(e.message(), QStringLiteral("I/O error on %1: File too large").arg(exe));
        }
        try {
            saveFileAtomically(exe, QByteArray(8000, 'x'));
            ADD_FAILURE() << "a save past the file-size limit succeeded";
        } catch (const InOutError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("I/O error on %1: File too large").arg(exe));
        }
    }
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), original);
    EXPECT_EQ(QDir(dir.path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("zeziv.exe")});

    // A folder that does not exist fails when the file is opened, before any write, so the error
    // is an OpenError here and not the InOutError of the cases above.
    try {
        saveFileAtomically(dir.path(QStringLiteral("no/folder/a.lev")), QByteArray("x"));
        ADD_FAILURE() << "a save into a missing folder succeeded";
    } catch (const OpenError& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("No such file or directory"))) << e.message().toStdString();
    }
}

TEST(Files, AFileCreatedOnceNeverReplacesOne)
{
    TempFolder dir;
    const QString source = dir.write(QStringLiteral("zeziv.exe"), QByteArray("exe"));
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString copy = dir.path(QStringLiteral("copy"));
    // The third argument only lends its permissions: the copy gets the owner's execute bit from
    // the source, while its contents are the bytes passed in.
    createFileOnce(copy, QByteArray("first"), source);
    EXPECT_EQ(dir.read(QStringLiteral("copy")), QByteArray("first"));
    EXPECT_EQ(QFile::permissions(copy) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The second call must fail without touching the copy, which is why the contents are read
    // again below and the listing is checked for leftovers.
    try {
        createFileOnce(copy, QByteArray("second"));
        ADD_FAILURE() << "an existing file was replaced";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("File exists"));
    }
    EXPECT_EQ(dir.read(QStringLiteral("copy")), QByteArray("first"));
    EXPECT_EQ(QDir(dir.path(QString())).entryList(QDir::Files), (QStringList{QStringLiteral("copy"), QStringLiteral("zeziv.exe")}));
}

TEST(Files, FailedSaveLeavesTheOldFileWhole)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("a.lev"), QByteArray("old contents"));
    // The writer callback throws after part of the data is written. The exception has to reach the
    // caller, and the half-written contents must not take the place of the old ones.
    EXPECT_THROW(saveFileAtomically(path, [&](QIODevice& f) {
                     writeAll(f, QByteArray("half"));
                     throw InOutError(path, QStringLiteral("disk full"));
                 }),
                 InOutError);
    EXPECT_EQ(dir.read(QStringLiteral("a.lev")), QByteArray("old contents"));
    // An ordinary save after the failed one shows that the failure left nothing that blocks the
    // next.
    saveFileAtomically(path, QByteArray("new"));
    EXPECT_EQ(dir.read(QStringLiteral("a.lev")), QByteArray("new"));

    // A small file still in the write buffer when the disk fills up.
    {
        test::FileSizeLimit limit(1000);
        EXPECT_THROW(saveFileAtomically(path, QByteArray(4000, 'x')), InOutError);
    }
    EXPECT_EQ(dir.read(QStringLiteral("a.lev")), QByteArray("new"));
}

TEST(Files, ReadErrorsNameTheFile)
{
    TempFolder dir;
    const QString missing = dir.path(QStringLiteral("none.chr"));
    try {
        readWholeFile(missing);
        FAIL() << "no error";
    } catch (const OpenError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file ") + missing));
    }
    const QString shortFile = dir.write(QStringLiteral("s.bin"), QByteArray(10, 'x'));
    // The file has 10 bytes: a range of 10 from offset 5 would end at 15 and throws, while 5 from
    // offset 5 ends exactly at the end and is read in full.
    EXPECT_THROW(readFileRange(shortFile, 5, 10), InOutError);
    EXPECT_EQ(readFileRange(shortFile, 5, 5), QByteArray(5, 'x'));
    // A missing file has the size -1, which keeps it apart from an empty one, and no exception is
    // thrown.
    EXPECT_EQ(fileSize(missing), -1);
}

TEST(Errors, IntegerConversion)
{
    EXPECT_EQ(toInteger(QStringLiteral("-5000")), -5000);
    EXPECT_EQ(toInteger(QStringLiteral("300")), 300);
    // The whole text must be the number: the empty string, a space on either side, a fraction and
    // a doubled sign are all refused.
    for (const char* bad : {"", "x", "1 ", " 1", "1.5", "--1"})
        EXPECT_THROW(toInteger(QString::fromLatin1(bad)), ConvertError) << bad;
}

TEST(Bitmaps, EightBitFileHasFullColourTableAndRoundTrips)
{
    Picture image = makeIndexedImage(5, 3);
    // Each pixel gets an index of its own, from 0 up to 4 * 40 + 2 = 162, so swapped rows or
    // columns would show in the comparison after decoding.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, uint(x * 40 + y));
    const QByteArray bytes = encodeBitmap(image);
    // In the BMP layout a 14-byte file header is followed by a 40-byte info header. Offset 28
    // holds the bits per pixel, 46 the number of colours used and 10 the start of the pixels,
    // which is 14 + 40 + 256 * 4 = 1078.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 46), 256u);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 10), 14u + 40u + 1024u);
    // Five one-byte pixels are padded to 8 bytes, so three rows take 24 and the file has 1078 + 24
    // = 1102 bytes.
    EXPECT_EQ(bytes.size(), 14 + 40 + 1024 + 8 * 3); // rows padded to 4 bytes

    const Picture back = decodeBitmap(bytes);
    ASSERT_EQ(back.format(), Picture::Format_Indexed8);
    EXPECT_EQ(back.colorTable(), image.colorTable());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.pixelIndex(x, y), image.pixelIndex(x, y));
}

TEST(Bitmaps, TwentyFourBitStaysTwentyFourBit)
{
    Picture image(3, 2, Picture::Format_RGB888);
    image.fill(qRgb(10, 20, 30));
    // One pixel differs from the fill and has three different channel values, so a flipped image
    // or swapped red and blue would be noticed.
    image.setPixel(2, 1, qRgb(200, 100, 50));
    const QByteArray bytes = encodeBitmap(image);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
    const Picture back = decodeBitmap(bytes);
    EXPECT_EQ(back.format(), Picture::Format_RGB888);
    EXPECT_EQ(back.pixel(2, 1), qRgb(200, 100, 50));
    EXPECT_EQ(back.pixel(0, 0), qRgb(10, 20, 30));
}

TEST(Bitmaps, NotABitmapIsReported)
{
    EXPECT_THROW(decodeBitmap(QByteArray("not a picture at all")), Error);
}

TEST(Bitmaps, AHeaderClaimingMoreThan16384PixelsOnASideIsRefusedBeforeDecoding)
{
    TempFolder dir;
    const QByteArray small = encodeBitmap(makeIndexedImage(3, 2));
    // The limit is inclusive: 16384 passes and 16385 does not. A negative height marks a bitmap
    // stored from the top down, so its absolute value is what counts, and 3 x -2 is an ordinary
    // small picture.
    const struct { qint32 width, height; bool refused; } cases[] = {
        {20000, 2, true}, {3, 16385, true}, {3, -20000, true}, {16384, 2, false}, {3, -2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        QByteArray claim = small;
        // Only the width at offset 18 and the height at 22 are overwritten. The pixel data stays
        // that of a 3 x 2 picture, so a refusal has to come from the header alone.
        qToLittleEndian(c.width, claim.data() + 18);
        qToLittleEndian(c.height, claim.data() + 22);
        const QString path = dir.write(QStringLiteral("claim.bmp"), claim);
        try {
            loadBitmapFile(path);
            EXPECT_FALSE(c.refused) << "read";
        } catch (const Error& e) {
            const QString refusal = QStringLiteral("%1 is too large to be read as a bitmap: %2 x %3 pixels, at most 16384 on a side expected")
                                        .arg(path).arg(c.width).arg(qAbs(c.height));
            // Either both sides are true or both are false: a refused size must give exactly this
            // message, and an accepted one may still fail, for example for lack of pixel data, but
            // with a different message.
            EXPECT_EQ(e.message() == refusal, c.refused) << e.message().toStdString();
        }
        if (c.refused) {
            // The same bytes are offered under the program's own clipboard format, so the limit
            // has to hold for pasting as well as for files. The clipboard takes ownership of the
            // mime data, so it is not deleted here.
            auto* data = new QMimeData;
            data->setData(QStringLiteral("application/x-zeziv-vok-bitmap"), claim);
            QGuiApplication::clipboard()->setMimeData(data);
            try {
                pasteImageFromClipboard();
                ADD_FAILURE() << "pasted";
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("The picture on the clipboard is too large"))) << e.message().toStdString();
            }
        }
    }
}

TEST(Clipboard, OwnCopyKeepsIndicesAndOthersPicturesArePasted)
{
    Picture image = makeIndexedImage(2, 2);
    image.setPixel(1, 1, 181); // black, also at 0: only our own form keeps the index
    copyImageToClipboard(image);
    const Picture pasted = pasteImageFromClipboard();
    ASSERT_EQ(pasted.format(), Picture::Format_Indexed8);
    EXPECT_EQ(pasted.pixelIndex(1, 1), 181);

    // A picture put there by another program arrives as a plain image without indices, so only its
    // colours can be compared.
    Picture foreign(4, 4, Picture::Format_RGB32);
    foreign.fill(qRgb(1, 2, 3));
    QGuiApplication::clipboard()->setImage(toQImage(foreign));
    EXPECT_EQ(pasteImageFromClipboard().pixel(0, 0), qRgb(1, 2, 3));

    QGuiApplication::clipboard()->setText(QStringLiteral("text only"));
    try {
        pasteImageFromClipboard();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unsupported clipboard format"));
    }
}

TEST(Guard, HandlerErrorsAreReportedAndTheSignalSenderGoesOn)
{
    test::CapturedErrors errors;
    QPushButton button;
    int after = 0;
    // Slots run in the order they were connected. An exception leaving the first one would keep
    // the second from running, so the counter shows that the wrapper caught the error inside the
    // slot.
    QObject::connect(&button, &QPushButton::clicked, guarded([] { throw Error(QStringLiteral("file is too small !")); }));
    QObject::connect(&button, &QPushButton::clicked, [&] { ++after; });
    button.click();
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("file is too small !")});
    EXPECT_EQ(after, 1);
}

namespace {
// Throws from an event handler, with no guarded() wrapper: the application's last net catches it.
class Throwing : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw Error(QStringLiteral("from an event")); }
};
} // namespace

TEST(Guard, ApplicationReportsErrorsThatEscapeEventHandlers)
{
    test::CapturedErrors errors;
    Throwing widget;
    widget.resize(10, 10);
    widget.show();
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("from an event")});
}

namespace {
// Counts the polish events a widget gets.
class PolishCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a polish event and 0 for others. Returning false lets the
        // event go on to the widget, so counting does not change what happens.
        count += event->type() == QEvent::Polish;
        return false;
    }
};
} // namespace

TEST(Application, WidgetsOfAWindowNotShownArePolishedWhenItIsShown)
{
    QWidget window;
    auto* caption = new QLabel(QStringLiteral("caption"), &window);
    PolishCount polished;
    caption->installEventFilter(&polished);
    // A turn of the event loop while the window is still hidden must not polish the label. The
    // polish has to come with show(), and exactly once.
    QCoreApplication::processEvents();
    EXPECT_EQ(polished.count, 0);
    window.show();
    EXPECT_EQ(polished.count, 1);
    // A widget made inside a shown window is polished in the next turn of the event loop, as Qt has it.
    auto* later = new QLabel(QStringLiteral("later"), &window);
    PolishCount laterPolished;
    later->installEventFilter(&laterPolished);
    QCoreApplication::processEvents();
    EXPECT_EQ(laterPolished.count, 1);
}

class GameStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldPath_ = qgetenv("PATH");
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        emulatorDir_.write(QStringLiteral("placeholder"), {});
        log_ = emulatorDir_.path(QStringLiteral("started.log"));
        // The emulators play on until the test ends, so that their folders are in use meanwhile.
        hold_ = emulatorDir_.write(QStringLiteral("playing"), {});
        // Looked up before a test replaces PATH: the scripts inherit the narrowed PATH and would
        // not find sleep by name, so they get its full path.
        sleep_ = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        // A runtime folder of the test's own, by a plain name as DOSBox needs it.
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
    }
    void TearDown() override
    {
        // The scripts loop for as long as this file exists, so removing it ends those still
        // running.
        QFile::remove(hold_);
        qputenv("PATH", oldPath_);
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    }
    QString runtime() const { return runtime_.path(); }

    // A stand-in emulator in `folder` (made inside the fixture's own) that records each start as
    // its name followed by its arguments, one line per start. PATH is left to the test.
    QString installEmulator(const QString& name, const QString& folder = QStringLiteral("bin"))
    {
        const QString dir = emulatorDir_.path(folder);
        if (!QDir().mkpath(dir))
            throw std::runtime_error("cannot make " + dir.toStdString());
        // The script builds one line from its name and each argument in brackets: "dosbox -conf
        // /r/a.conf" is logged as dosbox[-conf][/r/a.conf]. It then adds its process number to a
        // second file beside the log and sleeps in short steps while the hold file exists. All
        // four values go in through one arg() call, so a percent sign in one of them is not
        // replaced again.
        const QString script = emulatorDir_.write(
            folder + '/' + name,
            // The line is written in one go: two starts run at once, and their lines must not mix.
            QStringLiteral("#!/bin/sh\nline='%2'\nfor a in \"$@\"; do line=\"$line[$a]\"; done\nprintf '%s\\n' \"$line\" >> '%1'\n"
                           "echo $$ >> '%1.pids'\nwhile [ -e '%3' ]; do '%4' 0.02; done\n")
                .arg(log_, name, hold_, sleep_).toUtf8());
        // Without the owner's execute bit the script would not count as a program when PATH is
        // searched.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return dir;
    }
    void usePath(const QStringList& dirs) { qputenv("PATH", dirs.join(':').toUtf8()); }
    // The emulators run on their own after startGame returns, so the log is read again every 20 ms
    // for up to about 10 seconds. Surplus lines are returned too, and callers compare the exact
    // number to catch a start too many.
    QStringList startedLines(int expected)
    {
        QStringList lines;
        for (int i = 0; i < 500; ++i) {
            lines = QString::fromUtf8(emulatorDir_.read(QStringLiteral("started.log"))).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= expected)
                break;
            QTest::qWait(20);
        }
        return lines;
    }
    QString writeGame()
    {
        gameDir_.write(QStringLiteral("zeziv.exe"), QByteArray(16, 'x'));
        return gameDir_.path(QStringLiteral("zeziv.exe"));
    }

    TempFolder emulatorDir_;
    TempFolder gameDir_;
    QString log_;
    QString hold_;
    QString sleep_;
    QTemporaryDir runtime_{QDir::tempPath() + QStringLiteral("/runtime-XXXXXX")};
    QByteArray oldPath_;
    QByteArray oldRuntime_;
};

// What a recorded start gave DOSBox: its configuration's lines, and the folder its mount reaches.
struct EmulatorStart {
    QStringList arguments;
    QStringList configuration;
    QString mounted;
};

// Takes a logged line apart again. For "dosbox[-conf][/a/b]" the text between the first and the
// last bracket is "-conf][/a/b", which splits into the two arguments. If the arguments are not
// -conf and one path, or the file cannot be opened, the configuration and the mount stay empty and
// the caller's expectations fail.
EmulatorStart readStart(const QString& line)
{
    EmulatorStart start;
    const qsizetype open = line.indexOf(QLatin1Char('['));
    start.arguments = line.mid(open + 1, line.size() - open - 2).split(QStringLiteral("]["));
    if (start.arguments.size() != 2 || start.arguments[0] != QLatin1String("-conf"))
        return start;
    QFile file(start.arguments[1]);
    if (!file.open(QIODevice::ReadOnly))
        return start;
    start.configuration = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The prefix up to and including the opening quote has 9 characters, and taking 10 off the
    // length also drops the closing quote. The canonical path follows the link the mount goes
    // through, so it can be compared with the real game folder.
    for (const QString& l : start.configuration)
        if (l.startsWith(QLatin1String("MOUNT C \"")))
            start.mounted = QFileInfo(l.mid(9, l.size() - 10)).canonicalFilePath();
    return start;
}

TEST_F(GameStart, FindsGameInAnyCaseAndStartsEmulatorOncePerClick)
{
    usePath({installEmulator(QStringLiteral("dosbox"))});
    // Folder names a shell or DOSBox would split and run: DOSBox gets a configuration that mounts
    // the folder through a plain name and runs nothing but the game.
    const QString names[] = {QStringLiteral("my games; touch hacked $(id)"),
                             QStringLiteral("g\nCONFIG -writeconf INJECTED.CNF\nREM x"),
                             QStringLiteral("g\r\nMOUNT D /\r\nREM"), QStringLiteral("quote\" & echo INJECTED %PATH% 'x'"),
                             QStringLiteral("Spiele für Zeziv ñ")};
    int started = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = gameDir_.path(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString game = folder + QStringLiteral("/ZEZIV.EXE");
        gameDir_.write(name + QStringLiteral("/ZEZIV.EXE"), QByteArray(16, 'x'));
        // The first folder does not exist and is passed over, and the result keeps the spelling
        // found on disk although the name searched for is in lower case.
        EXPECT_EQ(findGameExecutable({gameDir_.path(QStringLiteral("none")), folder}), game);
        // Two starts in a row, without waiting, must give two emulators, each with a configuration
        // of its own.
        ASSERT_TRUE(startGame({folder}));
        ASSERT_TRUE(startGame({folder}));
        started += 2;
        const QStringList lines = startedLines(started);
        ASSERT_EQ(lines.size(), started);
        // The log grows over all the names, so only the last two lines belong to this round.
        for (const QString& line : lines.mid(started - 2)) {
            EXPECT_TRUE(line.startsWith(QLatin1String("dosbox[-conf]["))) << line.toStdString();
            const EmulatorStart start = readStart(line);
            EXPECT_EQ(start.mounted, QFileInfo(folder).canonicalFilePath());
            // Five lines in all, of which the last three change to the drive, run the game and
            // leave. A line break in the folder name that reached the file would add lines, and a
            // quote in it would raise the count of two that surround the mounted path.
            EXPECT_EQ(start.configuration.size(), 5);
            EXPECT_EQ(start.configuration.mid(2), (QStringList{"C:", "ZEZIV.EXE", "EXIT"}));
            EXPECT_EQ(start.configuration.join(QString()).count(QLatin1Char('"')), 2);
        }
        // The first folder name contains a touch command, and this file would be the trace of a
        // shell having run it.
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/hacked")));
    }
}

TEST_F(GameStart, UsesTheFirstEmulatorNameFoundOnPath)
{
    const QString game = writeGame();
    // The order of the names decides, not the order of the folders on PATH.
    const struct { QStringList first, second; const char* used; } cases[] = {
        {{"dosbox-x", "dosbox-staging", "dosbox"}, {}, "dosbox"},
        {{"dosbox-x", "dosbox-staging"}, {}, "dosbox-staging"},
        {{"dosbox-x"}, {}, "dosbox-x"},
        {{"dosbox-x"}, {"dosbox"}, "dosbox"},
        {{"dosbox-x"}, {"dosbox-staging"}, "dosbox-staging"},
    };
    const auto folderWith = [this](const QStringList& names, const QString& folder) {
        for (const QString& name : names)
            installEmulator(name, folder);
        return emulatorDir_.path(folder);
    };
    int started = 0;
    for (const auto& c : cases) {
        // Each case gets a new pair of folders, such as "0a" and "0b", so emulators installed for
        // earlier cases are not on PATH. An empty list leaves its folder unmade, and the search
        // has to pass over it.
        const QString tag = QString::number(started);
        usePath({folderWith(c.first, tag + "a"), folderWith(c.second, tag + "b")});
        ASSERT_TRUE(startGame({gameDir_.path(QString())})) << c.used;
        const QStringList lines = startedLines(++started);
        ASSERT_EQ(lines.size(), started) << c.used;
        // The bracket belongs to the comparison: without it "dosbox" would also match a line from
        // dosbox-x or dosbox-staging.
        EXPECT_TRUE(lines.last().startsWith(QString::fromLatin1(c.used) + "[-conf]")) << lines.last().toStdString();
        EXPECT_EQ(readStart(lines.last()).mounted, QFileInfo(game).canonicalPath());
    }
}

TEST_F(GameStart, SaysWhichPartIsMissing)
{
    // An emulator is available here, so the missing game is the one reason left for the failure;
    // further down the game exists and PATH offers no emulator.
    usePath({installEmulator(QStringLiteral("dosbox"))});
    const QString here = QDir::cleanPath(gameDir_.path(QString()));
    const QString there = QDir::cleanPath(emulatorDir_.path(QStringLiteral("bin")));
    const GameStartResult noGame = startGame({here, there});
    EXPECT_FALSE(noGame);
    EXPECT_EQ(noGame.message, "zeziv.exe was not found in " + here + " or " + there);
    // The program's folder is often the current one: it is named once.
    EXPECT_EQ(startGame({here, here + "/."}).message, "zeziv.exe was not found in " + here);

    writeGame();
    usePath({gameDir_.path(QString())}); // no emulator there
    const GameStartResult noEmulator = startGame({here});
    EXPECT_FALSE(noEmulator);
    EXPECT_EQ(noEmulator.message, QStringLiteral("DOSBox was not found: install it with apt-get install dosbox"));
    EXPECT_TRUE(QString::fromUtf8(emulatorDir_.read(QStringLiteral("started.log"))).isEmpty());
}

// Each start leaves its folder to its emulator, and the next start removes the folders of those
// that have ended, never following their link into the game's folder.
TEST_F(GameStart, TheNextStartRemovesTheFoldersOfEndedRuns)
{
    usePath({installEmulator(QStringLiteral("dosbox"))});
    const QString game = writeGame();
    const auto runFolders = [this] {
        return QDir(runtime()).entryList({QStringLiteral("zeziv-vok-game-*")}, QDir::Dirs);
    };
    ASSERT_TRUE(startGame({gameDir_.path(QString())}));
    ASSERT_TRUE(startGame({gameDir_.path(QString())}));
    // Both scripts must have started before the count of run folders means anything. Two folders
    // then show that the second start left the first one's alone, since its emulator was still
    // running.
    ASSERT_EQ(startedLines(2).size(), 2);
    const QStringList playing = runFolders();
    EXPECT_EQ(playing.size(), 2);

    // This lets both emulators end. The loop below waits until they are really gone, because the
    // next start may remove only the folders of ended runs.
    QFile::remove(hold_);
    const QList<QByteArray> pids = emulatorDir_.read(QStringLiteral("started.log.pids")).split('\n');
    for (const QByteArray& pid : pids) {
        // Signal 0 delivers nothing and only tells whether the process exists. The split leaves an
        // empty entry after the last newline, and it must be skipped: it would convert to 0, which
        // addresses the test's own process group and always exists.
        for (int i = 0; i < 500 && !pid.isEmpty() && ::kill(pid_t(pid.toLongLong()), 0) == 0; ++i) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
            // An ended process that its parent has not yet collected still answers to kill. Its
            // state in /proc is then Z, which follows the bracketed command name, and it counts as
            // ended.
            if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
                break;
            QTest::qWait(20);
        }
    }
    // The hold file is put back so that the third emulator keeps running, and its folder stays in
    // use, while the folders are counted.
    hold_ = emulatorDir_.write(QStringLiteral("playing"), {});
    ASSERT_TRUE(startGame({gameDir_.path(QString())}));
    const QStringList now = runFolders();
    ASSERT_EQ(now.size(), 1);
    EXPECT_FALSE(playing.contains(now.front()));
    // Each run folder holds a link to the game's folder. Had the removal gone through it, the
    // executable would be missing or changed.
    EXPECT_EQ(gameDir_.read(QStringLiteral("zeziv.exe")), QByteArray(16, 'x'));
    EXPECT_TRUE(QFileInfo::exists(game));
}

TEST(ApplicationIcon, EveryWindowShowsTheBuiltInIconInEverySize)
{
    const QIcon icon = applicationIcon();
    const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const QSize& size : sizes)
        EXPECT_EQ(icon.pixmap(size).toImage().size(), size);
    // The window is given no icon of its own, so what it reports is the application-wide one that
    // Qt falls back to.
    QWidget window;
    EXPECT_EQ(window.windowIcon().availableSizes(), sizes);
    EXPECT_EQ(window.windowIcon().pixmap(16).toImage(), icon.pixmap(16).toImage());
}

// The first dialog of a run for a kind of file starts in the folder the program was started from
// when that holds the game; a folder without it, or a kind chosen already in this run, starts in
// the folder remembered.
TEST(DialogFolders, TheFirstDialogOfARunStartsInAStartFolderThatHoldsTheGame)
{
    vok::test::TempFolder dir;
    // Settings go to the temporary folder, so the user's own are neither read nor changed. The
    // path applies to QSettings objects made after this call, so it must come before the first use
    // below.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path(QStringLiteral("config")));
    const QString remembered = dir.path(QStringLiteral("first copy"));
    const QString game = dir.path(QStringLiteral("second copy"));
    const QString plain = dir.path(QStringLiteral("plain"));
    for (const QString& folder : {remembered, game, plain})
        ASSERT_TRUE(QDir().mkpath(folder));
    dir.write(QStringLiteral("second copy/ZEZIV.EXE"), QByteArray(16, 'x'));
    const QString filter = QStringLiteral("*.wpk|*.wpk");
    QSettings().setValue(QStringLiteral("folders/.wpk"), remembered); // as a run before left it
    const QString started = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back even when an assertion
    // leaves the test early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(started); });

    QDir::setCurrent(game);
    // Comparing as QFileInfo asks whether both name the same folder, so a different spelling of
    // the path does not matter.
    EXPECT_EQ(QFileInfo(lastFolder(filter)), QFileInfo(game));
    QDir::setCurrent(plain);
    EXPECT_EQ(QFileInfo(lastFolder(filter)), QFileInfo(remembered));
    // From here on this kind of file counts as chosen in this run, so the two checks that need a
    // fresh run have to come before it. A file's path is passed, and the folder it lies in is what
    // is remembered. Back in the game's folder, the remembered one now wins.
    rememberFolder(filter, remembered + QStringLiteral("/pack.wpk"));
    QDir::setCurrent(game);
    EXPECT_EQ(QFileInfo(lastFolder(filter)), QFileInfo(remembered)) << "chosen in this run";
}

// The desktop's question boxes give each button an access key, none taken twice; Alt with it answers.
TEST(QuestionBoxes, ButtonsHaveAccessKeys)
{
    EXPECT_EQ(withAccessKeys({QStringLiteral("Save all"), QStringLiteral("Discard"), QStringLiteral("Cancel")}),
              (QStringList{QStringLiteral("&Save all"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")}));
    // The first letter not yet taken becomes the key: Reload has already claimed R, so Revert
    // moves on to its E.
    EXPECT_EQ(withAccessKeys({QStringLiteral("Overwrite"), QStringLiteral("Reload"), QStringLiteral("Revert"), QStringLiteral("Cancel")}),
              (QStringList{QStringLiteral("&Overwrite"), QStringLiteral("&Reload"), QStringLiteral("R&evert"), QStringLiteral("&Cancel")}));
    QWidget parent;
    QTimer answer;
    int tries = 0;
    // askUnsavedEdits does not return until the box is answered, so the answer comes from a timer
    // that fires inside the box's own event loop. Ticks before the box exists do nothing. The key
    // is sent once the box is active, or from the 21st inactive tick on where the desktop never
    // activates it, and after 40 such ticks the box is closed.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box && (box->isActiveWindow() || ++tries > 20))
            QTest::keyClick(box, Qt::Key_D, Qt::AltModifier);
        if (tries > 40 && box)
            box->close(); // never stay open: the answer is then Cancel and the test fails
    });
    answer.start(20);
    DesktopUserInterface desktop;
    // Alt+D is the access key of "&Discard", so this answer shows that the keys also work in a
    // real box and not only in the label texts.
    EXPECT_EQ(desktop.askUnsavedEdits(&parent, {QStringLiteral("lwp vok")}), UnsavedEditsAnswer::Discard);
}
