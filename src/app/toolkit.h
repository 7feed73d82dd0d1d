#pragma once
// The toolkit: every window of Zeziv vok, made once at start-up and owned here. It hands each
// part what it needs: the launcher and the file browser their windows, the table windows the
// sprite window's small sprite sheet.

#include "app/file_openers.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

class QWidget;

namespace vok {

class AboutWindow;
class ConstantsWindow;
class FileBrowser;
class FontWindow;
class Launcher;
class LevelWindow;
class ModWindow;
class ObjectWindow;
class SpriteWindow;
class WeaponWindow;

class Toolkit {
public:
    // Creates the windows in the fixed order, the launcher first and the mod window last; none is shown.
    // While it lives, every end of the run asks mayEndRun first.
    Toolkit();
    // Destroys them in the reverse order.
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    Launcher& launcher() const { return *launcher_; }
    LevelWindow& levelWindow() const { return *levels_; }
    SpriteWindow& spriteWindow() const { return *sprites_; }
    ConstantsWindow& constantsWindow() const { return *constants_; }
    AboutWindow& aboutWindow() const { return *about_; }
    FileBrowser& fileBrowser() const { return *browser_; }
    WeaponWindow& weaponWindow() const { return *weapons_; }
    ObjectWindow& objectWindow() const { return *objects_; }
    FontWindow& fontWindow() const { return *font_; }
    ModWindow& modWindow() const { return *mod_; }

    // Loads a sprite file, level or font file (by its extension, letter case ignored) into its
    // editor window and shows the window, zeziv.exe into the weapon, object and constants windows,
    // a weapon plugin or pack into the weapon window after its questions, a mod folder into the mod
    // window; another file does nothing. Throws what the load throws.
    void openInEditor(const QString& path);

    // Every window, in the order they were created.
    QList<QWidget*> windows() const;

    // The captions of the windows whose edits are not saved, in window order.
    QStringList modifiedWindows() const;
    // Before the run ends: with any window modified, asks whether to save all, discard or cancel;
    // gives whether the run may end (false for cancel, or a save that did not happen).
    bool mayEndRun();

private:
    // Declared in creation order, so they are destroyed in the reverse one.
    std::unique_ptr<Launcher> launcher_;
    std::unique_ptr<LevelWindow> levels_;
    std::unique_ptr<SpriteWindow> sprites_;
    std::unique_ptr<ConstantsWindow> constants_;
    std::unique_ptr<AboutWindow> about_;
    std::unique_ptr<FileBrowser> browser_;
    std::unique_ptr<WeaponWindow> weapons_;
    std::unique_ptr<ObjectWindow> objects_;
    std::unique_ptr<FontWindow> font_;
    std::unique_ptr<ModWindow> mod_;
    // How the sprite and level windows open a file, as the launcher's drop target has them.
    FileOpeners openers_;
    // Each editor's place in the cascade beside the launcher, given at its first show.
    QHash<const QWidget*, int> cascadeSteps_;
};

// Creates the application and the toolkit, runs the event loop with only the launcher visible
// (and the editors of `editorFiles`, opened in order), and returns the exit code.
int runApplication(int argc, char** argv, const QStringList& editorFiles = {});

} // namespace vok
