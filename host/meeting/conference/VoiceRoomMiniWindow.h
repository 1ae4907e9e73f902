#pragma once
// The floating card of a minimized voice room: host avatar with a pulsing ring,
// the room title, a status line and, while audio is live, a small moving level
// meter. A tap asks to restore; a drag moves the card inside the main window.
// Lives in the main window's view. Main thread only.
#include "meeting/conference/TapOrDragCard.h"
#include "meeting/conference/VoiceRoomMiniCard.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <functional>

class QLabel;
class QVariantAnimation;

class VoiceRoomMiniWindow : public TapOrDragCard {
    Q_OBJECT
public:
    static constexpr int kAvatarTimeoutMs = 10000;
    static constexpr qint64 kAvatarMaxBytes = 2 * 1024 * 1024;

    VoiceRoomMiniWindow(const VoiceRoomMiniCard& card, int cardWidth, QWidget* parent);

    const VoiceRoomMiniCard& card() const { return card_; }
    bool hasAvatar() const { return !avatar_.isNull(); }
    bool isPulsing() const { return pulse_ != nullptr; }
    bool showsMeter() const { return card_.audioActive(); }
    // The ring's opacity and scale now (0 opacity: no audio).
    double ringOpacity() const;
    double ringScale() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fetchAvatar();
    double barPhase(int i) const;

    VoiceRoomMiniCard card_;
    QPixmap avatar_;
    QLabel* titleLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QVariantAnimation* pulse_ = nullptr;
    QVariantAnimation* wave_ = nullptr;
};
