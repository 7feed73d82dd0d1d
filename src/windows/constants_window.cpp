#include "windows/constants_window.h"

#include "formats/dat_file.h"
#include "formats/exe_constants.h"
#include "formats/value_lists.h"
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/tool_button.h"
#include "widgets/byte_check_box.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "windows/small_sprites.h"
#include "windows/table_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>


using namespace vok;

namespace {

const QString kExeFilter = QStringLiteral("*zeziv.exe*|*zeziv.exe*");
const QString kDatFilter = QStringLiteral("*zeziv.dat*|*zeziv.dat*");

constexpr int kClientWidth = 237;
constexpr int kClientHeight = 212;
constexpr int kToolbarHeight = 22;
constexpr int kTabRowHeight = 17;
constexpr int kTabsPerRow = 3;

// The pages of PageControl2 in order; the five first hold constants of that tab.
const char* const kConstantTabs[] = {"Aiming", "Ninja rope", "cpu ai", "bonuses", "other", "custom ..."};
constexpr int kFirstShownTab = 2; // "cpu ai"

QFont windowFont()
{
    QFont font = tahomaFont(7);
    font.setPixelSize(9);
    return font;
}

QFont boldFont()
{
    QFont font = windowFont();
    font.setBold(true);
    return font;
}

ToolButton* speedButton(const QString& caption, const char* name, QWidget* parent, bool bold = false)
{
    auto* button = new ToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    if (bold)
        button->setFont(boldFont());
    return button;
}

QLabel* boldLabel(const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setFont(boldFont());
    label->setGeometry(geometry);
    return label;
}

// A page whose rows may be taller than the page: it scrolls.
QWidget* scrolledPage(QScrollArea*& scroll, const char* name, int contentHeight)
{
    scroll = new QScrollArea;
    scroll->setObjectName(QLatin1String(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setFixedSize(kClientWidth - 22, contentHeight);
    scroll->setWidget(content);
    return content;
}

} // namespace

// The value cell's editor: an edit whose text is the cell's text on every change, as the
// grid's own cell editor has it, and whose keys reach the grid's key handlers.
class ConstantsWindow::ValueCellDelegate : public QStyledItemDelegate {
public:
    explicit ValueCellDelegate(ConstantsWindow* window) : QStyledItemDelegate(window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int row = index.row();
        const int column = index.column();
        QTableWidget* grid = window_->StringGrid1;
        connect(editor, &QLineEdit::textChanged, window_, guarded([this, grid, row, column](const QString& text) {
                    QTableWidgetItem* cell = grid->item(row, column);
                    if (!cell || cell->text() == text)
                        return;
                    // The cell follows the typing without handing its text back to the editor.
                    typing_ = true;
                    cell->setText(text);
                    typing_ = false;
                }));
        window_->editorOpened(editor);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (typing_)
            return;
        window_->StringGrid1GetEditText();
        auto* edit = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (edit->text() != text) // an equal text keeps the caret where it is
            edit->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

private:
    ConstantsWindow* window_;
    mutable bool typing_ = false;
};

ConstantsWindow::ConstantsWindow(QWidget* parent) : QWidget(parent), datImage_(kDatFileSize, '\0')
{
    setWindowTitle(QStringLiteral("zeziv vok"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(windowFont());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, kClientWidth, kClientHeight);
    PageControl1->setDocumentMode(true);
    exepage = new QWidget;
    exepage->setObjectName(QStringLiteral("exepage"));
    datpage = new QWidget;
    datpage->setObjectName(QStringLiteral("datpage"));
    PageControl1->addTab(exepage, QStringLiteral("Zeziv.exe"));
    PageControl1->addTab(datpage, QStringLiteral("zeziv.dat"));

    buildExePage();
    buildDatPage();
    FormCreate();
    centreOnScreen(this);
}

ConstantsWindow::~ConstantsWindow()
{
}

void ConstantsWindow::buildExePage()
{
    openexe = speedButton(QStringLiteral("open"), "openexe", exepage, true);
    openexe->setGeometry(1, 1, 44, kToolbarHeight - 2);
    saveexe = speedButton(QStringLiteral("save"), "saveexe", exepage, true);
    saveexe->setGeometry(46, 1, 44, kToolbarHeight - 2);
    connect(openexe, &QToolButton::clicked, this, guarded([this] { openexeClick(); }));
    connect(saveexe, &QToolButton::clicked, this, guarded([this] { saveexeClick(); }));

    PageControl2 = new QStackedWidget(exepage);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    buildConstantPages();

    // The pages take what the toolbar and the two rows of tabs leave.
    const int tabsHeight = kTabRowHeight * int(tabRows_.size());
    const int bottom = kClientHeight - PageControl1->tabBar()->sizeHint().height();
    PageControl2->setGeometry(0, kToolbarHeight, kClientWidth, bottom - kToolbarHeight - tabsHeight);
    const QRect tabsArea(0, bottom - tabsHeight, kClientWidth, tabsHeight);
    for (QWidget* row : tabRows_)
        row->setGeometry(0, 0, tabsArea.width(), kTabRowHeight);
    tabRows_.front()->parentWidget()->setGeometry(tabsArea);
    selectConstantTab(kFirstShownTab);
}

void ConstantsWindow::addConstantRows(FieldRowBuilder& rows, std::string_view tab, int fromPlace, int toPlace,
                                  std::vector<FieldRow>& byRow)
{
    const auto& table = exeConstants();
    for (int place = fromPlace; place <= toPlace; ++place)
        for (int r = 0; r < kConstantCount; ++r) {
            const ExeConstant& c = table[size_t(r)];
            if (c.tab != tab || c.place != place)
                continue;
            FieldRowSpec rowSpec;
            rowSpec.controlName = tableText(c.name);
            rowSpec.label = tableText(c.label);
            switch (c.use) {
            case ConstantUse::Number:
                break;
            case ConstantUse::PaletteIndex:
                rowSpec.extra = RowExtra::Swatch;
                rowSpec.extraName = c.name == "ninja_clr1" ? QStringLiteral("Panel2") : QStringLiteral("Panel3");
                break;
            case ConstantUse::SmallSprite:
                rowSpec.extra = RowExtra::Preview;
                rowSpec.extraName = c.name == "bon_w_sprite" ? QStringLiteral("indexed") : QStringLiteral("indexed2");
                break;
            case ConstantUse::ExplosionType:
                rowSpec.control = RowControl::List;
                rowSpec.items = explosionTypeList();
                rowSpec.hint = QStringLiteral("How should the object explode");
                break;
            }
            FieldRow row = rows.add(rowSpec);
            if (row.edit) {
                row.edit->setText(QStringLiteral("0"));
                row.edit->setEnabled(c.editable);
            }
            if (row.swatch) // a small swatch, centred on the row
                row.swatch->setGeometry(row.swatch->x(), row.swatch->y() + 1, 14, 14);
            byRow[size_t(r)] = row;
        }
}

void ConstantsWindow::buildConstantPages()
{
    std::vector<FieldRow> byRow(static_cast<size_t>(kConstantCount));
    auto page = [&](QWidget* content, const char* name) {
        content->setObjectName(QLatin1String(name));
        return content;
    };
    FieldRowGeometry g;
    g.left = 4;
    g.pitch = 16;
    g.height = 15;
    g.gap = 4;

    // "Aiming"
    QWidget* aiming = page(new QWidget, "Aiming");
    Veskbtn1 = veskButton(QStringLiteral("reset"), "Veskbtn1", aiming, {4, 3, 60, 21});
    Veskbtn2 = veskButton(QStringLiteral("no bottom limit"), "Veskbtn2", aiming, {68, 3, 100, 21});
    {
        FieldRowGeometry a = g;
        a.top = 29;
        a.labelWidth = 70;
        a.controlWidth = 60;
        FieldRowBuilder rows(aiming, a);
        addConstantRows(rows, "Aiming", 0, 3, byRow);
        aimingnote = boldLabel(QStringLiteral("may not work correct yet ..."), aiming, {4, 29 + 4 * a.pitch + 4, 200, 14});
    }

    // "Ninja rope"
    QWidget* ninja = page(new QWidget, "Ninja rope");
    {
        FieldRowGeometry n = g;
        n.top = 3;
        n.labelWidth = 60;
        n.controlWidth = 60;
        FieldRowBuilder rows(ninja, n);
        addConstantRows(rows, "Ninja rope", 0, 6, byRow);
        MVK_checkbox1 = new ByteCheckBox(ninja);
        MVK_checkbox1->setObjectName(QStringLiteral("MVK_checkbox1"));
        MVK_checkbox1->setCaption(QStringLiteral("invert gravity"));
        MVK_checkbox1->setGeometry(n.left + n.labelWidth + n.gap + n.controlWidth + n.gap, n.top + 6 * n.pitch + 1,
                                   90, 13);
        // No effect is defined for it.
        MVK_checkbox1->setOwnEnabled(false);
        MVK_checkbox1->setEnabled(false);
    }

    // "cpu ai"
    QWidget* cpu = page(scrolledPage(cpuscroll, "cpuscroll", 2 + 8 * g.pitch + 1), "cpu ai");
    {
        FieldRowGeometry c = g;
        c.top = 2;
        c.labelWidth = 100;
        c.controlWidth = 46;
        FieldRowBuilder rows(cpu, c);
        addConstantRows(rows, "cpu ai", 0, 7, byRow);
        const int x = c.left + c.labelWidth + c.gap + c.controlWidth + 6;
        // Inside the scrolled page, which leaves room for its scroll bar.
        const int width = cpu->width() - x - 3;
        good = veskButton(QStringLiteral("good"), "good", cpu, {x, 3, width, 21});
        standard = veskButton(QStringLiteral("standard"), "standard", cpu, {x, 28, width, 21});
    }

    // "bonuses": the gravity, then the weapon and the health bonus under their headings.
    FieldRowGeometry b = g;
    b.pitch = 18;
    b.labelWidth = 72;
    b.controlWidth = 46;
    const int segment = 4 * b.pitch + 4; // sprite row 22 high, three rows
    const int weaponTop = 3 + b.pitch + 16;
    const int healthTop = weaponTop + segment + 22;
    QWidget* bonuses = page(scrolledPage(bonusscroll, "bonusscroll", healthTop + segment + 2), "bonuses");
    {
        FieldRowGeometry gravity = b;
        gravity.top = 3;
        gravity.labelWidth = 116;
        FieldRowBuilder rows(bonuses, gravity);
        addConstantRows(rows, "bonuses", 0, 0, byRow);
    }
    auto bonusGroup = [&](const QString& heading, int top, int firstPlace) {
        boldLabel(heading, bonuses, {4, top - 16, 200, 14});
        FieldRowGeometry sprite = b;
        sprite.top = top;
        FieldRowBuilder spriteRow(bonuses, sprite);
        addConstantRows(spriteRow, "bonuses", firstPlace, firstPlace, byRow);
        FieldRowGeometry rest = b;
        rest.top = top + 26;
        FieldRowBuilder rows(bonuses, rest);
        addConstantRows(rows, "bonuses", firstPlace + 1, firstPlace + 3, byRow);
    };
    bonusGroup(QStringLiteral("weapon bonus settings : "), weaponTop, 1);
    auto* separator = new QFrame(bonuses);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    separator->setGeometry(4, healthTop - 20, kClientWidth - 34, 2);
    bonusGroup(QStringLiteral("health bonus settings : "), healthTop, 5);

    // "other"
    QWidget* other = page(new QWidget, "other");
    {
        FieldRowGeometry o = g;
        o.top = 3;
        o.labelWidth = 100;
        o.controlWidth = 60;
        FieldRowBuilder rows(other, o);
        addConstantRows(rows, "other", 0, 2, byRow);
    }

    // "custom ..."
    QWidget* custom = page(new QWidget, "custom ...");
    {
        FieldRowGeometry c = g;
        c.top = 3;
        c.pitch = 18;
        c.labelWidth = 56;
        c.controlWidth = 150;
        FieldRowBuilder rows(custom, c);
        FieldRowSpec rowSpec;
        rowSpec.controlName = QStringLiteral("datatype");
        rowSpec.label = QStringLiteral("data type : ");
        rowSpec.control = RowControl::List;
        rowSpec.items = customDataTypeTexts();
        datatype = rows.add(rowSpec).list;
        rowSpec = {};
        rowSpec.controlName = QStringLiteral("startoffset");
        rowSpec.label = QStringLiteral("start offset");
        startoffset = rows.add(rowSpec).edit;
        rowSpec.controlName = QStringLiteral("value");
        rowSpec.label = QStringLiteral("value");
        value = rows.add(rowSpec).edit;
        startoffset->setFixedWidth(80);
        value->setFixedWidth(80);
        for (FlatEdit* edit : {startoffset, value}) {
            edit->setText(QStringLiteral("0"));
            connect(edit, &QLineEdit::textChanged, this, guarded([this, edit] { valueschanged(edit); }));
        }
        AlignSpeedButton3 = speedButton(QStringLiteral("open"), "AlignSpeedButton3", custom);
        AlignSpeedButton3->setGeometry(c.left, c.top + 3 * c.pitch + 4, 50, 20);
        AlignSpeedButton2 = speedButton(QStringLiteral("save"), "AlignSpeedButton2", custom);
        AlignSpeedButton2->setGeometry(c.left + 54, c.top + 3 * c.pitch + 4, 50, 20);
        connect(AlignSpeedButton3, &QToolButton::clicked, this, guarded([this] { AlignSpeedButton3Click(); }));
        connect(AlignSpeedButton2, &QToolButton::clicked, this, guarded([this] { AlignSpeedButton2Click(); }));
    }

    for (QWidget* widget : {aiming, ninja, static_cast<QWidget*>(cpuscroll), static_cast<QWidget*>(bonusscroll), other, custom})
        PageControl2->addWidget(widget);
    bindConstants(byRow);

    connect(Veskbtn1, &GlyphButton::clicked, this, guarded([this] { Veskbtn1Click(); }));
    connect(Veskbtn2, &GlyphButton::clicked, this, guarded([this] { Veskbtn2Click(); }));
    connect(good, &GlyphButton::clicked, this, guarded([this] { goodClick(); }));
    connect(standard, &GlyphButton::clicked, this, guarded([this] { standardClick(); }));

    buildTabRows(exepage);
}

void ConstantsWindow::bindConstants(const std::vector<FieldRow>& byRow)
{
    constants_.reserve(size_t(kConstantCount));
    for (int r = 0; r < kConstantCount; ++r) {
        constants_.emplace_back(r, byRow[size_t(r)]);
        const FieldRow& row = byRow[size_t(r)];
        if (row.edit) {
            FlatEdit* edit = row.edit;
            connect(edit, &QLineEdit::textChanged, this, guarded([this, edit] { valueschanged(edit); }));
        }
    }
    auto edit = [this](const char* name) { return qobject_cast<FlatEdit*>(constantControl(name)); };
    MVK_edit7 = edit("MVK_edit7");
    MVK_edit8 = edit("MVK_edit8");
    MVK_edit9 = edit("MVK_edit9");
    MVK_edit10 = edit("MVK_edit10");
    ninja_xspeed = edit("ninja_xspeed");
    ninja_yspeed = edit("ninja_yspeed");
    ninja_maxlen = edit("ninja_maxlen");
    ninja_minlen = edit("ninja_minlen");
    ninja_clr1 = edit("ninja_clr1");
    ninja_clr2 = edit("ninja_clr2");
    ninja_gravity = edit("ninja_gravity");
    Panel2 = constants_[size_t(constantIndex("ninja_clr1"))].row().swatch;
    Panel3 = constants_[size_t(constantIndex("ninja_clr2"))].row().swatch;
    cwl = edit("cwl");
    cwr = edit("cwr");
    fbp = edit("fbp");
    fbr = edit("fbr");
    cbp = edit("cbp");
    cbr = edit("cbr");
    jbp = edit("jbp");
    jbr = edit("jbr");
    bon_gravity = edit("bon_gravity");
    bon_w_sprite = edit("bon_w_sprite");
    indexed = constants_[size_t(constantIndex("bon_w_sprite"))].row().preview;
    bon_w_expltype = qobject_cast<QComboBox*>(constantControl("bon_w_expltype"));
    bon_w_maxtime = edit("bon_w_maxtime");
    bon_w_mintime = edit("bon_w_mintime");
    bon_f_sprite = edit("bon_f_sprite");
    indexed2 = constants_[size_t(constantIndex("bon_f_sprite"))].row().preview;
    bon_f_expltype = qobject_cast<QComboBox*>(constantControl("bon_f_expltype"));
    bon_f_maxtime = edit("bon_f_maxtime");
    bon_f_mintime = edit("bon_f_mintime");
    lw_i = edit("lw_i");
    bl = edit("bl");
    wormgravity = edit("wormgravity");
    // The lists show their long item texts whole in a wider box than the edits.
    for (QComboBox* list : {bon_w_expltype, bon_f_expltype})
        list->setFixedWidth(kClientWidth - 22 - list->x() - 4);
}

void ConstantsWindow::buildTabRows(QWidget* parent)
{
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("tabrows"));
    tabButtons_ = new QButtonGroup(this);
    tabButtons_->setExclusive(true);
    const int count = int(std::size(kConstantTabs));
    const int width = kClientWidth / kTabsPerRow;
    QWidget* row = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % kTabsPerRow == 0) {
            row = new QWidget(strip);
            tabRows_.push_back(row);
        }
        auto* tab = new QToolButton(row);
        tab->setObjectName(QStringLiteral("tab %1").arg(i));
        tab->setText(QLatin1String(kConstantTabs[i]));
        tab->setCheckable(true);
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setStyleSheet(QStringLiteral(
            "QToolButton { border: 1px solid palette(mid); border-top: none; background: palette(button);"
            " padding: 0px; margin: 0px; }"
            "QToolButton:checked { background: palette(window); font-weight: bold; }"));
        const int x = (i % kTabsPerRow) * width;
        tab->setGeometry(x, 0, i % kTabsPerRow == kTabsPerRow - 1 ? kClientWidth - x : width, kTabRowHeight);
        tabButtons_->addButton(tab, i);
    }
    connect(tabButtons_, &QButtonGroup::idClicked, this, guarded([this](int id) { selectConstantTab(id); }));
}

void ConstantsWindow::selectConstantTab(int index)
{
    PageControl2->setCurrentIndex(index);
    if (QAbstractButton* tab = tabButtons_->button(index))
        tab->setChecked(true);
    // The row holding the current tab lies next to the page, as rows of tabs do.
    const int current = index / kTabsPerRow;
    int y = kTabRowHeight;
    for (int r = 0; r < int(tabRows_.size()); ++r) {
        if (r == current) {
            tabRows_[size_t(r)]->move(0, 0);
        } else {
            tabRows_[size_t(r)]->move(0, y);
            y += kTabRowHeight;
        }
    }
}

QStringList ConstantsWindow::constantTabCaptions() const
{
    QStringList captions;
    for (const char* tab : kConstantTabs)
        captions << QLatin1String(tab);
    return captions;
}

void ConstantsWindow::buildDatPage()
{
    AlignSpeedButton1 = speedButton(QStringLiteral("open"), "AlignSpeedButton1", datpage);
    AlignSpeedButton1->setGeometry(1, 1, 44, kToolbarHeight - 2);
    ToolbarButton971 = speedButton(QStringLiteral("save"), "ToolbarButton971", datpage);
    ToolbarButton971->setGeometry(46, 1, 44, kToolbarHeight - 2);
    connect(AlignSpeedButton1, &QToolButton::clicked, this, guarded([this] { AlignSpeedButton1Click(); }));
    connect(ToolbarButton971, &QToolButton::clicked, this, guarded([this] { ToolbarButton971Click(); }));

    StringGrid1 = new QTableWidget(1, 2, datpage);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, kToolbarHeight, kClientWidth,
                             kClientHeight - PageControl1->tabBar()->sizeHint().height() - kToolbarHeight);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 103);
    StringGrid1->setColumnWidth(1, 103);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->setRowHeight(0, 15);
    StringGrid1->setShowGrid(true);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    StringGrid1->setItemDelegateForColumn(1, new ValueCellDelegate(this));
    StringGrid1->installEventFilter(this);

    auto* fixed = new QTableWidgetItem;
    fixed->setFlags(Qt::ItemIsEnabled); // the fixed column is not edited
    fixed->setBackground(palette().color(QPalette::Button));
    StringGrid1->setItem(0, 0, fixed);
    StringGrid1->setItem(0, 1, new QTableWidgetItem);
    StringGrid1->setCurrentCell(0, 1);
}

