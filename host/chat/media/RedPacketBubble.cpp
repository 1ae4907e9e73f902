#include "chat/media/RedPacketBubble.h"

#include "app/LanguageManager.h"
#include "chat/media/RedPacketCard.h"
#include "im/store/RedPacketMediaItem.h"
#include "ui/HostPalette.h"

#include <QCache>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace RedPacketBubble {
namespace {

QFont sized(QFont font, int pixels, bool bold = false)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The coin image of USDT: a green coin with its sign.
void paintUsdtCoin(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(hostpalette::redpacket::usdtCoin);
    p.drawEllipse(r);
    p.setPen(hostpalette::white);
    p.setFont(sized(p.font(), int(r.height() * 0.6), true));
    p.drawText(r, Qt::AlignCenter, RedPacketCard::symbolOf(QStringLiteral("USDT")));
}

} // namespace

QImage draw(const RedPacketMediaItem& item)
{
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(item.json())
                            .arg(item.status())
                            .arg(item.isOutgoing())
                            .arg(item.drawnGeneration());
    static QCache<QString, QImage> drawn(64);
    if (const QImage* kept = drawn.object(key))
        return *kept;
    const RedPacketCard card = RedPacketCard::of(item);

    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage image((kDisplaySize * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), kDisplaySize);
    QPainterPath shape;
    shape.addRoundedRect(all, 10, 10);
    QLinearGradient gradient(all.topLeft(), all.bottomRight());
    gradient.setColorAt(0, card.start);
    gradient.setColorAt(1, card.end);
    p.fillPath(shape, gradient);

    // The coin: 42 points, 12 from the top-left corner.
    const QRectF coin(12, 12, 42, 42);
    p.setPen(Qt::NoPen);
    p.setBrush(card.coin);
    p.drawEllipse(coin);
    if (card.usdtImage) {
        paintUsdtCoin(p, coin.adjusted(7, 7, -7, -7));
    } else {
        p.setPen(card.coinText);
        p.setFont(sized(p.font(), 22, true));
        p.drawText(coin, Qt::AlignCenter, card.symbol);
    }

    const qreal column = 62;
    const qreal width = 145;
    QColor white = hostpalette::white;
    const auto faded = [&white](qreal alpha) {
        QColor c = white;
        c.setAlphaF(alpha);
        return c;
    };
    p.setFont(sized(p.font(), 16, true));
    p.setPen(card.finished ? faded(0.7) : white);
    p.drawText(QRectF(column, 10, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(card.title, Qt::ElideRight, int(width)));
    if (!card.greeting.isEmpty()) {
        p.setFont(sized(p.font(), 12));
        p.setPen(faded(card.finished ? 0.6 : 0.85));
        p.drawText(QRectF(column, 31, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
            p.fontMetrics().elidedText(card.greeting, Qt::ElideRight, int(width)));
    }
    p.setFont(sized(p.font(), 10));
    p.setPen(faded(card.finished ? 0.55 : 0.75));
    p.drawText(QRectF(column, card.greeting.isEmpty() ? 38 : 50, width, 14), Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(card.state, Qt::ElideRight, int(width)));

    // The footer strip over the bottom 24 points.
    const qreal footer = 24;
    p.save();
    p.setClipRect(QRectF(0, all.height() - footer, all.width(), footer));
    p.fillPath(shape, hostpalette::redpacket::footerTint);
    p.restore();
    p.setFont(sized(p.font(), 11));
    p.setPen(faded(0.7));
    p.drawText(QRectF(12, all.height() - footer, all.width() - 24, footer), Qt::AlignLeft | Qt::AlignVCenter,
        LanguageManager::sharedManager().localizedString(QStringLiteral("redpacket_card_footer")));
    p.end();
    drawn.insert(key, new QImage(image));
    return image;
}

} // namespace RedPacketBubble
