// Journeys of the IM link: what a friend and a group say while the app is
// closed is there when it starts again, a message on a link that broke before
// its ACK is there once the link is back, a link token the server no longer
// takes leads to the login, a second phone logging in to the same account
// tells the first one, the previews of a location and of a short video
// reach their receiver, an IM login the server did not answer is told and
// tried again, and a revoke told failed that the server acknowledges late is
// told done, as its receiver sees it.
#include "JourneyFixture.h"
#include "SoundFiles.h"
#include "harness/TestSupport.h"

#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using journeys::JourneyApp;
using namespace journeys;

namespace {

class ImLinkJourney : public journeys::Journey {
protected:
    // Starts the program again on its home: logged in still, or logged in again.
    static void startAgain(JourneyApp& app, const QString& email)
    {
        ASSERT_TRUE(app.start()) << app.error().toStdString();
        if (!app.waitFor("financeHeader", 15000)) {
            if (app.waitFor("onboarding.skipButton", 2000))
                ASSERT_TRUE(app.tap("onboarding.skipButton")) << app.error().toStdString();
            logIn(app, email);
        }
    }
    // Opens the chat titled `title` from the Messages tab. What arrives as the
    // program starts moves the list's rows while it is being read: a tap that
    // opened another chat goes back and tries again.
    static void openChatOnceSettled(JourneyApp& app, const QString& title)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            openChat(app, title);
            if (::testing::Test::HasFatalFailure())
                return;
            if (app.text("chat.title").startsWith(title))
                return;
            ASSERT_TRUE(app.tap("chat.back")) << app.error().toStdString();
        }
        FAIL() << "the chat " << title.toStdString() << " did not open";
    }

    // The address of the world's IM server controls, from the world's manifest.
    static QString imControls()
    {
        const QJsonObject servers = world().manifest().value("servers").toObject();
        return servers.value("im").toObject().value("addresses").toArray().at(2).toString();
    }
    // How many times the program's link to the IM server was logged in so far.
    static int linkLogins(JourneyApp& app)
    {
        return int(app.output().count(QStringLiteral("【ChatBaseEventImpl】连接IM服务器成功")));
    }
};

TEST_F(ImLinkJourney, WhatAFriendAndAGroupSayWhileTheAppIsClosedIsThereWhenItStarts)
{
    const auto pair = startAdaAndBobInTheirChat("offline");
    if (!pair)
        return;
    JourneyApp& ada = *pair->ada;
    JourneyApp& bob = *pair->bob;
    ASSERT_TRUE(bob.tap("chat.back")) << bob.error().toStdString();
    ASSERT_TRUE(ada.tap("chat.back")) << ada.error().toStdString();
    const QString group = makeGroup(ada, { "bob" });
    if (HasFatalFailure())
        return;
    // Bob sees the group he was put in before he closes the app.
    ASSERT_TRUE(bob.tap("tabItem3")) << bob.error().toStdString();
    ASSERT_GE(
        bob.waitForRow("messages.list", [&](const QString& text, const QStringList&) { return text == group; }), 0)
        << bob.error().toStdString();
    ASSERT_TRUE(bob.stop()) << bob.error().toStdString();

    say(ada, QStringLiteral("the group met while you were away"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("chat.back")) << ada.error().toStdString();
    openChat(ada, QStringLiteral("bob"));
    if (HasFatalFailure())
        return;
    say(ada, QStringLiteral("call me when you are back"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("said-while-bob-away"));

    startAgain(bob, QStringLiteral("bob@tolvana.app"));
    if (HasFatalFailure())
        return;
    openChatOnceSettled(bob, QStringLiteral("ada"));
    if (HasFatalFailure())
        return;
    ASSERT_GE(bob.waitForRow("chat.messageList", holding("call me when you are back")), 0) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("friend-message-kept"));
    EXPECT_EQ(rowTexts(bob, "chat.messageList").filter("call me when you are back").size(), 1)
        << rowTexts(bob, "chat.messageList").join(" | ").toStdString();
    ASSERT_TRUE(bob.tap("chat.back")) << bob.error().toStdString();
    openChatOnceSettled(bob, group);
    if (HasFatalFailure())
        return;
    ASSERT_GE(bob.waitForRow("chat.messageList", holding("the group met while you were away")), 0)
        << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("group-message-kept"));
}

