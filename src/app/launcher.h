#pragma once
// Tvok_wnd: the borderless launcher strip, the main window. It shows the editor windows, starts
// the game, and minimises or ends the application.

#include "app/file_openers.h"

#include <QWidget>

class TVeskbtn;
class TAlignSpeedButton;
class TMVK_friendlyexception;
class TMVK_Form_client_mover;
class TMVK_dragdrop;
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

class Tvok_wnd : public QWidget {
    Q_OBJECT
public:
    explicit Tvok_wnd(QWidget* parent = nullptr);

    void setTargets(const LauncherTargets& targets);

    TVeskbtn* btn_chr;
    TVeskbtn* btn_lev;
    TVeskbtn* btn_font;
    TVeskbtn* brn_weapons;
    TVeskbtn* btn_objects;
    TVeskbtn* btn_dat;
    TVeskbtn* btn_browser;
    TVeskbtn* btn_about;
    TVeskbtn* btn_exit;
    TVeskbtn* btn_zeziv;
    QFrame* panel;
    TAlignSpeedButton* AlignSpeedButton1;
    TMVK_friendlyexception* MVK_friendlyexception1;
    TMVK_Form_client_mover* MVK_Form_client_mover1;
    TMVK_dragdrop* MVK_dragdrop1;

    void btn_zezivClick();
    void btn_exitClick();
    void AlignSpeedButton1Click();
    void Vesk_dragdrop1filesdropped(int numitems, const QStringList& list);

    // Folders searched for the game, the application's own first.
    QStringList gameFolders() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TVeskbtn* makeButton(const QString& hint, const QRect& geometry, const QString& caption = {});
    void bindShow(TVeskbtn* button, QWidget* window);

    LauncherTargets targets_;
};

extern Tvok_wnd* vok_wnd;
