// The join helper: room names, the conference identity, the token request,
// the one current manager and the join forms.
#include "ConferenceTestSupport.h"
#include "conference/ConferaMeetView.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/ViewController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

using namespace conferencetest;

namespace {

class MeetingHelperTest : public ConferenceFixture {
protected:
    void SetUp() override
    {
        ConferenceFixture::SetUp();
        screen = new ViewController;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }
    QList<QJsonObject> tokenRequests() const
    {
        QList<QJsonObject> bodies;
        for (const auto& r : meeting.requestsTo("POST", "/meetings/confera-token"))
            bodies.append(QJsonDocument::fromJson(r.body).object());
        return bodies;
    }
    // Waits until the current manager's conference is joined.
    conference::ConferaMeetView* joinedView()
    {
        conference::ConferaMeetView* view = nullptr;
        EXPECT_TRUE(testsupport::runUntil([&] {
            ConferaMeetManager* m = MeetingHelper::currentManager();
            view = m ? m->conferaMeetView() : nullptr;
            return view && view->state() == conference::ConferaMeetView::State::Joined;
        }));
        return view;
    }

    ApplicationWindow window;
    ViewController* screen = nullptr;
};

} // namespace

TEST_F(MeetingHelperTest, RoomNamesAndIdentity)
{
    struct Case {
        QString in;
        QString out;
    };
    for (const Case& c : QList<Case> { { "Team-Sync 01", "teamsync01" }, { "ABC-123", "abc123" }, { "   ", "meeting" },
             { "", "meeting" }, { QString(), "meeting" }, { "会议室", "meeting" }, { "Café", "caf" } })
        EXPECT_EQ(MeetingHelper::sanitizeRoomName(c.in), c.out) << c.in.toStdString();
    const QRegularExpression hex8("^[0-9a-f]{8}$");
    EXPECT_TRUE(hex8.match(MeetingHelper::generateRoomId()).hasMatch());
    EXPECT_NE(MeetingHelper::generateRoomId(), MeetingHelper::generateRoomId());

    EXPECT_EQ(MeetingHelper::getUserDisplayName(nullptr), "用户");
    EXPECT_EQ(MeetingHelper::getUserDisplayName(user("42", "")), "用户42");
    EXPECT_EQ(MeetingHelper::getUserDisplayName(user("42", "Ann")), "Ann");
    EXPECT_EQ(MeetingHelper::getUserEmail(user("42", "Ann")), "42@tolvana.app");
    EXPECT_TRUE(MeetingHelper::getUserEmail(nullptr).isNull());
    EXPECT_TRUE(MeetingHelper::getUserAvatarUrl(nullptr).isNull());
    EXPECT_TRUE(MeetingHelper::getUserAvatarUrl(user("", "x")).isNull());
    const QString avatar = MeetingHelper::getUserAvatarUrl(user("42", "Ann"));
    const QRegularExpression stamped(avatar.contains("?_t=") ? "\\?_t=(\\d+)$" : "&_t=(\\d+)$");
    const auto m = stamped.match(avatar);
    ASSERT_TRUE(m.hasMatch()) << avatar.toStdString();
    EXPECT_EQ(m.captured(1).toLongLong() % 1000, 0);
    EXPECT_EQ(avatar.count("_t="), 1);
    EXPECT_EQ(avatar.contains("?_t="), !avatar.left(avatar.indexOf("_t=")).contains('?'));

    MeetingHelper::setConferaServerUrl("https://meet.example");
    EXPECT_EQ(MeetingHelper::getMeetingShareLink("abc"), "https://meet.example/abc");
    EXPECT_EQ(ConferaMeetManager::getServerUrl(), "https://meet.example");
}

TEST_F(MeetingHelperTest, TokenIsAskedPerJoinAndNeverLogged)
{
    testsupport::LogCapture log;
    IMClientManager::sharedInstance().setLocalUserInfo(user("100", "Ann"));
    meeting.createRoom("m1", "100", "Ann");
    MeetingHelper::joinMeeting(screen, "  Room-M1\t", true, false, true);
    conference::ConferaMeetView* view = joinedView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isHost()) << "the token made the meeting's host moderator";
    EXPECT_TRUE(view->isVideoMuted());
    EXPECT_FALSE(view->isAudioMuted());
    ASSERT_EQ(tokenRequests().size(), 1);
    const QJsonObject body = tokenRequests().first();
    EXPECT_EQ(body.value("room_id"), "roomm1");
    EXPECT_EQ(body.value("user_id"), "100");
    EXPECT_EQ(body.value("user_name"), "Ann");
    EXPECT_EQ(body.value("user_email"), "100@tolvana.app");
    EXPECT_TRUE(body.value("is_host").toBool());
    EXPECT_EQ(meeting.requestsTo("POST", "/meetings/confera-token").first().header("content-type"), "application/json");
    // The token went with the join only: not kept, not in the last options, never logged.
    EXPECT_FALSE(ConferaMeetManager::getMeetingToken());
    EXPECT_TRUE(MeetingHelper::currentManager()->lastOptionsHadToken());
    EXPECT_FALSE(MeetingHelper::currentManager()->lastOptions().token());
    const QString token = fakeconference::signToken(
        { "roomm1", "100", "Ann", "100@tolvana.app", true }, fakeconference::kLoopbackTokenSecret);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
    EXPECT_TRUE(log.contains("token present"));

    // A second join asks again and takes down the first conference first.
    QPointer<ConferaMeetManager> first(MeetingHelper::currentManager());
    QPointer<conference::ConferaMeetView> firstView(view);
    MeetingHelper::joinMeeting(screen, "other");
    EXPECT_FALSE(firstView && firstView->state() == conference::ConferaMeetView::State::Joined);
    ASSERT_TRUE(joinedView());
    EXPECT_NE(MeetingHelper::currentManager(), first.data());
    EXPECT_EQ(tokenRequests().size(), 2);
    EXPECT_FALSE(tokenRequests().last().value("is_host").toBool());
    EXPECT_EQ(conference.members("roomm1").size(), 0);
}

