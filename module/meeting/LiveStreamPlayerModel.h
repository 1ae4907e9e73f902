#pragma once
// The HLS live player's state, apart from its widgets and its video
// controller: what the controller's values mean (buffering, ended, a first
// picture), the zoom, the quarter turn, the fit mode and which overlays show.
#include <QSize>
#include <QString>
#include <optional>

namespace meeting {

enum class PlayerFitMode { contain, cover };

// The values the player reads from its video controller.
struct PlayerValue {
    qint64 durationMs = 0;
    qint64 positionMs = 0;
    bool playing = false;
    bool buffering = false;
    bool initialized = false;
    int width = 0;
    int height = 0;
};

struct PlayerLayers {
    bool controls = false;
    bool entering = false;
    bool buffering = false;
    bool ended = false;
    bool error = false;
    bool connecting = false;
};

class LiveStreamPlayerModel {
public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 4.0;
    static constexpr double kZoomStep = 0.25;

    // "_PlayerFitMode.contain" or "_PlayerFitMode.cover".
    static QString fitModeName(PlayerFitMode mode);

    // A controller change: true when buffering or ended changed (the page redraws).
    bool onValue(const PlayerValue& value);
    // Whether this value is the first sign of a picture (the page then waits
    // 200 ms before it counts the first frame as shown).
    bool showsFirstPicture(const PlayerValue& value, bool timerPending) const;

    void started(); // initialise, volume and play succeeded
    void failed(const QString& message) { errorMessage = message; }
    // Reload after an error: zoom back to 1.0; fit mode and rotation stay.
    void reload();
    // A new address: everything but the controls' visibility starts over.
    void resetForUrl();

    void changeZoom(double requested);
    void toggleRotation() { quarterTurns = quarterTurns == 0 ? 1 : 0; }
    void toggleFit() { fitMode = fitMode == PlayerFitMode::contain ? PlayerFitMode::cover : PlayerFitMode::contain; }
    void toggleControls();

    // The controller's picture size once known, else 1280 x 720.
    QSize sourceSize(const PlayerValue& value) const;
    // Width and height swapped while turned.
    QSize displaySize(const PlayerValue& value) const;
    QString resolutionLabel(const PlayerValue& value) const;
    // "1.5x"
    QString zoomLabel() const;
    PlayerLayers layers() const;

    bool initialized = false;
    bool controlsVisible = true;
    bool zoomPanelOpen = false;
    bool buffering = false;
    bool ended = false;
    bool firstFrameShown = false;
    std::optional<QString> errorMessage;
    double zoom = 1.0;
    PlayerFitMode fitMode = PlayerFitMode::contain;
    int quarterTurns = 0;

private:
    bool hasError() const { return errorMessage && !errorMessage->isEmpty(); }
};

} // namespace meeting
