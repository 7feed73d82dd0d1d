/*
 * Edits the weapons of a zeziv.exe field by field and exchanges one weapon with a plugin file or
 * all of them with a pack. The constructor builds the controls first, then the undo handling that
 * reads and refills them. Picking an entry copies a weapon from model_ into the controls inside
 * fill(), and storeControls() takes the way back. Changes to the table run inside edits_->edit(),
 * so that undo has the state before each of them. openExecutableFile() sets exePath_, and
 * saveExecutable() needs it before it can write anything.
 */
#include "windows/weapon_window.h"

#include "formats/weapon_pack.h"

#include <QCoreApplication>
#include "formats/weapon_plugin.h"
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "platform/application.h"
#include "files/errors.h"
#include "files/files.h"
#include "platform/guard.h"
#include "platform/qimage_pictures.h"
#include "platform/ui.h"
#include "platform/undo_steps.h"
#include "widgets/command_keys.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "widgets/list_focus.h"
#include "windows/table_window.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>

namespace vok {

namespace {

// A name only has to contain zeziv.exe, so a copy such as "old_zeziv.exe.bak" can be chosen too.
const QString kExeFilter = QStringLiteral("*zeziv.exe*|*zeziv.exe*");

// The fill matters because startFramePreview() draws over such a picture without clearing it: what
// no sprite has covered yet shows white.
Picture whitePicture(int size)
{
    Picture picture(size, size, Picture::Format_RGB32);
    picture.fill(rgb(255, 255, 255));
    return picture;
}

// The rows page by page, top to bottom: the store order. The weapon name comes first, the weapon
// index and number, which are only shown, last.
constexpr BoundRow kPage1[] = {
    {"distribution", "Edit9", QT_TRANSLATE_NOOP("vok::FieldRows", "Distribution"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "The distribution of the objects. 0 - The objects go straight, 32767 - The objects go in many directions.")},
    {"objects_per_shot", "Edit10", QT_TRANSLATE_NOOP("vok::FieldRows", "Number of objects to fire")},
    {"speed", "Edit11", QT_TRANSLATE_NOOP("vok::FieldRows", "Initial speed"), QT_TRANSLATE_NOOP("vok::FieldRows", "(Max) start speed. Only works when scatter type is set to all directions.")},
    {"acceleration_add", "Edit12", QT_TRANSLATE_NOOP("vok::FieldRows", "Acceleration add"), QT_TRANSLATE_NOOP("vok::FieldRows", "how the weaponspeed increases / decreases over time")},
    {"acceleration_multiply", "Edit13", QT_TRANSLATE_NOOP("vok::FieldRows", "Acceleration multiply"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "how the weapon accelerates\n<100=slower\n100=no change\n100=faster"), RowExtra::Unit},
    {"recoil", "Edit14", QT_TRANSLATE_NOOP("vok::FieldRows", "Recoil"), QT_TRANSLATE_NOOP("vok::FieldRows", "how much you are blown back when you fire ")},
    {"blow_away", "Edit15", QT_TRANSLATE_NOOP("vok::FieldRows", "Blow away on hit"), QT_TRANSLATE_NOOP("vok::FieldRows", "how much should explosion push away other objects when exploding")},
    {"bounce_percent", "Edit1___", QT_TRANSLATE_NOOP("vok::FieldRows", "Speed multiply on bounce"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "when object will bounce it will multiply speed with this number"), RowExtra::Unit},
    {"hit_damage", "Edit17", QT_TRANSLATE_NOOP("vok::FieldRows", "Hit damage"), QT_TRANSLATE_NOOP("vok::FieldRows", "Direct damage projectiles do when hitting player worms.")},
    {"create_on_explosion", "ComboBox1", QT_TRANSLATE_NOOP("vok::FieldRows", "Create on explosion"), QT_TRANSLATE_NOOP("vok::FieldRows", "How should the object explode")},
    {"time_to_explode", "Edit18", QT_TRANSLATE_NOOP("vok::FieldRows", "Time to explode"), QT_TRANSLATE_NOOP("vok::FieldRows", "Maximum wait time to explosion"), RowExtra::Unit},
    {"explode_time_variation", "Edit19", QT_TRANSLATE_NOOP("vok::FieldRows", "Explode time variation"), QT_TRANSLATE_NOOP("vok::FieldRows", "Maximum (negative) variation in time to explosion."),
     RowExtra::Unit},
};
// The entries of a row go by position, so a row without a hint still passes "" when an extra
// follows, as loading_time and shot_delay do.
constexpr BoundRow kPage2[] = {
    {"worm_detect_range", "Edit20", QT_TRANSLATE_NOOP("vok::FieldRows", "Worm detect range"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "how far away is object from worm when explodes (this is also starting distance from worm that shooted object)"),
     RowExtra::Unit},
    {"remove_on_worm_hit", "CheckBox8", QT_TRANSLATE_NOOP("vok::FieldRows", "Remove on worm hit"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "Remove object when it hits a worm. Hit damage must be > 0 for this to work")},
    {"explode_on_ground_hit", "CheckBox9", QT_TRANSLATE_NOOP("vok::FieldRows", "Explode when hitting ground"), QT_TRANSLATE_NOOP("vok::FieldRows", "Explode when hitting ground ...")},
    {"explode_on_worm_hit", "CheckBox10", QT_TRANSLATE_NOOP("vok::FieldRows", "Explode when hitting worm"), QT_TRANSLATE_NOOP("vok::FieldRows", "Explode when hitting worm.")},
    {"blood_on_worm_hit", "Edit21", QT_TRANSLATE_NOOP("vok::FieldRows", "Blood when hitting worm"), QT_TRANSLATE_NOOP("vok::FieldRows", "The amount of blood that an object causes to the target player")},
    {"collide_with_objects", "CheckBox11", QT_TRANSLATE_NOOP("vok::FieldRows", "Collide with other objects"), QT_TRANSLATE_NOOP("vok::FieldRows", "will collide with other weapons / objects ?")},
    {"blown_by_explosives", "CheckBox12", QT_TRANSLATE_NOOP("vok::FieldRows", "Blown away by explosions"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "Is the object's speed and direction affected by other explosions.")},
    {"affected_by_worm_motion", "CheckBox13", QT_TRANSLATE_NOOP("vok::FieldRows", "Affected by worm motion"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "When checked, the weapon moves faster if the worm moves too ")},
    {"gravity", "Edit22", QT_TRANSLATE_NOOP("vok::FieldRows", "Gravity"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "The gravity on the weapon\n5000=Large gravity\n0 = no gravity\n-5000=Large negative gravity (it will go up) ")},
    {"loading_time", "Edit23", QT_TRANSLATE_NOOP("vok::FieldRows", "Loading time"), "", RowExtra::Unit},
    {"shots_per_charge", "Edit24", QT_TRANSLATE_NOOP("vok::FieldRows", "Shots per charge")},
    {"shot_delay", "Edit25", QT_TRANSLATE_NOOP("vok::FieldRows", "Delay between shots"), "", RowExtra::Unit},
    {"laser_sight", "CheckBox14", QT_TRANSLATE_NOOP("vok::FieldRows", "Laser sight")},
};
// A row with a swatch ends in the name of that extra control: splinter_color has Panel1 here,
// bullet_color has Panel2 on the next page.
constexpr BoundRow kPage3[] = {
    {"leave_shells", "ComboBox2", QT_TRANSLATE_NOOP("vok::FieldRows", "Leave shells"), QT_TRANSLATE_NOOP("vok::FieldRows", "how often the weapon leaves shells behind")},
    {"fire_cone_time", "Edit2_", QT_TRANSLATE_NOOP("vok::FieldRows", "Time to show firecone"), QT_TRANSLATE_NOOP("vok::FieldRows", "number of frames the firecone is visible ")},
    {"map_change_on_hit", "ComboBox3", QT_TRANSLATE_NOOP("vok::FieldRows", "Map change on hit"), QT_TRANSLATE_NOOP("vok::FieldRows", "Map change/Dirt effect on explosion.")},
    {"splinter_amount", "Edit27", QT_TRANSLATE_NOOP("vok::FieldRows", "Splinter amount"), QT_TRANSLATE_NOOP("vok::FieldRows", "Amount of splinter (new objects created on explosion)")},
    {"splinter_color", "Edit28", QT_TRANSLATE_NOOP("vok::FieldRows", "Splinter color"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "Color index of the splinter (if it is a particle). Will overwrite the color of the actual created object."),
     RowExtra::Swatch, "Panel1"},
    {"splinter_type", "ComboBox_", QT_TRANSLATE_NOOP("vok::FieldRows", "Splinter type"), QT_TRANSLATE_NOOP("vok::FieldRows", "Type of object created as splinter. See useful lists (objects).")},
    {"splinter_scatter", "ComboBox5", QT_TRANSLATE_NOOP("vok::FieldRows", "Splinter scatter type")},
    {"leave_object_trail", "ComboBox__", QT_TRANSLATE_NOOP("vok::FieldRows", "Leave object trail")},
    {"object_trail_delay", "Edit29", QT_TRANSLATE_NOOP("vok::FieldRows", "Delay between objects")},
    {"particle_trail_object", "ComboBox7", QT_TRANSLATE_NOOP("vok::FieldRows", "Type of particles to leave")},
    {"particle_trail_delay", "Edit30", QT_TRANSLATE_NOOP("vok::FieldRows", "Delay between particles")},
    {"particle_trail_type", "ComboBox8", QT_TRANSLATE_NOOP("vok::FieldRows", "Type of particle trail")},
    {"launch_sound", "ComboBox9", QT_TRANSLATE_NOOP("vok::FieldRows", "Sound on launch")},
};
// buildPages() adds the weapon index and weapon number edits after these rows, so the two stand at
// the bottom of the same page.
constexpr BoundRow kPage4[] = {
    {"loop_sound", "CheckBox15", QT_TRANSLATE_NOOP("vok::FieldRows", "Loop sound while shooting")},
    {"explosion_sound", "ComboBox10", QT_TRANSLATE_NOOP("vok::FieldRows", "Sound on explosion")},
    {"shot_type", "ComboBox11", QT_TRANSLATE_NOOP("vok::FieldRows", "Type of shot")},
    {"bullet_color", "Edit31", QT_TRANSLATE_NOOP("vok::FieldRows", "Color of bullets"), "", RowExtra::Swatch, "Panel2"},
    {"start_frame", "Edit32", QT_TRANSLATE_NOOP("vok::FieldRows", "Start frame"),
     QT_TRANSLATE_NOOP("vok::FieldRows", "Start frame of animation, bullet sprite. If set to 0, it is a particle object."), RowExtra::Preview, "indexed"},
    {"additional_frames", "Edit33", QT_TRANSLATE_NOOP("vok::FieldRows", "Additional frames"), QT_TRANSLATE_NOOP("vok::FieldRows", "Number of additional frames in the animation loop."),
     RowExtra::Preview, "indexed_"},
    {"loop_animation", "CheckBox1_", QT_TRANSLATE_NOOP("vok::FieldRows", "Loop animation")},
    {"shadow", "MVK_checkbox1", QT_TRANSLATE_NOOP("vok::FieldRows", "shadow")},
    {"shell_delay", "MVK_edit_shelldelay", QT_TRANSLATE_NOOP("vok::FieldRows", "shell delay")},
    {"reload_sound", "MVK_checkbox2", QT_TRANSLATE_NOOP("vok::FieldRows", "reload sound")},
};
// The rows bind every field once but the weapon index, which has an edit of its own; a key that
// no weapon field has does not compile.
static_assert(namesEachFieldOnce(kWeaponFields, {"weapon_index"}, kPage1, kPage2, kPage3, kPage4));
// TableEditor finds the rows of its previews by these keys.
static_assert(fieldIndexOf(kWeaponFields, "start_frame") >= 0 && fieldIndexOf(kWeaponFields, "additional_frames") >= 0);

} // namespace

// The order of the steps matters: buildLeftColumn() and buildPages() create the list and the edits
// that the undo functions below read and fill, so those functions must not run before both are
// done.
WeaponWindow::WeaponWindow(QWidget* parent)
    : TableEditor(weaponFields(), false, parent), startFrame_(whitePicture(kSmallSpritePitch))
{
    setUpTableWindow(this, QStringLiteral("lwp vok"));

    buildLeftColumn();
    buildPages();
    // The first function saves on the history's behalf. The second tells whether the file on disk
    // has changed since it was read; with no executable open the path is empty and the answer is
    // false without asking the fingerprint.
    setUpHistory([this] { return saveExecutable(); },
                 [this] { return !exePath_.isEmpty() && model_.fingerprint().fileChanged(); });
    // An undo state pairs the whole table with the unstored controls. A text that could not be
    // stored stands in its control and not in the table, so a state of the table alone would lose
    // it.
    edits_.emplace(history().stack(), [this] { return TableWindowState<WeaponTable>{model_.table(), unstoredControls()}; },
                   [this](const TableWindowState<WeaponTable>& state) {
                       // restoreTable() fills the controls from the table and would wipe the texts
                       // kept in state.unstored. It is therefore handed to restoreControls(),
                       // which has both parts of the state.
                       restoreControls(state.unstored, [&] { restoreTable(state.table); });
                   });
    edits_->startOver();
    history().setFinishEdit([this] { edits_->finishEdit(); });
    // Whether there is something to save is the model's answer, so it rests on the table's
    // contents and not on the number of undo steps.
    history().setModifiedTest([this] { return model_.changed(); });
    keepListsFromTakingFocusOnPageSwitch(this);
    centreOnScreen(this);
}

WeaponWindow::~WeaponWindow()
{
}

// Builds the column from top to bottom and connects it at the end, when every control that a
// handler uses exists, apart from the field controls that buildPages() adds next.
void WeaponWindow::buildLeftColumn()
{
    openExeButton = makeGlyphButton(QCoreApplication::translate("vok::WeaponWindow", "open"), "loader", this, {4, 4, 86, 23});
    saveExeButton = makeGlyphButton(QCoreApplication::translate("vok::WeaponWindow", "save"), "saver", this, {94, 4, 86, 23});
    // Three pairs of "open" and "save": the names say which file each is for.
    openExeButton->setAccessibleName(QStringLiteral("open exe"));
    saveExeButton->setAccessibleName(QStringLiteral("save exe"));
    // Off until openExecutableFile() has loaded a file that can be written back.
    saveExeButton->setOwnEnabled(false);
    setCommandKeys(openExeButton, Qt::CTRL | Qt::Key_O);
    setCommandKeys(saveExeButton, Qt::CTRL | Qt::Key_S);

    QFrame* listPanel = whiteListPanel(this, {4, 31, 176, 162});

    // Three columns filled top to bottom, 11 pixels an entry.
    weaponList = new QListWidget(listPanel);
    weaponList->setObjectName(QStringLiteral("WeaponList"));
    weaponList->setAccessibleName(QStringLiteral("weapons"));
    weaponList->setFont(tahomaFont(7));
    weaponList->setTextElideMode(Qt::ElideNone);
    weaponList->setFrameShape(QFrame::NoFrame);
    // Leaves a margin of 3 pixels for the panel's frame on each side: 3 + 170 + 3 = 176 across and
    // 3 + 156 + 3 = 162 down, the size of the panel.
    weaponList->setGeometry(3, 3, 170, 156);
    weaponList->setFlow(QListView::TopToBottom);
    weaponList->setWrapping(true);
    weaponList->setResizeMode(QListView::Adjust);
    weaponList->setUniformItemSizes(true);
    // A height of 156 holds 14 rows of 11 pixels (154), so 40 weapons fill columns of 14, 14 and
    // 12. Three columns of 56 take 168 of the 170 pixels, which leaves no room for a wider grid
    // without losing a column.
    weaponList->setGridSize(QSize(56, 11));
    weaponList->setSelectionMode(QAbstractItemView::SingleSelection);
    weaponList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    weaponList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a table there is nothing to pick; openExecutableFile() enables the list once it is
    // filled.
    weaponList->setEnabled(false);
    // Has to follow setGridSize(), since the grid's width at this moment is the least width that a
    // column keeps.
    showWholeNames(weaponList);

    fileTabs = new QTabWidget(this);
    fileTabs->setObjectName(QStringLiteral("filetabs"));
    fileTabs->setGeometry(4, 198, 176, 62);
    fileTabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; }"));
    // The weapon pages' row of tabs has scroll arrows too: the names say which row these scroll.
    for (QToolButton* arrow : fileTabs->tabBar()->findChildren<QToolButton*>()) {
        // Qt itself gives the arrows their object names. Whatever is not the left one is taken for
        // the right one.
        const bool left = arrow->objectName() == QLatin1String("ScrollLeftButton");
        arrow->setAccessibleName(left ? QStringLiteral("scroll file tabs left") : QStringLiteral("scroll file tabs right"));
    }
    // Takes the two button members by reference to the pointer, so the calls below set
    // openPluginButton and the others. The page is made without a parent and belongs to the tab
    // widget once addTab() has it.
    auto makePage = [&](const QString& title, GlyphButton*& open, const char* openName, GlyphButton*& save,
                        const char* saveName) {
        auto* page = new QWidget;
        open = makeGlyphButton(QCoreApplication::translate("vok::WeaponWindow", "open"), openName, page, {4, 5, 80, 23});
        save = makeGlyphButton(QCoreApplication::translate("vok::WeaponWindow", "save"), saveName, page, {88, 5, 80, 23});
        fileTabs->addTab(page, title);
    };
    makePage(QCoreApplication::translate("vok::WeaponWindow", "weapon plugin"), openPluginButton, "loader2", savePluginButton, "saver2");
    makePage(QCoreApplication::translate("vok::WeaponWindow", "weapon package"), openPackButton, "openpack", savePackButton, "savepack");
    openPluginButton->setAccessibleName(QStringLiteral("open plugin"));
    savePluginButton->setAccessibleName(QStringLiteral("save plugin"));
    openPackButton->setAccessibleName(QStringLiteral("open pack"));
    savePackButton->setAccessibleName(QStringLiteral("save pack"));
    // The plugin and pack keys differ, so each answers whichever of the two tabs shows.
    setWindowCommandKeys(openPluginButton, Qt::CTRL | Qt::Key_I);
    setWindowCommandKeys(savePluginButton, Qt::CTRL | Qt::Key_E);
    setWindowCommandKeys(openPackButton, Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    setWindowCommandKeys(savePackButton, Qt::CTRL | Qt::SHIFT | Qt::Key_S);

    statusLabel = statusBar(QCoreApplication::translate("vok::WeaponWindow", " waiting ..."), this, {4, 333, 176, 18});
    // Hands TableEditor the list, the status line and the two save buttons that its store handling
    // works on, so all four must exist by now.
    setStoreControls(weaponList, statusLabel, {saveExeButton, savePackButton});

    // The handlers go through guarded() because the work behind them can throw, as
    // saveExecutable() does without an open file, and an exception must not leave a Qt slot.
    connect(openExeButton, &GlyphButton::clicked, this, guarded([this] { openExecutable(); }));
    connect(saveExeButton, &GlyphButton::clicked, this, guarded([this] { saveExecutable(); }));
    connect(openPluginButton, &GlyphButton::clicked, this, guarded([this] { importPlugin(); }));
    connect(savePluginButton, &GlyphButton::clicked, this, guarded([this] { exportPlugin(); }));
    connect(openPackButton, &GlyphButton::clicked, this, guarded([this] { installPack(); }));
    connect(savePackButton, &GlyphButton::clicked, this, guarded([this] { savePack(); }));
    // A click, also on the entry already selected, and every change of the selection (the keys
    // can select the current entry without moving to it) fill the controls, once each.
    onEntryPicked(weaponList, this, [this] { showSelectedWeapon(); });
}

// Adds its row with rows.add() and not with bindField(), so the edit is tied to no weapon field. A
// change in it still runs applyControlChange(), but without the key that the name edit passes.
FlatEdit* WeaponWindow::shownOnlyEdit(FieldRowBuilder& rows, const char* control, const char* caption,
                                        const char* hint)
{
    FieldRowSpec rowSpec;
    rowSpec.controlName = QLatin1String(control);
    rowSpec.label = QLatin1String(caption);
    rowSpec.hint = QLatin1String(hint);
    FlatEdit* edit = rows.add(rowSpec).edit;
    connect(edit, &QLineEdit::textChanged, this, guarded([this] { applyControlChange(); }));
    return edit;
}

// The first four pages hold one weapon. The name edit is built by hand because it is no row of the
// page tables. The fifth page holds the pack question and the format text, which belong to no
// single weapon.
void WeaponWindow::buildPages()
{
    auto* weaponTabs = new QTabWidget(this);
    weaponTabs->setObjectName(QStringLiteral("WeaponTabs"));
    weaponTabs->setGeometry(184, 4, 358, 347);
    // Five tabs side by side, as narrow as the window's own font makes them; the style draws a
    // caption a little left of its tab's middle, so the right pads for it.
    weaponTabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 7px 2px 5px; }"));

