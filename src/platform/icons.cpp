#include "platform/icons.h"

#include <QIconEngine>

// A resource in a static library is only linked in when something refers to it by name.
static void registerIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace vok {

namespace {

// Reads the pictures when the icon is first drawn or asked for its sizes, not when it is made:
// a window system that shows no window icons never has them decoded.
class BuiltInIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pictures().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return pictures().pixmap(size / scale, scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        pictures().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pictures().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return pictures().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new BuiltInIconEngine(*this); }

private:
    const QIcon& pictures()
    {
        if (pictures_.isNull()) {
            registerIcons();
            for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
                pictures_.addFile(QStringLiteral(":/icons/zeziv-vok-%1.png").arg(size), QSize(size, size));
        }
        return pictures_;
    }

    QIcon pictures_;
};

} // namespace

QIcon applicationIcon()
{
    return QIcon(new BuiltInIconEngine);
}

} // namespace vok