void ConstantsWindow::FormCreate()
{
    datatype->setCurrentIndex(0);
}

QWidget* ConstantsWindow::constantControl(const char* name) const
{
    const int r = constantIndex(name);
    return r < 0 ? nullptr : constants_[size_t(r)].control();
}

void ConstantsWindow::openexeClick()
{
    const QString path = askOpenFile(this, kExeFilter);
    if (path.isEmpty())
        return;
    exePath_ = path;
    try {
        read_constants(path, [this](int row, int v) { constants_[size_t(row)].show(v); });
    } catch (...) {
        // The texts read so far stay, but "save" must not write a mix of two files into either.
        exePath_.clear();
        throw;
    }
}

void ConstantsWindow::saveexeClick()
{
    if (exePath_.isEmpty())
        throw Error(QStringLiteral("No zeziv.exe has been opened yet: open it before saving the constants into it."));
    BackupResult backup;
    try {
        backup = make_backup_once(exePath_);
    } catch (const Error& e) {
        throw Error(e.message() + QStringLiteral(" - without a backup the constants were not saved."));
    }
    if (backup.made)
        showMessage(this, QStringLiteral("zeziv.exe backup created to : ") + backup.path
                              + QStringLiteral("\rbackup is created only once, "
                                               "\rthis means that if you save again new backup will not be created "
                                               "\rexcept if you delete old one ..."));
    write_constants(exePath_, [this](int row) { return constants_[size_t(row)].valueToStore(); });
}