// Bob writes to Ada twice while her link breaks: the first time before his
// message reaches her app, the second time after it did but before her app's
// ACK reached the server. Her app logs in again by itself each time, and each
// message is in her chat, once.
TEST_F(ImLinkJourney, AMessageOnALinkThatBrokeBeforeItsAckIsInTheChatOnceTheLinkIsBack)
{
    const auto pair = startAdaAndBobInTheirChat("unacked");
    if (!pair)
        return;
    JourneyApp& ada = *pair->ada;
    JourneyApp& bob = *pair->bob;
    const QString adaUid = imUidOf(ada);
    const QString bobUid = imUidOf(bob);
    ASSERT_FALSE(adaUid.isEmpty() || bobUid.isEmpty()) << ada.output().right(3000).toStdString();
    const struct {
        const char* where;
        QString line;
    } breaks[] = {
        { "before-arrival", QStringLiteral("did this reach you?") },
        { "before-ack", QStringLiteral("and did this one?") },
    };
    for (const auto& b : breaks) {
        SCOPED_TRACE(b.where);
        const int logins = linkLogins(ada);
        ASSERT_TRUE(worldControl(imControls() + QStringLiteral("/control/break-link"),
            QJsonObject { { "to", adaUid }, { "from", bobUid }, { "where", b.where } })
                .value("online")
                .toBool())
            << "Ada's app is connected before her link breaks";
        say(bob, b.line);
        if (HasFatalFailure())
            return;
        waitAnswering(
            { &ada, &bob }, [&] { return linkLogins(ada) > logins; }, JourneyApp::kWaitMs,
            "Ada's app logging in again after its link broke");
        if (HasFatalFailure())
            return;
        ASSERT_GE(ada.waitForRow("chat.messageList", holding(b.line)), 0) << ada.error().toStdString();
        ASSERT_TRUE(ada.shot(QStringLiteral("link-back-%1").arg(QLatin1String(b.where))));
    }
    // What the server sends again at a login comes before what Bob says after
    // it: once this is in, anything repeated would be too.
    say(bob, QStringLiteral("that was all"));
    if (HasFatalFailure())
        return;
    ASSERT_GE(ada.waitForRow("chat.messageList", holding("that was all")), 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("each-message-once"));
    const QStringList rows = rowTexts(ada, "chat.messageList");
    for (const auto& b : breaks)
        EXPECT_EQ(rows.filter(b.line).size(), 1) << b.where << ": " << rows.join(" | ").toStdString();
    EXPECT_TRUE(ada.answers()) << ada.error().toStdString();
}

// The world stops taking the IM tokens Ada holds (her sessions were ended)
// and her link drops: her app's login with its token is refused, she is told
// that the long-connection token is no longer valid and taken to the login,
// logs in again, and she and Bob write to each other as before.
TEST_F(ImLinkJourney, ALinkTokenTheServerNoLongerTakesLeadsToTheLoginAndMessagesFlowAfterIt)
{
    const auto pair = startAdaAndBobInTheirChat("revoked");
    if (!pair)
        return;
    JourneyApp& ada = *pair->ada;
    JourneyApp& bob = *pair->bob;
    const QString adaUid = imUidOf(ada);
    ASSERT_FALSE(adaUid.isEmpty()) << ada.output().right(3000).toStdString();
    ASSERT_GE(imRestControl(
                  world().manifest(), QStringLiteral("/control/revoke-im-tokens"), QJsonObject { { "uid", adaUid } })
                  .value("revoked")
                  .toInt(),
        1);
    ASSERT_FALSE(worldControl(imControls() + QStringLiteral("/control/drop"), QJsonObject { { "uid", adaUid } })
            .value("online")
            .toBool(true));

    ASSERT_TRUE(ada.waitForText("alertTitleLabel", [](const QString& t) { return t == "请重新登录"; }))
        << ada.error().toStdString();
    EXPECT_EQ(ada.text("alertMessageLabel").toStdString(),
        "长连接Token已失效，请重新登陆后再试。点击下方按钮将自动跳转到登录界面。");
    ASSERT_TRUE(ada.shot("link-token-refused"));
    ASSERT_TRUE(ada.tap("alertAction0")) << ada.error().toStdString();
    logIn(ada, QStringLiteral("ada@tolvana.app"));
    if (HasFatalFailure())
        return;
    openChat(ada, QStringLiteral("bob"));
    if (HasFatalFailure())
        return;
    say(bob, QStringLiteral("welcome back"));
    if (HasFatalFailure())
        return;
    ASSERT_GE(ada.waitForRow("chat.messageList", holding("welcome back")), 0) << ada.error().toStdString();
    say(ada, QStringLiteral("glad to be back"));
    if (HasFatalFailure())
        return;
    ASSERT_GE(bob.waitForRow("chat.messageList", holding("glad to be back")), 0) << bob.error().toStdString();
    ASSERT_TRUE(ada.shot("messages-flow-again"));
    EXPECT_TRUE(ada.answers()) << ada.error().toStdString();
}