    // The caption also becomes the object name, so a translated caption gives a translated object
    // name.
    auto page = [&](const QString& title) {
        auto* widget = new QWidget;
        widget->setObjectName(title);
        weaponTabs->addTab(widget, title);
        return widget;
    };
    // Binds the rows one after the other, which makes the order of an array the order of its
    // bindings.
    auto bindRows = [&](FieldRowBuilder& rows, std::span<const BoundRow> bound) {
        for (const BoundRow& row : bound)
            bindField(rows, row);
    };

    FieldRowBuilder p1(page(QCoreApplication::translate("vok::WeaponWindow", "weapon 1")));
    {
        FieldRowSpec rowSpec;
        rowSpec.controlName = QStringLiteral("weapontext");
        // The macro only marks the text for translation and yields the literal itself, so the
        // label is still untranslated here.
        rowSpec.label = QT_TRANSLATE_NOOP("vok::FieldRows", "Name");
        rowSpec.control = RowControl::TextEdit;
        // Names have a fixed size in the table: 560 bytes for 40 weapons are 14 bytes a name, the
        // length byte included. The edit stops typing at the limit.
        rowSpec.maxLength = kWeaponNameLength;
        rowSpec.hint = QT_TRANSLATE_NOOP("vok::FieldRows", "this is weapon name");
        nameEdit = p1.add(rowSpec).edit;
        connect(nameEdit, &QLineEdit::textChanged, this, guarded([this] { applyControlChange(QStringLiteral("weapontext")); }));
    }
    bindRows(p1, kPage1);
    FieldRowBuilder p2(page(QCoreApplication::translate("vok::WeaponWindow", "weapon 2")));
    bindRows(p2, kPage2);
    FieldRowBuilder p3(page(QCoreApplication::translate("vok::WeaponWindow", "weapon 3")));
    bindRows(p3, kPage3);
    FieldRowBuilder p4(page(QCoreApplication::translate("vok::WeaponWindow", "weapon 4")));
    bindRows(p4, kPage4);
    weaponIndexEdit = shownOnlyEdit(p4, "weaponindex", QT_TRANSLATE_NOOP("vok::FieldRows", "weapon index"),
                                    QT_TRANSLATE_NOOP("vok::FieldRows", "this is real weapon index (you can't set this yet !)"));
    weaponNumberEdit = shownOnlyEdit(p4, "edit_listindex", QT_TRANSLATE_NOOP("vok::FieldRows", "weapon number"),
                                     QT_TRANSLATE_NOOP("vok::FieldRows", "this is weapon index used by this program"));

