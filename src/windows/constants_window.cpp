/*
 * Shows numeric constants of an executable, a raw number at a chosen offset in such a file, and
 * one number of a separate data file, and writes them back. A table of places drives the building
 * of the rows, and each row is then bound to the model by its constant. A change in a control goes
 * into the model first and is then recorded as an undo step, because a step is a snapshot taken
 * from the model and two texts. Values that the program itself puts into the controls run through
 * editStep, which carries a failure in a change handler back to the command that caused it. The
 * data file's number has no such binding: it lives as text in a grid cell until it is saved. Both
 * pages must exist before the history is set up, since the history reads their first texts.
 */
#include "windows/constants_window.h"

#include "formats/exe_constants.h"

#include <QCoreApplication>
#include "formats/value_lists.h"
#include "model/table_edits.h"
#include "platform/undo_steps.h"
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "platform/application.h"
#include "files/errors.h"
#include "files/files.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/command_keys.h"
#include "widgets/tool_button.h"
#include "widgets/byte_check_box.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "widgets/list_focus.h"
#include "widgets/page_tab_button.h"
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
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace vok {

namespace {

const QString kExeFilter = QStringLiteral("*zeziv.exe*|*zeziv.exe*");
const QString kDatFilter = QStringLiteral("*zeziv.dat*|*zeziv.dat*");

constexpr int kClientWidth = 237;
constexpr int kClientHeight = 212;
constexpr int kToolbarHeight = 22;
constexpr int kTabRowHeight = 17;
// Six captions at three a row make two rows, 2 * 17 = 34 pixels high, and 237 / 3 gives each tab
// exactly 79 pixels.
constexpr int kTabsPerRow = 3;

// The pages of constantPages in order; the five first hold constants of that tab.
const char* const kConstantTabs[] = {QT_TRANSLATE_NOOP("vok::ConstantsWindow", "Aiming"), QT_TRANSLATE_NOOP("vok::ConstantsWindow", "Ninja rope"),
                                     QT_TRANSLATE_NOOP("vok::ConstantsWindow", "cpu ai"), QT_TRANSLATE_NOOP("vok::ConstantsWindow", "bonuses"),
                                     QT_TRANSLATE_NOOP("vok::ConstantsWindow", "other"), QT_TRANSLATE_NOOP("vok::ConstantsWindow", "custom ...")};
// An index into kConstantTabs, which is also the page's index in constantPages and the id of its
// tab button.
constexpr int kFirstShownTab = 2; // "cpu ai"

using R = ConstantRow;

// Where each constant is shown: the object name of its control, its tab, its place on that tab
// from the top, its label, and the object name of its swatch or preview.
struct ConstantPlace {
    ConstantRow row;
    std::string_view objectName;
    // Compared by content with the name that buildConstantPages passes to addConstantRows, so it
    // stays the untranslated source text. A spelling that differs would leave the constant without
    // a control.
    std::string_view tab;
    // On "bonuses" the numbers run on across the headings: 0 is the gravity, 1 to 4 the weapon
    // bonus and 5 to 8 the health bonus.
    int place;
    std::string_view label;
    std::string_view extraName = {};
};

// Entries stand in the order of ConstantRow, not in the order they are shown in, which comes from
// the place numbers. QT_TRANSLATE_NOOP only marks a label for translation and leaves the source
// text here.
constexpr ConstantPlace kConstantPlaces[] = {
    {R::AimingBottomRight, "MVK_edit10", "Aiming", 3, QT_TRANSLATE_NOOP("vok::FieldRows", "bottom right")},
    {R::AimingTopRight, "MVK_edit9", "Aiming", 2, QT_TRANSLATE_NOOP("vok::FieldRows", "top right")},
    {R::AimingBottomLeft, "MVK_edit8", "Aiming", 1, QT_TRANSLATE_NOOP("vok::FieldRows", "bottom left")},
    {R::AimingTopLeft, "MVK_edit7", "Aiming", 0, QT_TRANSLATE_NOOP("vok::FieldRows", "top left")},
    {R::CpuChangeWeaponRight, "cwr", "cpu ai", 1, QT_TRANSLATE_NOOP("vok::FieldRows", "Change weapon right")},
    {R::CpuChangeWeaponLeft, "cwl", "cpu ai", 0, QT_TRANSLATE_NOOP("vok::FieldRows", "Change weapon left")},
    {R::CpuFireButtonPress, "fbp", "cpu ai", 2, QT_TRANSLATE_NOOP("vok::FieldRows", "Fire button press")},
    {R::CpuChangeButtonPress, "cbp", "cpu ai", 4, QT_TRANSLATE_NOOP("vok::FieldRows", "Change button press")},
    {R::CpuJumpButtonPress, "jbp", "cpu ai", 6, QT_TRANSLATE_NOOP("vok::FieldRows", "Jump button press")},
    {R::CpuFireButtonRelease, "fbr", "cpu ai", 3, QT_TRANSLATE_NOOP("vok::FieldRows", "Fire button release")},
    {R::CpuChangeButtonRelease, "cbr", "cpu ai", 5, QT_TRANSLATE_NOOP("vok::FieldRows", "Change button release")},
    {R::CpuJumpButtonRelease, "jbr", "cpu ai", 7, QT_TRANSLATE_NOOP("vok::FieldRows", "Jump button release")},
    {R::RopeGravity, "ninja_gravity", "Ninja rope", 6, QT_TRANSLATE_NOOP("vok::FieldRows", "gravity")},
    {R::RopeXSpeed, "ninja_xspeed", "Ninja rope", 0, QT_TRANSLATE_NOOP("vok::FieldRows", "x speed")},
    {R::RopeYSpeed, "ninja_yspeed", "Ninja rope", 1, QT_TRANSLATE_NOOP("vok::FieldRows", "y speed")},
    {R::RopeMaxLength, "ninja_maxlen", "Ninja rope", 2, QT_TRANSLATE_NOOP("vok::FieldRows", "max length")},
    {R::RopeMinLength, "ninja_minlen", "Ninja rope", 3, QT_TRANSLATE_NOOP("vok::FieldRows", "min length")},
    {R::RopeColour1, "ninja_clr1", "Ninja rope", 4, QT_TRANSLATE_NOOP("vok::FieldRows", "color 1"), "Panel2"},
    {R::RopeColour2, "ninja_clr2", "Ninja rope", 5, QT_TRANSLATE_NOOP("vok::FieldRows", "color 2"), "Panel3"},
    {R::BonusGravity, "bon_gravity", "bonuses", 0, QT_TRANSLATE_NOOP("vok::FieldRows", "gravity on all bonuses")},
    {R::WeaponBonusSprite, "bon_w_sprite", "bonuses", 1, QT_TRANSLATE_NOOP("vok::FieldRows", "sprite"), "indexed"},
    {R::WeaponBonusExplosionType, "bon_w_expltype", "bonuses", 2, QT_TRANSLATE_NOOP("vok::FieldRows", "explosion type")},
    {R::WeaponBonusMaxExtraTime, "bon_w_maxtime", "bonuses", 3, QT_TRANSLATE_NOOP("vok::FieldRows", "Max extra time")},
    {R::WeaponBonusMinTime, "bon_w_mintime", "bonuses", 4, QT_TRANSLATE_NOOP("vok::FieldRows", "Min time")},
    {R::HealthBonusSprite, "bon_f_sprite", "bonuses", 5, QT_TRANSLATE_NOOP("vok::FieldRows", "sprite"), "indexed2"},
    {R::HealthBonusExplosionType, "bon_f_expltype", "bonuses", 6, QT_TRANSLATE_NOOP("vok::FieldRows", "explosion type")},
    {R::HealthBonusMaxExtraTime, "bon_f_maxtime", "bonuses", 7, QT_TRANSLATE_NOOP("vok::FieldRows", "Max extra time")},
    {R::HealthBonusMinTime, "bon_f_mintime", "bonuses", 8, QT_TRANSLATE_NOOP("vok::FieldRows", "Min time")},
    {R::LaserWeaponNumber, "lw_i", "other", 0, QT_TRANSLATE_NOOP("vok::FieldRows", "laser weapon number")},
    {R::BloodLimitInMenu, "bl", "other", 1, QT_TRANSLATE_NOOP("vok::FieldRows", "blood limit in menu")},
    {R::WormGravity, "wormgravity", "other", 2, QT_TRANSLATE_NOOP("vok::FieldRows", "worm gravity")},
};

// One place per constant, each at its own row.
constexpr bool placesInTableOrder()
{
    // Compared first, so that the loop cannot index past a table that is too short. With equal
    // counts and each entry at its own index, no constant can be absent or listed twice.
    if (std::size(kConstantPlaces) != size_t(kConstantCount))
        return false;
    for (int i = 0; i < kConstantCount; ++i)
        if (kConstantPlaces[i].row != ConstantRow(i))
            return false;
    return true;
}
// bindConstants reads one built row for each constant. A constant without an entry here would
// reach it as an empty FieldRow with no control behind it.
static_assert(placesInTableOrder());

QFont windowFont()
{
    QFont font = tahomaFont(7);
    // A pixel size replaces the size the font came with. The rows below are laid out in fixed
    // pixels, so their text must not grow with the screen's DPI.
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
QWidget* scrolledPage(QWidget* pages, QScrollArea*& scroll, const char* name, int contentHeight)
{
    // The scroll area goes back through the parameter and is what joins the page stack; the
    // returned content widget is what the rows are placed on.
    scroll = new QScrollArea(pages);
    scroll->setObjectName(QLatin1String(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    // The 22 pixels left free are for the vertical scroll bar, which gives 237 - 22 = 215 for the
    // rows. The size is fixed because the scroll area does not resize its widget here, so
    // contentHeight alone decides whether a bar appears.
    content->setFixedSize(kClientWidth - 22, contentHeight);
    scroll->setWidget(content);
    return content;
}

} // namespace

// The value cell's editor: an edit whose text is the cell's text on every change, as the
// grid's own cell editor has it, and whose keys reach the grid's key filter.
class ConstantsWindow::ValueCellDelegate : public QStyledItemDelegate {
public:
    explicit ValueCellDelegate(ConstantsWindow* window) : QStyledItemDelegate(window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int row = index.row();
        const int column = index.column();
        QTableWidget* grid = window_->bloodGrid;
        // The handler keeps the row and column and looks the cell up at each change, so a cell
        // that is gone is found as null instead of being used through an old pointer.
        connect(editor, &QLineEdit::textChanged, window_, guarded([this, grid, row, column](const QString& text) {
                    QTableWidgetItem* cell = grid->item(row, column);
                    // An equal text ends the round trip: setting the editor from the cell fires
                    // textChanged again, and here it stops.
                    if (!cell || cell->text() == text)
                        return;
                    // The cell follows the typing without handing its text back to the editor.
                    typing_ = true;
                    // Changing the cell makes the view call setEditorData on the open editor. It
                    // also fires itemChanged, through which the typing is recorded as an undo
                    // step.
                    cell->setText(text);
                    typing_ = false;
                }));
        // The editor is still empty at this point. editorOpened copies the cell's text into it,
        // and the handler connected above then finds both texts equal and does nothing.
        window_->editorOpened(editor);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The change came from this editor, so writing it back would be needless and could move
        // the caret.
        if (typing_)
            return;
        // The cap is applied before the text is read, so the editor receives the capped number and
        // not the one the cell held a moment ago. This may change the cell and enter this method
        // once more, but the second pass finds nothing left to cap.
        window_->capValueCell();
        auto* edit = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (edit->text() != text) // an equal text keeps the caret where it is
            edit->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Typing has already been copied into the cell at each change, so on closing the editor
        // this normally writes the text that is there.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

private:
    ConstantsWindow* window_;
    // True only while createEditor's handler writes to the cell. Mutable because the delegate's
    // overrides are const, and so is the object as the handler sees it.
    mutable bool typing_ = false;
};

ConstantsWindow::ConstantsWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("zeziv vok"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    vok::fixWindowSize(this, QSize(kClientWidth, kClientHeight));
    setFont(windowFont());

    fileTabs = new QTabWidget(this);
    fileTabs->setObjectName(QStringLiteral("PageControl1"));
    fileTabs->setGeometry(0, 0, kClientWidth, kClientHeight);
    fileTabs->setDocumentMode(true);
    exePage = new QWidget;
    exePage->setObjectName(QStringLiteral("exepage"));
    datPage = new QWidget;
    datPage->setObjectName(QStringLiteral("datpage"));
    fileTabs->addTab(exePage, QStringLiteral("Zeziv.exe"));
    fileTabs->addTab(datPage, QStringLiteral("zeziv.dat"));

    buildExePage();
    buildDatPage();
    customDataTypeList->setCurrentIndex(0);
    // edits_ is empty until this call and the change handlers use it without a test, so nothing
    // may fire them earlier. The pages therefore write their first texts before they connect the
    // handlers.
    setUpHistory();
    keepListsFromTakingFocusOnPageSwitch(this);
    centreOnScreen(this);
}

void ConstantsWindow::setUpHistory()
{
    // The first callback saves on behalf of the history, and the second tells it whether the
    // opened executable was changed on disk. Without a path there is no file to compare, so the
    // answer is no.
    history_ = new EditHistory(this, [this] { return saveAllEdits(); },
                               [this] { return !model_.path().isEmpty() && model_.fingerprint().fileChanged(); });
    // Undo works with whole snapshots: currentState takes one and restoreState puts one back. The
    // recorder works on history_'s stack, so history_ has to be made first.
    edits_.emplace(history_->stack(), [this] { return currentState(); },
                   [this](const ConstantsWindowState& state) { restoreState(state); });
    edits_->startOver();
    history_->setFinishEdit([this] { edits_->finishEdit(); });
    savedBlood_ = bloodGrid->item(0, 1)->text();
    savedCustomValue_ = customValueEdit->text();
    // The window counts as modified if one of three things differs from its last saved form: the
    // constants in the model, the text of the blood cell, or the text of the custom value.
    history_->setModifiedTest([this] {
        return model_.changed() || bloodUnsaved() || customValueEdit->text() != savedCustomValue_;
    });
    connect(customValueEdit, &QLineEdit::textChanged, this,
            guarded([this] { edits_->record(QStringLiteral("edit"), QStringLiteral("custom value")); }));
    connect(bloodGrid, &QTableWidget::itemChanged, this, guarded([this](QTableWidgetItem* cell) {
                // The caption in column 0 also fires itemChanged when a file is loaded; it is no
                // edit and records nothing.
                if (cell == bloodGrid->item(0, 1))
                    edits_->record(QStringLiteral("edit"), QStringLiteral("blood"));
            }));
}

ConstantsWindow::~ConstantsWindow()
{
}

void ConstantsWindow::buildExePage()
{
    openExeButton = speedButton(QCoreApplication::translate("vok::ConstantsWindow", "open"), "openexe", exePage, true);
    openExeButton->setGeometry(1, 1, 44, kToolbarHeight - 2);
    saveExeButton = speedButton(QCoreApplication::translate("vok::ConstantsWindow", "save"), "saveexe", exePage, true);
    saveExeButton->setGeometry(46, 1, 44, kToolbarHeight - 2);
    // Each page of the window has its own "open" and "save": the names say what they open.
    openExeButton->setAccessibleName(QStringLiteral("open exe"));
    saveExeButton->setAccessibleName(QStringLiteral("save exe"));
    setCommandKeys(openExeButton, Qt::CTRL | Qt::Key_O);
    setCommandKeys(saveExeButton, Qt::CTRL | Qt::Key_S);
    connect(openExeButton, &QToolButton::clicked, this, guarded([this] { openExeFile(); }));
    connect(saveExeButton, &QToolButton::clicked, this, guarded([this] { saveExeFile(); }));

    constantPages = new QStackedWidget(exePage);
    constantPages->setObjectName(QStringLiteral("PageControl2"));
    // Also fills tabRows_, whose size the height calculation below needs, so it has to run before
    // the layout.
    buildConstantPages();

    // The pages take what the toolbar and the two rows of tabs leave.
    const int tabsHeight = kTabRowHeight * int(tabRows_.size());
    // The file tabs at the top take their share of the client height first. With a tab bar 20
    // pixels high, bottom is 192, the pages start at 22 and are 192 - 22 - 34 = 136 high, and the
    // tab rows take the last 34.
    const int bottom = kClientHeight - fileTabs->tabBar()->sizeHint().height();
    constantPages->setGeometry(0, kToolbarHeight, kClientWidth, bottom - kToolbarHeight - tabsHeight);
    // The stack sizes only the page in view; the others take the page area's size now.
    for (int i = 0; i < constantPages->count(); ++i)
        constantPages->widget(i)->resize(constantPages->size());
    const QRect tabsArea(0, bottom - tabsHeight, kClientWidth, tabsHeight);
    // Only the size matters here; selectConstantTab below moves the rows apart, according to which
    // of them holds the current tab.
    for (QWidget* row : tabRows_)
        row->setGeometry(0, 0, tabsArea.width(), kTabRowHeight);
    tabRows_.front()->parentWidget()->setGeometry(tabsArea);
    selectConstantTab(kFirstShownTab);
}

void ConstantsWindow::addConstantRows(FieldRowBuilder& rows, std::string_view tab, int fromPlace, int toPlace,
                                      std::vector<FieldRow>& byRow)
{
    // Goes by place and searches the table for each one, because the table has another order: the
    // four Aiming entries stand there as 3, 2, 1, 0 and come out with "top left" first. Qt's
    // default Tab order follows creation, so it runs down the page as well.
    for (int place = fromPlace; place <= toPlace; ++place)
        for (const ConstantPlace& shown : kConstantPlaces) {
            if (shown.tab != tab || shown.place != place)
                continue;
            const ExeConstant& c = exeConstant(shown.row);
            FieldRowSpec rowSpec;
            rowSpec.controlName = latin1Text(shown.objectName);
            rowSpec.label = latin1Text(shown.label);
            rowSpec.extraName = latin1Text(shown.extraName);
            // The constant's use picks the control: a palette index gets a colour swatch beside
            // its edit, a small sprite a preview, and an explosion type a list in place of the
            // edit.
            switch (c.use) {
            case ConstantUse::Number:
                break;
            case ConstantUse::PaletteIndex:
                rowSpec.extra = RowExtra::Swatch;
                break;
            case ConstantUse::SmallSprite:
                rowSpec.extra = RowExtra::Preview;
                break;
            case ConstantUse::ExplosionType:
                rowSpec.control = RowControl::List;
                rowSpec.items = explosionTypeList();
                rowSpec.hint = QT_TRANSLATE_NOOP("vok::FieldRows", "How should the object explode");
                break;
            }
            FieldRow row = rows.add(rowSpec);
            if (row.edit) {
                // Written before bindConstants connects the handlers, so this first "0" is neither
                // stored in the model nor recorded. A constant that is not editable still shows
                // its value, in a disabled edit.
                row.edit->setText(QStringLiteral("0"));
                row.edit->setEnabled(c.editable);
            }
            if (row.swatch) // a small swatch, centred on the row
                row.swatch->setGeometry(row.swatch->x(), row.swatch->y() + 1, 14, 14);
            // Filed under the constant and not under its place, so that bindConstants can walk the
            // constants in order whatever page they are on.
            byRow[size_t(shown.row)] = row;
        }
}

void ConstantsWindow::buildConstantPages()
{
    // Sized in advance because the pages fill it out of order: Aiming first, then Ninja rope, cpu
    // ai, bonuses and other.
    std::vector<FieldRow> byRow(static_cast<size_t>(kConstantCount));
    auto page = [&](QWidget* content, const char* name) {
        content->setObjectName(QLatin1String(name));
        return content;
    };
    // The common measures; each page copies them and sets its own top and widths. A pitch of 16
    // with a height of 15 leaves one pixel between two rows.
    FieldRowGeometry g;
    g.left = 4;
    g.pitch = 16;
    g.height = 15;
    g.gap = 4;

    // The pages are made inside the page stack, so that their controls take the window's font
    // once rather than again when a parentless page is added.

    // "Aiming"
    QWidget* aiming = page(new QWidget(constantPages), "Aiming");
    aimingResetButton = makeGlyphButton(QCoreApplication::translate("vok::ConstantsWindow", "reset"), "Veskbtn1", aiming, {4, 3, 60, 21});
    noBottomLimitButton = makeGlyphButton(QCoreApplication::translate("vok::ConstantsWindow", "no bottom limit"), "Veskbtn2", aiming, {68, 3, 100, 21});
    {
        FieldRowGeometry a = g;
        a.top = 29;
        a.labelWidth = 70;
        a.controlWidth = 60;
        FieldRowBuilder rows(aiming, a);
        addConstantRows(rows, "Aiming", 0, 3, byRow);
        // Placed under the four rows: 29 + 4 * 16 + 4 = 97.
        boldLabel(QCoreApplication::translate("vok::ConstantsWindow", "may not work correct yet ..."), aiming, {4, 29 + 4 * a.pitch + 4, 200, 14});
    }

    // "Ninja rope"
    QWidget* ninja = page(new QWidget(constantPages), "Ninja rope");
    {
        FieldRowGeometry n = g;
        n.top = 3;
        n.labelWidth = 60;
        n.controlWidth = 60;
        FieldRowBuilder rows(ninja, n);
        addConstantRows(rows, "Ninja rope", 0, 6, byRow);
        ninjaRopeInvertGravityBox = new ByteCheckBox(ninja);
        ninjaRopeInvertGravityBox->setObjectName(QStringLiteral("MVK_checkbox1"));
        ninjaRopeInvertGravityBox->setCaption(QCoreApplication::translate("vok::ConstantsWindow", "invert gravity"));
        // Sits to the right of the gravity row, which is place 6: x is 4 + 60 + 4 + 60 + 4 = 132
        // and y is 3 + 6 * 16 + 1 = 100. Moving gravity to another place means changing the 6 here
        // too.
        ninjaRopeInvertGravityBox->setGeometry(n.left + n.labelWidth + n.gap + n.controlWidth + n.gap,
                                               n.top + 6 * n.pitch + 1, 90, 13);
        // No effect is defined for it.
        ninjaRopeInvertGravityBox->setOwnEnabled(false);
        ninjaRopeInvertGravityBox->setEnabled(false);
    }

    // "cpu ai"
    QScrollArea* cpuAiScroll = nullptr;
    // The content is as high as its eight rows, 2 + 8 * 16 + 1 = 131. A ninth row would need the 8
    // raised, or it would be cut off.
    QWidget* cpu = page(scrolledPage(constantPages, cpuAiScroll, "cpuscroll", 2 + 8 * g.pitch + 1), "cpu ai");
    {
        FieldRowGeometry c = g;
        c.top = 2;
        c.labelWidth = 100;
        c.controlWidth = 46;
        FieldRowBuilder rows(cpu, c);
        addConstantRows(rows, "cpu ai", 0, 7, byRow);
        // The buttons stand beside the edits: x is 4 + 100 + 4 + 46 + 6 = 160, and the content
        // width of 215 then leaves 215 - 160 - 3 = 52 for them.
        const int x = c.left + c.labelWidth + c.gap + c.controlWidth + 6;
        // Inside the scrolled page, which leaves room for its scroll bar.
        const int width = cpu->width() - x - 3;
        goodCpuButton = makeGlyphButton(QCoreApplication::translate("vok::ConstantsWindow", "good"), "good", cpu, {x, 3, width, 21});
        standardCpuButton = makeGlyphButton(QCoreApplication::translate("vok::ConstantsWindow", "standard"), "standard", cpu, {x, 28, width, 21});
    }

    // "bonuses": the gravity, then the weapon and the health bonus under their headings.
    FieldRowGeometry b = g;
    b.pitch = 18;
    b.labelWidth = 72;
    b.controlWidth = 46;
    const int segment = 4 * b.pitch + 4; // sprite row 22 high, three rows
    // The tops build on each other: the weapon rows start at 3 + 18 + 16 = 37, a group counts as 4
    // * 18 + 4 = 76, and the health rows start at 37 + 76 + 22 = 135. Each top leaves at least 16
    // pixels above it, where bonusGroup puts the heading.
    const int weaponTop = 3 + b.pitch + 16;
    const int healthTop = weaponTop + segment + 22;
    QWidget* bonuses = page(scrolledPage(constantPages, bonusesScroll, "bonusscroll", healthTop + segment + 2), "bonuses");
    {
        FieldRowGeometry gravity = b;
        gravity.top = 3;
        // The wider label column is for the long gravity caption alone; the rows of the two groups
        // keep 72.
        gravity.labelWidth = 116;
        FieldRowBuilder rows(bonuses, gravity);
        addConstantRows(rows, "bonuses", 0, 0, byRow);
    }
    // Lays out four consecutive places, the first of which must be the sprite. It is called with 1
    // for places 1 to 4 and with 5 for places 5 to 8.
    auto bonusGroup = [&](const QString& heading, int top, int firstPlace) {
        boldLabel(heading, bonuses, {4, top - 16, 200, 14});
        FieldRowGeometry sprite = b;
        sprite.top = top;
        FieldRowBuilder spriteRow(bonuses, sprite);
        addConstantRows(spriteRow, "bonuses", firstPlace, firstPlace, byRow);
        FieldRowGeometry rest = b;
        // The sprite row is taller because of its preview, so the other three start 26 pixels
        // below it instead of one pitch of 18. That is why they have a builder of their own.
        rest.top = top + 26;
        FieldRowBuilder rows(bonuses, rest);
        addConstantRows(rows, "bonuses", firstPlace + 1, firstPlace + 3, byRow);
    };
    bonusGroup(QCoreApplication::translate("vok::ConstantsWindow", "weapon bonus settings : "), weaponTop, 1);
    auto* separator = new QFrame(bonuses);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // At 135 - 20 = 115 the line lies four pixels above the health heading, which starts at 119.
    separator->setGeometry(4, healthTop - 20, kClientWidth - 34, 2);
    bonusGroup(QCoreApplication::translate("vok::ConstantsWindow", "health bonus settings : "), healthTop, 5);

    // "other"
    QWidget* other = page(new QWidget(constantPages), "other");
    {
        FieldRowGeometry o = g;
        o.top = 3;
        o.labelWidth = 100;
        o.controlWidth = 60;
        FieldRowBuilder rows(other, o);
        addConstantRows(rows, "other", 0, 2, byRow);
    }

    // "custom ..."
    QWidget* custom = page(new QWidget(constantPages), "custom ...");
    {
        FieldRowGeometry c = g;
        c.top = 3;
        c.pitch = 18;
        c.labelWidth = 56;
        c.controlWidth = 150;
        FieldRowBuilder rows(custom, c);
        FieldRowSpec rowSpec;
        rowSpec.controlName = QStringLiteral("datatype");
        rowSpec.label = QT_TRANSLATE_NOOP("vok::FieldRows", "data type : ");
        rowSpec.control = RowControl::List;
        rowSpec.items = customDataTypeTexts();
        customDataTypeList = rows.add(rowSpec).list;
        customDataTypeList->setAccessibleName(QStringLiteral("data type"));
        // Clears the list control and its items, which would otherwise turn the two number rows
        // into lists as well. The second number row then reuses this spec with a new name and
        // label.
        rowSpec = {};
        rowSpec.controlName = QStringLiteral("startoffset");
        rowSpec.label = QT_TRANSLATE_NOOP("vok::FieldRows", "start offset");
        customOffsetRow_ = rows.add(rowSpec);
        customOffsetEdit = customOffsetRow_.edit;
        rowSpec.controlName = QStringLiteral("value");
        rowSpec.label = QT_TRANSLATE_NOOP("vok::FieldRows", "value");
        customValueRow_ = rows.add(rowSpec);
        customValueEdit = customValueRow_.edit;
        // The column is 150 wide for the texts of the data type list; a number needs less.
        customOffsetEdit->setFixedWidth(80);
        customValueEdit->setFixedWidth(80);
        for (FlatEdit* edit : {customOffsetEdit, customValueEdit}) {
            edit->setText(QStringLiteral("0"));
            // Connected after the first "0" is set, so that building the page does not run the
            // handler.
            connect(edit, &QLineEdit::textChanged, this, guarded([this, edit] { editChanged(edit); }));
        }
        openCustomButton = speedButton(QCoreApplication::translate("vok::ConstantsWindow", "open"), "AlignSpeedButton3", custom);
        openCustomButton->setGeometry(c.left, c.top + 3 * c.pitch + 4, 50, 20);
        saveCustomButton = speedButton(QCoreApplication::translate("vok::ConstantsWindow", "save"), "AlignSpeedButton2", custom);
        saveCustomButton->setGeometry(c.left + 54, c.top + 3 * c.pitch + 4, 50, 20);
        openCustomButton->setAccessibleName(QStringLiteral("open custom value"));
        saveCustomButton->setAccessibleName(QStringLiteral("save custom value"));
        setCommandKeys(openCustomButton, Qt::CTRL | Qt::SHIFT | Qt::Key_O);
        setCommandKeys(saveCustomButton, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        connect(openCustomButton, &QToolButton::clicked, this, guarded([this] { openCustomValue(); }));
        connect(saveCustomButton, &QToolButton::clicked, this, guarded([this] { saveCustomValue(); }));
    }

    for (QWidget* widget :
         {aiming, ninja, static_cast<QWidget*>(cpuAiScroll), static_cast<QWidget*>(bonusesScroll), other, custom}) {
        // A page that scrolls takes the focus itself: it is named by its tab.
        widget->setAccessibleName(QLatin1String(kConstantTabs[constantPages->count()]));
        constantPages->addWidget(widget);
    }
    // Has to follow the last page with constants on it, since it expects a finished row for each
    // constant.
    bindConstants(byRow);

    connect(aimingResetButton, &GlyphButton::clicked, this, guarded([this] { applyAimingResetPreset(); }));
    connect(noBottomLimitButton, &GlyphButton::clicked, this, guarded([this] { applyNoBottomLimitPreset(); }));
    connect(goodCpuButton, &GlyphButton::clicked, this, guarded([this] { applyGoodCpuPreset(); }));
    connect(standardCpuButton, &GlyphButton::clicked, this, guarded([this] { applyStandardCpuPreset(); }));

    buildTabRows(exePage);
}

void ConstantsWindow::bindConstants(const std::vector<FieldRow>& byRow)
{
    // Reserved at once, so that adding a binding does not move the ones already made.
    constants_.reserve(size_t(kConstantCount));
    for (int r = 0; r < kConstantCount; ++r) {
        const FieldRow& row = byRow[size_t(r)];
        // The bindings are added in the order of ConstantRow, so the index into constants_ is the
        // constant itself. The rest of the window relies on this whenever it looks up a row.
        constants_.emplace_back(r, row);
        // After the binding's own handler, so that a pick from a list is no longer kept aside.
        // Typing merges into one step; a tick or a pick is a step of its own.
        const QString typedInto = row.edit ? QString::number(r) : QString();
        onRowChanged(this, row, [this, r, typedInto] {
            // The model is written before the step is recorded, because currentState takes the
            // constants from the model and not from the controls. The other way round, a step
            // would hold the value from before the edit.
            storeConstant(ConstantRow(r));
            edits_->record(QStringLiteral("edit"), typedInto);
        });
        if (row.edit) {
            FlatEdit* edit = row.edit;
            // Qt calls handlers in the order they were connected, so the typed number is already
            // stored when this one refreshes the swatches, the previews and the minimum times.
            connect(edit, &QLineEdit::textChanged, this, guarded([this, edit] { editChanged(edit); }));
        }
    }
    // The lists show their long item texts whole in a wider box than the edits.
    for (const ConstantRow r : {R::WeaponBonusExplosionType, R::HealthBonusExplosionType}) {
        QComboBox* list = constants_[size_t(r)].row().list;
        // The list starts at 4 + 72 + 4 = 80, so it becomes 215 - 80 - 4 = 131 wide instead of 46.
        list->setFixedWidth(kClientWidth - 22 - list->x() - 4);
    }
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
        auto* tab = new PageTabButton(row);
        tab->setObjectName(QStringLiteral("tab %1").arg(i));
        tab->setText(QCoreApplication::translate("vok::ConstantsWindow", kConstantTabs[i]));
        tab->setFocusPolicy(Qt::TabFocus); // reached by Tab, a click leaves the focus in the field
        tab->setStyleSheet(QStringLiteral(
            "QToolButton { border: 1px solid palette(mid); border-top: none; background: palette(button);"
            " padding: 0px; margin: 0px; }"
            "QToolButton:checked { background: palette(window); font-weight: bold; }"));
        const int x = (i % kTabsPerRow) * width;
        // The last tab of a row takes what the integer division leaves over. At 237 that is
        // nothing; at 238 it would be 80 wide beside two of 79.
        tab->setGeometry(x, 0, i % kTabsPerRow == kTabsPerRow - 1 ? kClientWidth - x : width, kTabRowHeight);
        // The button's id is its page index, which idClicked hands straight to selectConstantTab.
        tabButtons_->addButton(tab, i);
    }
    connect(tabButtons_, &QButtonGroup::idClicked, this, guarded([this](int id) { selectConstantTab(id); }));
}

void ConstantsWindow::selectConstantTab(int index)
{
    constantPages->setCurrentIndex(index);
    // Checking a button unchecks the previous one through the exclusive group, so it has to come
    // before the loop that reads isChecked. It does not send idClicked, so this method is not
    // entered again.
    if (QAbstractButton* tab = tabButtons_->button(index))
        tab->setChecked(true);
    // Tab enters the rows at the page in view, the arrows go on from there.
    for (QAbstractButton* tab : tabButtons_->buttons())
        tab->setFocusPolicy(tab->isChecked() ? Qt::TabFocus : Qt::NoFocus);
    // The row holding the current tab lies next to the page, as rows of tabs do.
    const int current = index / kTabsPerRow;
    // The current row goes to the top of the strip and the others follow below it. For index 4,
    // row 1 is current and moves to 0 while row 0 moves to 17; for index 2 it is the reverse.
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
    // These are the source texts, without translation, unlike the captions on the tab buttons.
    for (const char* tab : kConstantTabs)
        captions << QLatin1String(tab);
    return captions;
}

void ConstantsWindow::buildDatPage()
{
    openDatButton = speedButton(QCoreApplication::translate("vok::ConstantsWindow", "open"), "AlignSpeedButton1", datPage);
    openDatButton->setGeometry(1, 1, 44, kToolbarHeight - 2);
    saveDatButton = speedButton(QCoreApplication::translate("vok::ConstantsWindow", "save"), "ToolbarButton971", datPage);
    saveDatButton->setGeometry(46, 1, 44, kToolbarHeight - 2);
    openDatButton->setAccessibleName(QStringLiteral("open dat"));
    saveDatButton->setAccessibleName(QStringLiteral("save dat"));
    // The same keys as on the other file's tab: only the tab in view answers.
    setCommandKeys(openDatButton, Qt::CTRL | Qt::Key_O);
    setCommandKeys(saveDatButton, Qt::CTRL | Qt::Key_S);
    connect(openDatButton, &QToolButton::clicked, this, guarded([this] { openDatFile(); }));
    connect(saveDatButton, &QToolButton::clicked, this, guarded([this] { saveDatFile(); }));

    bloodGrid = new QTableWidget(datPage);
    bloodGrid->setObjectName(QStringLiteral("StringGrid1"));
    bloodGrid->setAccessibleName(QStringLiteral("Blood"));
    bloodGrid->setGeometry(0, kToolbarHeight, kClientWidth,
                           kClientHeight - fileTabs->tabBar()->sizeHint().height() - kToolbarHeight);
    // The headers go before the cells come: a shown header measures its captions for each one.
    bloodGrid->horizontalHeader()->hide();
    bloodGrid->verticalHeader()->hide();
    bloodGrid->setRowCount(1);
    bloodGrid->setColumnCount(2);
    bloodGrid->setColumnWidth(0, 103);
    bloodGrid->setColumnWidth(1, 103);
    // Qt's own minimum comes from the style and the font and may exceed 15, in which case the row
    // height set next would not be kept.
    bloodGrid->verticalHeader()->setMinimumSectionSize(1);
    bloodGrid->setRowHeight(0, 15);
    bloodGrid->setShowGrid(true);
    bloodGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The value cell goes into editing on any trigger, such as a click or a typed key, without a
    // separate command.
    bloodGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    bloodGrid->setTabKeyNavigation(false); // Tab goes on to the next control; the arrows move between cells
    bloodGrid->setItemDelegateForColumn(1, new ValueCellDelegate(this));
    // The grid is watched as well as its editor, because the key that starts the editing arrives
    // at the grid before an editor exists.
    bloodGrid->installEventFilter(this);

    auto* fixed = new QTableWidgetItem;
    fixed->setFlags(Qt::ItemIsEnabled); // the fixed column is not edited
    fixed->setBackground(palette().color(QPalette::Button));
    bloodGrid->setItem(0, 0, fixed);
    // From here on the cell exists for as long as the grid keeps its one row. currentState,
    // bloodUnsaved and saveDatFile read it without a null test.
    bloodGrid->setItem(0, 1, new QTableWidgetItem);
    bloodGrid->setCurrentCell(0, 1);
}

QWidget* ConstantsWindow::constantControl(ConstantRow row) const
{
    return constants_[size_t(row)].control();
}

FlatEdit* ConstantsWindow::constantEdit(ConstantRow row) const
{
    // Null for a constant that is shown as a list, so it is for constants with a number edit.
    return constants_[size_t(row)].row().edit;
}

void ConstantsWindow::showConstant(ConstantRow row)
{
    // Changing the control can set off the same handlers as typing does. Callers that show values
    // therefore wrap this in editStep, which brings back a failure in those handlers.
    constants_[size_t(row)].show(model_.value(row));
}

void ConstantsWindow::storeConstant(ConstantRow row)
{
    try {
        // An empty result leaves the model as it is, without an error. A text that cannot be
        // converted does the same: after "12" becomes "12a", the model still holds 12.
        if (const std::optional<int> value = constants_[size_t(row)].valueToStore())
            model_.setValue(row, *value);
    } catch (const ConvertError&) {
        // Not a whole number (yet): the model keeps the value before it, and a save stops here.
    }
}

void ConstantsWindow::openExeFile()
{
    // Asked before the file dialog, and only if constants differ from the file, so a refusal costs
    // the user no choice of a file.
    if (model_.changed() && !history_->mayDropEdits())
        return;
    const QString path = askOpenFile(this, kExeFilter);
    if (!path.isEmpty())
        openExecutableFile(path);
}

void ConstantsWindow::openExecutableFile(const QString& path)
{
    // A read that fails midway keeps the values read so far and no file to save them into:
    // nothing of it is undone either.
    // The steps the controls record while the values come in are dropped after it.
    const auto opened = [this] { startOverAfterOpen(); };
    try {
        // The model calls back for each constant as it reads it. Each one has an editStep of its
        // own, so a failure while showing it leaves the callback at once and ends the read there.
        model_.open(path, [this](ConstantRow row) { editStep([&] { showConstant(row); }); });
    } catch (...) {
        // Remembered so that a later save can tell a failed open from no open at all;
        // saveExecutable names this file in its message.
        failedOpen_ = path;
        opened();
        throw;
    }
    failedOpen_.clear();
    opened();
}

void ConstantsWindow::saveExeFile()
{
    saveExecutable();
}

bool ConstantsWindow::saveExecutable()
{
    // Both cases have an empty path, so the one with a failed open is tested first; the plain
    // message below would wrongly say that nothing had been opened.
    if (model_.path().isEmpty() && !failedOpen_.isEmpty())
        throw Error(QCoreApplication::translate("vok::ConstantsWindow", "The last open of %1 failed, so the constants have no zeziv.exe to be saved into: "
                                   "open it again before saving.").arg(shownName(failedOpen_)));
    if (model_.path().isEmpty())
        throw Error(QCoreApplication::translate("vok::ConstantsWindow", "No zeziv.exe has been opened yet: open it before saving the constants into it."));
    // False means that the file was changed by others and is not to be overwritten now. Other
    // obstacles leave this method as exceptions.
    if (!mayOverwriteChangedFile(this, model_.fingerprint().fileChanged(), model_.path(), [this] { reloadExecutable(); }))
        return false;
    // Taken before the first write, so it holds the file as it was before this save. If no new
    // backup was made, there is no message.
    const BackupResult backup = model_.backUpBeforeSave();
    if (backup.made)
        showMessage(this, QCoreApplication::translate("vok::ConstantsWindow", "zeziv.exe backup created to : ") + backup.path
                              + QCoreApplication::translate("vok::ConstantsWindow", "\rbackup is created only once, "
                                               "\rthis means that if you save again new backup will not be created "
                                               "\rexcept if you delete old one ..."));
    // A text that is no whole number stops the save at its constant: the ones before it are
    // written, and its conversion error is reported.
    std::optional<ConstantRow> stopAt;
    std::exception_ptr notANumber;
    for (const FieldBinding& binding : constants_) {
        try {
            // Called only for the exception it may throw. The value itself went into the model
            // when the control changed, so the result is not needed.
            binding.valueToStore();
        } catch (const ConvertError&) {
            stopAt = ConstantRow(binding.field());
            notANumber = std::current_exception();
            break;
        }
    }
    // After "Overwrite" the window shows what another program wrote to the constants it left.
    takeFileChanges(QStringLiteral("save"), [&] { model_.saveChanges(stopAt); });
    savedCustomValue_ = customValueEdit->text();
    history_->refresh();
    // Thrown last, so that the constants before the faulty one are already written and the history
    // is up to date when the error is reported.
    if (notANumber)
        std::rethrow_exception(notANumber);
    return true;
}

void ConstantsWindow::takeFileChanges(const QString& text, const std::function<void()>& write)
{
    // A copy from before the write, against which the model is compared afterwards. If the write
    // turns one constant from 5 into 9, just that row is shown again; the other rows keep their
    // texts, even one that is not a number yet.
    const ConstantValues before = model_.values();
    edits_->edit(text, [&] {
        write();
        editStep([&] {
            for (int r = 0; r < kConstantCount; ++r)
                if (model_.value(ConstantRow(r)) != before[size_t(r)])
                    showConstant(ConstantRow(r));
        });
    });
}

void ConstantsWindow::reloadExecutable()
{
    // Copied first, as opening works on the same model that holds the path.
    const QString path = model_.path();
    // Unlike openExecutableFile, this does not start the history over: the reload is one step, and
    // undoing it brings back the constants from before it.
    edits_->edit(QStringLiteral("reload"), [&] {
        try {
            model_.open(path, [this](ConstantRow row) { editStep([&] { showConstant(row); }); });
        } catch (...) {
            failedOpen_ = path;
            throw;
        }
    });
    history_->refresh();
}

bool ConstantsWindow::saveAllEdits()
{
    if (model_.changed() && !saveExecutable())
        return false;
    if (bloodUnsaved()) {
        // saveDatFile returns silently when there is no file. That would look like a finished save
        // here, so the case is turned into an error first.
        if (!fileExists(datFile_.path()))
            throw Error(QCoreApplication::translate("vok::ConstantsWindow", "No zeziv.dat has been opened yet: open it before saving the blood value into it."));
        saveDatFile();
    }
    // The custom value has its own "save": once the files are saved, it is no longer asked about.
    if (!model_.changed() && !bloodUnsaved())
        savedCustomValue_ = customValueEdit->text();
    history_->refresh();
    // saveDatFile does not say whether it wrote. If the user declines to overwrite, the blood text
    // still differs from the saved one, and this reports that not everything was saved.
    return !history_->isModified();
}

ConstantsWindowState ConstantsWindow::currentState() const
{
    // The offset and the data type of the custom value are not part of the state, so undo leaves
    // them as they are.
    return {model_.values(), bloodGrid->item(0, 1)->text(), customValueEdit->text()};
}

void ConstantsWindow::restoreState(const ConstantsWindowState& state)
{
    // The model comes first, because the loop below fills the controls from it.
    model_.restoreValues(state.values);
    // One editStep covers the whole loop, so a failure in a change handler is held back until the
    // remaining rows are shown, and is reported once.
    editStep([&] {
        for (int r = 0; r < kConstantCount; ++r)
            showConstant(ConstantRow(r));
    });
    bloodGrid->item(0, 1)->setText(state.blood);
    // An open editor holds a text of its own, which must follow the cell. Equal texts are left
    // alone so that the caret stays where it is.
    if (cellEditor_ && cellEditor_->text() != state.blood)
        cellEditor_->setText(state.blood);
    customValueEdit->setText(state.customValue);
}

void ConstantsWindow::startOverAfterOpen()
{
    savedCustomValue_ = customValueEdit->text();
    // One history serves both files, so opening either of them drops the undo steps of both. It
    // comes after the new values are shown, so the steps recorded while showing them go too.
    history_->startOver();
    edits_->startOver();
}

bool ConstantsWindow::bloodUnsaved() const
{
    // Texts are compared, not numbers: "07" counts as unsaved against a saved "7".
    return bloodGrid->item(0, 1)->text() != savedBlood_;
}

void ConstantsWindow::refreshAfterConstantEdit(FlatEdit* changed)
{
    const auto number = [this](ConstantRow row) { return rowInteger(constants_[size_t(row)].row()); };
    const auto rowOf = [this](ConstantRow row) -> const FieldRow& { return constants_[size_t(row)].row(); };
    // The sprites, the colours and the minimum times are read again on each edit, whichever field
    // it was in, so one handler serves all the edits.
    showPreview(rowOf(R::WeaponBonusSprite).preview, smallSprites_.preview(number(R::WeaponBonusSprite)));
    showPreview(rowOf(R::HealthBonusSprite).preview, smallSprites_.preview(number(R::HealthBonusSprite)));
    setSwatchColour(rowOf(R::RopeColour1).swatch, paletteIndexColour(number(R::RopeColour1)));
    setSwatchColour(rowOf(R::RopeColour2).swatch, paletteIndexColour(number(R::RopeColour2)));
    // The model keeps the minimum times at 1 or more; each text it raises runs this handler again.
    for (const ConstantRow row : {R::WeaponBonusMinTime, R::HealthBonusMinTime}) {
        const int typed = number(row);
        // The number goes through the model and is read back, so that the limit is kept in one
        // place. A typed 0 comes back as 1, the edit is set to "1", and the second run finds 1
        // equal to 1 and ends.
        model_.setValue(row, typed);
        const int kept = model_.value(row);
        if (kept != typed)
            constantEdit(row)->setText(QString::number(kept));
    }
    // An edit that got this far enables saving, and one that has just emptied its field disables
    // it again.
    saveExeButton->setEnabled(true);
    if (changed && changed->text().isEmpty())
        saveExeButton->setEnabled(false);
}

void ConstantsWindow::editChanged(FlatEdit* edit)
{
    // With ordinary typing a failure leaves through the guarded handler. Within a step the handler
    // was set off by the program's own setText, and the failure is kept for editStep to throw.
    if (!inEditStep_) {
        refreshAfterConstantEdit(edit);
        return;
    }
    if (stepFailure_) // the step has failed already; its command reports that once
        return;
    try {
        refreshAfterConstantEdit(edit);
    } catch (...) {
        stepFailure_ = std::current_exception();
    }
}

void ConstantsWindow::editStep(const std::function<void()>& step)
{
    // An exception in a signal handler cannot travel back through Qt to the code that set the
    // text, so it is carried in stepFailure_ instead. Steps must not be nested: the end of an
    // inner one would clear the flag for the outer one.
    inEditStep_ = true;
    try {
        step();
    } catch (...) {
        inEditStep_ = false;
        // The step's own exception goes ahead of one kept by a handler. The kept one is dropped,
        // or the next step would begin as already failed.
        stepFailure_ = nullptr;
        throw;
    }
    inEditStep_ = false;
    // The exchange empties stepFailure_ before the throw, so the next step starts without it.
    if (stepFailure_)
        std::rethrow_exception(std::exchange(stepFailure_, nullptr));
}

void ConstantsWindow::applyPreset(ConstantPreset preset)
{
    // The whole preset is one undo step, however many constants it sets. Each constant is shown in
    // its own editStep, so a failure ends the preset at that constant.
    edits_->edit(QStringLiteral("preset"), [&] {
        model_.applyPreset(preset, [this](ConstantRow row) { editStep([&] { showConstant(row); }); });
    });
}

void ConstantsWindow::applyGoodCpuPreset()
{
    applyPreset(ConstantPreset::Good);
}

void ConstantsWindow::applyStandardCpuPreset()
{
    applyPreset(ConstantPreset::Standard);
}

void ConstantsWindow::applyAimingResetPreset()
{
    applyPreset(ConstantPreset::Reset);
}

void ConstantsWindow::applyNoBottomLimitPreset()
{
    applyPreset(ConstantPreset::NoBottomLimit);
}

void ConstantsWindow::openCustomValue()
{
    const QString path = askOpenFile(this, kExeFilter);
    if (path.isEmpty())
        return;
    // The custom tab has a path of its own, so its value may come from another file than the
    // constants do.
    model_.setCustomPath(path);
    const int offset = rowInteger(customOffsetRow_);
    const int value = model_.readCustomValue(offset, customDataTypeList->currentIndex());
    // The value is read before the step begins, so an offset that is no number or a failed read
    // leaves no step behind.
    edits_->edit(QStringLiteral("open custom value"),
                 [&] { editStep([&] { customValueEdit->setText(QString::number(value)); }); });
}

void ConstantsWindow::saveCustomValue()
{
    if (model_.customPath().isEmpty())
        throw Error(QCoreApplication::translate("vok::ConstantsWindow", "No zeziv.exe has been opened on the \"custom ...\" tab yet: open it before "
                                   "saving a value into it."));
    // Both texts are converted before anything is written, so a text that is no number leaves the
    // file untouched.
    const int offset = rowInteger(customOffsetRow_);
    const int value = rowInteger(customValueRow_);
    // The written bytes may belong to one of the constants, so the rows are compared with the
    // model afterwards, as in a save.
    takeFileChanges(QStringLiteral("save custom value"),
                    [&] { model_.writeCustomValue(offset, customDataTypeList->currentIndex(), value); });
    savedCustomValue_ = customValueEdit->text();
    history_->refresh();
}

void ConstantsWindow::openDatFile()
{
    if (bloodUnsaved() && !history_->mayDropEdits())
        return;
    const QString path = askOpenFile(this, kDatFilter);
    if (path.isEmpty())
        return;
    loadDatFile(path);
}

void ConstantsWindow::loadDatFile(const QString& path)
{
    // A file that cannot be read changes nothing: the model keeps its file, the grid its text.
    datFile_.open(path);
    // The editor is opened before the new number is set, so that number passes through
    // setEditorData and is capped on its way in.
    bloodGrid->setCurrentCell(0, 1);
    bloodGrid->editItem(bloodGrid->item(0, 1));
    bloodGrid->setRowCount(1);
    bloodGrid->item(0, 0)->setText(QCoreApplication::translate("vok::ConstantsWindow", "Blood"));
    bloodGrid->item(0, 1)->setText(QString::number(datFile_.value()));
    // Read back from the cell and not taken from the file, so a number that was capped counts as
    // saved and does not mark the window as modified.
    savedBlood_ = bloodGrid->item(0, 1)->text();
    startOverAfterOpen();
    // The cell caps what it shows, so without a word the file's own value would pass unseen.
    if (datFile_.value() > DatFileModel::kMostBlood)
        showMessage(this, QCoreApplication::translate("vok::ConstantsWindow", "%1 holds a blood value of %2, above the %3 that is stored: "
                                         "it is shown, and saved, as %3.")
                              .arg(shownName(path))
                              .arg(datFile_.value())
                              .arg(DatFileModel::kMostBlood));
}

void ConstantsWindow::saveDatFile()
{
    if (!fileExists(datFile_.path()))
        return;
    // Converted before the file is touched: a cell without a number leaves the file as it was.
    const int typed = toInteger(bloodGrid->item(0, 1)->text(), bloodGrid->item(0, 0)->text());
    if (!mayOverwriteChangedFile(this, datFile_.fingerprint().fileChanged(), datFile_.path(),
                                 [this] { loadDatFile(datFile_.path()); }))
        return;
    datFile_.setValue(typed);
    // The model may store another number than the typed one. The cell takes over the stored one
    // before the write, so the window shows what the file will hold.
    const int stored = datFile_.value();
    if (stored != typed)
        bloodGrid->item(0, 1)->setText(QString::number(stored));
    datFile_.saveChanges();
    savedBlood_ = bloodGrid->item(0, 1)->text();
    savedCustomValue_ = customValueEdit->text();
    history_->refresh();
}

void ConstantsWindow::keepDigitKey(QChar& key)
{
    // A null character tells the caller to drop the key. The digits 0 to 9 pass and so does
    // QChar(8), the backspace; a minus sign or a digit of another script does not.
    if (!(key >= QLatin1Char('0') && key <= QLatin1Char('9')) && key != QChar(8))
        key = QChar();
}

void ConstantsWindow::capValueCell()
{
    QTableWidgetItem* cell = bloodGrid->item(0, 1);
    if (!cell)
        return;
    try {
        const int typed = toInteger(cell->text());
        // Written only if the cap alters the number. The change re-enters this method through
        // setEditorData, and since the number is then within the cap, it ends there.
        if (DatFileModel::cappedBlood(typed) != typed)
            cell->setText(QString::number(DatFileModel::cappedBlood(typed)));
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
    capValueCell();
}

bool ConstantsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // cellEditor_ is null when no editor is open, and then the grid alone is watched.
    const bool grid = watched == bloodGrid || (cellEditor_ && watched == cellEditor_);
    if (!grid || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool dropped = false;
    // An exception must not pass through Qt's event dispatch, so the work runs guarded. If it
    // fails, dropped stays false and the key goes its normal way.
    runGuarded([&] {
        if (event->type() == QEvent::KeyRelease) {
            // The digit went into the cell on the press, so the release is the first key event at
            // which a number that has grown too large can be cut.
            capValueCell();
            return;
        }
        capValueCell();
        // Characters that would go into the cell are filtered; keys that move or end the
        // editing pass.
        const QString text = key->text();
        // Arrow keys carry no text, while Enter, Tab and Backspace carry a control character,
        // which is not printable; they pass untouched. A "7" is kept, while an "a" becomes null
        // and is dropped.
        if (!text.isEmpty() && text.front().isPrint()) {
            QChar c = text.front();
            keepDigitKey(c);
            dropped = c.isNull();
        }
    });
    // True stops the event here, so neither the grid nor the editor sees the key.
    return dropped;
}

} // namespace vok