// The IM server's login call gets no answer in time at Ada's first login:
// the tabs come with the notice that her chats are not connected, and its
// retry, once the server answers again, connects them.
TEST_F(ImLinkJourney, AnIMLoginTheServerDidNotAnswerIsToldAndItsRetryConnectsTheChats)
{
    JourneyApp& ada = launch("im-login-unanswered");
    ASSERT_TRUE(ada.start()) << ada.error().toStdString();
    skipOnboarding(ada);
    if (HasFatalFailure())
        return;
    const QJsonObject manifest = world().manifest();
    const QJsonObject loginCall { { "call", "1017/-1/-1" } };
    ASSERT_EQ(imRestControl(manifest, "/control/hold", loginCall).value("held").toInt(-1), 0);
    logIn(ada, QStringLiteral("ada@tolvana.app"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.waitForText("alertTitleLabel", [](const QString& t) { return t == "聊天未连接"; }))
        << ada.error().toStdString();
    EXPECT_EQ(ada.text("alertMessageLabel").toStdString(),
        "登录聊天服务失败，暂时无法收发消息。网络恢复时会自动重试，您也可以点击“重试”。");
    ASSERT_TRUE(ada.shot("im-login-unanswered"));
    EXPECT_EQ(linkLogins(ada), 0);

    ASSERT_GE(imRestControl(manifest, "/control/release", loginCall).value("released").toInt(-1), 1);
    ASSERT_TRUE(ada.tap("alertAction0")) << ada.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return linkLogins(ada) >= 1; }, JourneyApp::kWaitMs))
        << ada.output().right(3000).toStdString();
    ASSERT_TRUE(ada.tap("tabItem3")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("messages.title", [](const QString& t) { return t == "消息"; }))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("im-login-retried"));
    EXPECT_TRUE(ada.answers()) << ada.error().toStdString();
}

// The server acknowledges Ada's revoke only after twenty seconds, while the
// command has gone on to Bob at once: at ten seconds Ada is told the revoke
// failed, and when the acknowledgement comes she is told it went through, and
// her chat shows the message revoked, as Bob's does.
TEST_F(ImLinkJourney, ARevokeToldFailedThatTheServerAcknowledgesLateIsToldDoneAsTheReceiverSeesIt)
{
    const auto pair = startAdaAndBobInTheirChat("revoke-late");
    if (!pair)
        return;
    JourneyApp& ada = *pair->ada;
    JourneyApp& bob = *pair->bob;
    const QString line = QStringLiteral("I take this back");
    say(ada, line);
    if (HasFatalFailure())
        return;
    ASSERT_GE(bob.waitForRow("chat.messageList", holding(line)), 0) << bob.error().toStdString();
    const QString acks = imControls() + QStringLiteral("/control/acks");
    ASSERT_EQ(worldControl(acks, QJsonObject { { "mode", "delayed" }, { "delayMs", 20000 } }).value("mode").toString(),
        "delayed");
    const auto acksAgain = qScopeGuard([&] { worldControl(acks, QJsonObject { { "mode", "immediate" } }); });
    const int row = ada.waitForRow("chat.messageList", holding(line));
    ASSERT_GE(row, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("chat.messageList", row, "bubble", 800)) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapMenuItem("chat.messageMenu", "chat.menu.revoke")) << ada.error().toStdString();
    ASSERT_GE(bob.waitForRow("chat.messageList", holding(QStringLiteral("撤回了一条消息"))), 0)
        << "the command reached Bob at once: " << bob.error().toStdString();

    ASSERT_TRUE(ada.waitForText("alertMessageLabel", [](const QString& t) {
        return t == "消息撤回失败，请稍后重试！";
    })) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("revoke-told-failed"));
    ASSERT_TRUE(ada.tap("alertAction0")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("toastText", [](const QString& t) {
        return t.contains("刚才的撤回已生效，消息已撤回！");
    })) << ada.error().toStdString();
    ASSERT_GE(ada.waitForRow("chat.messageList", holding(QStringLiteral("你撤回了一条消息"))), 0)
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("revoke-went-through"));
    EXPECT_LT(ada.waitForRow("chat.messageList", holding(line), 2000), 0) << "her words are gone from her chat";
    EXPECT_TRUE(ada.answers()) << ada.error().toStdString();
}