    QWidget* pack = page(QCoreApplication::translate("vok::WeaponWindow", "weapon pack"));
    auto* packQuestionLabel = new QLabel(pack);
    packQuestionLabel->setObjectName(QStringLiteral("promptlabel"));
    packQuestionLabel->setGeometry(6, 4, 340, 42);
    packQuestionLabel->setText(QCoreApplication::translate("vok::WeaponWindow", "this is prompt text that is saved to weapon pack file \n \n"
                                   "this question asks if you want to install this weapon pack"));
    packQuestionEdit = new QPlainTextEdit(pack);
    packQuestionEdit->setObjectName(QStringLiteral("prompttext"));
    packQuestionEdit->setAccessibleName(QStringLiteral("weapon pack question"));
    // The label is a control of its own, so its text is repeated here for a screen reader that
    // stands on the edit.
    packQuestionEdit->setAccessibleDescription(packQuestionLabel->text());
    packQuestionEdit->setGeometry(6, 48, 340, 96);
    packQuestionEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    packQuestionEdit->setTabChangesFocus(true); // Tab goes on to the next control, as everywhere else
    packQuestionEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    packQuestionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(packQuestionEdit, &QPlainTextEdit::textChanged, this, guarded([this] { limitPackQuestion(); }));
    auto* packInfoText = new QPlainTextEdit(pack);
    packInfoText->setObjectName(QStringLiteral("info"));
    packInfoText->setAccessibleName(QStringLiteral("weapon pack format"));
    packInfoText->setGeometry(6, 150, 340, 166);
    packInfoText->setFont(tahomaFont(7));
    packInfoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    packInfoText->setTabChangesFocus(true);
    packInfoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    packInfoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // limitPackQuestion() is connected by now, so the default question is held to the same limit
    // as typed text.
    packQuestionEdit->setPlainText(kDefaultPackQuestion);
    // The three sizes add up to the length of the file, 2360 + 560 + 180 = 3100. With 40 weapons
    // that is 59 bytes of data and 14 bytes of name for each, and 180 is the limit that
    // limitPackQuestion() keeps.
    packInfoText->setPlainText(QCoreApplication::translate("vok::WeaponWindow", "WEAPON PACK\n"
                                              "\n"
                                              "this is new format for distributing all weapons on one file \n"
                                              "it contains all weapons you have currently in zeziv \n"
                                              "\n"
                                              "format is like this : \n"
                                              "\n"
                                              "2360 bytes of weapon data same as used in zeziv.exe\n"
                                              "560 bytes of weapon names same as used in zeziv.exe (including string length bytes)\n"
                                              "180 chars long question text\n"
                                              "file is alaways 3100 bytes long \n"));
}

