#include "chat/ChatIcons.h"

#include "ui/HostPalette.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kGlyph(hostpalette::slate37);
const QColor kPlaceholder(hostpalette::slate81);

// Each glyph draws into a 100 x 100 box.
void picture(QPainter& p)
{
    p.drawRoundedRect(QRectF(22, 28, 56, 44), 6, 6);
    p.drawPolyline(QPolygonF({ QPointF(28, 66), QPointF(44, 48), QPointF(56, 60), QPointF(64, 52), QPointF(74, 64) }));
    p.drawEllipse(QPointF(64, 40), 4, 4);
}

void camera(QPainter& p)
{
    p.drawRoundedRect(QRectF(20, 34, 60, 40), 7, 7);
    p.drawRect(QRectF(38, 27, 24, 7));
    p.drawEllipse(QPointF(50, 54), 11, 11);
}

// A sheet of paper with its top right corner folded by fold.
QPolygonF foldedPage(const QRectF& r, double fold)
{
    return QPolygonF({ r.topLeft(), QPointF(r.right() - fold, r.top()), QPointF(r.right(), r.top() + fold),
        r.bottomRight(), r.bottomLeft(), r.topLeft() });
}

void document(QPainter& p)
{
    p.drawPolygon(foldedPage(QRectF(30, 20, 42, 60), 14));
    p.drawPolyline(QPolygonF({ QPointF(58, 20), QPointF(58, 34), QPointF(72, 34) }));
    p.drawLine(QPointF(38, 50), QPointF(64, 50));
    p.drawLine(QPointF(38, 62), QPointF(64, 62));
}

