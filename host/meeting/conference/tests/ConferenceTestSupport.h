#pragma once
// What the conference tests share: the loopback conference and meeting
// servers, file-fed camera and microphone, local users, and a delegate that
// records what a conference manager reports.
#include "FakeConferenceServer.h"
#include "FakeMeetingServer.h"
#include "harness/TestSupport.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "media/AudioSession.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/conference/MeetingHelper.h"
#include "os/Config.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace conferencetest {

inline std::shared_ptr<UserEntity> user(const QString& uid, const QString& nickname)
{
    auto u = std::make_shared<UserEntity>();
    u->setUser_uid(uid);
    u->setNickname(nickname);
    return u;
}

struct RecordingDelegate : ConferaMeetEventDelegate {
    void onConferenceJoined(const QString& url) override { joined.append(url); }
    void onConferenceTerminated(const QString& url) override { terminated.append(url); }
    void onConferenceWillJoin(const QString& url) override { willJoin.append(url); }
    void onParticipantJoined(const QString& id) override { joinedIds.append(id); }
    void onParticipantLeft(const QString& id) override { left.append(id); }
    void onParticipantJoinedWithInfo(
        const QString& id, const QString& jwtId, const QString& email, const QString& name, bool muted) override
    {
        participants.append(QVariantMap { { "participantId", id }, { "jwtId", jwtId }, { "email", email },
            { "displayName", name }, { "audioMuted", muted } });
    }
    void onError(const QString& message) override { errors.append(message); }
    void onAudioMutedChanged(bool muted) override { mutes.append(muted); }
    void onDominantSpeakerChanged(const QString& id) override { speakers.append(id); }
    void onAudioLevelsChanged(const QString& levels) override { this->levels.append(levels); }

    QStringList joined, terminated, willJoin, joinedIds, left, errors, speakers, levels;
    QList<QVariantMap> participants;
    QList<bool> mutes;
};

class ConferenceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(conference.listen(0));
        ASSERT_TRUE(meeting.listen(0));
        Config::instance().set("conference.serverUrl", conference.serverUrl());
        Config::instance().set("conference.tokenModel", 1);
        ConferaMeetManager::setServerUrl(conference.serverUrl());
        ConferaMeetManager::setMeetingToken(std::nullopt);
        Config::instance().set("meeting.apiBaseUrl", meeting.apiBaseUrl());
        Config::instance().set("meeting.mailDomain", "tolvana.app");

        // The camera shows a picture, the microphone plays a tone.
        const QString home = testsupport::home();
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(0x2E, 0x7D, 0x5B));
        QPainter(&picture).fillRect(100, 60, 120, 120, QColor(0xF2, 0xC1, 0x4E));
        ASSERT_TRUE(picture.save(home + "/camera.png"));
        QByteArray pcm(8000 * 2, '\0');
        for (int i = 0; i < 8000; ++i)
            qToLittleEndian<qint16>(qint16(12000 * std::sin(2 * M_PI * 440 * i / 8000.0)), pcm.data() + 2 * i);
        ASSERT_TRUE(testsupport::writeFile(home + "/tone.pcm", pcm));
        Config::instance().set("media.cameraFile", home + "/camera.png");
        Config::instance().set("media.microphoneFile", home + "/tone.pcm");
        media::AudioSession::sharedInstance().reset();
    }
    void TearDown() override
    {
        MeetingHelper::cleanupCurrentManager();
        IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
        for (const char* key : { "media.cameraFile", "media.microphoneFile" })
            Config::instance().set(key, QString());
        testsupport::drainEvents();
        // Last: timers made while it ran were stopped with their owners above.
        virtualTime.reset();
    }

    // Virtual time for the rest of the test (conference timers included).
    testsupport::VirtualTime& useVirtualTime()
    {
        virtualTime = std::make_unique<testsupport::VirtualTime>();
        return *virtualTime;
    }

    // Asks the meeting server for a token as `who` and waits for the answer.
    void fetchToken(const QString& room, const std::shared_ptr<UserEntity>& who, bool asHost)
    {
        IMClientManager::sharedInstance().setLocalUserInfo(who);
        bool ready = false;
        MeetingHelper::prepareMeetingTokenForRoom(room, who, asHost, [&] { ready = true; });
        ASSERT_TRUE(testsupport::runUntil([&] { return ready; }));
    }

    std::unique_ptr<testsupport::VirtualTime> virtualTime;
    fakeconference::FakeConferenceServer conference;
    fakemeeting::FakeMeetingServer meeting;
};

} // namespace conferencetest
