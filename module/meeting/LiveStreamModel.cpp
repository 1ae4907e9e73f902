#include "meeting/LiveStreamModel.h"

namespace meeting {

QString LiveStreamModel::stateName(LiveState state)
{
    switch (state) {
    case LiveState::setup:
        return QStringLiteral("_LiveState.setup");
    case LiveState::connecting:
        return QStringLiteral("_LiveState.connecting");
    case LiveState::live:
        return QStringLiteral("_LiveState.live");
    case LiveState::error:
        return QStringLiteral("_LiveState.error");
    }
    return {};
}

QString LiveStreamModel::elapsedText(qint64 seconds)
{
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

LiveStreamModel::Effect LiveStreamModel::onEvent(const QVariant& event, const QString& connectFailedText)
{
    if (event.typeId() != QMetaType::QVariantMap)
        return Effect::none;
    const QVariantMap map = event.toMap();
    const QString type = map.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("connected")) {
        state = LiveState::live;
        elapsed = 0;
        return Effect::restartClock;
    }
    if (type == QLatin1String("failed")) {
        state = LiveState::error;
        const QVariant text = map.value(QStringLiteral("message"));
        message = text.isValid() && !text.isNull() ? text.toString() : connectFailedText;
        return Effect::rebuild;
    }
    if (type == QLatin1String("bitrate")) {
        const QVariant kbps = map.value(QStringLiteral("kbps"));
        bitrateMbps = (kbps.isValid() && !kbps.isNull() ? kbps.toDouble() : 0.0) / 1000.0;
        return Effect::rebuild;
    }
    if (type == QLatin1String("disconnected"))
        return Effect::close;
    return Effect::none;
}

QString LiveStreamModel::toggleFront()
{
    frontCamera = !frontCamera;
    return state == LiveState::live ? QStringLiteral("flipCamera") : QString();
}

QString LiveStreamModel::toggleMute()
{
    muted = !muted;
    if (state != LiveState::live)
        return {};
    return muted ? QStringLiteral("muteLive") : QStringLiteral("unmuteLive");
}

} // namespace meeting