// A paper clip standing slightly tilted: two nested loops of one wire.
void paperClip(QPainter& p)
{
    p.setPen(QPen(hostpalette::coolGrey49, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.translate(50, 50);
    p.rotate(35);
    p.translate(-50, -50);
    QPainterPath wire;
    wire.moveTo(58, 34);
    wire.lineTo(58, 76);
    wire.arcTo(QRectF(38, 66, 20, 20), 0, -180);
    wire.lineTo(38, 22);
    wire.arcTo(QRectF(38, 8, 30, 30), 180, -180);
    wire.lineTo(68, 72);
    p.drawPath(wire);
}

// The notice background: a grey box with round corners, stretched by its
// 12-point caps.
void infoBackground(QPainter& p, const QSize& size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(hostpalette::coolGrey87);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
}

// The map preview's bottom edge: a thin frame whose lower corners are round,
// stretched along by its 5-point side caps.
void bottomRound(QPainter& p, const QSize& size)
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath edge;
    edge.moveTo(0.5, 0);
    edge.lineTo(0.5, h - 5.5);
    edge.arcTo(QRectF(0.5, h - 10.5, 10, 10), 180, 90);
    edge.lineTo(w - 5.5, h - 0.5);
    edge.arcTo(QRectF(w - 10.5, h - 10.5, 10, 10), 270, 90);
    edge.lineTo(w - 0.5, 0);
    p.setPen(QPen(hostpalette::coolGrey92, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

void videoCamera(QPainter& p)
{
    p.drawRoundedRect(QRectF(18, 32, 46, 36), 6, 6);
    p.drawPolygon(QPolygonF({ QPointF(64, 46), QPointF(82, 36), QPointF(82, 64), QPointF(64, 54) }));
}

void pin(QPainter& p)
{
    QPainterPath path;
    path.moveTo(50, 82);
    path.cubicTo(30, 58, 28, 48, 28, 42);
    path.arcTo(QRectF(28, 20, 44, 44), 180, -180);
    path.cubicTo(72, 48, 70, 58, 50, 82);
    p.drawPath(path);
    p.drawEllipse(QPointF(50, 42), 7, 7);
}

void person(QPainter& p, double dx = 0, double scale = 1)
{
    p.save();
    p.translate(dx, 0);
    p.translate(50, 50);
    p.scale(scale, scale);
    p.translate(-50, -50);
    p.drawEllipse(QPointF(50, 38), 12, 12);
    QPainterPath body;
    body.moveTo(28, 78);
    body.cubicTo(28, 58, 72, 58, 72, 78);
    p.drawPath(body);
    p.restore();
}

void group(QPainter& p)
{
    person(p, -12, 0.8);
    person(p, 12, 0.8);
}

void speaker(QPainter& p)
{
    p.drawPolygon(QPolygonF(
        { QPointF(24, 42), QPointF(36, 42), QPointF(50, 30), QPointF(50, 70), QPointF(36, 58), QPointF(24, 58) }));
    p.drawArc(QRectF(46, 38, 16, 24), -60 * 16, 120 * 16);
    p.drawArc(QRectF(46, 28, 30, 44), -60 * 16, 120 * 16);
}

void play(QPainter& p)
{
    p.setBrush(hostpalette::blackAlpha35);
    p.setPen(QPen(hostpalette::white, 5));
    p.drawEllipse(QPointF(50, 50), 40, 40);
    p.setBrush(hostpalette::white);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({ QPointF(40, 30), QPointF(70, 50), QPointF(40, 70) }));
}

// A street map: pale ground, blocks and two roads.
void map(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 100, 100), hostpalette::warmGrey91);
    p.setPen(Qt::NoPen);
    p.setBrush(hostpalette::green85);
    p.drawRect(QRectF(8, 10, 30, 26));
    p.drawRect(QRectF(62, 60, 30, 30));
    p.setPen(QPen(hostpalette::white, 8));
    p.drawLine(QPointF(0, 48), QPointF(100, 40));
    p.drawLine(QPointF(50, 0), QPointF(56, 100));
    p.setPen(QPen(hostpalette::amber73, 5));
    p.drawLine(QPointF(0, 78), QPointF(100, 70));
}

void redPin(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(hostpalette::red58);
    p.drawEllipse(QRectF(10, 0, 80, 40));
    p.setBrush(hostpalette::red36);
    p.drawRect(QRectF(46, 38, 8, 62));
    p.setBrush(hostpalette::white);
    p.drawEllipse(QRectF(38, 12, 24, 14));
}

QColor fileColour(const QString& type)
{
    static const QHash<QString, QColor> colours {
        { QStringLiteral("excel"), hostpalette::emerald38 },
        { QStringLiteral("word"), hostpalette::blue50 },
        { QStringLiteral("pdf"), hostpalette::red57 },
        { QStringLiteral("ppt"), hostpalette::orange56 },
        { QStringLiteral("zip"), hostpalette::orange43 },
        { QStringLiteral("rar"), hostpalette::orange43 },
        { QStringLiteral("txt"), hostpalette::slate47 },
        { QStringLiteral("html"), hostpalette::orange53 },
        { QStringLiteral("apk"), hostpalette::green47 },
        { QStringLiteral("mp4"), hostpalette::violet57 },
        { QStringLiteral("jpg"), hostpalette::blue47 },
        { QStringLiteral("png"), hostpalette::blue47 },
        { QStringLiteral("gif"), hostpalette::blue47 },
    };
    return colours.value(type, hostpalette::slate62);
}

void fileType(QPainter& p, const QString& type)
{
    const QColor colour = fileColour(type);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(foldedPage(QRectF(22, 8, 58, 84), 18));
    p.setBrush(colour.lighter(140));
    p.drawPolygon(QPolygonF({ QPointF(62, 8), QPointF(80, 26), QPointF(62, 26) }));
    QFont font;
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(hostpalette::white);
    const QString label = type == QStringLiteral("unknow") ? QStringLiteral("?") : type.left(4).toUpper();
    p.drawText(QRectF(22, 50, 58, 30), Qt::AlignCenter, label);
}

// The input bar's keys, black (the keys' tint) in a ring; the pressed
// picture lies on a light disc.
bool inputKey(QPainter& p, const QString& name)
{
    const bool keyboard = name.startsWith(QStringLiteral("chat_keyboard_icon_"));
    const bool face = name.startsWith(QStringLiteral("chat_face_icon_"));
    const bool plus = name.startsWith(QStringLiteral("chatting_list_view_plus_"));
    if (!keyboard && !face && !plus)
        return false;
    if (name.contains(QStringLiteral("pressed"))) {
        p.setPen(Qt::NoPen);
        p.setBrush(hostpalette::blackAlpha14);
        p.drawEllipse(QRectF(4, 4, 92, 92));
    }
    p.setPen(QPen(hostpalette::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 92, 92));
    if (keyboard) {
        p.drawRoundedRect(QRectF(24, 32, 52, 36), 5, 5);
        p.setPen(QPen(hostpalette::black, 5, Qt::SolidLine, Qt::RoundCap));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawPoint(QPointF(34 + col * 10.5, 42 + row * 9));
        p.drawLine(QPointF(38, 60), QPointF(62, 60));
    } else if (face) {
        p.drawArc(QRectF(32, 34, 36, 32), 200 * 16, 140 * 16);
        p.setPen(QPen(hostpalette::black, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(39, 40));
        p.drawPoint(QPointF(61, 40));
    } else {
        p.drawLine(QPointF(50, 28), QPointF(50, 72));
        p.drawLine(QPointF(28, 50), QPointF(72, 50));
    }
    return true;
}

// A white ring with an exclamation mark, on the player's dark panel.
void errorMark(QPainter& p)
{
    p.setPen(QPen(hostpalette::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 8, 84, 84));
    p.drawLine(QPointF(50, 28), QPointF(50, 58));
    p.setPen(QPen(hostpalette::white, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(QPointF(50, 72));
}

QImage draw(const QString& name, const QSize& size)
{
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Pictures that are stretched by their caps are drawn at their own size.
    if (name == QStringLiteral("chat_info_bg_normal3")) {
        infoBackground(p, size);
        return image;
    }
    if (name == QStringLiteral("chatting_location_msg_ballon_bottom_round")) {
        bottomRound(p, size);
        return image;
    }
    p.scale(size.width() / 100.0, size.height() / 100.0);
    const QString more = QStringLiteral("chatting_more_func_");
    const QString quote = QStringLiteral("chatting_msg_item_quote_");
    const QString file = QStringLiteral("file_type_");
    if (name.startsWith(file)) {
        QString type = name.mid(file.size());
        type.remove(QStringLiteral("_big"));
        fileType(p, type);
        return image;
    }
    if (name == QStringLiteral("clip")) {
        paperClip(p);
        return image;
    }
    if (inputKey(p, name))
        return image;
    if (name == QStringLiteral("common_short_video_player_error_icon")) {
        errorMark(p);
        return image;
    }
    if (name == QStringLiteral("chatting_location_preview_default")) {
        map(p);
        return image;
    }
    if (name == QStringLiteral("chatting_location_current_pin_medium_icon")) {
        redPin(p);
        return image;
    }
    if (name == quote + QStringLiteral("shortvideo_play_icon")
        || name == QStringLiteral("chat_short_video_preview_play_icon")) {
        play(p);
        return image;
    }
    if (name == QStringLiteral("common_info_blue_icon")) {
        // A blue disc with an "i".
        p.setPen(Qt::NoPen);
        p.setBrush(hostpalette::actionBlue);
        p.drawEllipse(QRectF(0, 0, 100, 100));
        p.setBrush(hostpalette::white);
        p.drawEllipse(QRectF(43, 18, 14, 14));
        p.drawRoundedRect(QRectF(43, 40, 14, 42), 6, 6);
        return image;
    }
    // The more panel's buttons have their own tile; the others get a grey one.
    const bool tile = name.startsWith(more);
    if (!tile) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPlaceholder);
        p.drawRoundedRect(QRectF(0, 0, 100, 100), 10, 10);
    }
    p.setPen(
        QPen(tile ? kGlyph : QColor(hostpalette::white), tile ? 4.5 : 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QString glyph = tile ? name.mid(more.size()) : name.startsWith(quote) ? name.mid(quote.size()) : name;
    if (glyph == QStringLiteral("img") || glyph == QStringLiteral("default")
        || glyph == QStringLiteral("common_default_img_no_border_120dp"))
        picture(p);
    else if (glyph == QStringLiteral("camra"))
        camera(p);
    else if (glyph == QStringLiteral("file"))
        document(p);
    else if (glyph == QStringLiteral("shortvideo"))
        videoCamera(p);
    else if (glyph == QStringLiteral("location"))
        pin(p);
    else if (glyph == QStringLiteral("user") || glyph == QStringLiteral("chat_avatar_default"))
        person(p);
    else if (glyph == QStringLiteral("group") || glyph == QStringLiteral("groupchat_groups_icon_default"))
        group(p);
    else if (glyph == QStringLiteral("voice"))
        speaker(p);
    else if (glyph == QStringLiteral("at")) {
        QFont font;
        font.setPixelSize(46);
        p.setFont(font);
        p.setPen(kGlyph);
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("@"));
    }
    return image;
}
} // namespace

QImage ChatIcons::image(const QString& name, const QSize& size)
{
    static QHash<QString, QImage> drawn;
    const QString key = name + u'@' + QString::number(size.width()) + u'x' + QString::number(size.height());
    if (const auto it = drawn.constFind(key); it != drawn.constEnd())
        return *it;
    const QImage image = draw(name, size);
    drawn.insert(key, image);
    return image;
}
