// The chat, gift, coin and listener layers drawn over a room, each read and
// tapped as a user would, with a picture of each.
#include "FakeMeetingServer.h"
#include "RoomTestSupport.h"
#include "companions/Avatar.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "os/Config.h"
#include "voiceroom/VoiceRoomBgEffect.h"
#include "voiceroom/VoiceRoomChatView.h"
#include "voiceroom/VoiceRoomGiftOverlay.h"
#include "voiceroom/VoiceRoomGiftPanel.h"
#include "voiceroom/VoiceRoomListeners.h"
#include "voiceroom/VoiceRoomPageState.h"
#include "voiceroom/VoiceRoomRecharge.h"

#include <QBuffer>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

using namespace voiceroom;
using testsupport::runUntil;

namespace {

// One turn of the gift panel's refresh arrow.
constexpr qint64 RefreshTurnMs = 700;

class RoomLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // Pictures by user id come from the IM server's address: here one
        // that has none.
        Config::instance().set(QStringLiteral("imrest.baseUrl"), server.apiBaseUrl());
        fakemeeting::Room& room
            = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
        room.liveStatus = QStringLiteral("live");
        room.seats.append(fakemeeting::FakeMeetingServer::seat(1, QStringLiteral("sam"), QStringLiteral("Sam")));
        auto line = [&room](const QString& uid, const QString& nick, const QString& content) {
            room.messages.append(QJsonObject { { QStringLiteral("id"), room.nextMessageId++ },
                { QStringLiteral("user_id"), uid }, { QStringLiteral("nickname"), nick },
                { QStringLiteral("content"), content }, { QStringLiteral("created_at"), 1 } });
        };
        line(QStringLiteral("system"), QString(), QStringLiteral("欢迎来到语音房，请文明发言"));
        line(QStringLiteral("host"), QStringLiteral("Hostess"), QStringLiteral("大家好，今晚聊聊音乐"));
        line(QStringLiteral("sam"), QStringLiteral("Sam"), QStringLiteral("我先来一首"));
        line(QStringLiteral("bob"), QString(),
            QStringLiteral("a long comment that wraps over more than one line in "
                           "the bubble, to show how the text flows"));
        const auto args
            = roomtest::roomArgs<VoiceRoomPageState::Args>(server, QStringLiteral("ann"), QStringLiteral("Ann"));
        page = std::make_unique<VoiceRoomPageState>(args, &native);
        QObject::connect(page.get(), &VoiceRoomPageState::message, [this](const QString& t) { snacks.append(t); });
        page->start();
        ASSERT_TRUE(runUntil([this] { return page->_snapshot && page->_wsConnected; }));

        stage = std::make_unique<QWidget>();
        stage->resize(390, 844);
        auto* background = new VoiceRoomBgEffect(QStringLiteral("nebula"), stage.get());
        background->setGeometry(stage->rect());
    }

    template <typename T> T* find(const QString& name) const { return stage->findChild<T*>(name); }

    // Lays a sheet at the bottom of the stage, as the sheet's overlay does.
    void placeSheet(QWidget* sheet, int height = 0)
    {
        sheet->setParent(stage.get());
        const int h = height > 0 ? height : sheet->sizeHint().height();
        sheet->setGeometry(0, stage->height() - h, stage->width(), h);
        sheet->show();
    }

    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    roomtest::FakeNative native;
    std::unique_ptr<VoiceRoomPageState> page;
    std::unique_ptr<QWidget> stage;
    QStringList snacks;
};

} // namespace

