#pragma once
// Helpers the voice-room tests share: a recording native side and a
// recording audience player.
#include "voiceroom/VoiceRoomAudience.h"
#include "voiceroom/VoiceRoomNative.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

namespace roomtest {

struct FakeNative : voiceroom::VoiceRoomNative {
    QStringList methods;
    QList<QVariant> arguments;
    QHash<QString, QVariant> answers; // missing: the call fails

    QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariant args) override
    {
        methods.append(method);
        arguments.append(args);
        if (!answers.contains(method))
            co_return std::nullopt;
        co_return answers.value(method);
    }
    int count(const QString& method) const { return int(methods.count(method)); }
};

struct FakeAudience : voiceroom::VoiceRoomAudience {
    QList<bool> destroys; // clearSource of each destroy
    int reinits = 0;
    QCoro::Task<void> destroySharedPlayback(bool clearSource) override
    {
        destroys.append(clearSource);
        co_return;
    }
    QCoro::Task<void> forceReinitFromNetworkRecovery() override
    {
        ++reinits;
        co_return;
    }
};

} // namespace roomtest
