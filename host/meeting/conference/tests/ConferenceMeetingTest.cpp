// A meeting joined by two app instances over the loopback conference server:
// each has its own conference manager and its own connection. The host mutes,
// kicks and ends; the other's attempts at the same are refused.
#include "ConferenceTestSupport.h"
#include "conference/ConferaMeetView.h"
#include "ui/ApplicationWindow.h"
#include "ui/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

using namespace conferencetest;

namespace {

const QString kRoom = QStringLiteral("roomm1"); // the meeting "m1"'s room, cleaned

class ConferenceMeetingTest : public ConferenceFixture {
protected:
    void SetUp() override
    {
        ConferenceFixture::SetUp();
        meeting.createRoom("m1", "100", "Ann");
        for (ApplicationWindow* w : { &windowA, &windowB }) {
            w->setRootViewController(new ViewController);
            w->show();
        }
    }
    void TearDown() override
    {
        delete managerA;
        delete managerB;
        ConferenceFixture::TearDown();
    }

    // Joins the room as `who` from `window`, with camera and microphone on.
    QPointer<ConferaMeetManager> join(
        ApplicationWindow& window, const std::shared_ptr<UserEntity>& who, bool asHost, RecordingDelegate& delegate)
    {
        fetchToken(kRoom, who, asHost);
        auto* manager = new ConferaMeetManager;
        manager->setDelegate(&delegate);
        manager->startMeeting(window.rootViewController(), kRoom, QString(), MeetingHelper::getUserDisplayName(who),
            MeetingHelper::getUserEmail(who), QString(), true, true);
        EXPECT_TRUE(testsupport::runUntil([&] { return !delegate.joined.isEmpty(); }));
        return manager;
    }
    QStringList commands() const { return conference.commandLog(); }
    bool memberMuted(const QString& id) const
    {
        const auto* m = conference.member(id);
        return m && m->audioMuted;
    }

    ApplicationWindow windowA;
    ApplicationWindow windowB;
    RecordingDelegate a;
    RecordingDelegate b;
    QPointer<ConferaMeetManager> managerA;
    QPointer<ConferaMeetManager> managerB;
    std::shared_ptr<UserEntity> ann = user("100", "Ann");
    std::shared_ptr<UserEntity> bob = user("200", "Bob");
};

} // namespace