TEST_F(RoomLayers, ChatOverTheRoomWithNoticesAndComposer)
{
    auto* overlay = new VoiceRoomChatOverlay(page.get(), stage.get());
    overlay->setGeometry(0, 0, 390, 770);
    auto* notices = new VoiceRoomSystemNotices(page.get(), stage.get());
    notices->setGeometry(0, 0, 390, 770);
    VoiceRoomChat chat(page.get());
    auto* composer = new VoiceRoomChatComposer(&chat, stage.get());
    composer->setGeometry(stage->rect());

    page->_appendSystemMessage(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("进入了房间"));
    page->_pushOverlaySystemMessage(QStringLiteral("主持人已开启评论禁言"));
    auto* list = find<QListView>(QStringLiteral("voiceRoomChat.list"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 4);
    // Colours by role: host gold with its badge, seated blue, audience pink, named by id when nameless.
    const auto* model = static_cast<const VoiceRoomChatModel*>(list->model());
    EXPECT_TRUE(model->look(0).system);
    EXPECT_EQ(model->look(1).role, ChatRole::Host);
    EXPECT_EQ(model->look(2).role, ChatRole::Seated);
    EXPECT_EQ(model->look(3).role, ChatRole::Audience);
    EXPECT_EQ(model->look(3).name, QStringLiteral("bob"));
    EXPECT_FALSE(overlay->overflowing()) << "a few comments do not fade";
    testsupport::screenshot(stage.get(), "voice-room-chat");

    // The composer opens over the keyboard, sends, and a tap above it closes it.
    EXPECT_FALSE(composer->isVisible());
    ASSERT_TRUE(chat.activateComposer());
    EXPECT_TRUE(composer->isVisible());
    composer->input()->setText(QString(130, QLatin1Char('y')));
    EXPECT_EQ(composer->input()->text().size(), 120);
    composer->input()->setText(QStringLiteral("嗨"));
    emit composer->input()->textEdited(QStringLiteral("嗨"));
    testsupport::screenshot(stage.get(), "voice-room-chat-composer");
    composer->sendButton()->click();
    ASSERT_TRUE(runUntil([&] { return list->model()->rowCount() == 5; }));
    EXPECT_FALSE(composer->isVisible());

    // Once the list can scroll, its top fades.
    for (int i = 0; i < 12; ++i)
        server.room(QStringLiteral("r1"))
            .messages.append(QJsonObject { { QStringLiteral("id"), 100 + i },
                { QStringLiteral("user_id"), QStringLiteral("bob") },
                { QStringLiteral("nickname"), QStringLiteral("Bob") },
                { QStringLiteral("content"), QStringLiteral("line %1").arg(i) }, { QStringLiteral("created_at"), 2 } });
    QCoro::waitFor(page->_loadSnapshot());
    ASSERT_TRUE(runUntil([&] { return overlay->overflowing(); }));

    // Muted: the send button turns inert.
    server.room(QStringLiteral("r1")).chatMuted = true;
    QCoro::waitFor(page->_loadSnapshot());
    EXPECT_FALSE(chat.activateComposer());
    EXPECT_FALSE(composer->sendButton()->isEnabled());
}

TEST_F(RoomLayers, GiftPanelSendsTheSelectedGiftAndShowsTheBalance)
{
    server.setCoins(QStringLiteral("ann"), 1200);
    QCoro::waitFor(page->_refreshMyCoins(true));
    auto* panel = new VoiceRoomGiftPanel(page.get());
    placeSheet(panel);
    auto* balance = find<QLabel>(QStringLiteral("voiceRoomGift.balance"));
    ASSERT_TRUE(balance);
    EXPECT_TRUE(balance->text().endsWith(QStringLiteral("1,200")));
    // The host is preselected; Sam can be chosen.
    EXPECT_EQ(panel->model().selectedRecipient()->userId, QStringLiteral("host"));
    ASSERT_TRUE(find<QPushButton>(QStringLiteral("voiceRoomGift.recipient.sam")));

    testsupport::tap(find<QWidget>(QStringLiteral("voiceRoomGift.tile.coffee")));
    EXPECT_EQ(panel->model().selectedGift().id, QStringLiteral("coffee"));
    auto* send = find<QPushButton>(QStringLiteral("voiceRoomGift.send"));
    ASSERT_TRUE(send);
    EXPECT_EQ(send->parentWidget()->objectName(), QStringLiteral("voiceRoomGift.tile.coffee"));
    EXPECT_EQ(send->text(), QStringLiteral("赠送"));
    auto* badge = find<QWidget>(QStringLiteral("voiceRoomGift.combo.coffee"));
    ASSERT_TRUE(badge);
    send->click();
    ASSERT_TRUE(runUntil([&] { return panel->model().comboCount() == 1; }));
    EXPECT_EQ(send->text(), QStringLiteral("再送"));
    EXPECT_TRUE(badge->isHidden()) << "one send is no combo yet";
    send->click();
    EXPECT_EQ(send->text(), QStringLiteral("再送")) << "the button keeps its label while the gift goes out";
    ASSERT_TRUE(runUntil([&] { return panel->model().comboCount() == 2; }));
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 1200 - 2 * 9) << "each accepted gift is paid once";
    EXPECT_TRUE(balance->text().endsWith(QStringLiteral("1,182")));
    // The count pops on the tile's corner badge; the button only says "give again".
    EXPECT_EQ(send->text(), QStringLiteral("再送"));
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->property("text").toString(), QStringLiteral("x2"));
    EXPECT_EQ(badge->parentWidget()->objectName(), QStringLiteral("voiceRoomGift.tile.coffee"));
    time.advance(VoiceRoomGiftPanelModel::kBadgePopMs / 2);
    testsupport::screenshot(stage.get(), "voice-room-gift-panel-combo-pop");
    time.advance(VoiceRoomGiftPanelModel::kBadgePopMs);
    testsupport::screenshot(stage.get(), "voice-room-gift-panel");
    // The window runs out 2.5 s after the last accepted send.
    time.advance(VoiceRoomGiftPanelModel::kComboWindowMs);
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(send->text(), QStringLiteral("赠送"));

    // The refresh turns while it runs and stops at rest; a gift to Ann turns it once.
    auto* refresh = find<QPushButton>(QStringLiteral("voiceRoomGift.refresh"));
    refresh->click();
    time.advance(RefreshTurnMs / 2);
    EXPECT_GT(refresh->property("angle").toDouble(), 0.0);
    ASSERT_TRUE(runUntil([&] {
        time.advance(50);
        return refresh->property("angle").toDouble() == 0.0;
    }));
    page->_coinRefreshTick.set(page->_coinRefreshTick.value() + 1);
    time.advance(RefreshTurnMs / 2);
    EXPECT_GT(refresh->property("angle").toDouble(), 0.0);
    time.advance(RefreshTurnMs);
    EXPECT_EQ(refresh->property("angle").toDouble(), 0.0);

    find<QPushButton>(QStringLiteral("voiceRoomGift.tab2"))->click();
    EXPECT_EQ(find<QLabel>(QStringLiteral("voiceRoomGift.error"))->text(), QStringLiteral("该分区即将上线，敬请期待"));

    // A gift whose answer is lost holds the button until the wallet says it was given.
    const QString gifts = QStringLiteral("/api/voice-rooms/r1/gifts");
    const QString wallet = QStringLiteral("/api/voice-rooms/coins/ann");
    const int asked = server.http().requestCount(gifts);
    server.http().holdAnswers(gifts);
    server.http().holdAnswers(wallet);
    send->click();
    ASSERT_TRUE(runUntil([&] { return server.http().heldCount(gifts) == 1; }));
    time.advance(kGiftSendTimeoutMs);
    ASSERT_TRUE(runUntil([&] { return server.http().heldCount(wallet) == 1; }));
    EXPECT_FALSE(send->isEnabled());
    send->click();
    server.http().releaseAnswers(wallet);
    ASSERT_TRUE(runUntil([&] { return send->isEnabled(); }));
    EXPECT_EQ(server.http().requestCount(gifts), asked + 1);
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 1182 - 9);
    EXPECT_EQ(panel->model().comboCount(), 1) << "the gift the wallet shows paid counts as given";
    server.http().releaseAnswers(gifts);
}

