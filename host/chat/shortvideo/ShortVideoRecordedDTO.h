#pragma once
// The result of a short-video recording or a picked video, as the recorder
// posts it with kNotificationRecordCompleteShortVideo (in the notification's
// user info) and the chat screens send it.
#include <QString>
#include <QVariantMap>
#include <optional>

struct ShortVideoRecordedDTO {
    static inline const QString kNotificationRecordCompleteShortVideo
        = QStringLiteral("__NC_For_RecordCompleteShortVideo__");

    QString savedPath;
    int duration = 0; // whole seconds
    bool reachedMaxRecordTime = false;

    QVariantMap toUserInfo() const
    {
        return { { QStringLiteral("savedPath"), savedPath }, { QStringLiteral("duration"), duration },
            { QStringLiteral("reachedMaxRecordTime"), reachedMaxRecordTime } };
    }
    // None when the user info carries no record.
    static std::optional<ShortVideoRecordedDTO> fromUserInfo(const QVariantMap& info)
    {
        if (!info.contains(QStringLiteral("savedPath")))
            return std::nullopt;
        return ShortVideoRecordedDTO { info.value(QStringLiteral("savedPath")).toString(),
            info.value(QStringLiteral("duration")).toInt(),
            info.value(QStringLiteral("reachedMaxRecordTime")).toBool() };
    }
};
