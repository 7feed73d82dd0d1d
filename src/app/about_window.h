#pragma once
// AboutWindow: the about window, shown modally from the launcher; Enter closes it.

#include <QDialog>

class QTextEdit;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QTextEdit* lines;

    void linesKeyDown(int key, Qt::KeyboardModifiers shift);

    static QStringList aboutLines();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