TEST_F(MeetingHelperTest, AJoinGoesAheadWithoutAToken)
{
    IMClientManager::sharedInstance().setLocalUserInfo(user("100", "Ann"));
    struct Failure {
        int status;
        QByteArray body;
    };
    const QList<Failure> failures { { 500, "{\"success\":false}" }, { 200, "{\"success\":true}" },
        { 200, "{\"success\":true,\"data\":{\"token\":\"\"}}" }, { 200, "not json" } };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.body.toStdString());
        meeting.failNext("/meetings/confera-token", f.status, f.body);
        MeetingHelper::joinMeeting(screen, "open");
        conference::ConferaMeetView* view = joinedView();
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->options().token().has_value());
        EXPECT_FALSE(view->isHost());
    }
    // No meeting server at all.
    Config::instance().set("meeting.apiBaseUrl", "http://127.0.0.1:1/api");
    MeetingHelper::joinMeetingAsObserver(screen, "open");
    conference::ConferaMeetView* observer = joinedView();
    ASSERT_TRUE(observer);
    EXPECT_TRUE(observer->isAudioMuted());
    EXPECT_TRUE(observer->isVideoMuted());
    EXPECT_FALSE(observer->options().featureFlag("audio-mute.enabled", true));
}

TEST_F(MeetingHelperTest, BlankRoomIdsAndTheJoinForms)
{
    IMClientManager::sharedInstance().setLocalUserInfo(user("100", "张三"));
    MeetingHelper::joinMeeting(screen, " \t ", true, true, true);
    auto* alert = qobject_cast<AlertController*>(window.topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "提示");
    EXPECT_EQ(alert->message(), "请输入有效的会议ID");
    EXPECT_EQ(alert->actions().value(0).title, "确定");
    alert->triggerAction(0);
    testsupport::drainEvents();
    EXPECT_TRUE(meeting.requestsTo("POST", "/meetings/confera-token").isEmpty());
    EXPECT_EQ(MeetingHelper::currentManager(), nullptr);
    MeetingHelper::joinVoiceRoomWithManager(nullptr, screen, "r", false);
    ConferaMeetManager unused;
    MeetingHelper::joinVoiceRoomWithManager(&unused, screen, "", false);
    testsupport::drainEvents();
    EXPECT_TRUE(meeting.requestsTo("POST", "/meetings/confera-token").isEmpty()) << "silently nothing";

    // A quick meeting for a user with a Chinese nickname: "meeting" and eight hex digits.
    MeetingHelper::startQuickMeeting(screen);
    conference::ConferaMeetView* quick = joinedView();
    ASSERT_TRUE(quick);
    EXPECT_TRUE(QRegularExpression("^meeting[0-9a-f]{8}$").match(quick->roomName()).hasMatch())
        << quick->roomName().toStdString();

    MeetingHelper::startGroupMeeting(screen, "G-7", "Team");
    conference::ConferaMeetView* group = joinedView();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->roomName(), "groupg7");
    EXPECT_EQ(group->options().subject(), "Team会议");
    EXPECT_TRUE(tokenRequests().last().value("is_host").toBool());

    // The create dialog makes a room from the subject.
    MeetingHelper::cleanupCurrentManager();
    testsupport::drainEvents();
    MeetingHelper::showCreateMeetingDialog(screen);
    auto* create = qobject_cast<AlertController*>(window.topMostViewController());
    ASSERT_TRUE(create);
    EXPECT_EQ(create->alertTitle(), "创建会议");
    ASSERT_EQ(create->textFields().size(), 1);
    EXPECT_EQ(create->textFields().first()->placeholderText(), "会议主题（可选）");
    create->textFields().first()->setText("Design Review");
    create->triggerAction(1);
    ASSERT_TRUE(testsupport::runUntil([&] {
        ConferaMeetManager* m = MeetingHelper::currentManager();
        return m && m->conferaMeetView() && m->conferaMeetView()->roomName().startsWith("designreview");
    }));
    EXPECT_TRUE(QRegularExpression("^designreview[0-9a-f]{8}$")
            .match(MeetingHelper::currentManager()->conferaMeetView()->roomName())
            .hasMatch());
}
