#include "windows/object_window.h"

#include "platform/application.h"

#include <QCoreApplication>
#include "files/errors.h"
#include "platform/undo_steps.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/command_keys.h"
#include "widgets/glyph_button.h"
#include "widgets/list_focus.h"
#include "windows/table_window.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

namespace vok {

namespace {

// The rows page by page, top to bottom: the store order.
constexpr BoundRow kPage1[] = {
    {"distribution", "Edit35", QT_TRANSLATE_NOOP("vok::FieldRows", "Distribution")},
    {"blow_away", "Edit36", QT_TRANSLATE_NOOP("vok::FieldRows", "Blow away on hit")},
    {"speed", "Edit37", QT_TRANSLATE_NOOP("vok::FieldRows", "Speed")},
    {"speed_variation", "Edit38", QT_TRANSLATE_NOOP("vok::FieldRows", "Speed variation")},
    {"bounce_percent", "Edit39", QT_TRANSLATE_NOOP("vok::FieldRows", "Speed multiply on bounce"), "", RowExtra::Unit},
    {"hit_damage", "Edit40", QT_TRANSLATE_NOOP("vok::FieldRows", "Hit damage")},
    {"create_on_explosion", "ComboBox12", QT_TRANSLATE_NOOP("vok::FieldRows", "Create on explosion")},
    {"time_to_explode", "Edit41", QT_TRANSLATE_NOOP("vok::FieldRows", "Time to explode"), "", RowExtra::Unit},
    {"explode_time_variation", "Edit42", QT_TRANSLATE_NOOP("vok::FieldRows", "Explode time variation"), "", RowExtra::Unit},
    {"worm_detect_range", "Edit43", QT_TRANSLATE_NOOP("vok::FieldRows", "Worm detect range")},
    {"blood_on_worm_hit", "Edit44", QT_TRANSLATE_NOOP("vok::FieldRows", "Blood when hitting worm")},
    {"gravity", "Edit45", QT_TRANSLATE_NOOP("vok::FieldRows", "Gravity")},
    {"map_change_on_hit", "ComboBox13", QT_TRANSLATE_NOOP("vok::FieldRows", "Map change on hit")},
};
constexpr BoundRow kPage2[] = {
    {"splinter_amount", "Edit46", QT_TRANSLATE_NOOP("vok::FieldRows", "Splinter ammount")},
    {"splinter_color", "Edit47", QT_TRANSLATE_NOOP("vok::FieldRows", "Splinter color")},
    {"splinter_type", "ComboBox14", QT_TRANSLATE_NOOP("vok::FieldRows", "Splinter type")},
    {"leave_object_trail", "ComboBox15", QT_TRANSLATE_NOOP("vok::FieldRows", "Leave object trail")},
    {"object_trail_delay", "Edit48", QT_TRANSLATE_NOOP("vok::FieldRows", "Delay between objects"), "", RowExtra::Unit},
    {"leave_blood_trail", "CheckBox21", QT_TRANSLATE_NOOP("vok::FieldRows", "Leave blood trail")},
    {"blood_trail_delay", "Edit49", QT_TRANSLATE_NOOP("vok::FieldRows", "Delay between blood particles"), "", RowExtra::Unit},
    {"remove_on_worm_hit", "CheckBox18", QT_TRANSLATE_NOOP("vok::FieldRows", "Remove on worm hit")},
    {"explode_when_stopped", "CheckBox19", QT_TRANSLATE_NOOP("vok::FieldRows", "Explode when stopped")},
    {"explode_on_worm_hit", "CheckBox20", QT_TRANSLATE_NOOP("vok::FieldRows", "Explode when hitting worm")},
};
constexpr BoundRow kPage3[] = {
    {"bullet_color", "Edit50", QT_TRANSLATE_NOOP("vok::FieldRows", "Color of bullets"), "", RowExtra::Swatch, "Panel1"},
    {"start_frame", "Edit51", QT_TRANSLATE_NOOP("vok::FieldRows", "Start frame"), "", RowExtra::Preview, "indexed"},
    {"additional_frames", "Edit52", QT_TRANSLATE_NOOP("vok::FieldRows", "Additional frames"), "", RowExtra::Preview, "indexed_"},
    {"draw_on_map", "CheckBox22", QT_TRANSLATE_NOOP("vok::FieldRows", "Draw on map")},
    {"blown_by_explosives", "CheckBox24", QT_TRANSLATE_NOOP("vok::FieldRows", "Blown away by explosives")},
};
// The rows bind every field once; a key that no object field has does not compile.
static_assert(namesEachFieldOnce(kObjectFields, {}, kPage1, kPage2, kPage3));
// TableEditor finds the rows of its previews by these keys.
static_assert(fieldIndexOf(kObjectFields, "start_frame") >= 0 && fieldIndexOf(kObjectFields, "additional_frames") >= 0);

} // namespace

// The boxes hold the flag byte itself, so a byte of 2 toggles to 3 and back.
ObjectWindow::ObjectWindow(QWidget* parent) : TableEditor(objectFields(), true, parent)
{
    setUpTableWindow(this, QStringLiteral("object vok"));

    buildLeftColumn();
    buildPages();
    refresh();
    setUpHistory([this] { return saveExecutable(); },
                 [this] { return !exePath_.isEmpty() && model_.fingerprint().fileChanged(); });
    edits_.emplace(history().stack(), [this] { return TableWindowState<ObjectTable>{model_.table(), unstoredControls()}; },
                   [this](const TableWindowState<ObjectTable>& state) {
                       restoreControls(state.unstored, [&] { restoreTable(state.table); });
                   });
    edits_->startOver();
    history().setFinishEdit([this] { edits_->finishEdit(); });
    history().setModifiedTest([this] { return model_.changed(); });
    keepListsFromTakingFocusOnPageSwitch(this);
    centreOnScreen(this);
}

ObjectWindow::~ObjectWindow()
{
}

void ObjectWindow::buildLeftColumn()
{
    loadExeButton = makeGlyphButton(QCoreApplication::translate("vok::ObjectWindow", "load"), "loader", this, {4, 4, 85, 23});
    saveExeButton = makeGlyphButton(QCoreApplication::translate("vok::ObjectWindow", "save"), "saver", this, {93, 4, 85, 23});
    // Two pairs of "load" and "save": the names say which file each is for.
    loadExeButton->setAccessibleName(QStringLiteral("load exe"));
    saveExeButton->setAccessibleName(QStringLiteral("save exe"));
    saveExeButton->setOwnEnabled(false);
    setCommandKeys(loadExeButton, Qt::CTRL | Qt::Key_O);
    setCommandKeys(saveExeButton, Qt::CTRL | Qt::Key_S);

    QFrame* listPanel = whiteListPanel(this, {4, 31, 174, 229});

    objectList = new QListWidget(listPanel);
    objectList->setObjectName(QStringLiteral("objectList"));
    objectList->setAccessibleName(QStringLiteral("objects"));
    QFont listFont = font();
    listFont.setPixelSize(9);
    objectList->setFont(listFont);
    objectList->setFrameShape(QFrame::NoFrame);
    objectList->setGeometry(2, 2, 170, 225);
    objectList->setSelectionMode(QAbstractItemView::SingleSelection);
    objectList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    objectList->setUniformItemSizes(true);
    for (const QString& name : ObjectTableModel::names()) {
        auto* item = new QListWidgetItem(name, objectList);
        item->setSizeHint(QSize(0, 11));
    }
    objectList->setCurrentRow(-1);
    objectList->clearSelection();
    objectList->setEnabled(false);
    showWholeNames(objectList);

    // The plugin group has no file format behind it: its buttons never do anything.
    auto* pluginLabel = new QLabel(QCoreApplication::translate("vok::ObjectWindow", "object Plugin"), this);
    pluginLabel->setObjectName(QStringLiteral("Label_plugintext"));
    pluginLabel->setGeometry(6, 266, 170, 14);
    GlyphButton* loadPluginButton = makeGlyphButton(QCoreApplication::translate("vok::ObjectWindow", "load"), "loader2", this, {4, 282, 85, 23});
    loadPluginButton->setOwnEnabled(false);
    GlyphButton* savePluginButton = makeGlyphButton(QCoreApplication::translate("vok::ObjectWindow", "save"), "saver2", this, {93, 282, 85, 23});
    loadPluginButton->setAccessibleName(QStringLiteral("load plugin"));
    savePluginButton->setAccessibleName(QStringLiteral("save plugin"));
    savePluginButton->setOwnEnabled(false);

    statusLabel = statusBar(QCoreApplication::translate("vok::ObjectWindow", " waiting ..."), this, {4, 333, 174, 18});
    setStoreControls(objectList, statusLabel, {saveExeButton});

    connect(loadExeButton, &GlyphButton::clicked, this, guarded([this] { loadExecutable(); }));
    connect(saveExeButton, &GlyphButton::clicked, this, guarded([this] { saveExecutable(); }));
    // A click, also on the entry already selected, and every change of the selection (the keys
    // can select the current entry without moving to it) fill the controls, once each.
    onEntryPicked(objectList, this, [this] { showSelectedObject(); });
}

void ObjectWindow::buildPages()
{
    auto* objectTabs = new QTabWidget(this);
    objectTabs->setObjectName(QStringLiteral("objectTabs"));
    objectTabs->setGeometry(192, 8, 346, 339);
    // The style draws a caption a little left of its tab's middle: the right pads for it.
    objectTabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 8px 2px 6px; }"));