// Leaves the list with the model's names and nothing selected. Its signals are blocked meanwhile,
// so that clearing and filling do not count as picks. A caller that wants a weapon shown must
// select one afterwards.
void WeaponWindow::refillWeaponList()
{
    const QSignalBlocker blocker(weaponList);
    weaponList->clear();
    weaponList->addItems(model_.names());
    weaponList->setCurrentRow(-1);
    weaponList->clearSelection();
}

void WeaponWindow::openExecutable()
{
    // The question about unsaved edits comes before the file dialog. openExecutableFile() does not
    // ask it, so whoever calls that has to ask first, as openExecutableFirst() does too.
    if (!history().mayDropEdits())
        return;
    const QString path = askOpenFile(this, kExeFilter);
    if (!path.isEmpty())
        openExecutableFile(path);
}

void WeaponWindow::openExecutableFile(const QString& path)
{
    // Read into a new model first: a file that fails to load changes nothing, and "save"
    // keeps writing to the file that did load.
    WeaponTableModel loaded;
    loaded.open(path);
    model_ = loaded;
    exePath_ = path;
    // The old undo states hold tables of the former file, so undo must not reach them.
    // forgetUnstored() comes before edits_->startOver() because a state includes the unstored
    // controls.
    history().startOver();
    forgetUnstored();
    edits_->startOver();
    // Leaves no weapon selected, so the next pick is what fills the controls from the new table.
    refillWeaponList();
    saveExeButton->setOwnEnabled(true);
    weaponList->setEnabled(true);
    savePackButton->setOwnEnabled(true);
    statusLabel->setText(QCoreApplication::translate("vok::WeaponWindow", " weapons loaded !"));
}

