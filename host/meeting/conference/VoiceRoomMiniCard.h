#pragma once

// What the voice room's floating mini window shows and where it may go: the
// minimize arguments with their defaults, the status line, the card's width,
// the level meter's bars and the drag limits. Plain values, no widgets.
#include "app/LanguageManager.h"

#include <QRect>
#include <QString>
#include <QVariantMap>

struct VoiceRoomMiniCard {
    static constexpr int kHeight = 64;
    static constexpr int kMaxWidth = 210;
    static constexpr int kLeft = 16;
    static constexpr int kTopBelowInset = 80;
    static constexpr int kEdge = 8;

    QString title = LanguageManager::sharedManager().localizedString(QStringLiteral("voice_room_title"));
    bool isListener = false;
    bool nativeAudioActive = false;
    bool isLive = false;
    QString hostAvatar;

    // From the "minimize" map; missing keys take their defaults.
    static VoiceRoomMiniCard fromArguments(const QVariantMap& args);

    bool listeningLive() const { return isListener && isLive; }
    bool audioActive() const { return listeningLive() || nativeAudioActive; }
    QString statusText() const;

    // The card's width in a main window this wide.
    static int width(int mainWindowWidth);
    // The title's width in a card of width w.
    int titleWidth(int w) const { return audioActive() ? w - 108 : w - 74; }
    // Base height of meter bar i (0..3) and its frame in the meter.
    static double barHeight(int i);
    static QRectF barFrame(int i);

    // The card's frame after moving by (dx, dy), held inside the window's safe area.
    static QRect dragged(const QRect& card, int dx, int dy, const QSize& window, int topInset, int bottomInset);
    // Only http and https avatars are fetched.
    static bool isFetchableAvatar(const QString& address);
};