TEST_F(RoomLayers, AnOpenGiftPanelOffersOnlyWhoIsInTheRoomNow)
{
    server.setCoins(QStringLiteral("ann"), 100);
    QCoro::waitFor(page->_refreshMyCoins(true));
    auto* panel = new VoiceRoomGiftPanel(page.get());
    placeSheet(panel);
    const auto chip = [&](const char* uid) {
        return find<QPushButton>(QStringLiteral("voiceRoomGift.recipient.") + QLatin1String(uid));
    };
    ASSERT_TRUE(chip("sam"));
    chip("sam")->click();
    ASSERT_EQ(panel->model().selectedRecipient()->userId, QStringLiteral("sam"));
    auto* send = find<QPushButton>(QStringLiteral("voiceRoomGift.send"));
    auto* error = find<QLabel>(QStringLiteral("voiceRoomGift.error"));

    // Sam leaves his seat while Ann chose him: he is no longer offered, and
    // nobody is chosen in his place.
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.seats = {};
    server.push(QStringLiteral("r1"), QStringLiteral("seat_changed"),
        QJsonObject { { QStringLiteral("userId"), QStringLiteral("sam") }, { QStringLiteral("action"), "left" } });
    ASSERT_TRUE(runUntil([&] { return !chip("sam"); }));
    EXPECT_FALSE(panel->model().selectedRecipient());
    ASSERT_TRUE(chip("host"));
    EXPECT_TRUE(chip("host")->isVisibleTo(panel));
    testsupport::screenshot(stage.get(), "voice-room-gift-panel-guest-left");
    send->click();
    ASSERT_TRUE(runUntil([&] { return !error->text().isEmpty(); }));
    EXPECT_EQ(error->text(), QStringLiteral("当前没有可赠送的对象"));
    testsupport::drainEvents();
    EXPECT_EQ(server.coins(QStringLiteral("sam")), 0) << "a gift went to someone who left";
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 100);

    // He comes back: offered again, for Ann to choose.
    room.seats.append(fakemeeting::FakeMeetingServer::seat(2, QStringLiteral("sam"), QStringLiteral("Sam")));
    server.push(QStringLiteral("r1"), QStringLiteral("seat_changed"),
        QJsonObject { { QStringLiteral("userId"), QStringLiteral("sam") }, { QStringLiteral("action"), "approved" },
            { QStringLiteral("seatIndex"), 2 }, { QStringLiteral("nickname"), QStringLiteral("Sam") } });
    ASSERT_TRUE(runUntil([&] { return chip("sam") != nullptr; }));
    EXPECT_FALSE(panel->model().selectedRecipient());
    chip("sam")->click();
    send->click();
    ASSERT_TRUE(runUntil([&] { return server.coins(QStringLiteral("sam")) == 1; }));
}

