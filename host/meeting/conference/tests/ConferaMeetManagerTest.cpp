// The conference manager on its own: the token decision, the options it
// builds, how it reads the conference's events, picture-in-picture and the
// voice-room window.
#include "ConferenceTestSupport.h"
#include "app/LanguageManager.h"
#include "conference/ConferaMeetView.h"
#include "conference/PiPViewCoordinator.h"
#include "meeting/conference/ConferenceOptionsTable.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/ViewController.h"
#include "ui/WindowLevel.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace conferencetest;
using Options = conference::ConferaMeetConferenceOptions;

namespace {

class ConferaMeetManagerTest : public ConferenceFixture {
protected:
    void SetUp() override
    {
        ConferenceFixture::SetUp();
        window.setRootViewController(new ViewController);
        window.makeKeyAndVisible();
    }
    // A meeting started over the window's screen, joined, and floating as its card.
    void floatMeeting(ConferaMeetManager& manager, RecordingDelegate& d, const QString& room)
    {
        manager.setDelegate(&d);
        manager.startMeeting(window.rootViewController(), room, "Ann");
        ASSERT_TRUE(testsupport::runUntil([&] { return !d.joined.isEmpty(); }));
        manager.enterPictureInPicture({});
        ASSERT_TRUE(testsupport::runUntil([&] { return manager.isInPiPMode(); }));
    }
    ApplicationWindow window;
};

// Starts without a screen to present on: the options are built and nothing joins.
Options optionsOf(ConferaMeetManager& manager, bool camera = true, bool mic = true)
{
    manager.startMeeting(nullptr, "room1", QString(), "Ann", "100@tolvana.app", "https://im/a.png", camera, mic);
    return manager.lastOptions();
}

} // namespace

