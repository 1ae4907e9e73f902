// Draws the four pictures of the help guide (390 by 600, one idea each:
// chats, friends, the wallet, the browser) with the page dots at the bottom,
// into the folder given. Not part of the build: the PNGs it writes are kept
// in host/app/data/guide. Build and run it once with
//   clang++-19 -std=c++20 -fPIC scripts/draw-help-guide.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-guide
//   QT_QPA_PLATFORM=offscreen /tmp/draw-guide host/app/data/guide
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

constexpr int kWidth = 390;
constexpr int kHeight = 600;

void save(const QString& folder, const QString& name, int page, QColor tint, const std::function<void(QPainter&)>& draw)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(QPointF(195, 260), 170, 170);
    draw(p);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == page ? QColor("#E64848") : QColor("#D8D8DE"));
        p.drawEllipse(QPointF(165 + i * 20, 560), 5, 5);
    }
    p.end();
    image.save(QDir(folder).filePath(name), "PNG");
}

void bubble(QPainter& p, QRectF box, QColor colour, bool tailLeft)
{
    QPainterPath path;
    path.addRoundedRect(box, 24, 24);
    const qreal x = tailLeft ? box.left() + 30 : box.right() - 30;
    QPolygonF tail;
    tail << QPointF(x - 15, box.bottom() - 12) << QPointF(x + (tailLeft ? -20 : 20), box.bottom() + 32)
         << QPointF(x + 15, box.bottom() - 12);
    p.setBrush(colour);
    p.drawPath(path);
    p.drawPolygon(tail);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Chats: a bubble, and one answering it.
    save(folder, "help_one.png", 0, QColor("#FDECEC"), [](QPainter& p) {
        bubble(p, QRectF(60, 165, 210, 85), QColor("#E64848"), true);
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(115 + i * 50, 207), 9, 9);
        bubble(p, QRectF(125, 290, 205, 75), QColor("#4A90E2"), false);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(150, 318, 155, 18), 9, 9);
    });
    // Friends: two people and the plus that makes them friends.
    save(folder, "help_two.png", 1, QColor("#EAF3FC"), [](QPainter& p) {
        const auto person = [&](qreal x, QColor colour) {
            p.setBrush(colour);
            p.drawEllipse(QPointF(x, 200), 40, 40);
            p.drawRoundedRect(QRectF(x - 55, 252, 110, 108), 44, 44);
        };
        person(125, QColor("#4A90E2"));
        person(265, QColor("#F5A623"));
        p.setBrush(QColor("#E64848"));
        p.drawEllipse(QPointF(195, 300), 22, 22);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(186, 288, 18, 24).adjusted(5, 0, -5, 0), 2, 2);
        p.drawRoundedRect(QRectF(183, 296, 24, 8), 2, 2);
    });
    // The wallet: a purse of one's own keys, a coin going in.
    save(folder, "help_three.png", 2, QColor("#FFF4E0"), [](QPainter& p) {
        p.setBrush(QColor("#2E7D5B"));
        p.drawRoundedRect(QRectF(75, 205, 240, 160), 22, 22);
        p.setBrush(QColor("#3FA877"));
        p.drawRoundedRect(QRectF(235, 255, 95, 60), 14, 14);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(265, 285), 10, 10);
        p.setBrush(QColor("#F5A623"));
        p.drawEllipse(QPointF(170, 150), 42, 42);
        p.setBrush(QColor("#FFD27A"));
        p.drawEllipse(QPointF(170, 150), 24, 24);
    });
    // The browser: a window with its address bar and the world inside.
    save(folder, "help_four.png", 3, QColor("#EEEAFB"), [](QPainter& p) {
        const QColor violet("#7B61FF");
        p.setBrush(Qt::white);
        p.setPen(QPen(violet, 6));
        p.drawRoundedRect(QRectF(75, 150, 240, 220), 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(violet);
        p.drawRoundedRect(QRectF(72, 147, 246, 48), 18, 18);
        p.drawRect(QRectF(72, 175, 246, 20));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(100, 162, 190, 20), 10, 10);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(violet, 5));
        p.drawEllipse(QPointF(195, 283), 55, 55);
        p.drawEllipse(QPointF(195, 283), 24, 55);
        p.drawLine(QPointF(140, 283), QPointF(250, 283));
    });
    return 0;
}