// Returns true once the table is written and false when the user decides against overwriting a
// changed file, in which case this call writes nothing. Without an open executable it throws.
bool WeaponWindow::saveExecutable()
{
    // A store enables "save" also when the table came from a pack and no executable is known.
    if (exePath_.isEmpty())
        throw Error(QCoreApplication::translate("vok::WeaponWindow", "No zeziv.exe has been opened yet: open it before saving the weapons into it."));
    // reloadExecutable() is passed along so that the user can take over the file's table in place
    // of writing this one.
    if (!mayOverwriteChangedFile(this, model_.fingerprint().fileChanged(), exePath_, [this] { reloadExecutable(); }))
        return false;
    // Only what this window changed: another writer's change to any other weapon stays.
    // After "Overwrite" the window shows the file as it now is: what another program wrote, under these edits.
    edits_->edit(QStringLiteral("save"), [&] {
        // saveChanges() can alter the table in memory: with weapon 3 edited here and weapon 7
        // changed in the file by another program, it holds both afterwards. Only then are the
        // controls refilled; after a plain save the two tables are equal and the controls are left
        // alone. Being inside an edit, the merge can be undone.
        const WeaponTable before = model_.table();
        model_.saveChanges(exePath_);
        if (model_.table() != before)
            restoreTable(model_.table());
    });
    // The write changes the answers of the modified test and the file test given to the history,
    // so it has to look again.
    history().refresh();
    statusLabel->setText(QCoreApplication::translate("vok::WeaponWindow", " Weapons saved !"));
    return true;
}

