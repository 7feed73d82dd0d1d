#pragma once
// What a row of an item view shows of its text, measured as the style lays it out and draws it.

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace vok::test {

// The row's text (or `text` in its place) elided to the row's text area, which the view's right
// edge cuts: the whole text exactly when it can be read whole.
inline QString visibleText(QAbstractItemView* view, const QModelIndex& index, QString text = {})
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = view->visualRect(index);
    option.text = text.isEmpty() ? index.data().toString() : text;
    option.features = QStyleOptionViewItem::HasDisplay;
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = icon;
        option.decorationSize = QSize(16, 16);
    }
    QStyle* style = view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view).adjusted(margin, 0, -margin, 0);
    area.setRight(std::min(area.right(), view->viewport()->rect().right()));
    return option.fontMetrics.elidedText(option.text, view->textElideMode(), area.width());
}

} // namespace vok::test
