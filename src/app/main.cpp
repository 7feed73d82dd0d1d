#include "app/toolkit.h"
#include "cli/command_line.h"

int main(int argc, char** argv)
{
    // A command never makes a GUI application, so it runs where there is no display.
    const vok::cli::StartRequest start = vok::cli::readStartRequest(argc, argv);
    if (start.command)
        return vok::cli::runCommandLine(argc, argv);
    return vok::runApplication(argc, argv, start.editorFiles);
}