// Unlike openExecutableFile() this keeps the history: the reload is one step, and undo brings back
// the table with the edits it replaced. The file is read before the step begins, so a failed read
// leaves no step behind.
void WeaponWindow::reloadExecutable()
{
    WeaponTableModel loaded;
    loaded.open(exePath_);
    edits_->edit(QStringLiteral("reload"), [&] {
        // Replaces the whole model and not just its table, so that the fingerprint is that of the
        // file as read now. restoreTable() then brings the list and the controls into line.
        model_ = loaded;
        restoreTable(model_.table());
    });
    history().refresh();
}

// Puts a table into the model and makes the window follow it; undo, reload and a save that merged
// in foreign changes all come through here.
void WeaponWindow::restoreTable(const WeaponTable& table)
{
    model_.restoreTable(table);
    // Setting the names in place keeps the selection, so the same weapon stays shown with its
    // restored values. A refill drops the selection, and showSelectedWeapon() then has nothing to
    // fill.
    if (weaponList->count() != kWeaponCount) {
        refillWeaponList();
    } else {
        for (int w = 0; w < kWeaponCount; ++w)
            weaponList->item(w)->setText(model_.name(w));
    }
    // Must follow the new names, because the name edit takes its text from the list entry.
    showSelectedWeapon();
    leaveErrorState();
}