void ConstantsWindow::valueschanged(FlatEdit* changed)
{
    showPreview(indexed, smallSprites_.preview(toInteger(bon_w_sprite->text())));
    showPreview(indexed2, smallSprites_.preview(toInteger(bon_f_sprite->text())));
    setSwatchColour(Panel2, paletteIndexColour(toInteger(ninja_clr1->text())));
    setSwatchColour(Panel3, paletteIndexColour(toInteger(ninja_clr2->text())));
    // Each of these runs this handler again for its own edit.
    if (toInteger(bon_w_mintime->text()) < 1)
        bon_w_mintime->setText(QStringLiteral("1"));
    if (toInteger(bon_f_mintime->text()) < 1)
        bon_f_mintime->setText(QStringLiteral("1"));
    saveexe->setEnabled(true);
    if (changed && changed->text().isEmpty())
        saveexe->setEnabled(false);
}

void ConstantsWindow::applyPreset(int preset)
{
    for (const PresetValue& v : presetValues(ConstantPreset(preset)))
        if (auto* edit = qobject_cast<FlatEdit*>(constantControl(std::string(v.name).c_str())))
            edit->setText(QString::number(v.value));
}

void ConstantsWindow::goodClick()
{
    applyPreset(int(ConstantPreset::Good));
}

