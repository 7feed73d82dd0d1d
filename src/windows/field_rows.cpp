/*
 * Lays out a table page's rows and moves stored integers in and out of their controls.
 * tableFieldRow turns a table field into a spec, FieldRowBuilder::add makes the widgets of that
 * spec, and a FieldBinding made from the resulting row shows a value and later reads it back. A
 * built row has just one of edit, check and list set, and the functions choose their behaviour by
 * which pointer that is. What a list or box cannot show lives in the binding's kept_, which its
 * change handler clears and which has to be read before the control itself.
 */
#include "windows/field_rows.h"

#include <QCoreApplication>

#include "formats/table_field.h"
#include "model/table_edits.h"
#include "files/errors.h"
#include "platform/guard.h"
#include "widgets/byte_check_box.h"
#include "widgets/flat_edit.h"
#include "widgets/list_focus.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QAbstractItemView>
#include <QLabel>
#include <QPixmap>

namespace vok {

namespace {

// A list changes only by a click or a key while it has the focus: the wheel over a closed list
// scrolls the page, so that scrolling never edits a value unseen.
class RowList : public QComboBox {
public:
    explicit RowList(QWidget* parent)
        : QComboBox(parent)
    {
        takeWheelOnlyWithFocus(this);
    }

protected:
    bool event(QEvent* event) override
    {
        // The drop-down is made only when it is first needed: the size rule and the drop-down's
        // width are set when the list is polished, before it is first shown.
        if (event->type() == QEvent::Polish) {
            setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // The drop-down shows the long item texts whole.
            view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
        }
        return QComboBox::event(event);
    }
};

} // namespace

// A row that was never built has all three pointers null and gives null here.
QWidget* FieldRow::control() const
{
    if (edit)
        return edit;
    if (check)
        return check;
    return list;
}


FieldRowSpec tableFieldRow(const TableField& field, const QString& controlName, const QString& caption,
                           RowExtra extra, const QString& extraName)
{
    FieldRowSpec rowSpec;
    rowSpec.controlName = controlName;
    rowSpec.label = caption;
    // The unit is filled in whatever the extra is; FieldRowBuilder::add makes a label of it only
    // for RowExtra::Unit.
    rowSpec.unit = latin1Text(field.unit);
    rowSpec.extra = extra;
    rowSpec.extraName = extraName;
    switch (field.type) {
    case FieldType::Flag:
        rowSpec.control = RowControl::Check;
        break;
    case FieldType::List:
        rowSpec.control = RowControl::List;
        // The order of the items matters: FieldBinding stores an item's index as the field's
        // value, so the third item stands for 2.
        rowSpec.items = valueListItems(field.list);
        break;
    // A field type without a case of its own lands here and is edited as a number.
    default:
        rowSpec.control = RowControl::NumberEdit;
        break;
    }
    return rowSpec;
}

// The signals differ in reach: an edit reports setText from code as well as typing, so showing a
// value in it also runs `changed`. The connections end with the receiver or the control, whichever
// goes first.
void onRowChanged(QObject* receiver, const FieldRow& row, std::function<void()> changed)
{
    if (row.edit)
        QObject::connect(row.edit, &QLineEdit::textChanged, receiver, guarded([changed] { changed(); }));
    if (row.check)
        QObject::connect(row.check, &ByteCheckBox::clicked, receiver, guarded([changed] { changed(); }));
    if (row.list)
        QObject::connect(row.list, &QComboBox::activated, receiver, guarded([changed] { changed(); }));
}

int toInteger(const QString& text, const QString& caption)
{
    try {
        return toInteger(text);
    } catch (const ConvertError& e) {
        // The two-argument arg() replaces both places in one pass, so a "%2" inside a caption
        // stays as it is.
        throw ConvertError(QStringLiteral("%1: %2").arg(caption, e.message()));
    }
}

QString rowCaption(const FieldRow& row)
{
    QString caption = row.label ? row.label->text().trimmed() : QString();
    // "Speed : " is trimmed to "Speed :", loses its colon and is trimmed again to "Speed"; the
    // loop also takes off repeated colons. A row without a label gives an empty caption.
    while (caption.endsWith(QLatin1Char(':')))
        caption = caption.chopped(1).trimmed();
    return caption;
}

// The row must have an edit; valueToStore tests for one before it comes here.
int rowInteger(const FieldRow& row)
{
    return toInteger(row.edit->text(), rowCaption(row));
}

FieldRowBuilder::FieldRowBuilder(QWidget* page, FieldRowGeometry geometry) : page_(page), g_(geometry) {}

FieldRow FieldRowBuilder::add(const FieldRowSpec& givenSpec)
{
    // The windows' row tables mark their captions and hints for this context; the rest pass through.
    FieldRowSpec rowSpec = givenSpec;
    // translate() gives its source text back when it finds no translation, so a caption that is
    // already in its final form survives this.
    rowSpec.label = QCoreApplication::translate("vok::FieldRows", givenSpec.label.toUtf8().constData());
    if (!givenSpec.hint.isEmpty())
        rowSpec.hint = QCoreApplication::translate("vok::FieldRows", givenSpec.hint.toUtf8().constData());
    FieldRow row;
    // With the default geometry the rows start at 6, 29 and 52; the controls stand at 6 + 142 + 4
    // = 152 and the extras at 152 + 150 + 4 = 306.
    const int y = g_.top + rows_ * g_.pitch;
    ++rows_;
    const int controlX = g_.left + g_.labelWidth + g_.gap;
    const int extraX = controlX + g_.controlWidth + g_.gap;

    row.label = new QLabel(rowSpec.label, page_);
    row.label->setGeometry(g_.left, y, g_.labelWidth, g_.height);
    row.label->setToolTip(rowSpec.hint);

    // Each RowControl case has to set this, as it is used without a test after the switch.
    QWidget* control = nullptr;
    switch (rowSpec.control) {
    case RowControl::NumberEdit:
    case RowControl::TextEdit:
        row.edit = new FlatEdit(page_);
        row.edit->setNumbersOnly(rowSpec.control == RowControl::NumberEdit);
        if (rowSpec.maxLength > 0)
            row.edit->setMaxLength(rowSpec.maxLength);
        control = row.edit;
        break;
    case RowControl::Check:
        row.check = new ByteCheckBox(page_);
        control = row.check;
        break;
    case RowControl::List:
        row.list = new RowList(page_);
        row.list->setEditable(false);
        row.list->addItems(rowSpec.items);
        // Filling an empty combo box selects its first item; -1 takes that back, so the row shows
        // no value before it is given one.
        row.list->setCurrentIndex(-1);
        control = row.list;
        break;
    }
    control->setObjectName(rowSpec.controlName);
    control->setToolTip(rowSpec.hint);
    if (row.check) // the box is 13 pixels; centred on the row
        row.check->setGeometry(controlX, y + (g_.height - 13) / 2, 13, 13);
    else
        control->setGeometry(controlX, y, g_.controlWidth, g_.height);
    row.label->setBuddy(control);

    switch (rowSpec.extra) {
    case RowExtra::None:
        break;
    case RowExtra::Unit:
        row.unit = new QLabel(rowSpec.unit, page_);
        row.unit->setGeometry(extraX, y, 40, g_.height);
        break;
    case RowExtra::Swatch:
        row.swatch = new QFrame(page_);
        row.swatch->setObjectName(rowSpec.extraName);
        row.swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        row.swatch->setLineWidth(1);
        row.swatch->setAutoFillBackground(true);
        row.swatch->setGeometry(extraX, y, 21, 21);
        row.swatch->setAccessibleName(rowSpec.label + QStringLiteral(" swatch"));
        break;
    case RowExtra::Preview:
        row.preview = new QLabel(page_);
        row.preview->setObjectName(rowSpec.extraName);
        // Sunken like the swatch, the frame around the 21 x 21 picture: a white one (no frame) is
        // still seen as a box on a white page.
        row.preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        row.preview->setLineWidth(1);
        row.preview->setAlignment(Qt::AlignCenter);
        // One pixel larger on each side than the picture: the frame line takes that pixel and 21 x
        // 21 remain inside.
        row.preview->setGeometry(extraX - 1, y - 1, 23, 23);
        row.preview->setAccessibleName(rowSpec.label + QStringLiteral(" picture"));
        showPreview(row.preview, [] {
            QImage white(21, 21, QImage::Format_RGB32);
            white.fill(Qt::white);
            return white;
        }());
        break;
    }
    return row;
}

QFont tahomaFont(int points)
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans")});
    font.setPointSize(points);
    return font;
}