TEST_F(RoomLayers, GiftOverlayPlaysWhatTheServerBroadcasts)
{
    auto* overlay = new VoiceRoomGiftOverlay(&page->giftOverlayController(), stage.get());
    overlay->setGeometry(stage->rect());
    server.setCoins(QStringLiteral("bob"), 100);
    MeetingApiService bob(server.apiBaseUrl());
    bob.setAuthToken(server.issueToken(QStringLiteral("bob")));
    MeetingApiService::GiftRequest gift;
    gift.meetingId = QStringLiteral("r1");
    gift.userId = QStringLiteral("bob");
    gift.nickname = QStringLiteral("Bob");
    gift.giftId = QStringLiteral("trophy");
    gift.giftName = QStringLiteral("奖杯");
    gift.receiverId = QStringLiteral("host");
    gift.receiverNickname = QStringLiteral("Hostess");
    ASSERT_TRUE(QCoro::waitFor(bob.sendVoiceRoomGift(gift)).success);
    ASSERT_TRUE(runUntil([&] { return overlay->queue().current().has_value(); }));
    time.advance(1200);
    testsupport::screenshot(stage.get(), "voice-room-gift-overlay");
    EXPECT_EQ(page->_receivedRanking.value().value(0).userId, QStringLiteral("host"));
}