void ConstantsWindow::standardClick()
{
    applyPreset(int(ConstantPreset::Standard));
}

void ConstantsWindow::Veskbtn1Click()
{
    applyPreset(int(ConstantPreset::Reset));
}

void ConstantsWindow::Veskbtn2Click()
{
    applyPreset(int(ConstantPreset::NoBottomLimit));
}

void ConstantsWindow::AlignSpeedButton3Click()
{
    const QString path = askOpenFile(this, kExeFilter);
    if (path.isEmpty())
        return;
    customPath_ = path;
    const int offset = toInteger(startoffset->text());
    value->setText(QString::number(read_custom_value(path, offset, datatype->currentIndex())));
}

void ConstantsWindow::AlignSpeedButton2Click()
{
    if (customPath_.isEmpty())
        throw Error(QStringLiteral("No zeziv.exe has been opened on the \"custom ...\" tab yet: open it before "
                                   "saving a value into it."));
    const int offset = toInteger(startoffset->text());
    write_custom_value(customPath_, offset, datatype->currentIndex(), toInteger(value->text()));
}

void ConstantsWindow::AlignSpeedButton1Click()
{
    const QString path = askOpenFile(this, kDatFilter);
    if (path.isEmpty())
        return;
    // A file that cannot be read changes nothing: path, image and grid stay together.
    const QByteArray image = readDatFile(path);
    datPath_ = path;
    datImage_ = image;
    StringGrid1->setCurrentCell(0, 1);
    StringGrid1->editItem(StringGrid1->item(0, 1));
    StringGrid1->setRowCount(1);
    StringGrid1->item(0, 0)->setText(QStringLiteral("Blood"));
    StringGrid1->item(0, 1)->setText(QString::number(datBlood(datImage_)));
}

