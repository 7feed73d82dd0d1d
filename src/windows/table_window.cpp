#include "windows/table_window.h"

#include "windows/field_rows.h"

#include <QCoreApplication>
#include "platform/application.h"
#include "platform/guard.h"
#include "widgets/glyph_button.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace vok {

namespace {

// Notes at each press on a list whether it fell on an entry already selected. A press on
// another entry selects it, and that change has picked it before the click ends.
class PressOnSelectedEntry : public QObject {
public:
    explicit PressOnSelectedEntry(QListWidget* list) : QObject(list), list_(list)
    {
        list->viewport()->installEventFilter(this);
    }
    bool pressedOnSelected() const { return pressedOnSelected_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const QListWidgetItem* item = list_->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            pressedOnSelected_ = item && item->isSelected();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* list_;
    bool pressedOnSelected_ = false;
};

// The panel around a window's list, inside in the scheme's list colour. The colour is taken
// again whenever the palette changes, so that a scheme switched while the program runs reaches
// the list as one chosen before the start does.
class ListPanel : public QFrame {
public:
    explicit ListPanel(QWidget* parent) : QFrame(parent) { takeListColour(); }

protected:
    void changeEvent(QEvent* event) override
    {
        QFrame::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            takeListColour();
    }

private:
    void takeListColour()
    {
        // The list colour the panel would have of its own: its parent's (or the application's),
        // not the one it was given last time. In every state, so that the list waiting for a file
        // keeps it instead of the greyed one.
        const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
        const QColor base = inherited.color(QPalette::Active, QPalette::Base);
        QPalette listColours = palette();
        if (listColours.color(QPalette::Disabled, QPalette::Window) == base
            && listColours.color(QPalette::Active, QPalette::Base) == base
            && listColours.color(QPalette::Disabled, QPalette::Base) == base)
            return; // set already: setting it again would report a change once more
        listColours.setColor(QPalette::Window, base);
        listColours.setColor(QPalette::Base, base);
        setPalette(listColours);
    }
};

// Read at each use: the translation is installed after the program's constants are made.
QString noNameText()
{
    return QCoreApplication::translate("vok::TableWindow", "(no name)");
}

// An entry without a name shows "(no name)" in a grey half way between the text and the list
// colour; only shown, the item's text stays empty.
class EntryNames : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!option->text.isEmpty())
            return;
        option->text = noNameText();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor text = option->palette.color(group, QPalette::Text);
            const QColor base = option->palette.color(group, QPalette::Base);
            option->palette.setColor(group, QPalette::Text,
                                     QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                                            (text.blue() + base.blue()) / 2));
        }
    }
};

// Widens the columns of a list laid out in a grid to its widest name in the list's font, never
// narrower than `narrowest`. Columns that no longer all fit get a scroll bar below them, shown
// for as long as they do not: a bar shown only as needed would take the rows it needs away.
void fitColumnsToNames(QListWidget* list, int narrowest)
{
    const QFontMetrics metrics(list->font());
    int widest = metrics.horizontalAdvance(noNameText());
    for (int row = 0; row < list->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(list->item(row)->text()));
    // The style keeps a margin on either side of an item's text.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QSize cell(std::max(narrowest, widest + 2 * margin + 1), list->gridSize().height());
    if (list->gridSize() != cell)
        list->setGridSize(cell);
    const int rows = std::max(1, (list->height() - 2 * list->frameWidth()) / cell.height());
    const int columns = (list->count() + rows - 1) / rows;
    const bool allFit = columns * cell.width() <= list->width() - 2 * list->frameWidth();
    list->setHorizontalScrollBarPolicy(allFit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

} // namespace

void showWholeNames(QListWidget* list)
{
    list->setItemDelegate(new EntryNames(list));
    if (!list->gridSize().isValid())
        return;
    const int narrowest = list->gridSize().width();
    const auto fit = [list, narrowest] { fitColumnsToNames(list, narrowest); };
    QAbstractItemModel* names = list->model();
    QObject::connect(names, &QAbstractItemModel::dataChanged, list, fit);
    QObject::connect(names, &QAbstractItemModel::rowsInserted, list, fit);
    QObject::connect(names, &QAbstractItemModel::rowsRemoved, list, fit);
    QObject::connect(names, &QAbstractItemModel::modelReset, list, fit);
    fit();
}

void setUpTableWindow(QWidget* window, const QString& title)
{
    window->setWindowTitle(title);
    window->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint);
    fixWindowSize(window, QSize(546, 355));
    window->setFont(tahomaFont(8));
}

GlyphButton* makeGlyphButton(const QString& caption, const char* name, QWidget* parent, const QRect& geometry)
{
    auto* button = new GlyphButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCaption(caption);
    button->setGeometry(geometry);
    return button;
}

QFrame* whiteListPanel(QWidget* parent, const QRect& geometry)
{
    // The scheme's list colour, not a fixed white, so that a dark scheme reaches the list.
    auto* panel = new ListPanel(parent);
    panel->setObjectName(QStringLiteral("listpanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setGeometry(geometry);
    return panel;
}

void onEntryPicked(QListWidget* list, QObject* receiver, std::function<void()> pick)
{
    const auto* press = new PressOnSelectedEntry(list);
    QObject::connect(list, &QListWidget::itemSelectionChanged, receiver, guarded([pick] { pick(); }));
    QObject::connect(list, &QListWidget::itemClicked, receiver, guarded([pick, press] {
        if (press->pressedOnSelected())
            pick();
    }));
}

QLabel* statusBar(const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* bar = new QLabel(text, parent);
    bar->setObjectName(QStringLiteral("statusbar"));
    bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->setGeometry(geometry);
    return bar;
}

} // namespace vok
