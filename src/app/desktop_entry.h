#pragma once
// The one entry point of the desktop library (libzeziv-vok-desktop.so), which the program opens
// only when it starts the toolkit: a command never loads Qt Widgets.

#include <QStringList>

namespace vok {

// The name the entry point is looked up by, and its type: runApplication behind a C name.
inline constexpr char kDesktopEntryName[] = "zeziv_vok_run_toolkit";
using DesktopEntry = int (*)(int argc, char** argv, const QStringList* editorFiles);

// The desktop library's file name.
inline constexpr char kDesktopLibraryName[] = "libzeziv-vok-desktop.so";

} // namespace vok
