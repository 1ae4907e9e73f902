// The meeting detail page against the meeting server fake and a fake host:
// what it shows, sharing, deleting, joining through the server's password
// check, the recordings and the live stream section.
#include "MeetingDetailScreen.h"
#include "conference/PiPViewCoordinator.h"
#include "harness/TestPaths.h"
#include "meeting/LiveStreamPage.h"
#include "meeting/LiveStreamPlayer.h"
#include "meeting/VideoPlayerPage.h"
#include "veneer/WebSurface.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <optional>

using namespace detailtest;

TEST(MeetingDetailPage, HostSeesTheMeetingSharesItAndDeletesIt)
{
    DetailScreen screen;
    screen.useLanguage(QStringLiteral("en"));
    screen.addMeeting(QStringLiteral("m1"), QStringLiteral("host1"), -12 * 60'000 - 30'000,
        QJsonObject { { "require_password", true } });
    meeting::MeetingDetailPage* page = screen.open(QStringLiteral("m1"), QStringLiteral("host1"));

    EXPECT_EQ(screen.text("meetingDetail.status"), QStringLiteral("Ongoing · 12min elapsed"));
    EXPECT_EQ(screen.text("meetingDetail.name"), QStringLiteral("Design review"));
    EXPECT_EQ(screen.text("meetingDetail.description"), QStringLiteral("Quarterly plans"));
    EXPECT_EQ(screen.text("meetingDetail.meetingId"), QStringLiteral("m1"));
    EXPECT_EQ(screen.text("meetingDetail.duration"), QStringLiteral("1 hours"));
    EXPECT_TRUE(screen.find<QWidget>("meetingDetail.passwordRow")->isVisibleTo(page));
    EXPECT_EQ(screen.text("meetingDetail.participantCount"), QStringLiteral("2"));
    // A picture address that is not "http" shows the letter circle.
    EXPECT_EQ(screen.rows("meetingDetail.participants"),
        (QStringList { QStringLiteral("Hanna\nHost"), QStringLiteral("?\nUnknown") }));
    EXPECT_FALSE(screen.find<QLabel>("meetingDetail.noParticipants")->isVisibleTo(page));
    EXPECT_EQ(screen.shown<QPushButton>("meetingDetail.primaryAction")->text(), QStringLiteral("▶ Join Now"));

    // The clock moves the status on its own.
    screen.time.advance(60'000);
    EXPECT_EQ(screen.text("meetingDetail.status"), QStringLiteral("Ongoing · 13min elapsed"));

    screen.tap("meetingDetail.share");
    const QString shared = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(shared.startsWith(QStringLiteral("You are invited to a meeting\n\nMeeting Name：Design review\n")));
    EXPECT_TRUE(shared.endsWith(QStringLiteral("\n\nThis meeting requires a password")));
    EXPECT_EQ(screen.toastText(), QStringLiteral("Meeting info copied to clipboard"));
    screen.tap("meetingDetail.copyId");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("m1"));
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-detail"));

    // Cancel keeps the meeting; Delete ends it and closes the page with true.
    screen.tap("meetingDetail.delete");
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("meetingDetail.deleteDialog.button0"); }));
    screen.tap("meetingDetail.deleteDialog.button0");
    EXPECT_TRUE(screen.server.hasRoom(QStringLiteral("m1")));
    QVariant result;
    QPointer<QWidget> alive(page);
    screen.root->pop(); // reopen so the route result can be seen
    page = screen.inEngine([&] {
        return new meeting::MeetingDetailPage(*voiceroom::MeetingInfo::fromJson(screen.server.room("m1").record),
            QStringLiteral("host1"), QString(), QString());
    });
    screen.root->push(page, [&](const QVariant& r) { result = r; });
    screen.tap("meetingDetail.delete");
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("meetingDetail.deleteDialog.button1"); }));
    screen.tap("meetingDetail.deleteDialog.button1");
    ASSERT_TRUE(screen.until([&] { return result.isValid(); }));
    EXPECT_TRUE(result.toBool());
    EXPECT_FALSE(screen.server.hasRoom(QStringLiteral("m1")));
    EXPECT_EQ(screen.toastText(), QStringLiteral("Meeting ended and deleted"));
}