void ConstantsWindow::ToolbarButton971Click()
{
    if (!fileExists(datPath_))
        return;
    // Converted before the file is touched: a cell without a number leaves the file as it was.
    int blood = toInteger(StringGrid1->item(0, 1)->text());
    if (blood > kDatBloodLimit) {
        blood = kDatBloodLimit;
        StringGrid1->item(0, 1)->setText(QString::number(kDatBloodLimit));
    }
    setDatBlood(datImage_, blood);
    writeDatFile(datPath_, datImage_);
}

void ConstantsWindow::StringGrid1KeyPress(QChar& key)
{
    if (!(key >= QLatin1Char('0') && key <= QLatin1Char('9')) && key != QChar(8))
        key = QChar();
}

void ConstantsWindow::StringGrid1KeyDown()
{
    capValueCell();
}

void ConstantsWindow::StringGrid1KeyUp()
{
    capValueCell();
}

void ConstantsWindow::StringGrid1GetEditText()
{
    capValueCell();
}

void ConstantsWindow::StringGrid1GetEditMask()
{
    capValueCell();
}

void ConstantsWindow::capValueCell()
{
    QTableWidgetItem* cell = StringGrid1->item(0, 1);
    if (!cell)
        return;
    try {
        if (toInteger(cell->text()) > kDatBloodLimit)
            cell->setText(QString::number(kDatBloodLimit));
    } catch (const ConvertError&) {
        // Not a whole number: left as it is, without a message.
    }
    if (cellEditor_ && cellEditor_->text() != cell->text())
        cellEditor_->setText(cell->text());
}

void ConstantsWindow::editorOpened(QLineEdit* editor)
{
    // A QPointer rather than a destroyed() handler: the editor also goes away while this
    // window is being destroyed, when a handler could no longer use it.
    cellEditor_ = editor;
    editor->installEventFilter(this);
    StringGrid1GetEditMask();
}

bool ConstantsWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool grid = watched == StringGrid1 || (cellEditor_ && watched == cellEditor_);
    if (!grid || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool dropped = false;
    runGuarded([&] {
        if (event->type() == QEvent::KeyRelease) {
            StringGrid1KeyUp();
            return;
        }
        StringGrid1KeyDown();
        // Characters that would go into the cell are filtered; keys that move or end the
        // editing pass.
        const QString text = key->text();
        if (!text.isEmpty() && text.front().isPrint()) {
            QChar c = text.front();
            StringGrid1KeyPress(c);
            dropped = c.isNull();
        }
    });
    return dropped;
}