// Copies the selected weapon into the controls; with none selected they stay as they are. The
// setters run inside fill() so that the change signals they raise do not store a half-filled
// weapon over the one being shown.
void WeaponWindow::showSelectedWeapon()
{
    const int weapon = selectedWeapon();
    if (weapon < 0)
        return;
    fill([&] {
        nameEdit->setText(weaponList->item(weapon)->text());
        showValues([&](int field) { return model_.value(weapon, field); });
        // The index is a value read from the table, while the number is the place in the list
        // counted from 1: the first entry, row 0, shows 1 and row 39 shows 40.
        weaponIndexEdit->setText(QString::number(model_.value(weapon, kWeaponIndexField)));
        weaponNumberEdit->setText(QString::number(weapon + 1));
    });
}

void WeaponWindow::refresh()
{
    const QString name = nameEdit->text();
    const QString upper = WeaponTableModel::nameAsStored(name);
    // The text is replaced only when it differs from its stored form, since setText() also drops
    // the edit's selection and its own undo steps.
    if (upper != name) {
        // setText() moves the caret to the end. Someone typing at position 2 of a name of 5
        // characters would go on at position 5, so the position is kept and put back.
        const int caret = nameEdit->cursorPosition();
        const QSignalBlocker blocker(nameEdit); // this very call goes on with the new text
        nameEdit->setText(upper);
        nameEdit->setCursorPosition(caret);
    }
    refreshPreviews();
}

// startFrame_ lives on between calls, so the result depends on the frames drawn before as well as
// on `start`. Only the returned picture is enlarged; the next frame is drawn over the small one
// again.
QImage WeaponWindow::startFramePreview(int start, bool blank)
{
    // The start frame is drawn over the picture before: where the sheet has no pixels there,
    // the previous picture stays.
    if (blank) {
        startFrame_ = whitePicture(kSmallSpritePitch);
    } else {
        const Picture sheet = smallSprites_.sheet();
        drawImage(startFrame_, sheet, 0, smallSpriteOffset(sheet, start));
    }
    return toQImage(enlargedPreview(startFrame_));
}

// Takes the controls as they stand, with or without a selected weapon, which plugin export and
// import rely on. Whether the values can be stored is found out by model_.store().
WeaponDraft WeaponWindow::draftFromControls() const
{
    return {nameEdit->text(), draftValues()};
}

// Stores all controls into `weapon`, which must be a row of the list because its item is used
// unchecked. An empty result means that everything was stored. The store and the note about its
// failure share one edit, so undo takes both back together.
std::optional<DraftFailure> WeaponWindow::storeControls(int weapon, const QString& stepKey)
{
    std::optional<DraftFailure> failure;
    edits_->edit(QStringLiteral("edit"), [&] {
        failure = model_.store(weapon, draftFromControls());
        // The name is read back from the model and not from the edit, so the list shows what the
        // table holds, even when the store has failed at some field.
        weaponList->item(weapon)->setText(model_.name(weapon));
        noteStore(weapon, failure);
    }, stepKey);
    return failure;
}