TEST_F(ConferaMeetManagerTest, TokenModelDecidesRefusalAttachmentAndRecording)
{
    struct Case {
        int model;
        std::optional<QString> token;
        bool refused;
        bool attached;
        bool recording;
    };
    const QList<Case> cases {
        { 0, std::nullopt, false, false, true },
        { 0, QString("t"), false, true, true },
        { 1, std::nullopt, false, false, false },
        { 1, QString("  t \n"), false, true, true },
        { 1, QString("  \n"), false, false, false },
        { 2, std::nullopt, true, false, false },
        { 2, QString("t"), false, true, true },
        { 7, QString("t"), false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ConferaMeetManager::setTokenModel(c.model);
        ConferaMeetManager::setMeetingToken(c.token);
        if (c.attached) {
            EXPECT_EQ(ConferaMeetManager::getMeetingToken(), "t") << "trimmed";
        }
        RecordingDelegate d;
        ConferaMeetManager manager;
        manager.setDelegate(&d);
        const Options o = optionsOf(manager);
        EXPECT_EQ(d.errors, c.refused ? QStringList { ConferaMeetManager::tokenRequiredText() } : QStringList {});
        if (c.refused) {
            EXPECT_EQ(manager.conferaMeetView(), nullptr);
            continue;
        }
        // A token goes with one start only: attached, then dropped from the manager and its record.
        EXPECT_EQ(manager.lastOptionsHadToken(), c.attached);
        EXPECT_FALSE(o.token());
        EXPECT_FALSE(ConferaMeetManager::getMeetingToken());
        for (const char* flag : { "recording.enabled", "ios.recording.enabled", "localrecording.enabled" })
            EXPECT_EQ(o.featureFlag(flag), c.recording) << flag;
        EXPECT_EQ(o.configOverride("recordingService.enabled").toBool(), c.recording);
        EXPECT_EQ(o.configOverride("localRecording.disable").toBool(), !c.recording);
    }
    ConferaMeetManager::setTokenModel(1);
    ConferaMeetManager::setMeetingToken(std::nullopt);
}

TEST_F(ConferaMeetManagerTest, OptionsFollowTheTableAndTheObserverRows)
{
    Config::instance().set("conference.xmppHost", "meet.example");
    Config::instance().set("conference.stunHost", "stun.example");
    ConferaMeetManager manager;
    const Options o = optionsOf(manager);
    EXPECT_EQ(o.room(), "room1");
    EXPECT_EQ(o.subject(), "room1") << "no title: the room names the meeting";
    EXPECT_EQ(o.userInfo().displayName, "Ann");
    EXPECT_EQ(o.userInfo().avatar, QUrl("https://im/a.png"));
    EXPECT_EQ(o.serverURL(), QUrl(conference.serverUrl()));
    EXPECT_FALSE(o.audioMuted());
    EXPECT_FALSE(o.videoMuted());
    const QVariantMap userData = o.configOverride("userData").toMap();
    EXPECT_EQ(userData.value("avatarURL"), "https://im/a.png");
    EXPECT_EQ(userData.value("email"), "100@tolvana.app");
    EXPECT_EQ(o.configOverride("websocket"), "wss://meet.example/xmpp-websocket");
    EXPECT_EQ(o.configOverride("bosh"), "https://meet.example/http-bind");
    EXPECT_EQ(o.configOverride("p2p.stunServers").toList().value(0).toMap().value("urls"), "stun:stun.example:3478");
    EXPECT_EQ(o.configOverride("constraints.video.width.max"), 1280);
    EXPECT_EQ(o.configOverride("preferredCodec"), "VP8");
    EXPECT_TRUE(o.featureFlag("whiteboard.enabled"));
    EXPECT_TRUE(o.configOverride("whiteboard.enabled").toBool()) << "given both as flag and override";
    EXPECT_FALSE(o.featureFlag("welcomepage.enabled", true));
    EXPECT_TRUE(o.featureFlag("kick-out.enabled"));

    // Order: fields, the user data, the table, the start state.
    const QList<Options::Entry> entries = o.entries();
    QStringList keys;
    for (const Options::Entry& e : entries)
        keys.append(e.key);
    EXPECT_EQ(keys.mid(0, 5), (QStringList { "serverURL", "room", "userInfo", "subject", "userData" }));
    EXPECT_EQ(keys.mid(5, ConferenceOptionsTable::main().size()).size(), ConferenceOptionsTable::main().size());
    EXPECT_EQ(keys.value(5), "websocket");
    EXPECT_EQ(keys.value(5 + ConferenceOptionsTable::main().size()), "audioMuted");
    EXPECT_EQ(keys.mid(5 + ConferenceOptionsTable::main().size() + 2), QStringList {}) << "no token: nothing after";

    // Forms: shorter ones start with camera and microphone on; a title names the meeting.
    ConferaMeetManager titled;
    titled.startMeeting(nullptr, "room2", "Weekly", "Ann", QString(), QString());
    EXPECT_EQ(titled.lastOptions().subject(), "Weekly");
    EXPECT_FALSE(titled.lastOptions().videoMuted());
    EXPECT_EQ(titled.lastOptions().configOverride("userData").toMap().value("avatar"), QString(""));

    // An observer joins silent, with the observer rows over the table, once.
    ConferaMeetManager observer;
    observer.observerMode = true;
    const Options silent = optionsOf(observer);
    EXPECT_FALSE(observer.observerMode);
    EXPECT_TRUE(silent.audioMuted());
    EXPECT_TRUE(silent.videoMuted());
    EXPECT_FALSE(silent.featureFlag("audio-mute.enabled", true));
    EXPECT_FALSE(silent.featureFlag("recording.enabled", true));
    EXPECT_TRUE(silent.featureFlag("filmstrip.enabled"));
    ConferaMeetManager plain;
    EXPECT_FALSE(optionsOf(plain, false, true).audioMuted());
    EXPECT_TRUE(plain.lastOptions().videoMuted());
}

TEST_F(ConferaMeetManagerTest, EventsAreReadWithTheirFallbacks)
{
    ConferaMeetManager manager;
    RecordingDelegate d;
    manager.setDelegate(&d);
    manager.participantJoined({ { "participantId", "p1" }, { "name", "Bob" } });
    manager.participantJoined(
        { { "participantId", "p2" }, { "displayName", "Cy" }, { "name", "x" }, { "audioMuted", false } });
    ASSERT_EQ(d.participants.size(), 2);
    EXPECT_EQ(d.participants[0].value("displayName"), "Bob");
    EXPECT_EQ(d.participants[0].value("audioMuted"), true) << "unsaid counts as muted";
    EXPECT_EQ(d.participants[0].value("jwtId"), QString(""));
    EXPECT_EQ(d.participants[1].value("displayName"), "Cy");
    EXPECT_EQ(d.participants[1].value("audioMuted"), false);

    manager.audioMutedChanged({ { "muted", 1 } });
    manager.audioMutedChanged({ { "muted", "yes" } });
    EXPECT_EQ(d.mutes, (QList<bool> { true, false }));

    struct Level {
        QVariant levels;
        QString text;
    };
    for (const Level& l : QList<Level> { { QVariantMap { { "p1", 0.5 } }, "{\"p1\":0.5}" },
             { QVariantList { 1, 2 }, "[1,2]" }, { QString("[0.1]"), "[0.1]" }, { 42, "[]" }, { QVariant(), "[]" } }) {
        manager.audioLevelChanged({ { "levels", l.levels } });
        EXPECT_EQ(d.levels.last(), l.text);
    }

    // The recording notice: only "off" in "file" mode.
    for (const auto& [status, mode] : QList<std::pair<QString, QString>> { { "off", "stream" }, { "on", "file" } })
        manager.recordingStatusChanged({ { "sessionData", QVariantMap { { "status", status }, { "mode", mode } } } });
    testsupport::drainEvents();
    EXPECT_EQ(window.topMostViewController(), window.rootViewController());
    manager.recordingStatusChanged({ { "sessionData", QVariantMap { { "status", "off" }, { "mode", "file" } } } });
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<AlertController*>(window.topMostViewController()); }));
    auto* alert = qobject_cast<AlertController*>(window.topMostViewController());
    EXPECT_EQ(alert->alertTitle(), "录制已停止");
    ASSERT_EQ(alert->actions().size(), 1);
    EXPECT_EQ(alert->actions().first().title, "知道了");
}

