#pragma once
// Tabout_: the about window, shown modally from the launcher; Enter closes it.

#include <QDialog>

class QTextEdit;

class Tabout_ : public QDialog {
    Q_OBJECT
public:
    explicit Tabout_(QWidget* parent = nullptr);

    QTextEdit* lines;

    void linesKeyDown(int key, Qt::KeyboardModifiers shift);

    static QStringList aboutLines();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern Tabout_* about_;
