#include "chat/media/RedPacketBubble.h"

#include "app/LanguageManager.h"
#include "chat/chat_root/ChatRedPackets.h"
#include "im/store/RedPacketMediaItem.h"
#include "ui/HostPalette.h"

#include <QCache>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace RedPacketBubble {
namespace {

constexpr int kTaken = 2;
constexpr int kExpired = 3;

// The envelope: a red body under a darker flap with the gold seal.
void paintEnvelope(QPainter& p, const QRectF& r, bool faded)
{
    p.setPen(Qt::NoPen);
    p.setBrush(faded ? hostpalette::orange79 : hostpalette::orange85);
    p.drawRoundedRect(r, 4, 4);
    QPainterPath flap;
    flap.moveTo(r.topLeft());
    flap.lineTo(r.topRight());
    flap.lineTo(r.right(), r.top() + r.height() * 0.35);
    flap.quadTo(r.center().x(), r.top() + r.height() * 0.6, r.left(), r.top() + r.height() * 0.35);
    flap.closeSubpath();
    p.setBrush(faded ? hostpalette::orange71 : hostpalette::red53);
    p.drawPath(flap);
    p.setBrush(faded ? hostpalette::amber78 : hostpalette::amber51);
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.45), r.width() * 0.18, r.width() * 0.18);
}

} // namespace

QImage draw(const RedPacketMediaItem& item)
{
    const int status = item.status();
    const bool faded = status == kTaken || status == kExpired;
    QString greeting = item.fields().value(QStringLiteral("message")).toString();
    if (greeting.isEmpty())
        greeting = ChatRedPackets::kDefaultGreeting();
    const QString key
        = QStringLiteral("%1|%2|%3|%4").arg(item.json()).arg(status).arg(item.isOutgoing()).arg(item.drawnGeneration());
    static QCache<QString, QImage> drawn(64);
    if (const QImage* kept = drawn.object(key))
        return *kept;

    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage image((kDisplaySize * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), kDisplaySize);
    QPainterPath card;
    card.addRoundedRect(all, 8, 8);
    p.fillPath(card, faded ? hostpalette::orange77 : hostpalette::orange60);

    const qreal footer = 24;
    // The lower strip names the message kind and, once final, the state.
    QPainterPath strip;
    strip.addRoundedRect(QRectF(0, all.height() - footer - 8, all.width(), footer + 8), 8, 8);
    p.save();
    p.setClipRect(QRectF(0, all.height() - footer, all.width(), footer));
    p.fillPath(strip, hostpalette::white);
    p.restore();

    paintEnvelope(p, QRectF(12, 12, 30, 38), faded);

    QFont title = p.font();
    title.setPixelSize(15);
    p.setFont(title);
    p.setPen(hostpalette::white);
    const QRectF text(52, 10, all.width() - 64, all.height() - footer - 16);
    const QString state = status == kTaken
        ? LanguageManager::sharedManager().localizedString(QStringLiteral("red_packet_taken"))
        : status == kExpired ? LanguageManager::sharedManager().localizedString(QStringLiteral("red_packet_expired"))
                             : QString();
    const QFontMetrics metrics(title);
    p.drawText(QRectF(text.left(), text.top(), text.width(), state.isEmpty() ? text.height() : text.height() / 2),
        Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(greeting, Qt::ElideRight, int(text.width())));
    if (!state.isEmpty()) {
        QFont small = title;
        small.setPixelSize(12);
        p.setFont(small);
        p.drawText(QRectF(text.left(), text.center().y(), text.width(), text.height() / 2),
            Qt::AlignLeft | Qt::AlignVCenter, state);
    }
    QFont label = title;
    label.setPixelSize(11);
    p.setFont(label);
    p.setPen(hostpalette::slate65);
    p.drawText(QRectF(12, all.height() - footer, all.width() - 24, footer), Qt::AlignLeft | Qt::AlignVCenter,
        LanguageManager::sharedManager().localizedString(QStringLiteral("chat_red_packet")));
    p.end();
    drawn.insert(key, new QImage(image));
    return image;
}

} // namespace RedPacketBubble
