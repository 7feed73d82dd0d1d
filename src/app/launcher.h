#pragma once
// Launcher: the borderless launcher strip, the main window. It shows the editor windows, starts
// the game, and minimises or ends the application.

#include "app/file_openers.h"

#include <QWidget>

class GlyphButton;
class ToolButton;
class ErrorReportBox;
class FormMover;
class FileDropTarget;
class QDialog;
class QFrame;

// The windows the launcher shows; a window not built yet is nullptr and its button is disabled.
// The sprite and level windows, and how dropped files are opened in them, come from FileOpeners.
struct LauncherTargets : FileOpeners {
    QWidget* font = nullptr;
    QWidget* weapons = nullptr;
    QWidget* objects = nullptr;
    QWidget* constants = nullptr;
    QWidget* browser = nullptr;
    QDialog* about = nullptr;
};

class Launcher : public QWidget {
    Q_OBJECT
public:
    explicit Launcher(QWidget* parent = nullptr);

    void setTargets(const LauncherTargets& targets);

    GlyphButton* btn_chr;
    GlyphButton* btn_lev;
    GlyphButton* btn_font;
    GlyphButton* brn_weapons;
    GlyphButton* btn_objects;
    GlyphButton* btn_dat;
    GlyphButton* btn_browser;
    GlyphButton* btn_about;
    GlyphButton* btn_exit;
    GlyphButton* btn_zeziv;
    QFrame* panel;
    ToolButton* AlignSpeedButton1;
    ErrorReportBox* MVK_friendlyexception1;
    FormMover* MVK_Form_client_mover1;
    FileDropTarget* MVK_dragdrop1;

    void btn_zezivClick();
    void btn_exitClick();
    void AlignSpeedButton1Click();
    void Vesk_dragdrop1filesdropped(int numitems, const QStringList& list);

    // Folders searched for the game, the application's own first.
    QStringList gameFolders() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    GlyphButton* makeButton(const QString& hint, const QRect& geometry, const QString& caption = {});
    void bindShow(GlyphButton* button, QWidget* window);

    LauncherTargets targets_;
};
