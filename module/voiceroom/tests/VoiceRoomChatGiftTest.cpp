// The room's chat, gifts and coins with a host and two listeners, each on its
// own client of the meeting server fake.
#include "FakeMeetingServer.h"
#include "RoomTestSupport.h"
#include "harness/TestSupport.h"
#include "voiceroom/VoiceRoomChat.h"
#include "voiceroom/VoiceRoomGiftSending.h"
#include "voiceroom/VoiceRoomPageState.h"

#include <QCoroTask>
#include <gtest/gtest.h>
#include <memory>

using namespace voiceroom;
using testsupport::runUntil;

namespace {

struct Member : roomtest::Member {
    std::unique_ptr<VoiceRoomChat> chat;

    QStringList chatLines() const
    {
        QStringList lines;
        if (page->_snapshot)
            for (const VoiceRoomMessage& m : page->_snapshot->messages)
                lines.append(m.nickname + QStringLiteral(": ") + m.content);
        return lines;
    }
};

class RoomChatAndGifts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        fakemeeting::Room& room
            = server.createRoom(QStringLiteral("r1"), QStringLiteral("host"), QStringLiteral("Hostess"));
        room.liveStatus = QStringLiteral("live");
        host = join(QStringLiteral("host"), QStringLiteral("Hostess"));
        ann = join(QStringLiteral("ann"), QStringLiteral("Ann"));
        bob = join(QStringLiteral("bob"), QStringLiteral("Bob"));
    }

    std::unique_ptr<Member> join(const QString& userId, const QString& nickname)
    {
        auto member = std::make_unique<Member>();
        roomtest::joinRoom(member.get(), server, userId, nickname);
        member->chat = std::make_unique<VoiceRoomChat>(member->page.get());
        return member;
    }

    QList<Member*> everyone() const { return { host.get(), ann.get(), bob.get() }; }

    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    std::unique_ptr<Member> host, ann, bob;
};

} // namespace

TEST_F(RoomChatAndGifts, CommentsReachEveryoneAndTheMutedAudienceCannotWrite)
{
    // A listener writes: trimmed, sent once, and the composer closes.
    ASSERT_TRUE(ann->chat->activateComposer());
    ann->chat->setText(QStringLiteral("  hello room  "));
    QCoro::waitFor(ann->chat->sendMessage());
    EXPECT_FALSE(ann->chat->composerOpen());
    EXPECT_TRUE(ann->chat->text().isEmpty());
    for (Member* m : everyone())
        EXPECT_TRUE(time.runUntil([m] { return m->chatLines().contains(QStringLiteral("Ann: hello room")); }))
            << m->page->_myId().toStdString();

    // Blanks are not sent; the text is cut at 120 characters.
    ann->chat->setText(QStringLiteral("   "));
    QCoro::waitFor(ann->chat->sendMessage());
    ann->chat->setText(QString(200, QLatin1Char('x')));
    EXPECT_EQ(ann->chat->text().size(), VoiceRoomChat::kMaxLength);
    EXPECT_EQ(server.room(QStringLiteral("r1")).messages.size(), 1);

    // The host mutes the audience: listeners are refused, the host still writes.
    server.room(QStringLiteral("r1")).chatMuted = true;
    for (Member* m : everyone())
        QCoro::waitFor(m->page->_loadSnapshot());
    EXPECT_FALSE(bob->chat->activateComposer());
    EXPECT_EQ(bob->snacks.last(), QStringLiteral("主持人已开启评论禁言"));
    EXPECT_TRUE(host->chat->activateComposer());
    host->chat->setText(QStringLiteral("quiet please"));
    QCoro::waitFor(host->chat->sendMessage());
    for (Member* m : everyone())
        EXPECT_TRUE(time.runUntil([m] { return m->chatLines().contains(QStringLiteral("Hostess: quiet please")); }))
            << m->page->_myId().toStdString();

    // A listener whose composer was open when the mute came keeps the text and sends nothing.
    ann->chat->setText(QStringLiteral("still here"));
    QCoro::waitFor(ann->chat->sendMessage());
    EXPECT_EQ(ann->chat->text(), QStringLiteral("still here"));
    EXPECT_EQ(ann->snacks.last(), QStringLiteral("主持人已开启评论禁言"));

    // After the live stops, listeners read why; the host is never muted.
    server.room(QStringLiteral("r1")).chatMuted = false;
    server.push(QStringLiteral("r1"), QStringLiteral("stream_status_changed"),
        QJsonObject {
            { QStringLiteral("liveStatus"), QStringLiteral("stopped") }, { QStringLiteral("stoppedByHost"), true } });
    ASSERT_TRUE(runUntil([&] { return bob->page->_stoppedByHost; }));
    EXPECT_FALSE(bob->chat->activateComposer());
    EXPECT_EQ(bob->snacks.last(), QStringLiteral("直播已结束，暂时无法发送评论"));
    EXPECT_FALSE(host->chat->mutedForAudience());
}

