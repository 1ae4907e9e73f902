#pragma once
// The meeting screen host's floating card for a minimised voice room: an
// icon (🎧 for a listener, else 🎤), the title, a status line and, while audio
// runs, four moving sound-wave bars. A tap reports onTap; a drag reports each
// move through onPan. Lives on the application window's content. Main thread
// only.
#include "meeting/conference/TapOrDragCard.h"
#include "meeting/conference/VoiceRoomMiniCard.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class QLabel;
class QVariantAnimation;

class MeetingMiniWindowView : public TapOrDragCard {
    Q_OBJECT
public:
    static constexpr int kHeight = 60;
    static constexpr int kMaxWidth = 200;

    // The card's width in a window this wide.
    static int cardWidth(int windowWidth);
    // Bar i's height (0..3) at a time after the waves started, following its
    // key frames h, 24, 4, 14.4, h over 1.0 + 0.1 i seconds from its offset.
    static double waveHeight(int i, qint64 elapsedMs);

    MeetingMiniWindowView(const VoiceRoomMiniCard& card, int cardWidth, QWidget* parent);

    const VoiceRoomMiniCard& card() const { return card_; }
    bool showsWaves() const { return card_.audioActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VoiceRoomMiniCard card_;
    QVariantAnimation* wave_ = nullptr;
};
