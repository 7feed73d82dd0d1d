#pragma once
// The rows of a table editor page, shared by the weapon, object and constants windows: a label at
// the left, the field's control beside it, and at the right a unit, a colour swatch or a sprite
// preview; the hint is the row's tooltip. FieldBinding moves one stored value in and out of its
// control the way every table editor does.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include "files/latin1_text.h"

#include <string_view>

class QComboBox;
class QFrame;
class QLabel;
class QObject;
class QWidget;

namespace vok {

class ByteCheckBox;
class FlatEdit;

struct DraftValue;
struct TableField;

enum class RowControl { NumberEdit, TextEdit, Check, List };
enum class RowExtra { None, Unit, Swatch, Preview };

struct FieldRowSpec {
    QString controlName;
    QString label;
    RowControl control = RowControl::NumberEdit;
    QStringList items; // of a List
    QString hint;
    RowExtra extra = RowExtra::None;
    QString unit;      // of RowExtra::Unit
    QString extraName; // object name of the swatch or preview
    int maxLength = 0; // of a TextEdit; 0 for no limit
};

struct FieldRow {
    QLabel* label = nullptr;
    FlatEdit* edit = nullptr;
    ByteCheckBox* check = nullptr;
    QComboBox* list = nullptr;
    QLabel* unit = nullptr;
    QFrame* swatch = nullptr;
    QLabel* preview = nullptr;
    QWidget* control() const;
};

struct FieldRowGeometry {
    int left = 6;
    int top = 6;
    int pitch = 23;        // from one row's top to the next
    int height = 21;       // of controls, swatches and previews
    int labelWidth = 142;
    int controlWidth = 150;
    int gap = 4;
};

// The row of a table field: the caption beside it, its unit, and the control its type asks for (a
// box for a flag, the items of its value list for a list, a number edit for the rest).
FieldRowSpec tableFieldRow(const TableField& field, const QString& controlName, const QString& caption,
                           RowExtra extra = RowExtra::None, const QString& extraName = {});

// Runs `changed` on every change of the row's control: typing into an edit, a click on a box,
// a pick from a list by the user (setting a list's item from code does not report).
void onRowChanged(QObject* receiver, const FieldRow& row, std::function<void()> changed);

// A whole number (toInteger) of the text of a field a window shows: the ConvertError names the field
// by its caption ("gravity: '' is not a valid integer value").
int toInteger(const QString& text, const QString& caption);
// The caption beside a row as the window shows it, without the " : " some captions end in.
QString rowCaption(const FieldRow& row);
// The whole number in the row's edit; a ConvertError names the row by its caption.
int rowInteger(const FieldRow& row);

// Places rows top to bottom on a page.
class FieldRowBuilder {
public:
    explicit FieldRowBuilder(QWidget* page, FieldRowGeometry geometry = {});
    FieldRow add(const FieldRowSpec& rowSpec);

private:
    QWidget* page_;
    FieldRowGeometry g_;
    int rows_ = 0;
};

// Tahoma at the given size, or the nearest sans serif of about its width where it is missing.
QFont tahomaFont(int points);

// A swatch shows a palette colour as its background.
void setSwatchColour(QFrame* swatch, const QColor& colour);
QColor swatchColour(const QFrame* swatch);
// A preview shows a 21 x 21 picture.
void showPreview(QLabel* preview, const QImage& picture);
QImage shownPreview(const QLabel* preview);

// One field's control, bound to the field's index in its table. A stored value that the control
// cannot show (a list value past the last item, a flag byte other than 0 or 1) is kept, and
// stored back unchanged, until the control is changed: the user picks from the list, or the box
// is set (it reports every setting, the user's and the code's alike). Showing a stored value or a
// draft is no such change.
class FieldBinding {
public:
    // With `boxHoldsByte`, a check box holds the stored flag byte itself: a click flips its
    // lowest bit (2 becomes 3), so nothing needs keeping aside for it.
    FieldBinding(int field, const FieldRow& row, bool boxHoldsByte = false);

    int field() const { return field_; }
    const FieldRow& row() const { return row_; }
    QWidget* control() const { return row_.control(); }

    // Shows a stored value: decimal text, the item with that number (none past the last), a tick at 1.
    void show(int value);
    // The value to store, or nothing when the control holds no value (the stored one stays).
    // Throws ConvertError when an edit's text is not a whole number.
    std::optional<int> valueToStore() const;

    // The control as a draft of the field: an edit's text as it stands, or the value to store.
    DraftValue draftValue() const;
    // Shows a draft value: its text in an edit, its choice as show() shows a value (none: no item).
    void showDraft(const DraftValue& value);

private:
    int field_;
    FieldRow row_;
    bool boxHoldsByte_ = false;
    // Shared with the control's change handler (and with any copy of this binding), so that it
    // stays right when the binding moves.
    std::shared_ptr<std::optional<int>> kept_;
};

} // namespace vok
