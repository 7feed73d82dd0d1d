#include "app/desktop_entry.h"
#include "cli/command_line.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The folder of the running program, as the kernel names it (argv[0] may be a bare name).
QString programFolder(const char* argv0)
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0)
        return QFileInfo(QString::fromLocal8Bit(path, length)).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

// The desktop library beside the program (the build tree) or in the installed library folder.
int runToolkit(int argc, char** argv, const QStringList& editorFiles)
{
    const QString folder = programFolder(argv[0]);
    QStringList tried;
    QByteArray reasons;
    for (const QString& candidate : {folder + QLatin1Char('/') + QLatin1String(vok::kDesktopLibraryName),
                                     folder + QLatin1Char('/') + QLatin1String(ZEZIV_VOK_DESKTOP_FROM_BIN)
                                         + QLatin1Char('/') + QLatin1String(vok::kDesktopLibraryName)}) {
        const QByteArray name = QFileInfo(candidate).absoluteFilePath().toLocal8Bit();
        if (!QFileInfo::exists(candidate)) {
            reasons += "\n  " + name + ": no such file";
            continue;
        }
        void* library = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            reasons += "\n  " + QByteArray(dlerror());
            continue;
        }
        auto entry = reinterpret_cast<vok::DesktopEntry>(dlsym(library, vok::kDesktopEntryName));
        if (!entry) {
            reasons += "\n  " + name + ": " + QByteArray(dlerror());
            continue;
        }
        return entry(argc, argv, &editorFiles);
    }
    std::fprintf(stderr, "zeziv-vok: cannot start the toolkit: its library %s was not found:%s\n",
                 vok::kDesktopLibraryName, reasons.constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A command never makes a GUI application, nor loads the desktop part, so it runs where there
    // is no display and starts as fast as a bare Qt program.
    const vok::cli::StartRequest start = vok::cli::readStartRequest(argc, argv);
    if (start.command)
        return vok::cli::runCommandLine(argc, argv);
    // Checked here: without a display Qt would abort inside the desktop library.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("zeziv-vok: no display: set DISPLAY or WAYLAND_DISPLAY, or run a command (zeziv-vok --help)\n", stderr);
        return 1;
    }
    return runToolkit(argc, argv, start.editorFiles);
}
