#pragma once
// Launcher: the borderless launcher strip, the main window. It shows the editor windows, starts
// the game, and minimises or ends the application.

#include "app/file_openers.h"

#include <QWidget>

class QDialog;
class QFrame;
class QMenu;

namespace vok {

class GlyphButton;
class ToolButton;
class ErrorReportBox;
class FormMover;
class FileDropTarget;

// The windows the launcher shows; a window not built yet is nullptr and its button is disabled.
// The sprite and level windows, and how dropped files are opened in them, come from FileOpeners.
struct LauncherTargets : FileOpeners {
    QWidget* font = nullptr;
    QWidget* weapons = nullptr;
    QWidget* objects = nullptr;
    QWidget* constants = nullptr;
    QWidget* browser = nullptr;
    QDialog* about = nullptr;
    // Opens a font file, weapon plugin or pack in its editor, as when it is named on the command line.
    std::function<void(const QString&)> openInEditor;
    // The mod window's commands: a mod folder opened, "Open mod…", "New mod…", and the mods opened lately.
    std::function<void(const QString&)> openMod;
    std::function<void()> chooseMod;
    std::function<void()> newMod;
    std::function<QStringList()> recentMods;
};

class Launcher : public QWidget {
    Q_OBJECT
public:
    explicit Launcher(QWidget* parent = nullptr);

    void setTargets(const LauncherTargets& targets);

    GlyphButton* spritesButton;
    GlyphButton* levelsButton;
    GlyphButton* fontButton;
    GlyphButton* weaponsButton;
    GlyphButton* objectsButton;
    GlyphButton* constantsButton; // "hacker": the game's constants
    GlyphButton* browserButton;
    GlyphButton* aboutButton;
    GlyphButton* exitButton;
    GlyphButton* runGameButton;
    QFrame* minimisePanel;
    ToolButton* minimiseButton;
    ErrorReportBox* errorReport;
    FormMover* windowMover;
    FileDropTarget* dropTarget;

    void runGame();
    void quitApplication();
    void minimiseWindows();
    // Opens the first of the dropped files if it is a sprite or level file, or a mod folder.
    void openDroppedFiles(const QStringList& paths);
    // The context menu: "Open mod…", "New mod…" and the mods opened lately; the caller owns it.
    QMenu* makeModMenu();

    // Folders searched for the game, the application's own first.
    QStringList gameFolders() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GlyphButton* makeButton(const QString& hint, const QRect& geometry, const QString& caption = {});
    void bindShow(GlyphButton* button, QWidget* window);

    LauncherTargets targets_;
};

} // namespace vok