// The conference library tells that a conference ended, and, apart from it,
// that its screen may close: either alone takes the meeting's screen down.
TEST_F(ConferaMeetManagerTest, EitherEndOfAConferenceTakesItsScreenDown)
{
    for (const bool terminated : { true, false }) {
        SCOPED_TRACE(terminated ? "the conference ended" : "the screen may close");
        RecordingDelegate d;
        ConferaMeetManager manager;
        manager.setDelegate(&d);
        manager.startMeeting(window.rootViewController(), "ends", "Ann");
        ASSERT_TRUE(testsupport::runUntil([&] { return !d.joined.isEmpty(); }));
        QPointer<ViewController> meetingVC(manager.meetingViewController());
        ASSERT_EQ(window.topMostViewController(), meetingVC.data());
        if (terminated)
            manager.conferenceTerminated({ { "url", "https://meet/ends" } });
        else
            manager.readyToClose({});
        ASSERT_TRUE(testsupport::runUntil([&] { return !manager.meetingViewController(); }));
        EXPECT_EQ(window.topMostViewController(), window.rootViewController());
        EXPECT_EQ(d.terminated.size(), terminated ? 1 : 0);
        manager.cleanup();
    }
}

TEST_F(ConferaMeetManagerTest, PictureInPictureFloatsAndRestoresFullScreen)
{
    RecordingDelegate d;
    ConferaMeetManager manager;
    manager.setDelegate(&d);
    manager.startMeeting(window.rootViewController(), "pip", "Ann");
    ASSERT_TRUE(testsupport::runUntil([&] { return !d.joined.isEmpty(); }));
    ViewController* meetingVC = manager.meetingViewController();
    ASSERT_EQ(window.topMostViewController(), meetingVC);

    manager.enterPictureInPicture({});
    ASSERT_TRUE(testsupport::runUntil([&] { return manager.isInPiPMode(); }));
    EXPECT_EQ(window.topMostViewController(), window.rootViewController()) << "no longer presented";
    EXPECT_EQ(meetingVC->parentViewController(), window.rootViewController());
    QWidget* view = meetingVC->view();
    EXPECT_EQ(
        view->size(), QSize(conference::PiPViewCoordinator::kCardWidth, conference::PiPViewCoordinator::kCardHeight));
    EXPECT_GT(conference::ViewLayer::cornerRadius(view), 0);
    EXPECT_FALSE(view->findChildren<conference::GestureRecognizer*>().isEmpty());
    manager.enterPictureInPicture({}); // already floating: ignored

    // A tap on the card restores it: full screen, no gestures, corners or border left.
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return !manager.isInPiPMode(); }));
    EXPECT_EQ(manager.pipViewCoordinator(), nullptr);
    EXPECT_EQ(view->geometry(), window.contentView()->rect());
    EXPECT_TRUE(view->findChildren<conference::GestureRecognizer*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(conference::ViewLayer::cornerRadius(view), 0);
    EXPECT_EQ(conference::ViewLayer::borderWidth(view), 0);
    EXPECT_FALSE(conference::ViewLayer::clipsToBounds(view));
    EXPECT_EQ(meetingVC->parentViewController(), window.rootViewController()) << "stays a full-screen child";

    // Floating again from the child, then the conference ends: all of it goes.
    manager.enterPictureInPicture({});
    ASSERT_TRUE(testsupport::runUntil([&] { return manager.isInPiPMode(); }));
    QPointer<ViewController> gone(meetingVC);
    manager.endMeeting();
    ASSERT_TRUE(testsupport::runUntil([&] { return !gone; }));
    EXPECT_FALSE(manager.isInPiPMode());
    EXPECT_EQ(d.terminated.size(), 1);
    EXPECT_TRUE(window.rootViewController()->childViewControllers().isEmpty());
    manager.cleanup(); // again: harmless
}

