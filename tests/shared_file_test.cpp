// Files that others touch too: another program changing the file between read and write, a
// second writer waiting for the lock, links planted in shared folders, names at the
// filesystem's limit and copies left by killed saves.
#include "files/errors.h"
#include "files/files.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vok;
using vok::test::TempFolder;

namespace {

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Writes `bytes` over the start of the file in place and gives it back its old time, as a
// program that edits in place within the time's granularity would leave it.
void overwriteInPlaceKeepingTime(const QString& path, const QByteArray& bytes)
{
    const struct stat before = statOf(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

QStringList filesIn(const TempFolder& dir)
{
    QStringList names = QDir(dir.path(QString())).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

// Whatever another program did to the file since it was read, the commit writes nothing and says
// so, and the other program's change stays.
TEST(SharedFiles, ACommitAfterAnotherWriterChangesNothingAndSaysSo)
{
    const struct Case {
        const char* what;
        std::function<void(const QString&)> change;
    } cases[] = {
        {"replaced by rename", [](const QString& exe) {
             QByteArray other = test::syntheticExeBytes(5000);
             other[10] = 'R';
             saveFileAtomically(exe, other);
         }},
        {"written in place, size and time kept", [](const QString& exe) { overwriteInPlaceKeepingTime(exe, "INPLACE"); }},
        {"grown", [](const QString& exe) {
             QFile file(exe);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("more");
         }},
        {"removed", [](const QString& exe) { ASSERT_TRUE(QFile::remove(exe)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString exe = dir.write(QStringLiteral("zeziv.exe"), test::syntheticExeBytes(5000));
        FileRewrite rewrite(exe);
        rewrite.patch(4000, QByteArray("mine"));
        c.change(exe);
        const QByteArray theirs = QFile::exists(exe) ? dir.read(QStringLiteral("zeziv.exe")) : QByteArray();
        try {
            rewrite.commit();
            ADD_FAILURE() << "the commit replaced a file that had changed";
        } catch (const FileChangedError& e) {
            EXPECT_EQ(e.message(), exe + QStringLiteral(" changed while it was being edited; nothing was written"));
        }
        EXPECT_EQ(QFile::exists(exe) ? dir.read(QStringLiteral("zeziv.exe")) : QByteArray(), theirs);
        EXPECT_EQ(filesIn(dir), QFile::exists(exe) ? QStringList{QStringLiteral("zeziv.exe")} : QStringList{});
    }
}

// A rewrite holds the file's lock from its read to its end, so a second writer waits; a second
// rewrite of the same file in one process shares the lock instead of waiting for itself.
TEST(SharedFiles, ARewriteHoldsTheLockUntilItEnds)
{
    TempFolder dir;
    const QString exe = dir.write(QStringLiteral("zeziv.exe"), test::syntheticExeBytes(5000));
    const auto lockedByOthers = [&] {
        const int fd = ::open(QFile::encodeName(exe).constData(), O_RDONLY);
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return locked;
    };
    {
        FileRewrite rewrite(exe);
        EXPECT_TRUE(lockedByOthers());
        {
            const FileRewrite again(exe);
            EXPECT_EQ(again.bytes(), rewrite.bytes());
        }
        EXPECT_TRUE(lockedByOthers()) << "the inner rewrite gave back a lock it did not take";
        rewrite.patch(0, QByteArray("A"));
        rewrite.commit();
    }
    EXPECT_FALSE(lockedByOthers());

    // A rewrite that waited while another one replaced the file reads the new file, not the old.
    const int fd = ::open(QFile::encodeName(exe).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    QByteArray newer = dir.read(QStringLiteral("zeziv.exe"));
    newer[1] = 'B';
    saveFileAtomically(exe, newer);
    ::close(fd);
    FileRewrite after(exe);
    EXPECT_EQ(after.bytes().left(2), QByteArray("AB"));
}

// A commit that changes no byte writes nothing: the file keeps its inode, its time and its
// other names.
TEST(SharedFiles, ACommitWithoutAChangeKeepsTheFileItself)
{
    TempFolder dir;
    const QByteArray original = test::syntheticExeBytes(5000);
    const QString exe = dir.write(QStringLiteral("zeziv.exe"), original);
    const QString other = dir.path(QStringLiteral("other-name.exe"));
    ASSERT_EQ(::link(QFile::encodeName(exe).constData(), QFile::encodeName(other).constData()), 0);
    const struct stat before = statOf(exe);
    FileRewrite rewrite(exe);
    rewrite.patch(100, original.mid(100, 20)); // the same bytes again
    rewrite.commit();
    const struct stat after = statOf(exe);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A link is followed only where the kernel's protected_symlinks rule would follow it: in a
// sticky folder open to everyone, only the user's own links and the folder owner's.
TEST(SharedFiles, ALinkOfAnotherUserInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link owned by another user can only be made by root";
    TempFolder dir;
    const QString shared = dir.path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString victim = dir.write(QStringLiteral("victim.lev"), QByteArray("root's own file"));
    const struct Case {
        uid_t linkOwner;
        uid_t folderOwner;
        bool followed;
    } cases[] = {{12345, 0, false}, {0, 0, true}, {12345, 12345, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "link of " << c.linkOwner << " in a folder of " << c.folderOwner);
        dir.write(QStringLiteral("victim.lev"), QByteArray("root's own file"));
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), c.folderOwner, 0), 0);
        const QString planted = shared + QStringLiteral("/planted.lev");
        QFile::remove(planted);
        ASSERT_TRUE(QFile::link(victim, planted));
        ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), c.linkOwner, 0), 0);
        if (c.followed) {
            saveFileAtomically(planted, QByteArray("written"));
            EXPECT_EQ(dir.read(QStringLiteral("victim.lev")), QByteArray("written"));
        } else {
            try {
                saveFileAtomically(planted, QByteArray("written"));
                ADD_FAILURE() << "the planted link was followed";
            } catch (const OpenError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("symbolic link of another user in the shared folder ") + shared))
                    << e.message().toStdString();
            }
            EXPECT_EQ(dir.read(QStringLiteral("victim.lev")), QByteArray("root's own file"));
        }
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
    }
}

// Any name the filesystem takes can be saved, and a save removes the copies that killed saves of
// the same file left, but nothing else.
TEST(SharedFiles, LongNamesAreSavedAndLeftoversOfTheSameFileRemoved)
{
    TempFolder dir;
    for (const int length : {240, 242, 243, 255}) {
        const QString name = QString(length - 4, QLatin1Char('n')) + QStringLiteral(".lev");
        saveFileAtomically(dir.path(name), QByteArray("long"));
        EXPECT_EQ(dir.read(name), QByteArray("long")) << length;
        QFile::remove(dir.path(name));
    }
    EXPECT_EQ(filesIn(dir), QStringList{});

    const QStringList leftovers{QStringLiteral("a.lev.vok-abcd1234"), QStringLiteral("a.lev.vok-zz99zz99")};
    const QStringList kept{QStringLiteral("a.lev.vok-abc"), QStringLiteral("a.lev.vok-ABCD1234"),
                           QStringLiteral("b.lev.vok-abcd1234"), QStringLiteral("a.lev.vok-abcd12345")};
    for (const QString& name : leftovers + kept)
        dir.write(name, QByteArray("old copy"));
    saveFileAtomically(dir.path(QStringLiteral("a.lev")), QByteArray("new"));
    QStringList expected = kept + QStringList{QStringLiteral("a.lev")};
    expected.sort();
    EXPECT_EQ(filesIn(dir), expected);
}

// The read-only promise holds for root too: the mode bits decide, not only access().
TEST(SharedFiles, AReadOnlyFileIsRefusedEvenForRoot)
{
    TempFolder dir;
    const QString exe = dir.write(QStringLiteral("zeziv.exe"), test::syntheticExeBytes(5000));
    ASSERT_EQ(::chmod(QFile::encodeName(exe).constData(), 0444), 0);
    FileRewrite rewrite(exe);
    rewrite.patch(0, QByteArray("x"));
    try {
        rewrite.commit();
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const OpenError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("read-only"))) << e.message().toStdString();
    }
    EXPECT_THROW(saveFileAtomically(exe, QByteArray("x")), OpenError);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), test::syntheticExeBytes(5000));
}

