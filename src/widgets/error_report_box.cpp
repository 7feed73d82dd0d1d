#include "widgets/error_report_box.h"

#include "platform/application.h"

#include <QCoreApplication>
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/glyph_button.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vok {

namespace {

// Process-wide: the report text of the open box, if any.
QPointer<QPlainTextEdit> openReportText;
bool isOpen = false;

QImage errorGlyph()
{
    // A red disc with a white cross on magenta; the magenta is transparent.
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(QColor(255, 0, 255));
    // No antialiasing: a blend of red and magenta at the disc's edge would not be transparent.
    QPainter p(&glyph);
    p.setPen(QColor(128, 0, 0));
    p.setBrush(QColor(220, 0, 0));
    p.drawEllipse(QRect(0, 0, 15, 15));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    p.end();
    const QRgb key = glyph.pixel(0, 15);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (glyph.pixel(x, y) == key)
                glyph.setPixel(x, y, qRgba(0, 0, 0, 0));
    return glyph;
}

// The box's client area at its least, and the report text's place in it: 8 pixels from the left,
// 35 from the top, 10 from the right; "close" 8 pixels below the text and 11 above the bottom.
constexpr QSize kLeastBox(247 - 2 * 3, 148 - 2 * 3 - 16);
constexpr QPoint kTextAt(8, 35);
constexpr int kTextRightMargin = 10;
constexpr int kBelowText = 8 + 22 + 11;

// How many lines `text` takes when wrapped to `width` as the report text wraps it: at spaces and
// after path separators, within a word only where a word is wider than a line.
int wrappedLines(const QString& text, const QFont& font, qreal width)
{
    int lines = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return std::max(lines, 1);
}

// Grows the box from its least size until its text fits, as wide as its longest line and as high
// as its wrapped lines, up to half the screen; a longer report scrolls.
void fitBoxToText(QPlainTextEdit* reportText)
{
    QWidget* box = reportText->window();
    const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const QSize most = screen ? (screen->availableGeometry().size() / 2).expandedTo(kLeastBox) : kLeastBox;
    const QString text = reportText->toPlainText();
    const QFontMetricsF metrics(reportText->font());
    // The text edit's viewport lays out the document inside its margins, beside the scroll bar.
    const qreal margins = 2 * reportText->document()->documentMargin() + reportText->verticalScrollBar()->sizeHint().width()
                          + 2 * reportText->frameWidth() + 2;
    qreal longest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int leastTextWidth = kLeastBox.width() - kTextAt.x() - kTextRightMargin;
    const int textWidth = std::clamp(int(std::ceil(longest + margins)), leastTextWidth,
                                     most.width() - kTextAt.x() - kTextRightMargin);
    const int lines = wrappedLines(text, reportText->font(), textWidth - margins);
    const int leastTextHeight = kLeastBox.height() - kTextAt.y() - kBelowText;
    const int textHeight = std::clamp(int(std::ceil(lines * metrics.lineSpacing() + 2 * reportText->document()->documentMargin())) + 2,
                                      leastTextHeight, most.height() - kTextAt.y() - kBelowText);
    const QSize size(kTextAt.x() + textWidth + kTextRightMargin, kTextAt.y() + textHeight + kBelowText);
    box->setFixedSize(size);
    reportText->setGeometry(QRect(kTextAt, QSize(textWidth, textHeight)));
    const int buttonsTop = kTextAt.y() + textHeight + 8;
    if (auto* close = box->findChild<QWidget*>(QCoreApplication::translate("vok::ErrorReportBox", "close")))
        close->move(size.width() - kTextRightMargin - close->width(), buttonsTop);
    if (auto* stop = box->findChild<QWidget*>(QStringLiteral("terminate")))
        stop->move(kTextAt.x(), buttonsTop);
}

} // namespace

ErrorReportBox::ErrorReportBox(QObject* parent) : QObject(parent)
{
    vok::setExceptionReporter([this](const QString& message) { showError(message); });
}

ErrorReportBox::~ErrorReportBox()
{
    vok::setExceptionReporter({});
}

bool ErrorReportBox::boxOpen()
{
    return isOpen;
}

void ErrorReportBox::showError(const QString& text)
{
    if (ignoreExceptions_)
        return;
    if (isOpen) {
        if (openReportText) {
            openReportText->appendPlainText(vok::displayText(text));
            openReportText->window()->setAccessibleDescription(openReportText->toPlainText());
            fitBoxToText(openReportText);
        }
        return;
    }
    openBox(text);
}

void ErrorReportBox::openBox(const QString& text)
{
    isOpen = true;
    try {
        QDialog box;
        box.setWindowTitle(vok::applicationTitle());
        box.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // 247 x 148 is the whole tool window at its least; inside its 3-pixel border and 16-pixel
        // caption that leaves the client area below, with the report text and "close" 8 to 11 pixels
        // from its edges. A longer text grows it (fitBoxToText).
        box.setFixedSize(kLeastBox);

        auto* picture = new QLabel(&box);
        picture->setPixmap(QPixmap::fromImage(errorGlyph()));
        picture->setGeometry(8, 8, 16, 16);

        auto* label = new QLabel(&box);
        label->setTextFormat(Qt::PlainText);
        label->setText(vok::applicationTitle() + QCoreApplication::translate("vok::ErrorReportBox", " reported Error : "));
        label->move(35, 8);
        label->adjustSize();

        auto* reportText = new QPlainTextEdit(&box);
        reportText->setObjectName(QStringLiteral("memo"));
        reportText->setReadOnly(true);
        reportText->setFrameShape(QFrame::NoFrame);
        reportText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        reportText->setGeometry(8, 35, 223, 50);
        reportText->setPlainText(vok::displayText(text));
        // A screen reader reads the report when the box opens, and finds it again under the label's words.
        reportText->setAccessibleName(label->text());
        box.setAccessibleDescription(reportText->toPlainText());
        openReportText = reportText;

        auto* close = new GlyphButton(&box);
        close->setObjectName(QStringLiteral("close"));
        close->setGeometry(152, 93, 79, 22);
        close->setCaption(QCoreApplication::translate("vok::ErrorReportBox", "close"));
        QObject::connect(close, &GlyphButton::clicked, &box, &QDialog::accept);
        if (terminateButton_) {
            auto* stop = new GlyphButton(&box);
            stop->setObjectName(QStringLiteral("terminate"));
            stop->setGeometry(8, 93, 110, 22);
            stop->setCaption(QCoreApplication::translate("vok::ErrorReportBox", "terminate program"));
            QObject::connect(stop, &GlyphButton::clicked, &box, [&box] {
                box.reject();
                vok::terminateApplication();
            });
        }
        fitBoxToText(reportText);
        close->setFocus();
        vok::centreOnScreen(&box);
        vok::runModal(box);
    } catch (...) {
        // A box that cannot be shown must not raise a second error.
    }
    openReportText = nullptr;
    isOpen = false;
}

} // namespace vok
