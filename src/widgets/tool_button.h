#pragma once
// ToolButton: a flat tool button with a caption and a small picture beside it.

#include <QToolButton>

namespace vok {

class ToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolButton(QWidget* parent = nullptr);
    ToolButton(const QString& caption, const QIcon& glyph, QWidget* parent = nullptr);
};

} // namespace vok