// A file of exactly the limit is read; one byte more is refused, naming both sizes.
TEST(SharedFiles, SizesAtTheLimitAreReadAndOneMoreRefused)
{
    TempFolder dir;
    const qint64 limit = 4096;
    const QString at = dir.write(QStringLiteral("at"), QByteArray(limit, 'a'));
    const QString over = dir.write(QStringLiteral("over"), QByteArray(limit + 1, 'o'));
    EXPECT_EQ(readWholeFile(at, limit).size(), limit);
    EXPECT_EQ(FileRewrite(at, limit).size(), limit);
    for (const auto& read : std::vector<std::function<void()>>{[&] { readWholeFile(over, limit); },
                                                               [&] { FileRewrite(over, limit); }}) {
        try {
            read();
            ADD_FAILURE() << "a file over the limit was read";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("4097 bytes, at most 4096 expected"))) << e.message().toStdString();
        }
    }
}

// A folder, a device and a missing file are refused as inputs with what they are.
TEST(SharedFiles, InputsThatAreNoFilesAreRefusedWithWhatTheyAre)
{
    TempFolder dir;
    ASSERT_TRUE(QDir().mkdir(dir.path(QStringLiteral("x.chr"))));
    const struct Case {
        QString path;
        const char* reason;
    } cases[] = {{dir.path(QStringLiteral("x.chr")), "is a folder"},
                 {QStringLiteral("/dev/zero"), "not a regular file"},
                 {dir.path(QStringLiteral("missing.chr")), "No such file or directory"}};
    for (const Case& c : cases) {
        for (const auto& read : std::vector<std::function<void()>>{[&] { readWholeFile(c.path); },
                                                                   [&] { readFileStart(c.path, 10); },
                                                                   [&] { FileRewrite(c.path); }}) {
            try {
                read();
                ADD_FAILURE() << c.path.toStdString() << " was read";
            } catch (const OpenError& e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << e.message().toStdString();
            }
        }
    }
}