TEST_F(RoomLayers, ListenerSheetPagesTheListenersAndFollowsTheRankings)
{
    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    room.listeners.clear();
    room.listeners.append(QJsonObject {
        { QStringLiteral("user_id"), QStringLiteral("ann") }, { QStringLiteral("nickname"), QStringLiteral("Ann") } });
    room.listeners.append(QJsonObject { { QStringLiteral("user_id"), QStringLiteral("host") },
        { QStringLiteral("nickname"), QStringLiteral("Hostess") } });
    for (int i = 0; i < 43; ++i)
        room.listeners.append(QJsonObject { { QStringLiteral("user_id"), QStringLiteral("u%1").arg(i) },
            { QStringLiteral("nickname"), QStringLiteral("听众%1").arg(i) } });
    room.giftSentRankings = QJsonArray { QJsonObject { { QStringLiteral("userId"), QStringLiteral("bob") },
        { QStringLiteral("nickname"), QStringLiteral("Bob") }, { QStringLiteral("coins"), 12345 } } };
    QCoro::waitFor(page->_loadSnapshot());

    auto* sheet = new VoiceRoomListenerSheet(page.get());
    placeSheet(sheet, 506);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("voiceRoomListeners.tab0"))->text(),
        QStringLiteral("在线听众 %1").arg(page->_snapshot->listenerCount));
    VoiceRoomListenerModel* listeners = sheet->model(0);
    EXPECT_EQ(listeners->rowCount(), 21) << "20 rows and a spinner";
    for (int i = 0; i < listeners->total(); ++i)
        EXPECT_EQ(listeners->row(i).isHost, listeners->row(i).userId == QStringLiteral("host"));
    testsupport::drainEvents();
    testsupport::screenshot(stage.get(), "voice-room-listeners");
    QListView* list = sheet->list(0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(listeners->shown(), 40);
    testsupport::drainEvents();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(listeners->rowCount(), 45) << "all, without a spinner";

    // A gift while the sheet is open shows in the rankings at once.
    sheet->selectTab(1);
    EXPECT_EQ(sheet->model(1)->total(), 1);
    server.setCoins(QStringLiteral("ann"), 50);
    QCoro::waitFor(sendGift(page.get(), *voiceRoomGiftById(QStringLiteral("mic")), 1,
        VoiceRoomGiftRecipient { QStringLiteral("host"), QStringLiteral("Hostess"), std::nullopt }));
    ASSERT_TRUE(runUntil([&] { return sheet->model(1)->total() == 2 && sheet->model(2)->total() == 1; }));
    testsupport::screenshot(stage.get(), "voice-room-rankings");
    EXPECT_FALSE(find<QLabel>(QStringLiteral("voiceRoomListeners.empty2"))->isVisible());
}

TEST_F(RoomLayers, RechargeSheetClaimsTheDailyGrantOnce)
{
    server.setCoins(QStringLiteral("ann"), 1234567);
    const RechargeConfig config = QCoro::waitFor(loadRecharge(page.get()));
    auto* sheet = new VoiceRoomRechargePanel(page.get(), config);
    placeSheet(sheet);
    auto* balance = find<QLabel>(QStringLiteral("voiceRoomRecharge.balance"));
    EXPECT_EQ(balance->text(), QStringLiteral("1,234,567 金币"));
    auto* claim = find<QPushButton>(QStringLiteral("voiceRoomRecharge.claim"));
    EXPECT_TRUE(claim->isEnabled());
    testsupport::screenshot(stage.get(), "voice-room-recharge");
    claim->click();
    ASSERT_TRUE(runUntil([&] { return !sheet->claiming(); }));
    EXPECT_EQ(balance->text(), QStringLiteral("1,234,767 金币"));
    EXPECT_FALSE(claim->isEnabled());
    EXPECT_EQ(claim->text(), QStringLiteral("今日已领取"));
    // The server refuses a second claim whatever the client believes.
    page->_dailyClaimable.set(true);
    claim->click();
    ASSERT_TRUE(runUntil([&] { return !sheet->claiming(); }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("voiceRoomRecharge.error"))->text(), QStringLiteral("今日已领取"));
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 1234767);
}

