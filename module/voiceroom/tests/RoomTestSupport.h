#pragma once
// Helpers the voice-room tests share: a recording native side and a
// recording audience player.
#include "FakeMeetingServer.h"
#include "harness/TestSupport.h"
#include "os/Clock.h"
#include "voiceroom/VoiceRoomAudience.h"
#include "voiceroom/VoiceRoomGift.h"
#include "voiceroom/VoiceRoomNative.h"
#include "voiceroom/VoiceRoomPageState.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace roomtest {

struct FakeNative : voiceroom::VoiceRoomNative {
    QStringList methods;
    QList<QVariant> arguments;
    QList<qint64> calledAt; // Clock::current() time of each call
    QHash<QString, QVariant> answers; // missing: the call fails

    QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariant args) override
    {
        methods.append(method);
        arguments.append(args);
        calledAt.append(Clock::current().nowMs());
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

// One member of a room on its own client: its page state, the snacks it
// showed and the gift events its overlay was handed.
struct Member {
    FakeNative native;
    std::unique_ptr<voiceroom::VoiceRoomPageState> page;
    QStringList snacks;
    QList<voiceroom::VoiceRoomGiftEvent> gifts;
};

// What opens room r1 for the user (the page's or its state's arguments),
// with a token of the server's.
template <typename Args>
Args roomArgs(fakemeeting::FakeMeetingServer& server, const QString& userId, const QString& nickname)
{
    Args args;
    args.meeting.meetingId = QStringLiteral("r1");
    args.meeting.roomId = QStringLiteral("room-r1");
    args.userId = userId;
    args.nickname = nickname;
    args.apiBaseUrl = server.apiBaseUrl();
    args.authToken = server.issueToken(userId);
    return args;
}

// Opens room r1 for the user and waits for its snapshot and socket.
inline void joinRoom(
    Member* member, fakemeeting::FakeMeetingServer& server, const QString& userId, const QString& nickname)
{
    const auto args = roomArgs<voiceroom::VoiceRoomPageState::Args>(server, userId, nickname);
    member->page = std::make_unique<voiceroom::VoiceRoomPageState>(args, &member->native);
    Member* raw = member;
    QObject::connect(raw->page.get(), &voiceroom::VoiceRoomPageState::message, raw->page.get(),
        [raw](const QString& text) { raw->snacks.append(text); });
    raw->page->giftOverlayController().attach(
        raw, [raw](const voiceroom::VoiceRoomGiftEvent& e) { raw->gifts.append(e); });
    raw->page->start();
    testsupport::runUntil([raw] { return raw->page->_snapshot && raw->page->_wsConnected; });
}

} // namespace roomtest