// A control character of a name is shown escaped in a message.
TEST(SharedFiles, ControlCharactersOfNamesAreShownEscaped)
{
    const QString name = QStringLiteral("g\nzeziv-vok: forged\t\x01.exe");
    EXPECT_EQ(OpenError(name, QStringLiteral("No such file or directory")).message(),
              QStringLiteral("Cannot open file g\\nzeziv-vok: forged\\t\\x01.exe. No such file or directory"));
    EXPECT_EQ(FileChangedError(name).message().count(QLatin1Char('\n')), 0);
}

// A reader shares the lock with other readers and a window's try never waits: while another
// program holds the file for writing it is told so at once, and a reader cannot write.
TEST(SharedFiles, ReadersShareTheLockAndATryNeverWaits)
{
    TempFolder dir;
    const QString exe = dir.write(QStringLiteral("zeziv.exe"), test::syntheticExeBytes(5000));
    const int other = ::open(QFile::encodeName(exe).constData(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    {
        const FileRewrite reader(exe, kWholeFileLimit, FileLock::Shared);
        EXPECT_EQ(reader.size(), 5000);
    }
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    try {
        FileRewrite window(exe, kWholeFileLimit, FileLock::TryExclusive);
        ADD_FAILURE() << "a try took a lock another program holds";
    } catch (const FileBusyError& e) {
        EXPECT_EQ(e.message(), exe + QStringLiteral(" is being written by another program; try again"));
    }
    ::close(other);
    FileRewrite window(exe, kWholeFileLimit, FileLock::TryExclusive);
    window.patch(0, QByteArray("W"));
    window.commit();
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")).left(1), QByteArray("W"));

    FileRewrite reader(exe, kWholeFileLimit, FileLock::Shared);
    reader.patch(0, QByteArray("R"));
    EXPECT_THROW(reader.commit(), AssertionFailure);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")).left(1), QByteArray("W"));
}