TEST_F(ImLinkJourney, LoggingInOnASecondPhoneTellsTheFirstOneItWasLoggedInElsewhere)
{
    if (!startLoggedIn("twophones-first", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& first = *app_;
    // The chat tab is where the first phone is connected to the IM server.
    ASSERT_TRUE(first.tap("tabItem3")) << first.error().toStdString();
    ASSERT_TRUE(first.waitFor("messages.list")) << first.error().toStdString();
    JourneyApp& second = launchAnother("twophones-second");
    if (!startLoggedIn(second, QStringLiteral("ada@tolvana.app")))
        return;
    ASSERT_TRUE(second.tap("tabItem3")) << second.error().toStdString();

    ASSERT_TRUE(first.waitForText("alertTitleLabel", [](const QString& t) { return t == "你被踢了"; }))
        << first.error().toStdString();
    EXPECT_EQ(first.text("alertMessageLabel"), "账号已在其它设备登陆，当前会话已断开，请退出后重新登陆！");
    ASSERT_TRUE(first.shot("kicked-out"));
    // Its one button leads to the login page.
    ASSERT_TRUE(first.tap("alertAction0")) << first.error().toStdString();
    ASSERT_TRUE(first.waitFor("login.emailField")) << first.error().toStdString();
    ASSERT_TRUE(first.shot("back-at-login"));
    // The second phone is not told anything.
    EXPECT_FALSE(second.find("alertTitleLabel").value("visible").toBool())
        << second.text("alertTitleLabel").toStdString();
}

// How many pixels of the widget's area are a strong blue (a map's "you are
// here" dot, what a camera filmed), in a picture of the window.
int bluePixels(const QImage& window, const QJsonObject& state)
{
    const QJsonArray g = state.value("geometry").toArray();
    const QRect area
        = QRect(g.at(0).toInt(), g.at(1).toInt(), g.at(2).toInt(), g.at(3).toInt()).intersected(window.rect());
    int blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = window.pixelColor(x, y);
            blue += c.hsvHue() >= 190 && c.hsvHue() <= 240 && c.hsvSaturation() >= 100 && c.value() >= 110 ? 1 : 0;
        }
    }
    return blue;
}

// Ada sends Bob where she is: Bob's chat shows the map's preview she took
// (her position's blue dot on it), not a map drawn for a preview that could
// not be had.
TEST_F(ImLinkJourney, ALocationsPreviewReachesItsReceiver)
{
    // Addresses of their own: the suite's world knows the other journeys' users.
    if (!startLoggedIn("location-ada", QStringLiteral("lada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    JourneyApp& bob = launchAnother("location-bob");
    if (!startLoggedIn(bob, QStringLiteral("lbob@tolvana.app")))
        return;
    befriend(ada, bob, QStringLiteral("lbob@tolvana.app"), QStringLiteral("hi, it's Ada"));
    if (HasFatalFailure())
        return;
    for (auto [app, other] : { std::pair { &ada, "lbob" }, std::pair { &bob, "lada" } }) {
        openChat(*app, QLatin1String(other));
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(ada.tap("inputToolbar.more")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("morePanel.item4")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("more-panel"));
    ASSERT_TRUE(ada.tap("morePanel.item4")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("getLocation.list")) << ada.error().toStdString();
    ASSERT_GE(ada.waitForRow("getLocation.list", [](const QString&, const QStringList&) { return true; }), 0)
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("location-picked"));
    ASSERT_TRUE(ada.tap("navRightButton")) << ada.error().toStdString();
    const auto isPicture = [](const QString&, const QStringList& parts) { return parts.contains("picture"); };
    ASSERT_GE(ada.waitForRow("chat.messageList", isPicture), 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("location-sent"));
    EXPECT_GT(bluePixels(QImage(ada.lastShot()), ada.find("chat.messageList")), 20) << "the preview Ada took";
    ASSERT_GE(bob.waitForRow("chat.messageList", isPicture), 0) << bob.error().toStdString();
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return bluePixels(bob.look(), bob.find("chat.messageList")) > 20; }, JourneyApp::kWaitMs))
        << "Bob's chat shows another map than Ada's preview: " << bluePixels(bob.look(), bob.find("chat.messageList"));
    ASSERT_TRUE(bob.shot("location-received"));
}

