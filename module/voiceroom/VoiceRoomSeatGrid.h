#pragma once
// The seat section of the room: the title row (guest count, room statistics,
// room clock) and the four-column grid of seat tiles, drawn from
// buildSeatTiles. Tiles are named "seat<index>"; a tap reports the tile.
#include "VoiceRoomSeatTiles.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;
class QTimer;

namespace voiceroom {

class VoiceRoomSeatTile : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomSeatTile(int index, QWidget* parent = nullptr);
    void setTile(const SeatTile& tile);
    const SeatTile& tile() const { return tile_; }
    // The pulse and ripple phase, 0 to 1 (driven by the grid).
    void setPhase(double seconds);
    // The pulse period of a level: 1400 ms silent, 700 ms at full level.
    static int pulseDurationMs(double level);
    bool animated() const { return tile_.joining || tile_.level > 0.02; }
    int heightForWidth(int width) const override { return int(width / 0.75); }
    bool hasHeightForWidth() const override { return true; }

signals:
    void tapped(const voiceroom::SeatTile& tile);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SeatTile tile_;
    double seconds_ = 0;
    int pulseMs_ = 1400;
    double shownLevel_ = 0;
};

class VoiceRoomSeatGrid : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomSeatGrid(QWidget* parent = nullptr);
    // seatCount tiles over seats; stats and clock for the title row.
    void setTiles(const QList<SeatTile>& tiles, int guests, qint64 visitors, qint64 giftCoins, const QString& clock);
    VoiceRoomSeatTile* tile(int index) const { return tiles_.value(index); }
    int tileCount() const { return int(tiles_.size()); }

signals:
    void tileTapped(const voiceroom::SeatTile& tile);

private:
    void tick();

    QLabel* guests_;
    QLabel* visitors_;
    QLabel* coins_;
    QLabel* clock_;
    QGridLayout* grid_;
    QList<VoiceRoomSeatTile*> tiles_;
    QTimer* animation_;
    QElapsedTimer elapsed_;
};

} // namespace voiceroom
