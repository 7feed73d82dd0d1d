#pragma once
// FlatEdit: the flat single-line edit of the table windows, optionally limited to typing numbers.
// Its change event is QLineEdit::textChanged, raised on every change of the text (also from code).

#include <QLineEdit>

namespace vok {

class FlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FlatEdit(QWidget* parent = nullptr);

    bool flat() const { return flat_; }
    void setFlat(bool flat);

    // Typed characters other than digits, "-" and backspace are dropped; pasted text is not filtered.
    bool numbersOnly() const { return numbersOnly_; }
    void setNumbersOnly(bool on) { numbersOnly_ = on; }

    // Whether a typed character passes the numbers-only filter.
    static bool acceptsTyped(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool flat_ = true;
    bool numbersOnly_ = false;
};

} // namespace vok
