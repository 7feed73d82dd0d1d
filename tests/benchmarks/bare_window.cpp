// The yardsticks for start-up, shown and ended at their first paint the way zeziv-vok ends with
// ZEZIV_VOK_EXIT_AFTER_SHOW set (run by startup_benchmark.sh):
//   bare_window           a bare Qt Widgets window
//   bare_window captions  the same with two captions in the launcher's fonts, which is what
//                         drawing any text costs first: the font database and two fonts loaded
#include "platform/exit_after_first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(529, 51); // the launcher's size
    if (argc > 1 && std::strcmp(argv[1], "captions") == 0) {
        auto* caption = new QLabel(QStringLiteral("hacker"), &window);
        caption->setFont(QFont(QStringLiteral("Arial"), 8));
        auto* bold = new QLabel(QStringLiteral("ZEZIV !"), &window);
        QFont boldFont(QStringLiteral("Arial"), 9);
        boldFont.setBold(true);
        bold->setFont(boldFont);
        bold->move(404, 3);
    }
    vok::exitAfterFirstPaintIfAsked(window);
    window.show();
    return app.exec();
}
