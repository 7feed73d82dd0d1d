#include "mods/game_run.h"

#include "files/errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vok {

namespace {

constexpr char kUsersName[] = "users";

// What /proc says of a process: whether it is a zombie, and when it started (clock ticks since
// boot); nothing where there is no /proc or no such process.
struct ProcessStatus {
    bool known = false;
    bool zombie = false;
    qint64 started = 0;
};

ProcessStatus processStatus(qint64 pid)
{
    ProcessStatus status;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return status;
    const QByteArray line = stat.readAll();
    // The command's name may hold spaces and parentheses: the fields start after the last ")".
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    if (fields.size() < 20)
        return status;
    status.known = true;
    status.zombie = fields[0] == "Z" || fields[0] == "X";
    status.started = fields[19].toLongLong();
    return status;
}

bool processEnded(qint64 pid, qint64 started)
{
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return true;
    const ProcessStatus status = processStatus(pid);
    return status.known && (status.zombie || (started != 0 && status.started != started));
}

// Whether every process the folder's record names has ended; false without a record (a folder
// being made, or one this program did not make).
bool usersEnded(const QString& folder)
{
    QFile record(QDir(folder).filePath(QLatin1String(kUsersName)));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = record.readAll().split('\n');
    bool any = false;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        bool ok = false;
        const qint64 pid = fields[0].toLongLong(&ok);
        if (!ok)
            continue;
        any = true;
        if (!processEnded(pid, fields.value(1).toLongLong()))
            return false;
    }
    return any;
}

} // namespace

QString makeRunFolder(const QString& base)
{
    if (base.isEmpty())
        return {};
    QByteArray name = QFile::encodeName(QDir(base).filePath(QLatin1String(kRunFolderPrefix) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(name.data()))
        return {};
    const QString folder = QFile::decodeName(name);
    try {
        recordRunFolderUsers(folder, {qint64(::getpid())});
    } catch (const Error&) {
        QDir(folder).removeRecursively();
        return {};
    }
    return folder;
}

void recordRunFolderUsers(const QString& folder, const QList<qint64>& processes)
{
    QByteArray text;
    for (const qint64 pid : processes)
        text += QByteArray::number(pid) + ' ' + QByteArray::number(processStatus(pid).started) + '\n';
    // Written beside and renamed, so that a sweep never reads half a process id.
    const QString record = QDir(folder).filePath(QLatin1String(kUsersName));
    const QString partial = record + QStringLiteral(".new");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush()) {
        const QString reason = file.errorString();
        QFile::remove(partial);
        throw InOutError(partial, reason);
    }
    file.close();
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(record).constData()) != 0) {
        const int error = errno;
        QFile::remove(partial);
        throw InOutError(record, qt_error_string(error));
    }
}

QStringList runFolderBases()
{
    // The runtime folder as Qt finds it, without making it as Qt would where it is missing.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        const struct passwd* user = ::getpwuid(::geteuid());
        runtime = user ? QDir::tempPath() + QStringLiteral("/runtime-") + QFile::decodeName(user->pw_name) : QString();
    }
    QStringList bases;
    for (const QString& base : {runtime, QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QString clean = QDir::cleanPath(base);
        if (!base.isEmpty() && !bases.contains(clean))
            bases << clean;
    }
    return bases;
}

void removeEndedRunFolders(const QStringList& bases)
{
    for (const QString& base : bases) {
        const QStringList names = QDir(base).entryList({QLatin1String(kRunFolderPrefix) + QLatin1Char('*')},
                                                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QString& name : names) {
            const QString folder = QDir(base).filePath(name);
            struct stat info {};
            // Only a real folder of this user's own: never another user's, nor a link to elsewhere.
            if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
                continue;
            if (usersEnded(folder))
                QDir(folder).removeRecursively();
        }
    }
}

RunFolder::RunFolder(const QString& base) : path_(makeRunFolder(base))
{
    if (path_.isEmpty())
        throw OpenError(QDir(base).filePath(QLatin1String(kRunFolderPrefix) + QStringLiteral("XXXXXX")),
                        qt_error_string(errno));
}

RunFolder::~RunFolder()
{
    QDir(path_).removeRecursively();
}

} // namespace vok