void setSwatchColour(QFrame* swatch, const QColor& colour)
{
    // Only the Window role changes. It is visible because add() turned on the swatch's background
    // filling, and swatchColour reads the same role back.
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, colour);
    swatch->setPalette(pal);
}

QColor swatchColour(const QFrame* swatch)
{
    return swatch->palette().color(QPalette::Window);
}

void showPreview(QLabel* preview, const QImage& picture)
{
    preview->setPixmap(QPixmap::fromImage(picture));
}

QImage shownPreview(const QLabel* preview)
{
    return preview->pixmap().toImage();
}

FieldBinding::FieldBinding(int field, const FieldRow& row, bool boxHoldsByte)
    : field_(field), row_(row), boxHoldsByte_(boxHoldsByte), kept_(std::make_shared<std::optional<int>>())
{
    // Connected before any window's own change handler, so a store that the change starts
    // already stores the control's new value.
    auto forget = [kept = kept_] { kept->reset(); };
    // An edit needs no handler, since its text can hold whatever number is stored, and neither
    // does a box that holds the whole byte. The control is its own receiver, so the handler lasts
    // as long as the control does.
    if (row_.list)
        QObject::connect(row_.list, &QComboBox::activated, row_.list, guarded(forget));
    else if (row_.check && !boxHoldsByte_)
        QObject::connect(row_.check, &ByteCheckBox::clicked, row_.check, guarded(forget));
}

