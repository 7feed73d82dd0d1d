/*
 * Exports runApplication under an unmangled C name for lookup at run time; a null file list
 * becomes an empty one.
 */
#include "app/desktop_entry.h"

#include "app/toolkit.h"

extern "C" __attribute__((visibility("default"))) int zeziv_vok_run_toolkit(int argc, char** argv,
                                                                           const QStringList* editorFiles)
{
    // A lookup by name checks no types, so a changed signature has to fail here.
    static_assert(std::is_same_v<decltype(&zeziv_vok_run_toolkit), vok::DesktopEntry>);
    return vok::runApplication(argc, argv, editorFiles ? *editorFiles : QStringList());
}