// The card floats over a screen with buttons down its right side and along
// its bottom, as the meeting's detail page has: it takes a place that leaves
// them free to tap, and inside it the tiles show alone, none of the controls
// squeezed over another or out of the card.
TEST_F(ConferaMeetManagerTest, PictureInPictureLeavesTheButtonsBelowFreeAndShowsItsTilesAlone)
{
    QWidget* below = window.rootViewController()->view();
    QList<QPushButton*> buttons;
    for (const QRect& r :
        { QRect(16, 142, 358, 48), QRect(300, 600, 74, 44), QRect(330, 715, 40, 30), QRect(16, 800, 358, 44) }) {
        auto* b = new QPushButton(QStringLiteral("tap"), below);
        b->setGeometry(r);
        b->show();
        buttons << b;
    }
    // Rows the detail page reads (its participants, its live state) where the card would go.
    QList<QLabel*> rows;
    for (const auto& [text, r] :
        { std::pair { "参会者", QRect(16, 620, 200, 24) }, { "直播中", QRect(16, 700, 120, 24) } }) {
        auto* row = new QLabel(QString::fromUtf8(text), below);
        row->setGeometry(r);
        row->show();
        rows << row;
    }
    RecordingDelegate d;
    ConferaMeetManager manager;
    ASSERT_NO_FATAL_FAILURE(floatMeeting(manager, d, "pip"));
    QWidget* card = manager.meetingViewController()->view();
    QApplication::processEvents();
    testsupport::screenshot(window.contentView(), "conference-pip-over-buttons");
    for (QPushButton* b : buttons)
        EXPECT_FALSE(card->geometry().intersects(QRect(b->mapTo(window.contentView(), QPoint(0, 0)), b->size())))
            << "covers the button at " << b->x() << "," << b->y();
    for (QLabel* row : rows)
        EXPECT_FALSE(card->geometry().intersects(row->geometry())) << "covers " << row->text().toStdString();
    // A row that comes under the card later (the live state, once live): the card moves off it.
    auto* live = new QLabel(QStringLiteral("LIVE"), below);
    live->setGeometry(card->geometry().adjusted(10, 60, -10, -100));
    live->show();
    EXPECT_TRUE(testsupport::runUntil([&] { return !card->geometry().intersects(live->geometry()); }));
    for (QPushButton* b : buttons)
        EXPECT_FALSE(card->geometry().intersects(QRect(b->mapTo(window.contentView(), QPoint(0, 0)), b->size())));
    delete live;

    QList<QWidget*> shown;
    for (QWidget* w : card->findChildren<QWidget*>())
        if (w->isVisibleTo(card) && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
            shown << w;
    const auto frame = [&](QWidget* w) { return QRect(w->mapTo(card, QPoint(0, 0)), w->size()); };
    for (QWidget* w : shown) {
        EXPECT_TRUE(card->rect().contains(frame(w))) << w->objectName().toStdString() << " leaves the card";
        for (QWidget* other : shown)
            if (other != w && !w->isAncestorOf(other) && !other->isAncestorOf(w))
                EXPECT_FALSE(frame(w).intersects(frame(other)))
                    << w->objectName().toStdString() << " over " << other->objectName().toStdString();
    }
    EXPECT_NE(card->findChild<QListView*>(QStringLiteral("conferaMeetView.participants")), nullptr);

    // Restored, the controls are back.
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return !manager.isInPiPMode(); }));
    EXPECT_TRUE(card->findChild<QPushButton*>(QStringLiteral("conferaMeetView.micButton"))->isVisibleTo(card));
    manager.cleanup();
}