void FieldBinding::show(int value)
{
    // The control is set before anything is kept: a box reports its own setting as a change.
    kept_->reset();
    if (row_.edit) {
        row_.edit->setText(QString::number(value));
    } else if (row_.list) {
        // In a list of five items, 4 selects the last one; 7 selects none and is kept, so
        // valueToStore still returns 7.
        const bool shown = value >= 0 && value < row_.list->count();
        row_.list->setCurrentIndex(shown ? value : -1);
        if (!shown)
            *kept_ = value;
    } else if (row_.check && boxHoldsByte_) {
        row_.check->setChecked(quint8(value));
    } else if (row_.check) {
        // A stored 2 shows as an unticked box with 2 kept aside; the first click drops the 2 and
        // the box counts from then on.
        const bool shown = value == 0 || value == 1;
        row_.check->setChecked(quint8(shown ? value : 0));
        if (!shown)
            *kept_ = value;
    }
}

std::optional<int> FieldBinding::valueToStore() const
{
    if (row_.edit)
        return rowInteger(row_);
    if (row_.check && boxHoldsByte_)
        return row_.check->checked();
    // This has to come before the control is read: otherwise an unshown list value would be lost,
    // and a flag of 2 would be stored as the 0 its box shows.
    if (*kept_)
        return *kept_;
    if (row_.list) {
        if (row_.list->currentIndex() < 0)
            return std::nullopt;
        return row_.list->currentIndex();
    }
    return row_.check->checked() == 1 ? 1 : 0;
}

DraftValue FieldBinding::draftValue() const
{
    // The raw text is taken without conversion, so a half-typed number can be drafted and no
    // ConvertError is thrown.
    if (row_.edit)
        return {field_, row_.edit->text(), std::nullopt};
    return {field_, QString(), valueToStore()};
}

void FieldBinding::showDraft(const DraftValue& value)
{
    if (row_.edit) {
        row_.edit->setText(value.text);
    } else if (value.choice) {
        // Going through show() keeps an unshowable value aside again, so it survives the trip
        // through a draft.
        show(*value.choice);
    } else {
        // Without this, valueToStore would return a value kept from what was shown before.
        kept_->reset();
        if (row_.list)
            row_.list->setCurrentIndex(-1);
    }
}

} // namespace vok