void WeaponWindow::limitPackQuestion()
{
    // At most 180 characters, a line break counting as two: what was just typed or pasted
    // before the caret gives way first.
    const QString text = packQuestionEdit->toPlainText();
    // A text of 178 characters with 4 line breaks among them counts 174 + 8 = 182, which is 2 over
    // the limit of 180.
    int over = packQuestionLength(text) - kPackQuestionSize;
    if (over <= 0)
        return;
    QTextCursor cursor = packQuestionEdit->textCursor();
    // The caret counts a line break as one position, just as toPlainText() has one character for
    // it, so it can index `text` directly.
    const int caret = cursor.position();
    int start = caret;
    // Walks back from the caret until enough is covered. With 2 over, one line break or two other
    // characters go. With 1 over and a line break before the caret, `over` ends at -1 and the text
    // one below the limit.
    while (over > 0 && start > 0) {
        over -= text.at(start - 1) == QLatin1Char('\n') ? 2 : 1;
        --start;
    }
    int end = caret;
    // Reached with something left over only when all the text before the caret did not suffice,
    // for example when code has set a long text and the caret stands at its start. Then the text
    // behind the caret gives way.
    while (over > 0 && end < text.size()) {
        over -= text.at(end) == QLatin1Char('\n') ? 2 : 1;
        ++end;
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // The removal raises textChanged and so enters this function again; by then the text is within
    // the limit and that call returns at once.
    cursor.removeSelectedText();
    packQuestionEdit->setTextCursor(cursor);
}

// Writes what the controls show and not what the table holds, so a text that could not be stored
// goes into the draft as well, and no weapon has to be selected.
void WeaponWindow::exportPlugin()
{
    QString path = askSaveFile(this, QStringLiteral("*.lwp|*.lwp"));
    if (path.isEmpty())
        return;
    path = changeExtension(path, QStringLiteral(".lwp"));
    saveFileAtomically(path, WeaponTableModel::exportPlugin(draftFromControls()));
}

void WeaponWindow::importPlugin()
{
    const QString path = askOpenFile(this, QStringLiteral("*.lwp|*.lwp"));
    if (!path.isEmpty())
        importPluginFile(path);
}

// Brings a plugin into the controls and, when a weapon is selected, into the table too. Everything
// that can stop the import, from a file that is no plugin to a refused question, comes before the
// first change to a weapon.
void WeaponWindow::importPluginFile(const QString& path)
{
    const QStringList lines = readWeaponPlugin(path);
    if (!isWeaponPlugin(lines))
        return;
    // A plugin reaches the game only through its zeziv.exe: without one open, that comes first,
    // and the plugin goes into weapon 1, shown as a click on it would show it.
    if (exePath_.isEmpty()) {
        if (!openExecutableFirst())
            return;
        // The list's signals are not blocked here, so this selection fills the controls with
        // weapon 1 before draftFromControls() reads them below.
        weaponList->setCurrentRow(0);
    }
    // Every question comes before the first value: No abandons the whole import.
    for (const QString& question : pluginQuestions(lines))
        if (!confirm(this, question))
            return;
    // The lines go into the controls as they stand; a weapon is stored into only when one is shown.
    const int weapon = selectedWeapon();
    // importPlugin() works on this draft and the controls are filled from it afterwards, so it has
    // to outlive the call.
    WeaponDraft draft = draftFromControls();
    edits_->edit(QStringLiteral("import plugin"), [&] {
        // Without a selected weapon the model gets nullopt in place of -1, and the plugin then
        // reaches the controls alone.
        const PluginImport imported =
            model_.importPlugin(lines, weapon >= 0 ? std::optional<int>(weapon) : std::nullopt, draft);
        // The model has done its store by now. Without fill() each of these setters would count as
        // a change by the user and store again.
        fill([&] {
            nameEdit->setText(draft.name);
            showDraftValues(draft.values);
        });
        // `weapon` can be -1 when nothing was stored, so the list entry is touched only in here. A
        // plugin value that fails to store still shows in its control, and setStored() is told of
        // the failure.
        if (imported.stored) {
            weaponList->item(weapon)->setText(model_.name(weapon));
            noteStore(weapon, imported.failure);
            setStored(!imported.failure);
        }
    });
}

void WeaponWindow::savePack()
{
    QString path = askSaveFile(this, QStringLiteral("*.wpk|*.wpk"));
    if (path.isEmpty())
        return;
    path = changeExtension(path, QStringLiteral(".wpk"));
    // The table goes out as it is in memory, with edits that are not yet saved into the
    // executable. Text that failed to store is not in it. The question comes straight from its
    // edit.
    saveWeaponPack(path, model_.table(), packQuestionEdit->toPlainText());
    statusLabel->setText(QCoreApplication::translate("vok::WeaponWindow", " Weapon pack saved !"));
}

void WeaponWindow::installPack()
{
    const QString path = askOpenFile(this, QStringLiteral("*.wpk|*.wpk"));
    if (!path.isEmpty())
        installPackFile(path);
}

// Returns false when the user keeps the unsaved edits or cancels the dialog; the callers then give
// up their import with the window unchanged. A file that fails to load leaves as an exception from
// openExecutableFile().
bool WeaponWindow::openExecutableFirst()
{
    if (!history().mayDropEdits())
        return false;
    const QString exe = askOpenFile(this, kExeFilter);
    if (exe.isEmpty())
        return false;
    openExecutableFile(exe);
    return true;
}

void WeaponWindow::installPackFile(const QString& path)
{
    // The whole pack is read and checked before anything is replaced.
    const WeaponPack pack = readWeaponPack(path);
    // A pack reaches the game only through its zeziv.exe: without one open, that comes first.
    if (exePath_.isEmpty() && !openExecutableFirst())
        return;
    // Comes after an executable has been opened if need be, so a No here drops the pack but leaves
    // that executable open.
    if (!confirm(this, pack.question))
        return;
    edits_->edit(QStringLiteral("install pack"), [&] {
        // Replaces the table in memory alone. exePath_ stays, so the next save writes the pack's
        // weapons into the open executable, and until then undo can bring the former table back.
        model_.installPack(pack);
        refillWeaponList();
        {
            // The refill has left nothing selected. The blocker keeps this selection from filling
            // the controls by itself, so that the direct call below does it once.
            const QSignalBlocker blocker(weaponList);
            weaponList->setCurrentRow(0);
        }
        // The controls show weapon 1 as a click on it would, so nothing stale is stored into it.
        showSelectedWeapon();
    });
    statusLabel->setText(QCoreApplication::translate("vok::WeaponWindow", " weapon pack instaled !"));
}

} // namespace vok