// Ada films a short video for Bob: Bob's chat shows its first picture as
// the video's preview, not a grey square, and the clip sent carries what her
// microphone heard.
TEST_F(ImLinkJourney, AShortVideosPreviewReachesItsReceiver)
{
    constexpr double kVoiceHz = 660;
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString mic = files.filePath(QStringLiteral("vada-mic.wav"));
    ASSERT_TRUE(testsupport::writeFile(mic, soundfiles::tone(kVoiceHz)));
    // What her camera sees: the blue of nothing else in the chat.
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(20, 60, 200));
    const QString camera = files.filePath(QStringLiteral("vada-camera.png"));
    ASSERT_TRUE(picture.save(camera));
    JourneyApp& ada
        = launch(QStringLiteral("video-ada"), { { "media.microphoneFile", mic }, { "media.cameraFile", camera } });
    if (!startLoggedIn(ada, QStringLiteral("vada@tolvana.app")))
        return;
    JourneyApp& bob = launchAnother("video-bob");
    if (!startLoggedIn(bob, QStringLiteral("vbob@tolvana.app")))
        return;
    befriend(ada, bob, QStringLiteral("vbob@tolvana.app"), QStringLiteral("hi, it's Ada"));
    if (HasFatalFailure())
        return;
    for (auto [app, other] : { std::pair { &ada, "vbob" }, std::pair { &bob, "vada" } }) {
        openChat(*app, QLatin1String(other));
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(ada.tap("inputToolbar.more")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("morePanel.item3")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("shortVideoRecord.record")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("shortVideoRecord.record")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("shortVideoRecord.time", [](const QString& t) { return t.contains("2"); }))
        << ada.text("shortVideoRecord.time").toStdString() << " " << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("filming"));
    ASSERT_TRUE(ada.tap("shortVideoRecord.record")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("alertTitleLabel", [](const QString& t) {
        return t == QStringLiteral("短视频录制完成");
    })) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("alertAction1")) << ada.error().toStdString();
    const auto isPicture = [](const QString&, const QStringList& parts) { return parts.contains("picture"); };
    ASSERT_GE(ada.waitForRow("chat.messageList", isPicture), 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("video-sent"));
    EXPECT_GT(bluePixels(QImage(ada.lastShot()), ada.find("chat.messageList")), 200) << "the preview Ada took";
    // The clip she sent (kept in her home under its MD5) has her voice as its sound.
    QStringList clips;
    for (QDirIterator it(home_.path(), { QStringLiteral("*.mp4") }, QDir::Files, QDirIterator::Subdirectories);
        it.hasNext();)
        clips << it.next();
    ASSERT_EQ(clips.size(), 1) << clips.join(' ').toStdString();
    QString problem;
    const std::vector<double> sound = soundfiles::decodedSound(clips.first(), &problem);
    ASSERT_GT(sound.size(), size_t(soundfiles::kRate)) << "the clip has no sound: " << problem.toStdString();
    EXPECT_EQ(soundfiles::peak(sound, soundfiles::kRate / 4, soundfiles::kRate), kVoiceHz);
    ASSERT_GE(bob.waitForRow("chat.messageList", isPicture), 0) << bob.error().toStdString();
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return bluePixels(bob.look(), bob.find("chat.messageList")) > 200; }, JourneyApp::kWaitMs))
        << "Bob's chat shows no preview of the video: " << bluePixels(bob.look(), bob.find("chat.messageList"));
    ASSERT_TRUE(bob.shot("video-received"));
}

} // namespace
