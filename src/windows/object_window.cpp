#include "windows/object_window.h"

#include "formats/value_lists.h"
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "platform/application.h"
#include "files/errors.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/byte_check_box.h"
#include "widgets/command_keys.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "windows/small_sprites.h"
#include "windows/table_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>

namespace vok {

namespace {

QImage whitePreview()
{
    QImage picture(3 * kSmallSpritePitch, 3 * kSmallSpritePitch, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

bool blanksThumbnail(const QString& text)
{
    return text == QLatin1String("0") || text == QLatin1String("-1");
}

} // namespace

ObjectWindow::ObjectWindow(QWidget* parent) : QWidget(parent)
{
    setUpTableWindow(this, QStringLiteral("object vok"));

    buildLeftColumn();
    buildPages();
    refresh();
    centreOnScreen(this);
}

ObjectWindow::~ObjectWindow()
{
}

void ObjectWindow::buildLeftColumn()
{
    loadExeButton = makeGlyphButton(QStringLiteral("load"), "loader", this, {4, 4, 85, 23});
    saveExeButton = makeGlyphButton(QStringLiteral("save"), "saver", this, {93, 4, 85, 23});
    saveExeButton->setOwnEnabled(false);
    setCommandKeys(loadExeButton, Qt::CTRL | Qt::Key_O);
    setCommandKeys(saveExeButton, Qt::CTRL | Qt::Key_S);

    listPanel = whiteListPanel(this, {4, 31, 174, 229});

    objectList = new QListWidget(listPanel);
    objectList->setObjectName(QStringLiteral("objectList"));
    objectList->setAccessibleName(QStringLiteral("objects"));
    QFont listFont = font();
    listFont.setPixelSize(9);
    objectList->setFont(listFont);
    objectList->setFrameShape(QFrame::NoFrame);
    objectList->setPalette(listPanel->palette());
    objectList->setGeometry(2, 2, 170, 225);
    objectList->setSelectionMode(QAbstractItemView::SingleSelection);
    objectList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    objectList->setUniformItemSizes(true);
    for (const QString& name : objectNames()) {
        auto* item = new QListWidgetItem(name, objectList);
        item->setSizeHint(QSize(0, 11));
    }
    objectList->setCurrentRow(-1);
    objectList->clearSelection();
    objectList->setEnabled(false);

    // The plugin group has no file format behind it: its buttons never do anything.
    pluginLabel = new QLabel(QStringLiteral("object Plugin"), this);
    pluginLabel->setObjectName(QStringLiteral("Label_plugintext"));
    pluginLabel->setGeometry(6, 266, 170, 14);
    loadPluginButton = makeGlyphButton(QStringLiteral("load"), "loader2", this, {4, 282, 85, 23});
    loadPluginButton->setOwnEnabled(false);
    savePluginButton = makeGlyphButton(QStringLiteral("save"), "saver2", this, {93, 282, 85, 23});
    savePluginButton->setOwnEnabled(false);

    statusLabel = statusBar(QStringLiteral(" waiting ..."), this, {4, 333, 174, 18});

    connect(loadExeButton, &GlyphButton::clicked, this, guarded([this] { loadExecutable(); }));
    connect(saveExeButton, &GlyphButton::clicked, this, guarded([this] { saveExecutable(); }));
    // A click, also on the entry already selected, and every change of the selection (the keys
    // can select the current entry without moving to it) fill the controls, once each.
    onEntryPicked(objectList, this, [this] { showSelectedObject(); });
}

const FieldRow& ObjectWindow::bindField(FieldRowBuilder& rows, const char* control, ObjectField field,
                                         RowExtra extra, const char* extraName)
{
    const TableField& f = objectField(field);
    // A field with a unit shows it where no other extra is asked for.
    const RowExtra shown = extra == RowExtra::None && !f.unit.empty() ? RowExtra::Unit : extra;
    // The boxes hold the flag byte itself, so a byte of 2 toggles to 3 and back.
    fields_.emplace_back(int(field), rows.add(tableFieldRow(f, QLatin1String(control), shown, QLatin1String(extraName))),
                         true);
    const FieldRow& row = fields_.back().row();
    if (row.edit)
        row.edit->setText(QStringLiteral("0"));
    onRowChanged(this, row, [this] { applyControlChange(); });
    return row;
}

void ObjectWindow::buildPages()
{
    objectTabs = new QTabWidget(this);
    objectTabs->setObjectName(QStringLiteral("objectTabs"));
    objectTabs->setGeometry(192, 8, 346, 339);
    objectTabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 6px; }"));
    fields_.reserve(kObjectFieldCount);

    auto page = [&](const QString& title) {
        auto* widget = new QWidget;
        widget->setObjectName(title);
        objectTabs->addTab(widget, title);
        return widget;
    };
    FieldRowGeometry geometry;
    geometry.labelWidth = 150;
    geometry.controlWidth = 126;
    using F = ObjectField;
    auto edit = [&](FieldRowBuilder& rows, const char* control, F field, RowExtra extra = RowExtra::None,
                    const char* extraName = "") { return bindField(rows, control, field, extra, extraName).edit; };
    auto check = [&](FieldRowBuilder& rows, const char* control, F field) {
        return bindField(rows, control, field).check;
    };
    auto list = [&](FieldRowBuilder& rows, const char* control, F field) {
        return bindField(rows, control, field).list;
    };

    // The rows page by page, top to bottom, are the store order.
    FieldRowBuilder p1(page(QStringLiteral("object 1")), geometry);
    distributionEdit = edit(p1, "Edit35", F::distribution);
    blowAwayEdit = edit(p1, "Edit36", F::blow_away);
    speedEdit = edit(p1, "Edit37", F::speed);
    speedVariationEdit = edit(p1, "Edit38", F::speed_variation);
    bounceEdit = edit(p1, "Edit39", F::bounce_percent);
    hitDamageEdit = edit(p1, "Edit40", F::hit_damage);
    explosionTypeList = list(p1, "ComboBox12", F::create_on_explosion);
    timeToExplodeEdit = edit(p1, "Edit41", F::time_to_explode);
    explodeTimeVariationEdit = edit(p1, "Edit42", F::explode_time_variation);
    wormDetectRangeEdit = edit(p1, "Edit43", F::worm_detect_range);
    bloodEdit = edit(p1, "Edit44", F::blood_on_worm_hit);
    gravityEdit = edit(p1, "Edit45", F::gravity);
    mapChangeList = list(p1, "ComboBox13", F::map_change_on_hit);

    FieldRowBuilder p2(page(QStringLiteral("object 2")), geometry);
    splinterAmountEdit = edit(p2, "Edit46", F::splinter_amount);
    splinterColourEdit = edit(p2, "Edit47", F::splinter_color);
    splinterTypeList = list(p2, "ComboBox14", F::splinter_type);
    objectTrailList = list(p2, "ComboBox15", F::leave_object_trail);
    objectTrailDelayEdit = edit(p2, "Edit48", F::object_trail_delay);
    bloodTrailBox = check(p2, "CheckBox21", F::leave_blood_trail);
    bloodTrailDelayEdit = edit(p2, "Edit49", F::blood_trail_delay);
    removeOnWormHitBox = check(p2, "CheckBox18", F::remove_on_worm_hit);
    explodeWhenStoppedBox = check(p2, "CheckBox19", F::explode_when_stopped);
    explodeOnWormBox = check(p2, "CheckBox20", F::explode_on_worm_hit);

    FieldRowBuilder p3(page(QStringLiteral("object 3")), geometry);
    bulletColourEdit = edit(p3, "Edit50", F::bullet_color, RowExtra::Swatch, "Panel1");
    bulletColourSwatch = fields_.back().row().swatch;
    startFrameEdit = edit(p3, "Edit51", F::start_frame, RowExtra::Preview, "indexed");
    startFramePreview = fields_.back().row().preview;
    additionalFramesEdit = edit(p3, "Edit52", F::additional_frames, RowExtra::Preview, "indexed_");
    lastFramePreview = fields_.back().row().preview;
    drawOnMapBox = check(p3, "CheckBox22", F::draw_on_map);
    blownByExplosionsBox = check(p3, "CheckBox24", F::blown_by_explosives);

    objectTabs->setCurrentIndex(0);
}

int ObjectWindow::selectedObject() const
{
    // The selected entry, not the current one: the two part when the keys move the focus.
    const QList<QListWidgetItem*> selected = objectList->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = objectList->row(selected.front());
    return row < kObjectCount ? row : -1;
}

QWidget* ObjectWindow::fieldControl(ObjectField field) const
{
    for (const FieldBinding& binding : fields_)
        if (binding.field() == int(field))
            return binding.control();
    return nullptr;
}

void ObjectWindow::loadExecutable()
{
    const QString path = askOpenFile(this, QStringLiteral("*zeziv.exe*|*zeziv.exe*"));
    if (path.isEmpty())
        return;
    // Read before anything is replaced: a file that fails to load leaves the table and the
    // path as they were, so "save" never writes into a file whose reading failed.
    const ObjectTable loaded = read_object_table(path);
    table_ = loaded;
    exePath_ = path;
    saveExeButton->setOwnEnabled(true);
    objectList->setEnabled(true);
    statusLabel->setText(QStringLiteral(" objects loaded !"));
    // The controls still show the selected object of the old table: refill them from the new
    // one, so the next change does not store the old values into it.
    if (selectedObject() >= 0)
        showSelectedObject();
}

void ObjectWindow::saveExecutable()
{
    if (exePath_.isEmpty())
        throw Error(QStringLiteral("No zeziv.exe has been loaded yet: load it before saving the objects into it."));
    write_object_table(exePath_, table_);
    statusLabel->setText(QStringLiteral(" objects saved !"));
}

void ObjectWindow::showSelectedObject()
{
    const int object = selectedObject();
    if (object < 0)
        return;
    // Cleared again also when a step throws.
    const QScopedValueRollback<bool> scope(filling_, true);
    for (FieldBinding& binding : fields_)
        binding.show(get_field(table_, object, ObjectField(binding.field())));
}

void ObjectWindow::applyControlChange()
{
    refresh();
    if (filling_)
        return;
    // Before the first selection there is no object to store into.
    if (selectedObject() < 0)
        return;
    store();
}

void ObjectWindow::refresh()
{
    try {
        setSwatchColour(bulletColourSwatch, paletteIndexColour(toInteger(bulletColourEdit->text())));

        const int start = toInteger(startFrameEdit->text());
        showPreview(startFramePreview, blanksThumbnail(startFrameEdit->text()) ? whitePreview() : smallSprites_.preview(start));

        const int additional = toInteger(additionalFramesEdit->text());
        showPreview(lastFramePreview, blanksThumbnail(additionalFramesEdit->text()) ? whitePreview()
                                                              : smallSprites_.preview(qint64(start) + additional));
    } catch (const ConvertError&) {
        // A text that is not a number ends the refresh; the store reports it.
    }
}

void ObjectWindow::setStored(bool ok)
{
    saveExeButton->setOwnEnabled(ok);
    objectList->setEnabled(ok);
    statusLabel->setText(ok ? QStringLiteral(" ") : QStringLiteral(" ERROR !"));
}

void ObjectWindow::store()
{
    const int object = selectedObject();
    setStored(true);
    try {
        for (const FieldBinding& binding : fields_)
            if (const std::optional<int> value = binding.valueToStore())
                set_field(table_, object, ObjectField(binding.field()), *value);
    } catch (const ConvertError&) {
        // The fields before this one hold their new values; this one and the rest keep theirs.
        setStored(false);
    }
}

} // namespace vok