    FieldRowGeometry geometry;
    geometry.labelWidth = 150;
    geometry.controlWidth = 126;
    auto page = [&](const QString& title, std::span<const BoundRow> bound) {
        auto* widget = new QWidget;
        widget->setObjectName(title);
        objectTabs->addTab(widget, title);
        FieldRowBuilder rows(widget, geometry);
        for (const BoundRow& row : bound)
            bindField(rows, row, QStringLiteral("0"));
    };
    page(QCoreApplication::translate("vok::ObjectWindow", "object 1"), kPage1);
    page(QCoreApplication::translate("vok::ObjectWindow", "object 2"), kPage2);
    page(QCoreApplication::translate("vok::ObjectWindow", "object 3"), kPage3);

    objectTabs->setCurrentIndex(0);
}

void ObjectWindow::loadExecutable()
{
    // Asked before the file dialog, so a user who wants to keep the edits never gets to choose a
    // file. Cancelling the dialog gives an empty path and changes nothing.
    if (!history().mayDropEdits())
        return;
    const QString path = askOpenFile(this, QStringLiteral("*zeziv.exe*|*zeziv.exe*"));
    if (!path.isEmpty())
        openExecutableFile(path);
}

void ObjectWindow::openExecutableFile(const QString& path)
{
    // Read before anything is replaced: a file that fails to load leaves the table and the
    // path as they were, so "save" never writes into a file whose reading failed.
    ObjectTableModel loaded;
    loaded.open(path);
    model_ = loaded;
    exePath_ = path;
    history().startOver();
    forgetUnstored();
    edits_->startOver();
    saveExeButton->setOwnEnabled(true);
    objectList->setEnabled(true);
    statusLabel->setText(QCoreApplication::translate("vok::ObjectWindow", " objects loaded !"));
    // The controls still show the selected object of the old table: refill them from the new
    // one, so the next change does not store the old values into it.
    if (selectedObject() >= 0)
        showSelectedObject();
}