TEST_F(ConferenceMeetingTest, HostMutesKicksAndEndsWhileTheOtherIsRefused)
{
    managerA = join(windowA, ann, true, a);
    // Bob asks to be host too; the meeting is Ann's, so his token does not make him one.
    managerB = join(windowB, bob, true, b);
    ASSERT_TRUE(managerA && managerB);
    conference::ConferaMeetView* viewA = managerA->conferaMeetView();
    conference::ConferaMeetView* viewB = managerB->conferaMeetView();
    ASSERT_TRUE(viewA && viewB);
    EXPECT_TRUE(viewA->isHost());
    EXPECT_FALSE(viewB->isHost());
    EXPECT_EQ(windowA.topMostViewController(), managerA->meetingViewController()) << "shown over the calling screen";
    EXPECT_TRUE(viewA->isCameraCapturing());
    EXPECT_TRUE(viewA->isMicrophoneCapturing());

    // Each learns of the other, with the identity the token vouches for.
    ASSERT_TRUE(testsupport::runUntil([&] { return !a.participants.isEmpty() && !b.participants.isEmpty(); }));
    const QVariantMap bobSeenByAnn = a.participants.first();
    EXPECT_EQ(bobSeenByAnn.value("participantId"), viewB->participantId());
    EXPECT_EQ(bobSeenByAnn.value("jwtId"), "200");
    EXPECT_EQ(bobSeenByAnn.value("email"), "200@tolvana.app");
    EXPECT_EQ(bobSeenByAnn.value("displayName"), "Bob");
    EXPECT_EQ(a.joinedIds, QStringList { viewB->participantId() });

    // The participant list comes from the conference.
    QVariantList list;
    bool listed = false;
    managerA->retrieveParticipantsInfo([&](const QVariantList& l) {
        list = l;
        listed = true;
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return listed; }));
    QStringList listedIds;
    for (const QVariant& p : list)
        listedIds.append(p.toMap().value("participantId").toString());
    EXPECT_EQ(listedIds, (QStringList { viewA->participantId(), viewB->participantId() })) << "the asker included";

    // Bob's host-only commands are refused by the conference.
    managerB->muteParticipant(viewA->participantId());
    managerB->kickParticipant(viewA->participantId());
    managerB->endConferenceForAll();
    ASSERT_TRUE(testsupport::runUntil([&] { return commands().size() == 3; }));
    for (const QString& c : commands())
        EXPECT_TRUE(c.endsWith(viewB->participantId() + " refused")) << c.toStdString();
    EXPECT_FALSE(memberMuted(viewA->participantId()));
    EXPECT_TRUE(a.terminated.isEmpty());
    EXPECT_TRUE(a.mutes.isEmpty());

    // Ann mutes Bob: his microphone goes and his screen hears of it.
    managerA->muteParticipant(viewB->participantId());
    ASSERT_TRUE(testsupport::runUntil([&] { return !b.mutes.isEmpty(); }));
    EXPECT_EQ(b.mutes, QList<bool> { true });
    EXPECT_TRUE(viewB->isAudioMuted());
    EXPECT_FALSE(viewB->isMicrophoneCapturing());
    EXPECT_TRUE(viewB->isCameraCapturing());
    EXPECT_TRUE(memberMuted(viewB->participantId()));

    auto* preview = viewA->findChild<QLabel*>("conferaMeetView.localVideo");
    ASSERT_TRUE(preview);
    ASSERT_TRUE(testsupport::runUntil([&] { return !preview->pixmap().isNull(); })) << "the camera's picture shows";
    testsupport::screenshot(windowA.contentView(), "conference-meeting");

    // Ann removes Bob: his conference ends, his screen goes, camera and microphone with it.
    QPointer<conference::ConferaMeetView> bobView(viewB);
    managerA->kickParticipant(viewB->participantId());
    ASSERT_TRUE(testsupport::runUntil([&] { return !b.terminated.isEmpty(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !managerB->meetingViewController(); }));
    EXPECT_EQ(windowB.topMostViewController(), windowB.rootViewController());
    ASSERT_TRUE(testsupport::runUntil([&] { return !bobView; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !a.left.isEmpty(); }));
    EXPECT_EQ(managerB->delegate(), nullptr) << "cleaned up after telling the delegate";

    // Bob comes back; Ann ends the meeting for everyone.
    RecordingDelegate b2;
    delete managerB;
    managerB = join(windowB, bob, false, b2);
    ASSERT_TRUE(managerB);
    QPointer<conference::ConferaMeetView> viewA2(managerA->conferaMeetView());
    QPointer<conference::ConferaMeetView> viewB2(managerB->conferaMeetView());
    managerA->endConferenceForAll();
    ASSERT_TRUE(testsupport::runUntil([&] { return !a.terminated.isEmpty() && !b2.terminated.isEmpty(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !viewA2 && !viewB2; }));
    EXPECT_TRUE(conference.members(kRoom).isEmpty());
    EXPECT_TRUE(commands().last().endsWith(" ok"));
    for (const auto* view : conference::ConferaMeetView::allViews()) {
        EXPECT_FALSE(view->isCameraCapturing());
        EXPECT_FALSE(view->isMicrophoneCapturing());
    }
}

TEST_F(ConferenceMeetingTest, OwnMuteAndLevelsTravelThroughTheConference)
{
    testsupport::VirtualTime& time = useVirtualTime();
    managerA = join(windowA, ann, true, a);
    managerB = join(windowB, bob, false, b);
    ASSERT_TRUE(managerA && managerB);

    // The microphone's tone reaches the other side as levels and a dominant speaker.
    for (int i = 0; i < 5 && b.speakers.isEmpty(); ++i) {
        time.advance(200);
        testsupport::runUntil([&] { return !b.levels.isEmpty(); }, 500);
    }
    ASSERT_TRUE(testsupport::runUntil([&] { return !b.speakers.isEmpty(); }));
    EXPECT_TRUE(b.speakers.contains(managerA->conferaMeetView()->participantId()));
    EXPECT_TRUE(b.levels.last().startsWith('{')) << "levels arrive as compact JSON";

    managerA->setAudioMuted(true);
    ASSERT_TRUE(testsupport::runUntil([&] { return !a.mutes.isEmpty(); }));
    EXPECT_EQ(a.mutes, QList<bool> { true });
    EXPECT_FALSE(managerA->conferaMeetView()->isMicrophoneCapturing());
    managerA->setAudioMuted(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return a.mutes.size() == 2; }));
    EXPECT_TRUE(managerA->conferaMeetView()->isMicrophoneCapturing());

    // Hanging up ends Ann's conference only.
    managerA->endMeeting();
    ASSERT_TRUE(testsupport::runUntil([&] { return !a.terminated.isEmpty() && !b.left.isEmpty(); }));
    EXPECT_TRUE(b.terminated.isEmpty());
    EXPECT_EQ(conference.members(kRoom).size(), 1);
}

