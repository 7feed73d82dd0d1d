#include "windows/weapon_window.h"

#include "formats/value_lists.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_plugin.h"
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "platform/application.h"
#include "files/errors.h"
#include "files/files.h"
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
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <algorithm>

namespace vok {

namespace {

const QString kWaiting = QStringLiteral(" waiting ...");

// Sets a flag for the life of the scope, and clears it again also when a step throws.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

QImage whitePicture(int size)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

const TableField& fieldByKey(const char* key)
{
    const int index = weaponFieldIndex(key);
    if (index < 0)
        throw AssertionFailure(QStringLiteral("no weapon field %1").arg(QLatin1String(key)), QStringLiteral(__FILE__), __LINE__);
    return weaponFields()[index];
}

} // namespace

WeaponWindow::WeaponWindow(QWidget* parent) : QWidget(parent), startFrame_(whitePicture(7))
{
    setUpTableWindow(this, QStringLiteral("lwp vok"));

    buildLeftColumn();
    buildPages();
    centreOnScreen(this);
}

WeaponWindow::~WeaponWindow()
{
}

void WeaponWindow::buildLeftColumn()
{
    openExeButton = makeGlyphButton(QStringLiteral("open"), "loader", this, {4, 4, 86, 23});
    saveExeButton = makeGlyphButton(QStringLiteral("save"), "saver", this, {94, 4, 86, 23});
    saveExeButton->setOwnEnabled(false);
    setCommandKeys(openExeButton, Qt::CTRL | Qt::Key_O);
    setCommandKeys(saveExeButton, Qt::CTRL | Qt::Key_S);

    listPanel = whiteListPanel(this, {4, 31, 176, 162});

    // Three columns filled top to bottom, 11 pixels an entry.
    weaponList = new QListWidget(listPanel);
    weaponList->setObjectName(QStringLiteral("WeaponList"));
    weaponList->setAccessibleName(QStringLiteral("weapons"));
    weaponList->setFont(tahomaFont(7));
    weaponList->setTextElideMode(Qt::ElideNone);
    weaponList->setFrameShape(QFrame::NoFrame);
    weaponList->setGeometry(3, 3, 170, 156);
    weaponList->setFlow(QListView::TopToBottom);
    weaponList->setWrapping(true);
    weaponList->setResizeMode(QListView::Adjust);
    weaponList->setUniformItemSizes(true);
    weaponList->setGridSize(QSize(56, 11));
    weaponList->setSelectionMode(QAbstractItemView::SingleSelection);
    weaponList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    weaponList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    weaponList->setEnabled(false);

    fileTabs = new QTabWidget(this);
    fileTabs->setObjectName(QStringLiteral("filetabs"));
    fileTabs->setGeometry(4, 198, 176, 62);
    fileTabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; }"));
    auto makePage = [&](const QString& title, GlyphButton*& open, const char* openName, GlyphButton*& save,
                        const char* saveName) {
        auto* page = new QWidget;
        open = makeGlyphButton(QStringLiteral("open"), openName, page, {4, 5, 80, 23});
        save = makeGlyphButton(QStringLiteral("save"), saveName, page, {88, 5, 80, 23});
        fileTabs->addTab(page, title);
    };
    makePage(QStringLiteral("weapon plugin"), openPluginButton, "loader2", savePluginButton, "saver2");
    makePage(QStringLiteral("weapon package"), openPackButton, "openpack", savePackButton, "savepack");
    setCommandKeys(openPluginButton, Qt::CTRL | Qt::Key_I);
    setCommandKeys(savePluginButton, Qt::CTRL | Qt::Key_E);
    setCommandKeys(openPackButton, Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    setCommandKeys(savePackButton, Qt::CTRL | Qt::SHIFT | Qt::Key_S);

    statusLabel = statusBar(kWaiting, this, {4, 333, 176, 18});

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

FieldBinding& WeaponWindow::bindField(FieldRowBuilder& rows, const char* control, const char* key,
                                       const char* hint, RowExtra extra, const char* extraName)
{
    FieldRowSpec rowSpec = tableFieldRow(fieldByKey(key), QLatin1String(control), extra, QLatin1String(extraName));
    rowSpec.hint = QString::fromUtf8(hint);
    fields_.emplace_back(weaponFieldIndex(key), rows.add(rowSpec));
    FieldBinding& binding = fields_.back();
    onRowChanged(this, binding.row(), [this] { applyControlChange(); });
    return binding;
}

FlatEdit* WeaponWindow::shownOnlyEdit(FieldRowBuilder& rows, const char* control, const QString& label,
                                        const char* hint)
{
    FieldRowSpec rowSpec;
    rowSpec.controlName = QLatin1String(control);
    rowSpec.label = label;
    rowSpec.hint = QLatin1String(hint);
    FlatEdit* edit = rows.add(rowSpec).edit;
    connect(edit, &QLineEdit::textChanged, this, guarded([this] { applyControlChange(); }));
    return edit;
}

void WeaponWindow::buildPages()
{
    weaponTabs = new QTabWidget(this);
    weaponTabs->setObjectName(QStringLiteral("WeaponTabs"));
    weaponTabs->setGeometry(184, 4, 358, 347);
    // Five tabs side by side, as narrow as the window's own font makes them.
    weaponTabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; }"));
    fields_.reserve(kWeaponFieldCount);

    auto page = [&](const QString& title) {
        auto* widget = new QWidget;
        widget->setObjectName(title);
        weaponTabs->addTab(widget, title);
        return widget;
    };
    auto edit = [&](FieldRowBuilder& rows, const char* control, const char* key, const char* hint = "",
                    RowExtra extra = RowExtra::None, const char* extraName = "") {
        return bindField(rows, control, key, hint, extra, extraName).row().edit;
    };
    auto check = [&](FieldRowBuilder& rows, const char* control, const char* key, const char* hint = "") {
        return bindField(rows, control, key, hint).row().check;
    };
    auto list = [&](FieldRowBuilder& rows, const char* control, const char* key, const char* hint = "") {
        return bindField(rows, control, key, hint).row().list;
    };
    const RowExtra unit = RowExtra::Unit;

    // The rows page by page, top to bottom, are the store order.
    FieldRowBuilder p1(page(QStringLiteral("weapon 1")));
    {
        FieldRowSpec rowSpec;
        rowSpec.controlName = QStringLiteral("weapontext");
        rowSpec.label = QStringLiteral("Name");
        rowSpec.control = RowControl::TextEdit;
        rowSpec.maxLength = kWeaponNameLength;
        rowSpec.hint = QStringLiteral("this is weapon name");
        nameEdit = p1.add(rowSpec).edit;
        connect(nameEdit, &QLineEdit::textChanged, this, guarded([this] { applyControlChange(); }));
    }
    distributionEdit = edit(p1, "Edit9", "DISTRIBUTION",
        "The distribution of the objects. 0 - The objects go straight, 32767 - The objects go in many directions.");
    objectCountEdit = edit(p1, "Edit10", "NUMOBJECTS");
    speedEdit = edit(p1, "Edit11", "SPEED", "(Max) start speed. Only works when scatter type is set to all directions.");
    accelerationAddEdit = edit(p1, "Edit12", "ACCADD", "how the weaponspeed increases / decreases over time");
    accelerationMultiplyEdit = edit(p1, "Edit13", "ACCMULTIPLY",
        "how the weapon accelerates\n<100=slower\n100=no change\n100=faster", unit);
    recoilEdit = edit(p1, "Edit14", "RECOIL", "how much you are blown back when you fire ");
    blowAwayEdit = edit(p1, "Edit15", "BLOW", "how much should explosion push away other objects when exploding");
    bounceEdit = edit(p1, "Edit1___", "BOUNCE", "when object will bounce it will multiply speed with this number", unit);
    hitDamageEdit = edit(p1, "Edit17", "HITDAMAGE", "Direct damage projectiles do when hitting player worms.");
    explosionTypeList = list(p1, "ComboBox1", "CREATEONHIT", "How should the object explode");
    timeToExplodeEdit = edit(p1, "Edit18", "TIMETOEXPLODE", "Maximum wait time to explosion", unit);
    explodeTimeVariationEdit = edit(p1, "Edit19", "TIMETOEXPLODEV",
        "Maximum (negative) variation in time to explosion.", unit);

    FieldRowBuilder p2(page(QStringLiteral("weapon 2")));
    wormDetectRangeEdit = edit(p2, "Edit20", "WORMDETECTRANGE",
        "how far away is object from worm when explodes (this is also starting distance from worm that shooted object)",
        unit);
    removeOnWormHitBox = check(p2, "CheckBox8", "WORMREMOVE",
        "Remove object when it hits a worm. Hit damage must be > 0 for this to work");
    explodeOnGroundBox = check(p2, "CheckBox9", "GROUNDEXPLODE", "Explode when hitting ground ...");
    explodeOnWormBox = check(p2, "CheckBox10", "WORMEXPLODE", "Explode when hitting worm.");
    bloodEdit = edit(p2, "Edit21", "BLOOD", "The amount of blood that an object causes to the target player");
    collideWithObjectsBox = check(p2, "CheckBox11", "OBJECTCOLLIDE", "will collide with other weapons / objects ?");
    blownByExplosionsBox = check(p2, "CheckBox12", "EXPLODEAFFECT",
        "Is the object's speed and direction affected by other explosions.");
    affectedByWormBox = check(p2, "CheckBox13", "WORMAFFECT",
        "When checked, the weapon moves faster if the worm moves too ");
    gravityEdit = edit(p2, "Edit22", "GRAVITY",
        "The gravity on the weapon\n5000=Large gravity\n0 = no gravity\n-5000=Large negative gravity (it will go up) ");
    loadingTimeEdit = edit(p2, "Edit23", "LOADINGTIME", "", unit);
    ammoEdit = edit(p2, "Edit24", "AMMO");
    shotDelayEdit = edit(p2, "Edit25", "SHOTDELAY", "", unit);
    laserSightBox = check(p2, "CheckBox14", "LASERSIGHT");

    FieldRowBuilder p3(page(QStringLiteral("weapon 3")));
    shellsList = list(p3, "ComboBox2", "LEAVESHELLS", "how often the weapon leaves shells behind");
    fireConeEdit = edit(p3, "Edit2_", "FIRECONE", "number of frames the firecone is visible ");
    mapChangeList = list(p3, "ComboBox3", "MAPCHANGE", "Map change/Dirt effect on explosion.");
    splinterAmountEdit = edit(p3, "Edit27", "SPLINTERAMOUNT", "Amount of splinter (new objects created on explosion)");
    splinterColourEdit = edit(p3, "Edit28", "SPLINTERCOLOR",
        "Color index of the splinter (if it is a particle). Will overwrite the color of the actual created object.",
        RowExtra::Swatch, "Panel1");
    splinterColourSwatch = fields_.back().row().swatch;
    splinterTypeList = list(p3, "ComboBox_", "SPLINTERTYPE",
        "Type of object created as splinter. See useful lists (objects).");
    splinterScatterList = list(p3, "ComboBox5", "SPLINTERSTYPE");
    objectTrailList = list(p3, "ComboBox__", "OTRAILTYPE");
    objectTrailDelayEdit = edit(p3, "Edit29", "OTRAILDELAY");
    trailParticleList = list(p3, "ComboBox7", "PTRAILPTYPE");
    particleTrailDelayEdit = edit(p3, "Edit30", "PTRAILDELAY");
    particleTrailList = list(p3, "ComboBox8", "PTRAILTYPE");
    launchSoundList = list(p3, "ComboBox9", "SOUNDLAUNCH");

    FieldRowBuilder p4(page(QStringLiteral("weapon 4")));
    loopSoundBox = check(p4, "CheckBox15", "SOUNDLOOP");
    explosionSoundList = list(p4, "ComboBox10", "SOUNDEXPLODE");
    shotTypeList = list(p4, "ComboBox11", "SHOTTYPE");
    bulletColourEdit = edit(p4, "Edit31", "BULLETCOLOR", "", RowExtra::Swatch, "Panel2");
    bulletColourSwatch = fields_.back().row().swatch;
    startFrameEdit = edit(p4, "Edit32", "ANIMSFRAME",
        "Start frame of animation, bullet sprite. If set to 0, it is a particle object.", RowExtra::Preview, "indexed");
    startFramePreview = fields_.back().row().preview;
    additionalFramesEdit = edit(p4, "Edit33", "ANIMFRAMES", "Number of additional frames in the animation loop.",
        RowExtra::Preview, "indexed_");
    lastFramePreview = fields_.back().row().preview;
    loopAnimationBox = check(p4, "CheckBox1_", "ANIMLOOP");
    shadowBox = check(p4, "MVK_checkbox1", "SHADOW");
    shellDelayEdit = edit(p4, "MVK_edit_shelldelay", "SHELLDELAY");
    reloadSoundBox = check(p4, "MVK_checkbox2", "RELOADSOUND");
    weaponIndexEdit = shownOnlyEdit(p4, "weaponindex", tableText(weaponFields()[kWeaponIndexField].label),
        "this is real weapon index (you can't set this yet !)");
    weaponNumberEdit = shownOnlyEdit(p4, "edit_listindex", QStringLiteral("weapon number"),
        "this is weapon index used by this program");

    QWidget* pack = page(QStringLiteral("weapon pack"));
    packQuestionLabel = new QLabel(pack);
    packQuestionLabel->setObjectName(QStringLiteral("promptlabel"));
    packQuestionLabel->setGeometry(6, 4, 340, 42);
    packQuestionLabel->setText(QStringLiteral("this is prompt text that is saved to weapon pack file \n \n"
                                              "this question asks if you want to install this weapon pack"));
    packQuestionEdit = new QPlainTextEdit(pack);
    packQuestionEdit->setObjectName(QStringLiteral("prompttext"));
    packQuestionEdit->setAccessibleName(QStringLiteral("weapon pack question"));
    packQuestionEdit->setAccessibleDescription(packQuestionLabel->text());
    packQuestionEdit->setGeometry(6, 48, 340, 96);
    packQuestionEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    packQuestionEdit->setTabChangesFocus(true); // Tab goes on to the next control, as everywhere else
    packQuestionEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    packQuestionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(packQuestionEdit, &QPlainTextEdit::textChanged, this, guarded([this] { limitPackQuestion(); }));
    packInfoText = new QPlainTextEdit(pack);
    packInfoText->setObjectName(QStringLiteral("info"));
    packInfoText->setAccessibleName(QStringLiteral("weapon pack format"));
    packInfoText->setGeometry(6, 150, 340, 166);
    packInfoText->setFont(tahomaFont(7));
    packInfoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    packInfoText->setTabChangesFocus(true);
    packInfoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    packInfoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    packQuestionEdit->setPlainText(kDefaultPackQuestion);
    packInfoText->setPlainText(QStringLiteral("WEAPON PACK\n"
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

int WeaponWindow::selectedWeapon() const
{
    // The selected entry, not the current one: the two part when the keys move the focus.
    const QList<QListWidgetItem*> selected = weaponList->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = weaponList->row(selected.front());
    return row < kWeaponCount ? row : -1;
}

QWidget* WeaponWindow::fieldControl(int field) const
{
    for (const FieldBinding& binding : fields_)
        if (binding.field() == field)
            return binding.control();
    return nullptr;
}

void WeaponWindow::refillWeaponList()
{
    const QSignalBlocker blocker(weaponList);
    weaponList->clear();
    weaponList->addItems(table_.names());
    weaponList->setCurrentRow(-1);
    weaponList->clearSelection();
}

void WeaponWindow::openExecutable()
{
    const QString path = askOpenFile(this, QStringLiteral("*zeziv.exe*|*zeziv.exe*"));
    if (path.isEmpty())
        return;
    // Read into a new table first: a file that fails to load changes nothing, and "save"
    // keeps writing to the file that did load.
    WeaponTable loaded;
    loaded.readFromExecutable(path);
    table_ = loaded;
    exePath_ = path;
    refillWeaponList();
    saveExeButton->setOwnEnabled(true);
    weaponList->setEnabled(true);
    savePackButton->setOwnEnabled(true);
    statusLabel->setText(QStringLiteral(" weapons loaded !"));
}

void WeaponWindow::saveExecutable()
{
    // A store enables "save" also when the table came from a pack and no executable is known.
    if (exePath_.isEmpty())
        throw Error(QStringLiteral("No zeziv.exe has been opened yet: open it before saving the weapons into it."));
    table_.writeToExecutable(exePath_);
    statusLabel->setText(QStringLiteral(" Weapons saved !"));
}

void WeaponWindow::showSelectedWeapon()
{
    const int weapon = selectedWeapon();
    if (weapon < 0)
        return;
    FlagScope scope(filling_);
    nameEdit->setText(weaponList->item(weapon)->text());
    for (FieldBinding& binding : fields_)
        binding.show(table_.fieldValue(weapon, binding.field()));
    weaponIndexEdit->setText(QString::number(table_.fieldValue(weapon, kWeaponIndexField)));
    weaponNumberEdit->setText(QString::number(weapon + 1));
}

void WeaponWindow::applyControlChange()
{
    refresh();
    if (filling_ || selectedWeapon() < 0)
        return;
    store();
}

void WeaponWindow::refresh()
{
    try {
        const QString name = nameEdit->text();
        const QString upper = weaponNameAsStored(name);
        if (upper != name) {
            const int caret = nameEdit->cursorPosition();
            const QSignalBlocker blocker(nameEdit); // this very call goes on with the new text
            nameEdit->setText(upper);
            nameEdit->setCursorPosition(caret);
        }

        setSwatchColour(splinterColourSwatch, paletteIndexColour(toInteger(splinterColourEdit->text())));
        setSwatchColour(bulletColourSwatch, paletteIndexColour(toInteger(bulletColourEdit->text())));

        // The start frame is drawn over the picture before: where the sheet has no pixels
        // there, the previous picture stays.
        const QImage sheet = smallSprites_.sheet();
        const int start = toInteger(startFrameEdit->text());
        if (startFrameEdit->text() == QLatin1String("-1") || startFrameEdit->text() == QLatin1String("0"))
            startFrame_ = whitePicture(kSmallSpritePitch);
        else
            drawImage(startFrame_, sheet, 0, smallSpriteOffset(sheet, start));
        showPreview(startFramePreview, enlargedPreview(startFrame_));

        const int additional = toInteger(additionalFramesEdit->text());
        if (additionalFramesEdit->text() == QLatin1String("-1") || additionalFramesEdit->text() == QLatin1String("0"))
            showPreview(lastFramePreview, whitePicture(3 * kSmallSpritePitch));
        else
            showPreview(lastFramePreview, enlargedPreview(smallSpritePreview(sheet, qint64(start) + additional)));
    } catch (const ConvertError&) {
        // A text that is not a number ends the refresh; the store reports it.
    }
}

void WeaponWindow::setStored(bool ok)
{
    saveExeButton->setOwnEnabled(ok);
    weaponList->setEnabled(ok);
    savePackButton->setOwnEnabled(ok);
    statusLabel->setText(ok ? QStringLiteral(" ") : QStringLiteral(" ERROR !"));
}

void WeaponWindow::store()
{
    const int weapon = selectedWeapon();
    setStored(true);
    table_.setName(weapon, nameEdit->text());
    weaponList->item(weapon)->setText(nameEdit->text());
    try {
        for (const FieldBinding& binding : fields_)
            if (const std::optional<int> value = binding.valueToStore())
                table_.setFieldValue(weapon, binding.field(), *value);
    } catch (const ConvertError&) {
        // The fields before this one hold their new values; this one and the rest keep theirs.
        setStored(false);
    }
}

void WeaponWindow::limitPackQuestion()
{
    // At most 180 characters, a line break counting as two: what was just typed or pasted
    // before the caret gives way first.
    const QString text = packQuestionEdit->toPlainText();
    int over = packQuestionLength(text) - kPackQuestionSize;
    if (over <= 0)
        return;
    QTextCursor cursor = packQuestionEdit->textCursor();
    const int caret = cursor.position();
    int start = caret;
    while (over > 0 && start > 0) {
        over -= text.at(start - 1) == QLatin1Char('\n') ? 2 : 1;
        --start;
    }
    int end = caret;
    while (over > 0 && end < text.size()) {
        over -= text.at(end) == QLatin1Char('\n') ? 2 : 1;
        ++end;
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    packQuestionEdit->setTextCursor(cursor);
}

QStringList WeaponWindow::readPluginLines(const QString& path) const
{
    return readWeaponPlugin(path);
}

void WeaponWindow::exportPlugin()
{
    QString path = askSaveFile(this, QStringLiteral("*.lwp|*.lwp"));
    if (path.isEmpty())
        return;
    path = changeExtension(path, QStringLiteral(".lwp"));
    std::array<QString, kWeaponFieldCount> texts;
    for (const FieldBinding& binding : fields_)
        texts[size_t(binding.field())] = binding.text();
    saveFileAtomically(path, writeWeaponPlugin(nameEdit->text(), texts));
}

void WeaponWindow::importPlugin()
{
    const QString path = askOpenFile(this, QStringLiteral("*.lwp|*.lwp"));
    if (path.isEmpty())
        return;
    const QStringList lines = readPluginLines(path);
    if (!isWeaponPlugin(lines))
        return;
    // Every question comes before the first value: No abandons the whole import.
    for (const QString& question : pluginQuestions(lines))
        if (!confirm(this, question))
            return;
    // Values go into the controls, and the window's own change handling stores the weapon,
    // as when the user types them.
    for (const QString& line : lines) {
        const PluginLine split = splitPluginLine(line);
        if (split.key == kPluginNameKey) {
            nameEdit->setText(split.value);
            continue;
        }
        const int field = weaponFieldForPluginKey(split.key);
        if (field < 0)
            continue;
        for (FieldBinding& binding : fields_) {
            if (binding.field() != field)
                continue;
            try {
                binding.setText(split.value);
            } catch (const ConvertError&) {
                return; // a list value that is no number ends the import at its line
            }
        }
    }
}

void WeaponWindow::savePack()
{
    QString path = askSaveFile(this, QStringLiteral("*.wpk|*.wpk"));
    if (path.isEmpty())
        return;
    path = changeExtension(path, QStringLiteral(".wpk"));
    saveWeaponPack(path, table_, packQuestionEdit->toPlainText());
    statusLabel->setText(QStringLiteral(" Weapon pack saved !"));
}

void WeaponWindow::installPack()
{
    const QString path = askOpenFile(this, QStringLiteral("*.wpk|*.wpk"));
    if (path.isEmpty())
        return;
    // The whole pack is read and checked before anything is replaced.
    const WeaponPack pack = readWeaponPack(path);
    if (!confirm(this, pack.question))
        return;
    table_.setNames(pack.names);
    table_.setBlock(pack.block);
    refillWeaponList();
    {
        const QSignalBlocker blocker(weaponList);
        weaponList->setCurrentRow(0);
    }
    // The controls show weapon 1 as a click on it would, so nothing stale is stored into it.
    showSelectedWeapon();
    statusLabel->setText(QStringLiteral(" weapon pack instaled !"));
}

} // namespace vok
