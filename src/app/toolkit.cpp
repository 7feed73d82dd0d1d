#include "app/toolkit.h"

#include "app/about_window.h"
#include "app/file_browser.h"
#include "app/launcher.h"
#include "platform/application.h"
#include "platform/exit_after_first_paint.h"
#include "files/files.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/command_keys.h"
#include "mods/mod.h"
#include "windows/field_rows.h"
#include "windows/edit_history.h"
#include "windows/constants_window.h"
#include "windows/font_window.h"
#include "windows/level_window.h"
#include "windows/mod_session.h"
#include "windows/mod_window.h"
#include "windows/object_window.h"
#include "windows/sprite_window.h"
#include "windows/weapon_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>

namespace vok {

Toolkit::Toolkit()
{
    // The fixed order of the window set.
    launcher_ = std::make_unique<Launcher>();
    levels_ = std::make_unique<LevelWindow>();
    sprites_ = std::make_unique<SpriteWindow>();
    constants_ = std::make_unique<ConstantsWindow>();
    about_ = std::make_unique<AboutWindow>();
    browser_ = std::make_unique<FileBrowser>();
    weapons_ = std::make_unique<WeaponWindow>();
    objects_ = std::make_unique<ObjectWindow>();
    font_ = std::make_unique<FontWindow>();
    mod_ = std::make_unique<ModWindow>();

    const Picture* smallSprites = &sprites_->smallSpriteSheet();
    constants_->setSmallSpriteSheet(smallSprites);
    weapons_->setSmallSpriteSheet(smallSprites);
    objects_->setSmallSpriteSheet(smallSprites);
    // Every window but the launcher closes by its keys; the launcher's close ends the run.
    for (QWidget* window : windows())
        if (window != launcher_.get())
            setCloseKeys(window);

    LauncherTargets targets;
    targets.sprites = sprites_.get();
    // A file dropped, picked in the browser or named on the command line asks before it replaces
    // unsaved edits, as the window's own "open" does.
    targets.loadSpriteFile = [sprites = sprites_.get()](const QString& path) {
        if (!fileExists(path) || sprites->history().mayDropEdits())
            sprites->loadSpriteFile(path);
    };
    targets.levels = levels_.get();
    targets.loadLevelFile = [levels = levels_.get()](const QString& path) {
        if (!fileExists(path) || levels->mayReplaceLevel())
            levels->loadLevelFile(path);
    };
    targets.weapons = weapons_.get();
    targets.objects = objects_.get();
    targets.constants = constants_.get();
    targets.font = font_.get();
    targets.about = about_.get();
    targets.browser = browser_.get();
    targets.openInEditor = [this](const QString& path) { openInEditor(path); };
    targets.openMod = [this](const QString& folder) { mod_->openModFolder(folder); };
    targets.chooseMod = [this] { mod_->chooseModFolder(); };
    targets.newMod = [this] { mod_->createMod(); };
    targets.recentMods = [] { return ModSession::recentMods(); };
    launcher_->setTargets(targets);
    browser_->setTargets(targets);
    openers_ = targets;
    ModWindowTargets modTargets;
    // A member is named in the mod's list as its editor's row names it.
    modTargets.caption = [this](const QString& table, const QString& key) -> QString {
        const TableEditor* editor = table == QLatin1String("weapons")   ? static_cast<const TableEditor*>(weapons_.get())
                                    : table == QLatin1String("objects") ? static_cast<const TableEditor*>(objects_.get())
                                                                        : nullptr;
        const QByteArray name = key.toLatin1();
        if (!editor || !editor->fieldControl(std::string_view(name.constData(), size_t(name.size()))))
            return {};
        return rowCaption(editor->fieldRow(std::string_view(name.constData(), size_t(name.size()))));
    };
    modTargets.openInEditor = [this](const QString& path) { openInEditor(path); };
    mod_->setTargets(modTargets);
    setQuitCheck([this] { return mayEndRun(); });
    // The launcher, the About window and the browser keep their own places; editors open beside
    // the launcher, each new one a step down the cascade, so none hides another or the launcher.
    setWindowPlacer([this](const QWidget* window, QSize outer) -> std::optional<QPoint> {
        if (window == launcher_.get() || window == about_.get() || window == browser_.get())
            return std::nullopt;
        const auto placed = cascadeSteps_.constFind(window);
        const int step = placed != cascadeSteps_.cend() ? *placed : int(cascadeSteps_.size());
        cascadeSteps_.insert(window, step);
        const QScreen* screen = launcher_->screen() ? launcher_->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return std::nullopt;
        return cascadeBeside(screen->availableGeometry(), launcher_->frameGeometry(), outer, step);
    });
}

Toolkit::~Toolkit()
{
    setWindowPlacer({});
    setQuitCheck({});
}

namespace {

QList<EditHistory*> modifiedHistories(const QList<QWidget*>& windows)
{
    QList<EditHistory*> modified;
    for (QWidget* window : windows)
        for (EditHistory* history : window->findChildren<EditHistory*>(Qt::FindDirectChildrenOnly))
            if (history->isModified())
                modified << history;
    return modified;
}

} // namespace

QStringList Toolkit::modifiedWindows() const
{
    QStringList names;
    for (const EditHistory* history : modifiedHistories(windows()))
        names << history->windowName();
    return names;
}

bool Toolkit::mayEndRun()
{
    const QList<EditHistory*> modified = modifiedHistories(windows());
    if (modified.isEmpty())
        return true;
    QStringList names;
    for (const EditHistory* history : modified)
        names << history->windowName();
    switch (askUnsavedEdits(launcher_.get(), names)) {
    case UnsavedEditsAnswer::SaveAll:
        // A save that fails or is cancelled keeps the program running with its edits.
        for (EditHistory* history : modified) {
            bool saved = false;
            if (!runGuarded([&] { saved = history->saveEdits(); }) || !saved)
                return false;
        }
        return true;
    case UnsavedEditsAnswer::Discard:
        return true;
    case UnsavedEditsAnswer::Cancel:
        return false;
    }
    return false;
}

void Toolkit::openInEditor(const QString& path)
{
    if (isModFolder(path)) {
        mod_->openModFolder(path);
        return;
    }
    const QString ext = lowerExtension(path);
    if (ext == QLatin1String(".exe")) {
        // The three windows of its tables, each read before any is shown, the constants one in front.
        weapons_->openExecutableFile(path);
        objects_->openExecutableFile(path);
        constants_->openExecutableFile(path);
        showWindow(weapons_.get());
        showWindow(objects_.get());
        showWindow(constants_.get());
        return;
    }
    if (ext == QLatin1String(".lft")) {
        if (!font_->history().mayDropEdits())
            return;
        font_->loadFontFile(path);
        showWindow(font_.get());
        return;
    }
    // A plugin or pack goes into the weapon window, shown first so that its questions stand over it.
    if (ext == QLatin1String(".lwp") || ext == QLatin1String(".wpk")) {
        showWindow(weapons_.get());
        if (ext == QLatin1String(".lwp"))
            weapons_->importPluginFile(path);
        else
            weapons_->installPackFile(path);
        return;
    }
    // Sprite files and levels open as a file dropped on the launcher does.
    openers_.open(path, FileOpeners::Order::LoadThenShow);
}

QList<QWidget*> Toolkit::windows() const
{
    return {launcher_.get(), levels_.get(), sprites_.get(), constants_.get(), about_.get(),
            browser_.get(),  weapons_.get(), objects_.get(), font_.get(), mod_.get()};
}

int runApplication(int argc, char** argv, const QStringList& editorFiles)
{
    Application app(argc, argv);
    setApplicationTitle(QStringLiteral("Zeziv vok"));
    QCoreApplication::setOrganizationName(QStringLiteral("zeziv-vok"));
    // Editor windows hide on close; only the launcher ends the run.
    app.setQuitOnLastWindowClosed(false);
    Toolkit toolkit;
    // Logging out of the desktop asks as closing the launcher does.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&toolkit](QSessionManager& manager) {
        if (manager.allowsInteraction()) {
            const bool mayEnd = toolkit.mayEndRun();
            manager.release();
            if (!mayEnd)
                manager.cancel();
        }
    });
    exitAfterFirstPaintIfAsked(toolkit.launcher());
    toolkit.launcher().show();
    for (const QString& file : editorFiles)
        runGuarded([&] { toolkit.openInEditor(file); });
    return app.exec();
}

} // namespace vok
