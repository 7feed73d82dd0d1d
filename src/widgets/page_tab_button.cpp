#include "widgets/page_tab_button.h"

#include "widgets/accessibility.h"

namespace vok {

PageTabButton::PageTabButton(QWidget* parent) : QToolButton(parent)
{
    installControlAccessibility();
    setCheckable(true);
}

} // namespace vok