bool ObjectWindow::saveExecutable()
{
    if (exePath_.isEmpty())
        throw Error(QCoreApplication::translate("vok::ObjectWindow", "No zeziv.exe has been loaded yet: load it before saving the objects into it."));
    if (!mayOverwriteChangedFile(this, model_.fingerprint().fileChanged(), exePath_, [this] { reloadExecutable(); }))
        return false;
    // Only what this window changed: another writer's change to any other object stays.
    // After "Overwrite" the window shows the file as it now is: what another program wrote, under these edits.
    edits_->edit(QStringLiteral("save"), [&] {
        const ObjectTable before = model_.table();
        model_.saveChanges(exePath_);
        if (model_.table() != before)
            restoreTable(model_.table());
    });
    history().refresh();
    statusLabel->setText(QCoreApplication::translate("vok::ObjectWindow", " objects saved !"));
    return true;
}

void ObjectWindow::reloadExecutable()
{
    ObjectTableModel loaded;
    loaded.open(exePath_);
    edits_->edit(QStringLiteral("reload"), [&] {
        model_ = loaded;
        restoreTable(model_.table());
    });
    history().refresh();
}

void ObjectWindow::restoreTable(const ObjectTable& table)
{
    // The model goes first, because showSelectedObject reads its values from there. A text that
    // had stopped a store is overwritten by the refill, so the error state can end.
    model_.restoreTable(table);
    showSelectedObject();
    leaveErrorState();
}

void ObjectWindow::showSelectedObject()
{
    const int object = selectedObject();
    // With no entry selected there is no object to read, and the controls keep what they show.
    if (object < 0)
        return;
    // Goes through fill() because a changed control normally stores the whole object, and
    // half-filled controls would then mix two objects.
    fill([&] { showValues([&](int field) { return model_.value(object, field); }); });
}

std::optional<DraftFailure> ObjectWindow::storeControls(int object, const QString& stepKey)
{
    std::optional<DraftFailure> failure;
    edits_->edit(QStringLiteral("edit"), [&] {
        failure = model_.store(object, draftValues());
        noteStore(object, failure);
    }, stepKey);
    return failure;
}

} // namespace vok
