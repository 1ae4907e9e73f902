#include "meeting/LiveStreamPlayerModel.h"

#include <algorithm>
#include <cmath>

namespace meeting {

QString LiveStreamPlayerModel::fitModeName(PlayerFitMode mode)
{
    return mode == PlayerFitMode::contain ? QStringLiteral("_PlayerFitMode.contain")
                                          : QStringLiteral("_PlayerFitMode.cover");
}

bool LiveStreamPlayerModel::onValue(const PlayerValue& value)
{
    // A live stream reports no duration, so it never counts as ended.
    const bool nowEnded = value.durationMs > 0 && value.positionMs >= value.durationMs - 600 && !value.playing;
    const bool nowBuffering = initialized && value.buffering && !nowEnded && !hasError();
    if (nowEnded == ended && nowBuffering == buffering)
        return false;
    ended = nowEnded;
    buffering = nowBuffering;
    return true;
}

bool LiveStreamPlayerModel::showsFirstPicture(const PlayerValue& value, bool timerPending) const
{
    if (!value.initialized || firstFrameShown || timerPending)
        return false;
    const bool picture = value.width > 0 && value.height > 0 && value.positionMs > 0;
    return picture || (value.playing && !value.buffering);
}

void LiveStreamPlayerModel::started()
{
    initialized = true;
    buffering = false;
    ended = false;
    firstFrameShown = false;
}

void LiveStreamPlayerModel::reload()
{
    errorMessage.reset();
    initialized = false;
    zoom = 1.0;
}

void LiveStreamPlayerModel::resetForUrl()
{
    initialized = false;
    buffering = false;
    ended = false;
    firstFrameShown = false;
    zoomPanelOpen = false;
    errorMessage.reset();
    zoom = 1.0;
    fitMode = PlayerFitMode::contain;
    quarterTurns = 0;
}

void LiveStreamPlayerModel::changeZoom(double requested)
{
    zoom = std::clamp(requested, kMinZoom, kMaxZoom);
}

void LiveStreamPlayerModel::toggleControls()
{
    controlsVisible = !controlsVisible;
    if (!controlsVisible)
        zoomPanelOpen = false;
}

QSize LiveStreamPlayerModel::sourceSize(const PlayerValue& value) const
{
    if (initialized && value.width > 0 && value.height > 0)
        return { value.width, value.height };
    return { 1280, 720 };
}

QSize LiveStreamPlayerModel::displaySize(const PlayerValue& value) const
{
    const QSize source = sourceSize(value);
    return quarterTurns % 2 == 1 ? source.transposed() : source;
}

QString LiveStreamPlayerModel::resolutionLabel(const PlayerValue& value) const
{
    const QSize source = sourceSize(value);
    return QStringLiteral("%1 x %2").arg(source.width()).arg(source.height());
}

QString LiveStreamPlayerModel::zoomLabel() const
{
    return QString::number(zoom, 'f', 1);
}

PlayerLayers LiveStreamPlayerModel::layers() const
{
    const bool error = errorMessage.has_value();
    PlayerLayers layers;
    layers.controls = controlsVisible;
    layers.entering = initialized && !firstFrameShown && !error && !ended;
    layers.buffering = initialized && buffering && !error && !ended;
    layers.ended = ended && !error;
    layers.error = error;
    layers.connecting = !initialized && !error;
    return layers;
}

} // namespace meeting