// Pictures come from the avatar cache wherever the room shows a person; a
// person without one (or whose picture cannot be had) keeps the letter.
TEST_F(RoomLayers, ChatListenersAndGiftsShowThePeoplesPictures)
{
    const QColor colour(12, 200, 34);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    fakehttp::HttpServer pictures;
    pictures.route("GET", QStringLiteral("/pia.png"),
        [png](const fakehttp::Request&) { return fakehttp::Response::make(200, png, "image/png"); });
    ASSERT_TRUE(pictures.listen());
    const QString piaPicture = QStringLiteral("http://127.0.0.1:%1/pia.png").arg(pictures.port());
    const QString missing = QStringLiteral("http://127.0.0.1:%1/gone.png").arg(pictures.port());

    fakemeeting::Room& room = server.room(QStringLiteral("r1"));
    // Pia is new to this process's avatar cache, whatever ran before.
    QJsonObject pia = fakemeeting::FakeMeetingServer::seat(2, QStringLiteral("pia"), QStringLiteral("Pia"));
    pia.insert(QStringLiteral("avatar"), piaPicture);
    room.seats.append(pia);
    room.messages.clear();
    room.messages.append(
        QJsonObject { { QStringLiteral("id"), 1 }, { QStringLiteral("user_id"), QStringLiteral("pia") },
            { QStringLiteral("nickname"), QStringLiteral("Pia") }, { QStringLiteral("avatar"), piaPicture },
            { QStringLiteral("content"), QStringLiteral("hello") }, { QStringLiteral("created_at"), 1 } });
    room.messages.append(
        QJsonObject { { QStringLiteral("id"), 2 }, { QStringLiteral("user_id"), QStringLiteral("kim") },
            { QStringLiteral("nickname"), QStringLiteral("Kim") }, { QStringLiteral("avatar"), missing },
            { QStringLiteral("content"), QStringLiteral("hi") }, { QStringLiteral("created_at"), 2 } });
    room.listeners = { QJsonObject { { QStringLiteral("user_id"), QStringLiteral("pia") },
        { QStringLiteral("nickname"), QStringLiteral("Pia") }, { QStringLiteral("avatar"), piaPicture } } };
    QCoro::waitFor(page->_loadSnapshot());

    // How much of a widget the picture covers, in pixels.
    const auto picturePixels = [colour](QWidget* w) {
        const QImage shot = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y) == colour;
        return n;
    };
    auto* chat = new VoiceRoomChatOverlay(page.get(), stage.get());
    chat->setGeometry(0, 0, 390, 770);
    auto* panel = new VoiceRoomGiftPanel(page.get());
    placeSheet(panel);
    stage->show();
    QListView* lines = find<QListView>(QStringLiteral("voiceRoomChat.list"));
    QWidget* piaChip = find<QWidget>(QStringLiteral("voiceRoomGift.recipient.pia"));
    ASSERT_TRUE(lines && piaChip);
    ASSERT_TRUE(runUntil([&] { return picturePixels(lines->viewport()) > 100 && picturePixels(piaChip) > 100; }))
        << "the chat line and the recipient chip show Pia's picture: " << picturePixels(lines->viewport()) << " "
        << picturePixels(piaChip);
    testsupport::screenshot(stage.get(), "voice-room-avatars");
    delete panel;

    auto* sheet = new VoiceRoomListenerSheet(page.get());
    placeSheet(sheet, 506);
    ASSERT_TRUE(runUntil([&] { return picturePixels(sheet->list(0)->viewport()) > 400; }))
        << "the listener row shows Pia's picture";

    // Kim's picture is gone: her line keeps the letter circle.
    companions::AvatarCache& cache = companions::AvatarCache::of(lines);
    ASSERT_TRUE(runUntil([&] { return cache.isBlocked(companions::userAvatarCacheKey(QStringLiteral("kim"))); }));
    EXPECT_TRUE(cache.picture(missing, companions::userAvatarCacheKey(QStringLiteral("kim"))).isNull());
}
