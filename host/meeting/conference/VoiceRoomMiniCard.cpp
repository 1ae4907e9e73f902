#include "meeting/conference/VoiceRoomMiniCard.h"

#include "app/LanguageManager.h"

#include <QUrl>
#include <algorithm>

VoiceRoomMiniCard VoiceRoomMiniCard::fromArguments(const QVariantMap& args)
{
    VoiceRoomMiniCard card;
    if (args.contains(QStringLiteral("title")))
        card.title = args.value(QStringLiteral("title")).toString();
    card.isListener = args.value(QStringLiteral("isListener")).toBool();
    card.nativeAudioActive = args.value(QStringLiteral("nativeAudioActive")).toBool();
    card.isLive = args.value(QStringLiteral("isLive")).toBool();
    card.hostAvatar = args.value(QStringLiteral("hostAvatar")).toString();
    return card;
}

QString VoiceRoomMiniCard::statusText() const
{
    if (listeningLive())
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_room_listening_live"));
    if (nativeAudioActive)
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_room_mic_kept"));
    return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_room_kept_alive"));
}

int VoiceRoomMiniCard::width(int mainWindowWidth)
{
    return std::min(mainWindowWidth - 32, kMaxWidth);
}

double VoiceRoomMiniCard::barHeight(int i)
{
    static const double factors[4] = { 0.4, 0.8, 0.55, 0.7 };
    return 24 * factors[std::clamp(i, 0, 3)];
}

QRectF VoiceRoomMiniCard::barFrame(int i)
{
    const double h = barHeight(i);
    return QRectF(1.5 + 6 * i, 24 - h, 3, h);
}

QRect VoiceRoomMiniCard::dragged(const QRect& card, int dx, int dy, const QSize& window, int topInset, int bottomInset)
{
    const int maxX = window.width() - card.width() - kEdge;
    const int maxY = window.height() - card.height() - bottomInset - kEdge;
    const int x = std::max(kEdge, std::min(card.x() + dx, maxX));
    const int y = std::max(topInset + kEdge, std::min(card.y() + dy, maxY));
    return QRect(x, y, card.width(), card.height());
}

bool VoiceRoomMiniCard::isFetchableAvatar(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