TEST(MeetingDetailPage, AGuestGetsNoDeleteAndWaitsForTheStart)
{
    DetailScreen screen;
    screen.useLanguage(QStringLiteral("en"));
    screen.addMeeting(QStringLiteral("m2"), QStringLiteral("host1"), 3 * 3600'000 + 20 * 60'000);
    meeting::MeetingDetailPage* page = screen.open(QStringLiteral("m2"), QStringLiteral("guest"));
    EXPECT_EQ(screen.text("meetingDetail.status"), QStringLiteral("Upcoming · In 3h 20m"));
    EXPECT_FALSE(screen.find<QPushButton>("meetingDetail.delete")->isVisibleTo(page));
    EXPECT_FALSE(screen.find<QPushButton>("meetingDetail.startStream")->isVisibleTo(page));
    EXPECT_EQ(screen.text("meetingDetail.liveNotStarted"), QStringLiteral("主持人尚未开始直播"));
    screen.tap("meetingDetail.primaryAction");
    EXPECT_EQ(screen.toastText(), QStringLiteral("Before start, only the host can enter early"));
    EXPECT_TRUE(screen.callsOf(QStringLiteral("launchMeeting")).isEmpty());

    // A language change reaches every text at once.
    screen.useLanguage(QStringLiteral("zh"));
    EXPECT_EQ(screen.text("meetingDetail.title"), QStringLiteral("会议详情"));
    EXPECT_TRUE(screen.text("meetingDetail.status").startsWith(QStringLiteral("即将开始")));
}

TEST(MeetingDetailPage, JoiningAProtectedMeetingPassesTheServersPasswordCheck)
{
    DetailScreen screen;
    screen.useLanguage(QStringLiteral("en"));
    testsupport::LogCapture log;
    screen.addMeeting(QStringLiteral("m3"), QStringLiteral("host1"), -60'000);
    screen.server.setMeetingPassword(QStringLiteral("m3"), QStringLiteral("pw-4711"));
    screen.open(QStringLiteral("m3"), QStringLiteral("guest"));

    // A minimised voice room blocks the join.
    screen.host.serveValue(kMeeting, QStringLiteral("isVoiceRoomActive"), true);
    screen.tap("meetingDetail.primaryAction");
    ASSERT_TRUE(screen.until([&] { return !screen.toastText().isEmpty(); }));
    EXPECT_EQ(screen.toastText(), QStringLiteral("请先恢复或关闭当前最小化语音房"));
    EXPECT_EQ(screen.find<QLineEdit>("passwordDialog.field"), nullptr);
    screen.host.serveValue(kMeeting, QStringLiteral("isVoiceRoomActive"), false);

    screen.tap("meetingDetail.primaryAction");
    ASSERT_TRUE(screen.until([&] { return screen.find<QLineEdit>("passwordDialog.field"); }));
    auto* field = screen.find<QLineEdit>("passwordDialog.field");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setText(QStringLiteral("guess"));
    screen.tap("passwordDialog.confirm");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("Wrong password"); }));
    EXPECT_NE(screen.find<QLineEdit>("passwordDialog.field"), nullptr);
    EXPECT_EQ(screen.find<QWidget>("mediaSheet"), nullptr);

    screen.find<QLineEdit>("passwordDialog.field")->setText(QStringLiteral("pw-4711"));
    screen.tap("passwordDialog.confirm");
    ASSERT_TRUE(screen.until([&] { return screen.shown<QPushButton>("mediaSheet.join"); }));
    EXPECT_EQ(screen.find<QWidget>("passwordDialog"), nullptr);
    EXPECT_EQ(screen.text("mediaSheet.camera.state"), QStringLiteral("Off"));
    EXPECT_EQ(screen.text("mediaSheet.microphone.state"), QStringLiteral("Off"));
    screen.tap(screen.find<QWidget>("mediaSheet.camera.switch"));
    EXPECT_EQ(screen.text("mediaSheet.camera.state"), QStringLiteral("On"));
    screen.tap("mediaSheet.join");
    ASSERT_TRUE(screen.until([&] { return !screen.callsOf(QStringLiteral("launchMeeting")).isEmpty(); }));
    const QVariantMap launch = screen.callsOf(QStringLiteral("launchMeeting")).first().arguments.toMap();
    EXPECT_EQ(launch,
        (QVariantMap { { "roomId", "room-m3" }, { "meetingName", "Design review" }, { "isHost", false },
            { "meetingId", "m3" }, { "enableCamera", true }, { "enableMic", false }, { "isObserver", false } }));
    // The join report carried the accepted password: the server let the guest in.
    const QJsonArray participants = screen.server.room("m3").record.value("participants").toArray();
    EXPECT_EQ(participants.last().toObject().value("user_id").toString(), QStringLiteral("guest"));
    EXPECT_EQ(participants.last().toObject().value("nickname").toString(), QStringLiteral("User guest"));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("pw-4711"))) << line.toStdString();
}

