#pragma once
// TAlignSpeedButton: a flat tool button with a caption and a small picture beside it.

#include <QToolButton>

class TAlignSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TAlignSpeedButton(QWidget* parent = nullptr);
    TAlignSpeedButton(const QString& caption, const QIcon& glyph, QWidget* parent = nullptr);
};
