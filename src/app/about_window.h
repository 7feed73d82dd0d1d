#pragma once
// AboutWindow: the about window, shown modally from the launcher; Enter closes it.

#include <QDialog>

class QTextEdit;

namespace vok {

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QTextEdit* aboutText;

    // Enter or Return closes the window; any other key does nothing here.
    void closeOnEnter(int key);

    static QStringList aboutLines();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vok