TEST(MeetingDetailPage, RecordingsAreListedInTheServersOrderAndOpenThePlayer)
{
    DetailScreen screen;
    fakemeeting::Room& room = screen.addMeeting(QStringLiteral("m4"), QStringLiteral("host1"), -3 * 3600'000);
    const qint64 at = QDateTime(QDate(2026, 3, 7), QTime(9, 5)).toMSecsSinceEpoch();
    const QString first
        = screen.server.addRecording(room.roomId, QStringLiteral("r1.mp4"), QByteArray("mp4"), "video/mp4", at);
    screen.server.addRecording(room.roomId, QStringLiteral("r2.mp4"), QByteArray("mp4"), "video/mp4", 0);
    screen.server.addRecording(QStringLiteral("other"), QStringLiteral("r3.mp4"), QByteArray("mp4"), "video/mp4", at);
    meeting::MeetingDetailPage* page = screen.open(QStringLiteral("m4"), QStringLiteral("guest"));
    ASSERT_TRUE(screen.until([&] { return screen.rows("meetingDetail.recordings").size() == 2; }));
    EXPECT_TRUE(screen.server.calls().contains(QStringLiteral("GET /recordings")));
    EXPECT_EQ(screen.rows("meetingDetail.recordings"),
        (QStringList { QStringLiteral("录制记录 1\n2026/03/07 09:05"), QStringLiteral("录制记录 2") }));
    EXPECT_FALSE(screen.find<QLabel>("meetingDetail.liveNotStarted")->isVisibleTo(page)); // ended: no live section
    EXPECT_EQ(screen.text("meetingDetail.endedBox"), QStringLiteral("会议已结束"));
    QScrollBar* scroll = screen.find<QScrollArea>("meetingDetail.scroll")->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-detail-recordings"));

    screen.tapRow("meetingDetail.recordings", 0);
    auto* player = qobject_cast<QWidget*>(screen.root->top());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->objectName(), QStringLiteral("VideoPlayerPage"));
    EXPECT_EQ(screen.text("recordingPlayer.title"), QStringLiteral("录制记录 1"));
    screen.tap("recordingPlayer.copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), first);
    EXPECT_EQ(screen.toastText(), QStringLiteral("链接已复制"));
}

// Recordings that do not load say so and offer to load them again, instead of
// saying the meeting has none; a later failure keeps the rows shown.
TEST(MeetingDetailPage, RecordingsThatFailToLoadAreToldAndLoadAgain)
{
    DetailScreen screen;
    fakemeeting::Room& room = screen.addMeeting(QStringLiteral("m6"), QStringLiteral("host1"), -3 * 3600'000);
    screen.server.addRecording(room.roomId, QStringLiteral("r1.mp4"), QByteArray("mp4"), "video/mp4", 0);
    screen.server.failNext(QStringLiteral("/recordings"), 500);
    meeting::MeetingDetailPage* page = screen.open(QStringLiteral("m6"), QStringLiteral("guest"));
    QWidget* failed = screen.find<QWidget>("meetingDetail.recordingsFailed");
    ASSERT_NE(failed, nullptr);
    ASSERT_TRUE(screen.until([&] { return failed->isVisibleTo(page); }));
    EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), QStringLiteral("加载失败"));
    EXPECT_FALSE(screen.find<QLabel>("meetingDetail.noRecordings")->isVisibleTo(page));
    QScrollBar* scroll = screen.find<QScrollArea>("meetingDetail.scroll")->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-detail-recordings-failed"));

    testsupport::tap(failed->findChild<QPushButton*>("status.button"));
    ASSERT_TRUE(screen.until([&] { return screen.rows("meetingDetail.recordings").size() == 1; }));
    EXPECT_FALSE(failed->isVisibleTo(page));

    screen.server.failNext(QStringLiteral("/recordings"), 500);
    screen.tap("meetingDetail.refreshRecordings");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("加载失败"); }));
    EXPECT_EQ(screen.rows("meetingDetail.recordings").size(), 1) << "the rows shown stay";
    EXPECT_FALSE(failed->isVisibleTo(page));
}