// With two others in the meeting, the card shows both tiles whole, and full size
// again their tiles are of the full size.
TEST_F(ConferaMeetManagerTest, PictureInPictureShowsEveryTileWhole)
{
    RecordingDelegate d;
    ConferaMeetManager manager;
    manager.setDelegate(&d);
    manager.startMeeting(window.rootViewController(), "pip2", "Ann");
    ASSERT_TRUE(testsupport::runUntil([&] { return !d.joined.isEmpty(); }));
    // Two others, each on a phone of their own.
    ApplicationWindow phones[2];
    RecordingDelegate events[2];
    ConferaMeetManager others[2];
    const char* names[2] = { "Bob", "Cy" };
    for (int i = 0; i < 2; ++i) {
        phones[i].setRootViewController(new ViewController);
        others[i].setDelegate(&events[i]);
        others[i].startMeeting(phones[i].rootViewController(), "pip2", names[i]);
        ASSERT_TRUE(testsupport::runUntil([&] { return !events[i].joined.isEmpty(); }));
    }
    auto* list = manager.conferaMeetView()->findChild<QListView*>(QStringLiteral("conferaMeetView.participants"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(testsupport::runUntil([&] { return list->model()->rowCount() == 2; }));

    const auto tiles = [&] {
        QList<QRect> out;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            out << list->visualRect(list->model()->index(row, 0));
        return out;
    };
    manager.enterPictureInPicture({});
    ASSERT_TRUE(testsupport::runUntil([&] { return manager.isInPiPMode(); }));
    QApplication::processEvents();
    testsupport::screenshot(window.contentView(), "conference-pip-tiles");
    ASSERT_EQ(tiles().size(), 2);
    for (const QRect& tile : tiles())
        EXPECT_TRUE(list->viewport()->rect().contains(tile))
            << tile.x() << "," << tile.y() << " " << tile.width() << "x" << tile.height() << " in "
            << list->viewport()->width() << "x" << list->viewport()->height();

    QTest::mouseClick(manager.meetingViewController()->view(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return !manager.isInPiPMode(); }));
    QApplication::processEvents();
    EXPECT_EQ(tiles().value(0).size(), QSize(110, 110));
    for (ConferaMeetManager& m : others)
        m.cleanup();
    manager.cleanup();
}

// A screen below whose scroll area holds a content of a fixed size: the card
// leaves that content as it is (margins taken from it would squeeze its rows),
// while a content the area sizes gets its room.
TEST_F(ConferaMeetManagerTest, PictureInPictureMakesRoomOnlyWhereTheContentGrowsWithIt)
{
    QWidget* below = window.rootViewController()->view();
    const auto areaOf = [&](bool resizable) {
        auto* area = new QScrollArea(below);
        area->setWidgetResizable(resizable);
        area->setGeometry(0, 0, 390, below->height());
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        for (int i = 0; i < 12; ++i)
            rows->addWidget(new QLabel(QStringLiteral("row %1").arg(i)));
        content->resize(390, 600);
        area->setWidget(content);
        area->show();
        return area;
    };
    for (const bool resizable : { false, true }) {
        SCOPED_TRACE(resizable ? "sized by the area" : "of a fixed size");
        QScrollArea* area = areaOf(resizable);
        QApplication::processEvents();
        const QMargins before = area->widget()->contentsMargins();
        const QRect lastRow = area->widget()->layout()->itemAt(11)->geometry();
        RecordingDelegate d;
        ConferaMeetManager manager;
        ASSERT_NO_FATAL_FAILURE(floatMeeting(manager, d, "room"));
        QApplication::processEvents();
        if (resizable) {
            EXPECT_NE(area->widget()->contentsMargins(), before);
        } else {
            EXPECT_EQ(area->widget()->contentsMargins(), before);
            EXPECT_EQ(area->widget()->layout()->itemAt(11)->geometry(), lastRow);
        }
        manager.cleanup();
        QApplication::processEvents();
        EXPECT_EQ(area->widget()->contentsMargins(), before);
        delete area;
    }
}

// Where the card goes among the buttons of a 390 by 844 screen: the
// preferred corner when free, else another corner, else up a side, else the
// preferred corner all the same.
TEST(PiPPlacement, TheFirstFreePlaceFromThePreferredCorner)
{
    using C = conference::PiPViewCoordinator;
    const QSize screen(390, 844);
    const QRect fullWidthTop(0, 100, 390, 60); // across both upper corners
    const QRect fullWidthLow(0, 600, 390, 60); // across both lower corners
    const struct {
        const char* name;
        QList<QRect> buttons;
        C::Position preferred;
        QRect expected;
        QList<QRect> texts = {};
    } cases[] = {
        { "nothing below", {}, C::LowerRightCorner, QRect(258, 598, 120, 200) },
        { "lower right taken", { QRect(300, 700, 40, 40) }, C::LowerRightCorner, QRect(258, 56, 120, 200) },
        { "the upper left preferred", {}, C::UpperLeftCorner, QRect(12, 56, 120, 200) },
        { "every corner taken: up the right side", { fullWidthTop, fullWidthLow }, C::LowerRightCorner,
            QRect(258, 398, 120, 200) },
        { "nowhere free", { QRect(0, 0, 390, 844) }, C::LowerRightCorner, QRect(258, 598, 120, 200) },
        // Rows of text down the page: the card covers the least of them a button leaves it.
        { "texts in the lower right", {}, C::LowerRightCorner, QRect(258, 56, 120, 200), { QRect(16, 600, 358, 30) } },
        { "texts everywhere but the lower left", {}, C::LowerRightCorner, QRect(12, 598, 120, 200),
            { QRect(0, 0, 390, 590), QRect(150, 590, 240, 254) } },
        { "the only place off the buttons has texts", { fullWidthTop, fullWidthLow }, C::LowerRightCorner,
            QRect(258, 398, 120, 200), { QRect(0, 0, 390, 844) } },
        { "the row the texts leave free, down the right side", { fullWidthTop }, C::LowerRightCorner,
            QRect(258, 302, 120, 200), { QRect(0, 200, 390, 100), QRect(0, 504, 390, 340) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = C::placeCard(screen, c.buttons, c.preferred, c.texts);
        EXPECT_EQ(placed, c.expected);
    }
}

// The conference view's own texts come from the app's catalogue in the app's
// language, and its title is the meeting's name.
TEST_F(ConferaMeetManagerTest, TheConferenceViewSpeaksTheAppsLanguage)
{
    const struct {
        LanguageManager::Language language;
        const char *micOn, *cameraOff, *pip, *cameraOffLabel;
    } cases[] = {
        { LanguageManager::Chinese, "麦克风", "镜头关", "小窗", "摄像头已关闭" },
        { LanguageManager::English, "Mic", "Cam off", "PiP", "Camera off" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.micOn);
        LanguageManager::sharedManager().setLanguage(c.language);
        RecordingDelegate d;
        ConferaMeetManager manager;
        manager.setDelegate(&d);
        manager.startMeeting(
            window.rootViewController(), "room1", "Weekly review", "Ann", QString(), QString(), false, true);
        ASSERT_TRUE(testsupport::runUntil([&] { return !d.joined.isEmpty(); }));
        conference::ConferaMeetView* view = manager.conferaMeetView();
        ASSERT_NE(view, nullptr);
        const auto text = [&](const char* name) {
            const auto* w = view->findChild<QWidget*>(QLatin1String(name));
            return w ? w->property("text").toString() : QString();
        };
        EXPECT_EQ(text("conferaMeetView.micButton"), QString::fromUtf8(c.micOn));
        EXPECT_EQ(text("conferaMeetView.cameraButton"), QString::fromUtf8(c.cameraOff));
        EXPECT_EQ(text("conferaMeetView.pipButton"), QString::fromUtf8(c.pip));
        EXPECT_EQ(text("conferaMeetView.localVideo"), QString::fromUtf8(c.cameraOffLabel));
        EXPECT_EQ(text("conferaMeetView.subject"), QStringLiteral("Weekly review"));
        if (c.language == LanguageManager::Chinese)
            testsupport::screenshot(window.contentView(), "conference-view-chinese");
        manager.cleanup();
    }
    LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
}

TEST_F(ConferaMeetManagerTest, VoiceRoomModeRunsOffScreenAndShowsOnRequest)
{
    RecordingDelegate d;
    ConferaMeetManager manager;
    manager.setDelegate(&d);
    manager.voiceRoomMode = true;
    manager.startMeeting(window.rootViewController(), "vr", QString(), "Ann", QString(), QString(), false, true);
    EXPECT_FALSE(manager.voiceRoomMode) << "one-shot";
    ApplicationWindow* vr = manager.vrWindow();
    ASSERT_TRUE(vr);
    EXPECT_EQ(vr->geometry(), QRect(-10000, -10000, 1, 1));
    EXPECT_EQ(WindowLevel::of(vr), WindowLevel::kNormal - 1);
    EXPECT_TRUE(vr->isVisible()) << "not hidden: it keeps running behind everything";
    EXPECT_EQ(window.topMostViewController(), window.rootViewController()) << "nothing presented";
    ASSERT_TRUE(testsupport::runUntil([&] { return !d.joined.isEmpty(); }));
    EXPECT_FALSE(manager.conferaMeetView()->isCameraCapturing());
    EXPECT_TRUE(manager.conferaMeetView()->isMicrophoneCapturing());

    manager.showConferaUI();
    ASSERT_TRUE(testsupport::runUntil([&] { return WindowLevel::of(vr) == WindowLevel::kNormal + 2; }));
    EXPECT_TRUE(vr->isKeyWindow());
    EXPECT_EQ(vr->geometry().size(), QSize(ApplicationWindow::kWidth, ApplicationWindow::kHeight));
    QPushButton* close = vr->findChild<QPushButton*>("conferaMeet.closeButton");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->property("tag").toInt(), ConferaMeetManager::kCloseButtonTag);
    EXPECT_EQ(close->geometry(), QRect(16, 50, 36, 36));

    // Picture-in-picture while the room's screen is up only sends it back.
    manager.enterPictureInPicture({});
    ASSERT_TRUE(testsupport::runUntil([&] { return WindowLevel::of(vr) == WindowLevel::kNormal - 1; }));
    EXPECT_FALSE(manager.isInPiPMode());
    EXPECT_TRUE(close->isHidden());
    EXPECT_TRUE(window.isKeyWindow());

    manager.showConferaUI();
    ASSERT_TRUE(testsupport::runUntil([&] { return WindowLevel::of(vr) == WindowLevel::kNormal + 2; }));
    close->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return WindowLevel::of(vr) == WindowLevel::kNormal - 1; }));

    QPointer<ApplicationWindow> vrGuard(vr);
    manager.cleanup();
    ASSERT_TRUE(testsupport::runUntil([&] { return !vrGuard; }));
    EXPECT_EQ(manager.conferaMeetView(), nullptr);
}

