#pragma once
// TMVK_Form_client_mover: lets a window without a caption bar be dragged by its bare client
// area. Presses on child controls are not affected.

#include <QObject>
#include <QPoint>

class QWidget;

class TMVK_Form_client_mover : public QObject {
    Q_OBJECT
public:
    explicit TMVK_Form_client_mover(QWidget* owner);

    bool moveable() const { return moveable_; }
    void setMoveable(bool on) { moveable_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
    bool moveable_ = true;
    bool dragging_ = false;
    QPoint grabOffset_;
};
