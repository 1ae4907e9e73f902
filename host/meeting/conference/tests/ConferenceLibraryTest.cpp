// The conference SDK's library is opened with the first conference, not with
// the host's conference code, and a bundle without it fails the join cleanly.
// This program does not link the SDK. Each case runs in a process of its own
// (as ctest runs them); in one process with the others the library may have
// been opened already.
#include "ConferenceTestSupport.h"
#include "meeting/conference/ConferenceOptionsTable.h"
#include "ui/ApplicationWindow.h"
#include "ui/ViewController.h"

using namespace conferencetest;

namespace {

using ConferenceLibrary = ConferenceFixture;

constexpr const char* kSdk = "libtolvana_conference";
constexpr const char* kBridge = "libhost_conference_bridge";

} // namespace

TEST_F(ConferenceLibrary, IsOpenedByTheFirstConferenceAndNotBefore)
{
    if (testsupport::isMapped(kBridge))
        GTEST_SKIP() << "another case of this process opened the library";
    ASSERT_FALSE(testsupport::isMapped(kSdk)) << "nothing this program links needs the SDK";

    // Settings, options and commands with no conference need no SDK.
    RecordingDelegate d;
    ConferaMeetManager manager;
    manager.setDelegate(&d);
    conference::ConferaMeetConferenceOptions::Builder builder;
    ConferenceOptionsTable::apply(builder.setRoom("vr"), ConferenceOptionsTable::main(), true);
    EXPECT_TRUE(builder.build().featureFlag("recording.enabled"));
    manager.setAudioMuted(true);
    manager.muteParticipant("p1");
    bool answered = false;
    manager.retrieveParticipantsInfo([&](const QVariantList& list) { answered = list.isEmpty(); });
    testsupport::drainEvents();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(testsupport::isMapped(kSdk));
    EXPECT_FALSE(testsupport::isMapped(kBridge));

    // The first join opens it and joins through it.
    manager.voiceRoomMode = true;
    manager.startMeeting(nullptr, "vr", QString(), "Ann", QString(), QString(), false, true);
    EXPECT_TRUE(testsupport::isMapped(kBridge));
    EXPECT_TRUE(testsupport::isMapped(kSdk));
    ASSERT_TRUE(testsupport::runUntil([&] { return !d.joined.isEmpty(); }));
    EXPECT_TRUE(d.terminated.isEmpty());
    manager.endMeeting();
    EXPECT_EQ(d.terminated.size(), 1);
}

TEST_F(ConferenceLibrary, WithoutItTheJoinFailsAsAConferenceThatEnded)
{
    if (testsupport::isMapped(kBridge))
        GTEST_SKIP() << "another case of this process opened the library";
    const testsupport::EmptyBundle emptyBundle;
    testsupport::LogCapture log;

    // Off screen (a voice room) and presented (a meeting): nothing shows,
    // the delegate hears the conference end, one line says why.
    ApplicationWindow window;
    window.setRootViewController(new ViewController);
    window.makeKeyAndVisible();
    for (const bool voiceRoom : { true, false }) {
        SCOPED_TRACE(voiceRoom);
        RecordingDelegate d;
        ConferaMeetManager manager;
        manager.setDelegate(&d);
        manager.voiceRoomMode = voiceRoom;
        manager.startMeeting(window.rootViewController(), "vr", "Ann");
        EXPECT_EQ(d.terminated, QStringList { conference.serverUrl() + "/vr" });
        EXPECT_TRUE(d.willJoin.isEmpty());
        EXPECT_TRUE(d.joined.isEmpty());
        EXPECT_FALSE(manager.voiceRoomMode) << "one-shot";
        EXPECT_EQ(manager.conferaMeetView(), nullptr);
        EXPECT_EQ(manager.vrWindow(), nullptr);
        EXPECT_EQ(manager.meetingViewController(), nullptr);
        testsupport::drainEvents();
        EXPECT_EQ(window.topMostViewController(), window.rootViewController()) << "nothing presented";
        // What needs the conference does nothing.
        manager.setVideoMuted(true);
        manager.endMeeting();
        manager.cleanup();
    }
    const QStringList lines = log.lines().filter("the conference library cannot be opened, room vr not joined");
    ASSERT_EQ(lines.size(), 2) << "one line a join";
    EXPECT_TRUE(lines.first().contains("libhost_conference_bridge")) << lines.first().toStdString();

    // Recording has nothing to record with either, and says so.
    ConferaMeetManager recording;
    recording.veskLocalRecordingStart();
    EXPECT_EQ(log.lines().filter("screen recorder not available").size(), 1);
    EXPECT_FALSE(testsupport::isMapped(kSdk));
}