TEST_F(RoomChatAndGifts, AFailedOrSlowCommentKeepsItsTextAndSaysWhy)
{
    ann->chat->activateComposer();
    ann->chat->setText(QStringLiteral("one"));
    server.failNext(QStringLiteral("/voice-rooms/r1/messages"), 403, R"({"success":false,"error":"你已被禁言"})");
    QCoro::waitFor(ann->chat->sendMessage());
    EXPECT_EQ(ann->snacks.last(), QStringLiteral("你已被禁言"));
    EXPECT_TRUE(ann->chat->composerOpen());
    EXPECT_EQ(ann->chat->text(), QStringLiteral("one"));

    server.http().holdAnswers(QStringLiteral("/api/voice-rooms/r1/messages"));
    auto sending = ann->chat->sendMessage();
    EXPECT_TRUE(ann->chat->sending());
    time.advance(VoiceRoomChat::kSendTimeoutMs);
    ASSERT_TRUE(runUntil([&] { return !ann->chat->sending(); }));
    EXPECT_EQ(ann->snacks.last(), QStringLiteral("网络不给力，请检查网络后重试"));
    EXPECT_EQ(ann->chat->text(), QStringLiteral("one"));
    server.http().releaseAnswers(QStringLiteral("/api/voice-rooms/r1/messages"));
}

TEST_F(RoomChatAndGifts, AGiftIsChargedOnceByTheServerAndSeenByTheWholeRoom)
{
    server.setCoins(QStringLiteral("ann"), 12);
    ann->page->_myCoins.set(12);
    QList<VoiceRoomGiftRecipient> recipients = ann->page->_buildGiftRecipients(*ann->page->_snapshot);
    ASSERT_FALSE(recipients.isEmpty());
    VoiceRoomGiftPanelModel panel(ann->page.get(), recipients, defaultRecipientId(recipients));
    ASSERT_EQ(panel.selectedRecipient()->userId, QStringLiteral("host"));
    panel.selectGift(QStringLiteral("flower")); // 5 coins

    EXPECT_FALSE(panel.showsComboBadge());
    QCoro::waitFor(panel.send());
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 7);
    EXPECT_EQ(ann->page->_myCoins.value(), 7) << "the balance is the server's answer";
    EXPECT_TRUE(panel.comboActive());
    EXPECT_EQ(panel.comboCount(), 1);
    EXPECT_FALSE(panel.showsComboBadge()) << "the badge comes with the second send";
    EXPECT_DOUBLE_EQ(panel.comboRemaining(), 1.0);
    time.advance(VoiceRoomGiftPanelModel::kComboWindowMs / 2);
    EXPECT_DOUBLE_EQ(panel.comboRemaining(), 0.5);
    for (Member* m : everyone()) {
        ASSERT_TRUE(runUntil([m] { return m->gifts.size() == 1; })) << m->page->_myId().toStdString();
        EXPECT_EQ(m->gifts[0].giftId, QStringLiteral("flower"));
        EXPECT_EQ(m->gifts[0].receiverId, QStringLiteral("host"));
        ASSERT_EQ(m->page->_sentRanking.value().size(), 1);
        EXPECT_EQ(m->page->_sentRanking.value()[0].coins, 5);
    }
    // The gift event and the later wallet refreshes never charge a second time.
    QCoro::waitFor(ann->page->_refreshMyCoins(true));
    EXPECT_EQ(ann->page->_myCoins.value(), 7);
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 7);

    // A second flower: the combo grows; a third is short by the local check and nothing is sent.
    QCoro::waitFor(panel.send());
    EXPECT_EQ(panel.comboCount(), 2);
    EXPECT_TRUE(panel.showsComboBadge());
    EXPECT_DOUBLE_EQ(panel.comboRemaining(), 1.0) << "an accepted send restarts the window";
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 2);
    QCoro::waitFor(panel.send());
    EXPECT_EQ(panel.errorText(), QStringLiteral("金币不足，赠送\"鲜花\"需 5 金币"));
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 2);
    EXPECT_EQ(panel.comboCount(), 2) << "a refused send neither counts nor ends the combo";
    time.advance(VoiceRoomGiftPanelModel::kComboWindowMs);
    EXPECT_FALSE(panel.comboActive());
    EXPECT_EQ(panel.comboCount(), 0);
    EXPECT_FALSE(panel.showsComboBadge());
    EXPECT_DOUBLE_EQ(panel.comboRemaining(), 0.0);
    time.advance(VoiceRoomGiftPanelModel::kErrorMs);
    EXPECT_TRUE(panel.errorText().isEmpty());

    // With the balance unknown the server decides: it refuses and its balance shows.
    ann->page->_myCoins.set(-1);
    QCoro::waitFor(panel.send());
    EXPECT_EQ(panel.errorText(), QStringLiteral("金币不足，赠送\"鲜花\"需 5 金币"));
    EXPECT_EQ(ann->page->_myCoins.value(), 2);
    EXPECT_EQ(server.coins(QStringLiteral("ann")), 2);
}