TEST_F(ConferaMeetManagerTest, CommandsWithoutAConferenceDoNothing)
{
    ConferaMeetManager manager;
    testsupport::LogCapture log;
    bool answered = false;
    manager.retrieveParticipantsInfo([&](const QVariantList& l) { answered = l.isEmpty(); });
    EXPECT_TRUE(answered);
    manager.muteParticipant("p1");
    manager.kickParticipant("p1");
    manager.endMeeting();
    manager.endConferenceForAll(); // tried anyway: no conference to end
    manager.setAudioMuted(true);
    testsupport::drainEvents();
    EXPECT_TRUE(log.contains("setAudioMuted YES ignored"));
    manager.showConferaUI();
    manager.hideConferaUI();
    manager.dismissForVoiceRoomMode();
    testsupport::drainEvents();
    EXPECT_TRUE(log.contains("showConferaUI: no voice-room window"));
}

TEST_F(ConferaMeetManagerTest, LocalRecordingEndsInAPreviewOverTheMeeting)
{
    RecordingDelegate d;
    ConferaMeetManager manager;
    manager.setDelegate(&d);
    manager.startMeeting(window.rootViewController(), "rec", "Ann");
    ASSERT_TRUE(testsupport::runUntil([&] { return !d.joined.isEmpty(); }));
    conference::ScreenRecorder& recorder = conference::ScreenRecorder::sharedRecorder();
    manager.veskLocalRecordingStart();
    EXPECT_TRUE(recorder.isRecording());
    manager.veskLocalRecordingStop();
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return qobject_cast<conference::ScreenRecordingPreviewController*>(window.topMostViewController()); }));
    auto* preview = qobject_cast<conference::ScreenRecordingPreviewController*>(window.topMostViewController());
    EXPECT_EQ(preview->presentingViewController(), manager.meetingViewController());
    EXPECT_GE(preview->frameCount(), 1);
    preview->finish();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return window.topMostViewController() == manager.meetingViewController(); }));

    // Unavailable: nothing starts.
    Config::instance().set("media.screenRecorder", false);
    manager.veskLocalRecordingStart();
    EXPECT_FALSE(recorder.isRecording());
    Config::instance().set("media.screenRecorder", true);
}