// A voice room the host cannot open says so on its detail page.
TEST(MeetingDetailPage, AVoiceRoomTheHostCannotOpenIsTold)
{
    DetailScreen screen;
    screen.addMeeting(QStringLiteral("v1"), QStringLiteral("host1"), -60'000,
        QJsonObject { { "meeting_type", QStringLiteral("voice_room") } });
    screen.host.serve(kMeeting, QStringLiteral("openVoiceRoom"), [](const QVariant&, veneer::MethodReply reply) {
        reply.error(QStringLiteral("BUSY"), QStringLiteral("another room"));
    });
    screen.open(QStringLiteral("v1"), QStringLiteral("guest"));
    screen.tap("meetingDetail.primaryAction");
    ASSERT_TRUE(screen.until([&] { return screen.toastText() == QStringLiteral("打开语音房失败"); }));
    EXPECT_EQ(screen.callsOf(QStringLiteral("openVoiceRoom")).size(), 1);
}

TEST(MeetingDetailPage, ARecordingPlaysFromTheServersMediaFile)
{
    DetailScreen screen;
    fakemeeting::Room& room = screen.addMeeting(QStringLiteral("m5"), QStringLiteral("host1"), -3 * 3600'000);
    QFile file(testpaths::inSource(QStringLiteral(MEETING_TEST_DATA "/recording.webm")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    screen.server.addRecording(room.roomId, QStringLiteral("r1.webm"), file.readAll(), "video/webm", 0);
    meeting::MeetingDetailPage* page = screen.open(QStringLiteral("m5"), QStringLiteral("guest"));
    ASSERT_TRUE(screen.until([&] { return screen.rows("meetingDetail.recordings").size() == 1; }));
    screen.tapRow("meetingDetail.recordings", 0);
    auto* player = dynamic_cast<meeting::VideoPlayerPage*>(screen.root->top());
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->surface(), nullptr) << "no web view on this machine";
    ASSERT_TRUE(screen.until([&] { return !player->loading(); }, 3000));
    // The page's own video element reads the file's length once it has loaded it.
    player->surface()->runJavaScript(
        QStringLiteral("var v = document.querySelector('video');"
                       "function told() { document.title = 'duration ' + v.duration.toFixed(1); }"
                       "if (v.readyState >= 1) told(); else v.addEventListener('loadedmetadata', told);"));
    ASSERT_TRUE(screen.until([&] { return player->surface()->title().startsWith(QLatin1String("duration")); }, 3000))
        << player->surface()->title().toStdString();
    EXPECT_EQ(player->surface()->title(), QStringLiteral("duration 1.0"));
    testsupport::screenshot(&screen.window, QStringLiteral("meeting-recording-player"));
    Q_UNUSED(page);
}

// A meeting floated into its picture-in-picture card over the detail page it
// was joined from: whatever the card covers of the page's texts (the host and
// the participants among them) can be scrolled out from under it, where the
// card put itself and where the person dragged it (to the top, the page's
// texts start below it); scrolling leaves the card where it is, and once the
// card goes the page scrolls as before.
TEST(MeetingDetailPage, WhatThePictureInPictureCardCoversCanBeScrolledOutFromUnderIt)
{
    DetailScreen screen;
    screen.addMeeting(QStringLiteral("p1"), QStringLiteral("host1"), -60'000);
    meeting::MeetingDetailPage* page = screen.open(QStringLiteral("p1"), QStringLiteral("guest"));
    auto* scroll = screen.find<QScrollArea>("meetingDetail.scroll");
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    QApplication::processEvents();
    const int rangeBefore = bar->maximum();

    // The texts of the page in the window, the drawn rows of its lists among them.
    const auto texts = [&] {
        QList<std::pair<QString, QRect>> out;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisibleTo(page) && !label->text().trimmed().isEmpty())
                out.append({ label->text(), QRect(label->mapTo(&screen.window, QPoint(0, 0)), label->size()) });
        for (QListView* list : page->findChildren<QListView*>()) {
            auto* drawn = dynamic_cast<DrawnRows*>(list->itemDelegate());
            for (int row = 0; drawn && list->isVisibleTo(page) && row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                out.append({ drawn->rowText(index),
                    list->visualRect(index).translated(list->viewport()->mapTo(&screen.window, QPoint(0, 0))) });
            }
        }
        return out;
    };
    const QRect port(scroll->viewport()->mapTo(&screen.window, QPoint(0, 0)), scroll->viewport()->size());

    struct Case {
        const char* where;
        std::optional<QPoint> draggedTo;
        bool covers;
    } cases[] = { { "where the card put itself", std::nullopt, true },
        { "dragged to the top left", QPoint(12, 60), false }, { "dragged down the left", QPoint(12, 620), true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        bar->setValue(0);
        auto* card = new QWidget(&screen.window);
        card->setObjectName(QStringLiteral("pipCard"));
        card->setStyleSheet(QStringLiteral("background: #15161a;"));
        card->setAttribute(Qt::WA_StyledBackground);
        auto* coordinator = new conference::PiPViewCoordinator(card);
        coordinator->configureAsStickyView(&screen.window);
        coordinator->enterPictureInPicture();
        QApplication::processEvents();
        if (c.draggedTo) {
            const QPoint from = card->mapToGlobal(QPoint(10, 10));
            const QPoint to = from + (*c.draggedTo - card->pos());
            for (const auto& [type, at] : { std::pair { QEvent::MouseButtonPress, from }, { QEvent::MouseMove, to },
                     { QEvent::MouseButtonRelease, to } }) {
                QMouseEvent event(type, card->mapFromGlobal(at), at, Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(card, &event);
            }
            QApplication::processEvents();
            ASSERT_EQ(card->pos(), *c.draggedTo);
        }
        const QRect placed = card->geometry();
        testsupport::screenshot(&screen.window, QStringLiteral("meeting-detail-pip-%1").arg(&c - cases));

        // Each text by its place in the page (two may read the same).
        QList<qsizetype> covered;
        const auto before = texts();
        for (qsizetype i = 0; i < before.size(); ++i)
            if (before[i].second.intersects(placed))
                covered << i;
        EXPECT_EQ(!covered.isEmpty(), c.covers);
        QSet<qsizetype> brought;
        for (int value = bar->minimum(); value <= bar->maximum(); value += 2) {
            bar->setValue(value);
            QApplication::processEvents();
            EXPECT_EQ(card->geometry(), placed) << "the card moved as the page scrolled to " << value;
            const auto now = texts();
            for (qsizetype i = 0; i < now.size(); ++i)
                if (port.contains(now[i].second) && !now[i].second.intersects(placed))
                    brought << i;
        }
        testsupport::screenshot(&screen.window, QStringLiteral("meeting-detail-pip-%1-scrolled").arg(&c - cases));
        for (qsizetype i : covered)
            EXPECT_TRUE(brought.contains(i)) << "\"" << before[i].first.toStdString() << "\" stays under the card";

        coordinator->exitPictureInPicture();
        delete coordinator;
        delete card;
        QApplication::processEvents();
        EXPECT_EQ(bar->maximum(), rangeBefore) << "the room stays after the card went";
    }
}