TEST_F(RoomChatAndGifts, AGiftWhoseAnswerIsLostIsToldFromTheWalletBeforeAnotherTap)
{
    const QString gifts = QStringLiteral("/api/voice-rooms/r1/gifts");
    const QString wallet = QStringLiteral("/api/voice-rooms/coins/ann");
    enum class Lost { AfterBooking, NeverHandled };
    struct Case {
        const char* name;
        Lost lost;
        bool walletFails;
        bool giftToGiverMeanwhile; // someone else's gift raises the giver's wallet while hers is unanswered
        bool booked;
        QString error; // empty: counted as given
    };
    const Case cases[] = {
        { "answer held after the server booked it", Lost::AfterBooking, false, false, true, QString() },
        { "booked while another gift came in", Lost::AfterBooking, false, true, true, QString() },
        { "booked, and the wallet cannot be read", Lost::AfterBooking, true, false, true,
            QStringLiteral("送礼结果未确认，请查看金币余额后再试") },
        { "never handled within the time", Lost::NeverHandled, false, false, false,
            QStringLiteral("网络不给力，请检查网络后重试") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setCoins(QStringLiteral("ann"), 12);
        ann->page->_myCoins.set(12);
        QList<VoiceRoomGiftRecipient> recipients = ann->page->_buildGiftRecipients(*ann->page->_snapshot);
        VoiceRoomGiftPanelModel panel(ann->page.get(), recipients, defaultRecipientId(recipients));
        panel.selectGift(QStringLiteral("flower")); // 5 coins
        const int asked = server.http().requestCount(gifts);
        if (c.lost == Lost::AfterBooking)
            server.http().holdAnswers(gifts);
        else
            server.http().setFailure(gifts, fakehttp::Failure::Stall, 1);
        if (c.walletFails)
            server.failNext(QStringLiteral("/voice-rooms/coins/ann"), 500);
        server.http().holdAnswers(wallet);

        auto sending = panel.send();
        ASSERT_TRUE(runUntil([&] { return server.http().requestCount(gifts) == asked + 1; }));
        if (c.giftToGiverMeanwhile) {
            // Bob's flower to Ann, as the server books and announces it.
            const qsizetype seen = ann->gifts.size();
            server.setCoins(QStringLiteral("ann"), server.coins(QStringLiteral("ann")) + 5);
            server.push(QStringLiteral("r1"), QStringLiteral("gift_sent"),
                QJsonObject { { QStringLiteral("id"), 900 }, { QStringLiteral("userId"), QStringLiteral("bob") },
                    { QStringLiteral("nickname"), QStringLiteral("Bob") },
                    { QStringLiteral("receiverId"), QStringLiteral("ann") },
                    { QStringLiteral("giftId"), QStringLiteral("flower") }, { QStringLiteral("count"), 1 },
                    { QStringLiteral("coinCost"), 5 } });
            ASSERT_TRUE(runUntil([&] { return ann->gifts.size() > seen; }));
            // The page refreshes the wallet on a gift to the user; that read is not the settling one.
            ASSERT_TRUE(runUntil([&] { return server.http().heldCount(wallet) == 1; }));
            server.http().releaseAnswers(wallet);
            ASSERT_TRUE(runUntil([&] { return ann->page->_myCoins.value() == server.coins(QStringLiteral("ann")); }));
            server.http().holdAnswers(wallet);
        }
        time.advance(kGiftSendTimeoutMs);
        ASSERT_TRUE(runUntil([&] { return server.http().heldCount(wallet) == 1; }));
        EXPECT_TRUE(panel.settling());
        QCoro::waitFor(panel.send());
        EXPECT_EQ(server.http().requestCount(gifts), asked + 1) << "no second gift before the wallet answers";

        server.http().releaseAnswers(wallet);
        ASSERT_TRUE(runUntil([&] { return !panel.settling(); }));
        EXPECT_EQ(panel.errorText(), c.error);
        EXPECT_EQ(server.coins(QStringLiteral("ann")), (c.booked ? 7 : 12) + (c.giftToGiverMeanwhile ? 5 : 0));
        EXPECT_EQ(panel.comboCount(), c.booked && c.error.isEmpty() ? 1 : 0);
        EXPECT_EQ(ann->page->_myCoins.value(), c.walletFails ? 12 : server.coins(QStringLiteral("ann")));
        server.http().releaseAnswers(gifts);
        server.http().closeStalled();
        ASSERT_TRUE(runUntil([&] { return sending.isReady(); }));
    }
}

TEST_F(RoomChatAndGifts, SendChecksAndTheDailyClaimFollowTheServer)
{
    struct Case {
        std::optional<VoiceRoomGiftRecipient> to;
        QString expected;
    };
    const VoiceRoomGift gift = *voiceRoomGiftById(QStringLiteral("applause"));
    const Case cases[] = {
        { std::nullopt, QStringLiteral("请先选择收礼人") },
        { VoiceRoomGiftRecipient { QStringLiteral("  "), QString(), std::nullopt }, QStringLiteral("请先选择收礼人") },
        { VoiceRoomGiftRecipient { QStringLiteral("ann"), QString(), std::nullopt }, QStringLiteral("不能给自己送礼") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoro::waitFor(sendGift(ann->page.get(), gift, 1, c.to)), c.expected);
    server.failNext(
        QStringLiteral("/voice-rooms/r1/gifts"), 500, R"({"success":false,"error":"Exception: 房间已关闭"})");
    EXPECT_EQ(QCoro::waitFor(sendGift(ann->page.get(), gift, 1,
                  VoiceRoomGiftRecipient { QStringLiteral("host"), QString(), std::nullopt })),
        QStringLiteral("房间已关闭"));

    // The grant once a day: the second claim reads the server's refusal.
    server.setCoins(QStringLiteral("bob"), 3);
    const RechargeConfig config = QCoro::waitFor(loadRecharge(bob->page.get()));
    EXPECT_EQ(config.amount, 200);
    EXPECT_EQ(bob->page->_myCoins.value(), 3);
    EXPECT_TRUE(bob->page->_dailyClaimable.value());
    EXPECT_EQ(QCoro::waitFor(claimDailyCoins(bob->page.get())), std::nullopt);
    EXPECT_EQ(bob->page->_myCoins.value(), 203);
    EXPECT_FALSE(bob->page->_dailyClaimable.value());
    EXPECT_EQ(QCoro::waitFor(claimDailyCoins(bob->page.get())), QStringLiteral("今日已领取"));
    EXPECT_EQ(bob->page->_myCoins.value(), 203);
    EXPECT_EQ(server.coins(QStringLiteral("bob")), 203);
}

TEST(GiftPanelCombo, BadgePopAndSendPulse)
{
    // The badge pops from 0.3 to 1.3 at half time and settles at 1.0.
    const std::pair<double, double> badge[]
        = { { 0.0, 0.3 }, { 0.25, 0.8 }, { 0.5, 1.3 }, { 0.75, 1.15 }, { 1.0, 1.0 }, { -1.0, 0.0 }, { 0.6, 1.24 } };
    for (const auto& [v, scale] : badge)
        EXPECT_NEAR(VoiceRoomGiftPanelModel::comboBadgeScale(v), scale, 1e-9) << v;
    // The send button springs back from 0.88 past 1.0 and ends at 1.0.
    EXPECT_DOUBLE_EQ(VoiceRoomGiftPanelModel::sendPulseScale(0), 0.88);
    EXPECT_DOUBLE_EQ(VoiceRoomGiftPanelModel::sendPulseScale(VoiceRoomGiftPanelModel::kSendPulseMs), 1.0);
    EXPECT_DOUBLE_EQ(VoiceRoomGiftPanelModel::sendPulseScale(10'000), 1.0);
    EXPECT_GT(VoiceRoomGiftPanelModel::sendPulseScale(VoiceRoomGiftPanelModel::kSendPulseMs * 3 / 4), 1.0);
}

TEST(VoiceRoomTexts, CoinAmountsErrorsAndNoticeFading)
{
    struct Amount {
        qint64 n;
        const char *sendBar, *big, *ranking;
    };
    const Amount amounts[] = {
        { 0, "0", "0", "—" },
        { 999, "999", "999", "999" },
        { 1000, "1,000", "1,000", "1.0k" },
        { 1500, "1,500", "1,500", "1.5k" },
        { 9999, "9,999", "9,999", "10.0k" },
        { 10000, "1.0w", "10,000", "1.0w" },
        { 12345, "1.2w", "12,345", "1.2w" },
        { 99999, "10.0w", "99,999", "10.0w" },
        { 100000, "10.0w", "100,000", "10w" },
        { 123456, "12.3w", "123,456", "12w" },
        { 1234567, "123.5w", "1,234,567", "123w" },
    };
    for (const Amount& a : amounts) {
        EXPECT_EQ(formatCoins(a.n), QString::fromUtf8(a.sendBar)) << a.n;
        EXPECT_EQ(formatCoinsBig(a.n), QString::fromUtf8(a.big)) << a.n;
        EXPECT_EQ(formatRankingCoins(a.n), QString::fromUtf8(a.ranking)) << a.n;
    }

    struct Failure {
        const char *error, *expected;
    };
    const Failure failures[] = {
        { "TimeoutException after 0:00:08", "网络不给力，请检查网络后重试" },
        { "Operation timed out", "网络不给力，请检查网络后重试" },
        { "发送超时，请检查网络后重试", "网络不给力，请检查网络后重试" },
        { "Connection refused", "网络连接失败，请检查网络后重试" },
        { "Failed host lookup: 'x'", "网络连接失败，请检查网络后重试" },
        { "Exception:   余额不足 ", "余额不足" },
        { "Exception:", "FALLBACK" },
        { "", "FALLBACK" },
    };
    for (const Failure& f : failures)
        EXPECT_EQ(
            friendlyNetworkError(QString::fromUtf8(f.error), QStringLiteral("FALLBACK")), QString::fromUtf8(f.expected))
            << f.error;

    const qint64 t0 = 1'000'000;
    EXPECT_DOUBLE_EQ(noticeOpacity(t0, t0), 1.0);
    EXPECT_DOUBLE_EQ(noticeOpacity(t0, t0 + 3499), 1.0);
    EXPECT_DOUBLE_EQ(noticeOpacity(t0, t0 + 4000), 0.2);
    EXPECT_DOUBLE_EQ(noticeOpacity(t0, t0 + 6000), 0.0);
}