TEST_F(ConferenceMeetingTest, AJoinTheServerRefusesEndsTheConference)
{
    conference.setRequireToken(true);
    meeting.setConferaTokenEnabled(false);
    fetchToken(kRoom, ann, true);
    EXPECT_FALSE(ConferaMeetManager::getMeetingToken());
    managerA = new ConferaMeetManager;
    managerA->setDelegate(&a);
    managerA->startMeeting(windowA.rootViewController(), kRoom, "Ann");
    ASSERT_TRUE(testsupport::runUntil([&] { return !a.terminated.isEmpty(); }));
    EXPECT_TRUE(a.joined.isEmpty());
    ASSERT_TRUE(testsupport::runUntil([&] { return !managerA->meetingViewController(); }));
    EXPECT_EQ(windowA.topMostViewController(), windowA.rootViewController());
}

TEST_F(ConferenceMeetingTest, NonsenseFromTheConferenceServerNeverCrashes)
{
    // A server that answers the join with junk, then a real welcome, then a line without end.
    QTcpServer rogue;
    ASSERT_TRUE(rogue.listen(QHostAddress::LocalHost, 0));
    QPointer<QTcpSocket> peer;
    QObject::connect(&rogue, &QTcpServer::newConnection, &rogue, [&] {
        peer = rogue.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [&] {
            peer->readAll();
            peer->write("not json\n[1,2]\n{\"ev\":42}\n{\"ev\":\"participants\",\"seq\":99,\"list\":{}}\n"
                        "{\"ev\":\"joined\",\"participantId\":\"p1\",\"url\":\"x\"}\n"
                        "{\"ev\":\"participantJoined\"}\n");
        });
    });
    ConferaMeetManager::setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(rogue.serverPort()));
    managerA = new ConferaMeetManager;
    managerA->setDelegate(&a);
    managerA->startMeeting(windowA.rootViewController(), "r", "Ann");
    ASSERT_TRUE(testsupport::runUntil([&] { return !a.joined.isEmpty() && !a.participants.isEmpty(); }));
    EXPECT_EQ(a.participants.first().value("participantId"), QString(""));
    EXPECT_EQ(a.participants.first().value("audioMuted"), true);

    peer->write(QByteArray(2 * 1024 * 1024, 'x'));
    ASSERT_TRUE(testsupport::runUntil([&] { return !a.terminated.isEmpty(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return !managerA->conferaMeetView(); }));
}
