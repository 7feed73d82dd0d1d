#pragma once
// ErrorReportBox: takes over the reporting of errors that no command catches and shows
// each in a small modal report box. Errors raised while a box is open are added to it as lines.

#include <QObject>
#include <QString>

class QDialog;
class QPlainTextEdit;

namespace vok {

class ErrorReportBox : public QObject {
    Q_OBJECT
public:
    // Installs itself as the application's error reporter.
    explicit ErrorReportBox(QObject* parent = nullptr);
    ~ErrorReportBox() override;

    bool ignoreExceptions() const { return ignoreExceptions_; }
    void setIgnoreExceptions(bool on) { ignoreExceptions_ = on; }
    bool terminateButton() const { return terminateButton_; }
    void setTerminateButton(bool on) { terminateButton_ = on; }

    // Reports `text` as if it were the message of an uncaught error.
    void showError(const QString& text);

    // Whether a report box is open (there is never more than one).
    static bool boxOpen();

private:
    void openBox(const QString& text);

    bool ignoreExceptions_ = false;
    bool terminateButton_ = false;
};

} // namespace vok
