#pragma once
// PageTabButton: one of a row of buttons that pick the page in view; a screen reader finds it
// as a page tab, selected while its page is shown, rather than as a check box.

#include <QToolButton>

namespace vok {

class PageTabButton : public QToolButton {
    Q_OBJECT
public:
    explicit PageTabButton(QWidget* parent = nullptr);
};

} // namespace vok
