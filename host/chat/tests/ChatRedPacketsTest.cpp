// Red packets in the friend chat against the loopback IM server, the IM REST
// fake and a real message database: the status query of a row's first
// showing and what it stores, opening a packet, the claim and its notice,
// and other members' claim notices.
#include "chat/chat_root/ChatRedPackets.h"

#include "FriendChatFixture.h"
#include "RecordingRedPacketViews.h"
#include "chat/chat_root/ChatRedPacketViews.h"
#include "chat/media/RedPacketBubble.h"
#include "chat/media/RedPacketCard.h"
#include "harness/TestSupport.h"
#include "im/providers/FriendsListProvider.h"
#include "im/store/MyDataBase.h"
#include "im/store/RedPacketMediaItem.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

using namespace friendchat;

namespace {
QString packetJson(const QString& id, int status)
{
    QJsonObject packet { { "packet_id", id }, { "amount", "5.00" }, { "currency", "USDT" }, { "type", 1 },
        { "sender_uid", "400002" }, { "message", "" }, { "count", 1 } };
    if (status >= 0)
        packet.insert("status", status);
    return QString::fromUtf8(QJsonDocument(packet).toJson(QJsonDocument::Compact));
}
} // namespace

TEST(ChatRedPacketRules, TheClaimAmountAndTheQueryReply)
{
    struct Amount {
        const char* given;
        const char* shown;
    } amounts[] = { { "5.00", "5" }, { "5", "5" }, { "0.10", "0.1" }, { "2.5", "2.5" }, { "12.3400", "12.34" },
        { "lots", "lots" }, { "", "" } };
    for (const Amount& a : amounts)
        EXPECT_EQ(ChatRedPackets::claimAmountText(a.given), QString::fromUtf8(a.shown)) << a.given;
    EXPECT_EQ(ChatRedPackets::statusFromReply(true, R"({"code":0,"status":2})"), 2);
    EXPECT_EQ(ChatRedPackets::statusFromReply(true, R"({"code":"0","status":"3"})"), 3);
    EXPECT_EQ(ChatRedPackets::statusFromReply(true, R"({"code":404,"status":2})"), std::nullopt);
    EXPECT_EQ(ChatRedPackets::statusFromReply(true, R"({"status":2})"), std::nullopt);
    EXPECT_EQ(ChatRedPackets::statusFromReply(true, "not json"), std::nullopt);
    EXPECT_EQ(ChatRedPackets::statusFromReply(false, R"({"code":0,"status":2})"), std::nullopt);
}

class ChatRedPacketsTest : public FriendChatScreen {
protected:
    void SetUp() override
    {
        FriendChatScreen::SetUp();
        ChatRedPacketViews::setCurrent(&views);
        rest->on(1018, 27, 5, [this](const fakehttp::RestCall& call) {
            const QString id = call.newData.toObject().value("packet_id").toString();
            queried << id;
            return fakehttp::RestReply::ok(
                QString::fromUtf8(QJsonDocument(QJsonObject { { "code", 0 }, { "status", serverStatus.value(id, 1) } })
                        .toJson(QJsonDocument::Compact)));
        });
    }
    void TearDown() override
    {
        ChatRedPacketViews::setCurrent(nullptr);
        FriendChatScreen::TearDown();
    }
    QString storedText(const QString& fp)
    {
        QString text;
        MyDataBase::waitForWrites();
        MyDataBase::inDatabase([&](SqliteConnection& c) {
            auto rs = c.executeQuery("SELECT text FROM chat_msg WHERE finger_print_of_protocal = ?", { fp });
            if (rs && rs->next())
                text = rs->stringForColumn(0);
        });
        return text;
    }
    CVXMessage::Ptr friendSendsPacket(const QString& json)
    {
        const qsizetype before = messages()->getMessages(kFriend)->count();
        peer(kFriend).sendCommonData(kMe, friendBody(kFriend, kMe, json, 10), 3);
        EXPECT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == before + 1; }));
        return messages()->getMessages(kFriend)->getDataList().last();
    }
    static int statusOf(const CVXMessage::Ptr& m)
    {
        return std::dynamic_pointer_cast<RedPacketMediaItem>(m->media)->status();
    }

    RecordingRedPacketViews views;
    QStringList queried;
    QHash<QString, int> serverStatus;
};

// A paid packet goes out as a red-packet message; a chat its message could
// not reach is refused before anything is paid.
TEST_F(ChatRedPacketsTest, AFriendsPacketGoesOutAsAPacketAndIsPaidOnlyWhenItCanBeSent)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    chat->openRedPacketSend();
    ASSERT_EQ(views.sendSheets, QStringList { kFriend });
    views.paid(QStringLiteral(R"({"packet_id":"rp-f","amount":"2","currency":"USDT","message":"hi"})"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !fay.messagesOfTypeu(3).isEmpty(); }));
    const QJsonObject body
        = QJsonDocument::fromJson(fay.messagesOfTypeu(3).last().value("dataContent").toString().toUtf8()).object();
    EXPECT_EQ(body.value("ty").toInt(), 10) << "a red-packet message, not a text of JSON";
    ASSERT_FALSE(chat->getChattingDatasList().isEmpty());
    EXPECT_EQ(chat->getChattingDatasList().last()->msgType, 10);

    // No longer a friend: nothing is offered to pay, and the person is told.
    const qsizetype toasts = ui.toasts.size();
    const auto friends = roster();
    const int index = friends->getIndex(kFriend);
    ASSERT_GE(index, 0);
    friends->remove(index, kFriend);
    chat->openRedPacketSend();
    EXPECT_EQ(views.sendSheets.size(), 1);
    EXPECT_GT(ui.toasts.size(), toasts);
}

TEST_F(ChatRedPacketsTest, ALateReplyNeverTurnsATakenPacketBack)
{
    loginMe();
    const CVXMessage::Ptr packet = friendSendsPacket(packetJson("rp-late", -1));
    ChatViewController* chat = openChat(); // the first showing asks; the server still says claimable
    ASSERT_TRUE(chat);
    // The open view learns it is taken before the query's answer arrives.
    chat->redPackets()->redPacketOpenViewDidQueryFinalStatus(2, QStringLiteral("rp-late"));
    EXPECT_EQ(statusOf(packet), 2);
    ASSERT_TRUE(testsupport::runUntil([&] { return queried.contains("rp-late"); }));
    testsupport::drainEvents();
    EXPECT_EQ(statusOf(packet), 2);
    // A claim notice's query is answered late as well.
    chat->redPackets()->refreshRedPacketStatusById(QStringLiteral("rp-late"));
    ASSERT_TRUE(testsupport::runUntil([&] { return queried.count("rp-late") == 2; }));
    testsupport::drainEvents();
    EXPECT_EQ(statusOf(packet), 2);
}

TEST_F(ChatRedPacketsTest, AFirstShowingAsksOnceAndStoresAFinalStatusAnExpiredOneIsNotAsked)
{
    loginMe();
    const CVXMessage::Ptr expired = friendSendsPacket(packetJson("rp-old", 3));
    const CVXMessage::Ptr open = friendSendsPacket(packetJson("rp-open", 1));
    serverStatus.insert("rp-open", 2);
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return statusOf(open) == 2; }));
    EXPECT_EQ(queried, QStringList({ "rp-open" }));
    EXPECT_EQ(statusOf(expired), 3);
    EXPECT_EQ(QJsonDocument::fromJson(open->text.toUtf8()).object().value("status").toInt(), 2);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return QJsonDocument::fromJson(storedText(open->fingerPrintOfProtocal).toUtf8())
                   .object()
                   .value("status")
                   .toInt()
            == 2;
    }));
    // Painting again asks nothing more.
    chat->refreshCollectionView();
    settle();
    EXPECT_EQ(queried.size(), 1);
    // The taken one and the expired one, both faded.
    testsupport::screenshot(window->contentView(), QStringLiteral("chat-red-packets-taken-expired"));
    EXPECT_EQ(queried.size(), 1);
}

TEST_F(ChatRedPacketsTest, OpeningClaimingAndTheNotices)
{
    loginMe();
    // Counts the answers of the status queries.
    testsupport::LogCapture log;
    auto answers = [&] { return log.lines().filter(QStringLiteral("queryRedPacketStatus 结果")).size(); };
    PeerClient& fay = peer(kFriend);
    const CVXMessage::Ptr broken = friendSendsPacket(QStringLiteral("not a packet"));
    const CVXMessage::Ptr packet = friendSendsPacket(packetJson("rp-5", -1));
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    ChatRedPackets* packets = chat->redPackets();
    // Its first showing asked once; the broken one is never asked.
    ASSERT_TRUE(testsupport::runUntil([&] { return queried == QStringList({ "rp-5" }); }));

    // A packet that is no JSON opens nothing and says why.
    packets->handleRedPacketTapped(broken);
    auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ChatRedPackets::kBadFormat());
    alert->dismissViewController(false);
    settle();
    EXPECT_TRUE(views.opened.isEmpty());

    // A tap on its bubble opens it: the open view gets the packet's values,
    // with the greeting's default.
    chat->didTapMessageBubble(packet, false);
    ASSERT_EQ(views.opened.size(), 1);
    EXPECT_EQ(views.opened[0].packetId, QStringLiteral("rp-5"));
    EXPECT_EQ(views.opened[0].senderUid, kFriend);
    EXPECT_EQ(views.opened[0].message, ChatRedPackets::kDefaultGreeting());
    EXPECT_EQ(views.opened[0].packetType, 1);
    ASSERT_EQ(views.delegate, packets);

    // The claim: taken at once, the notice reaches Fay, the packet is asked again.
    const qsizetype asked = queried.size();
    serverStatus.insert("rp-5", 2);
    views.delegate->redPacketOpenViewDidClaimPacket("rp-5", "5.00", QString());
    EXPECT_EQ(statusOf(packet), 2);
    ASSERT_TRUE(testsupport::runUntil([&] { return !fay.messagesOfTypeu(3).isEmpty(); }));
    const QJsonObject notice
        = QJsonDocument::fromJson(fay.messagesOfTypeu(3).last().value("dataContent").toString().toUtf8()).object();
    EXPECT_EQ(notice.value("ty").toInt(), 90);
    EXPECT_EQ(notice.value("m").toString(), QStringLiteral("Me 领取了 5 USDT 红包|rp-5"));
    ASSERT_TRUE(testsupport::runUntil([&] { return queried.size() == asked + 1; }));
    // Its answer is in before the detail sheet reports a newer status.
    ASSERT_TRUE(testsupport::runUntil([&] { return answers() == asked + 1; }));
    settle();
    EXPECT_EQ(queried.size(), asked + 1) << "my own notice asks nothing more";

    // The detail sheet's final status is stored.
    views.delegate->redPacketOpenViewDidTapViewDetail("rp-5");
    EXPECT_EQ(views.sheets, QStringList({ "rp-5|" }));
    serverStatus.insert("rp-5", 3);
    views.onStatusUpdate("rp-5", 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return statusOf(packet) == 3; }));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return QJsonDocument::fromJson(storedText(packet->fingerPrintOfProtocal).toUtf8())
                   .object()
                   .value("status")
                   .toInt()
            == 3;
    }));

    // Another member's claim notice for a packet that is not loaded asks the
    // server and changes nothing here.
    const qsizetype before = queried.size();
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("Fay 领取了 1 USDT 红包|rp-elsewhere"), 90), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return queried.size() == before + 1; }));
    EXPECT_EQ(queried.last(), QStringLiteral("rp-elsewhere"));
    EXPECT_EQ(statusOf(packet), 3);
}

TEST(RedPacketBubble, ATakenOrExpiredPacketIsDrawnAgainFaded)
{
    auto packet = RedPacketMediaItem::itemWithJson(QStringLiteral(R"({"packet_id":"rp-9","message":"Hi"})"), false);
    const QImage open = RedPacketBubble::draw(*packet);
    ASSERT_FALSE(open.isNull());
    EXPECT_EQ(RedPacketBubble::draw(*packet), open) << "kept, not drawn anew";
    for (int status : { 2, 3 }) {
        packet->setStatus(status);
        packet->clearCachedMediaViews();
        const QImage faded = RedPacketBubble::draw(*packet);
        EXPECT_EQ(faded.size(), open.size());
        // Dimmed: the finished gradient is greyer than the claimable one.
        const QPoint inside(open.width() / 2, 4);
        EXPECT_LT(QColor(faded.pixel(inside)).hslSaturation(), QColor(open.pixel(inside)).hslSaturation()) << status;
    }
    EXPECT_EQ(open.size(), QSize(220, 90) * open.devicePixelRatio());
}

// The card's title, greeting and state line are three lines of text, one
// under another: rows of the text column with light ink fall into three runs
// above the footer.
TEST(RedPacketBubble, TheStateLineIsDrawnUnderTheGreeting)
{
    LanguageManager::provideAppTexts();
    auto packet = RedPacketMediaItem::itemWithJson(
        QStringLiteral(R"({"packet_id":"rp-10","currency":"usdt","amount":"10","message":"Hi","type":2,"status":1})"),
        false);
    const QImage card = RedPacketBubble::draw(*packet);
    ASSERT_FALSE(card.isNull());
    const qreal dpr = card.devicePixelRatio();
    const auto inked = [&](int y) {
        for (int x = int(62 * dpr); x < int(207 * dpr); ++x) {
            const QColor c = QColor::fromRgba(card.pixel(x, y));
            if (c.hsvSaturation() < 110 && c.value() > 180)
                return true;
        }
        return false;
    };
    QList<std::pair<int, int>> lines; // first and last row
    for (int y = 0; y < int(66 * dpr); ++y) {
        if (!inked(y))
            continue;
        if (!lines.isEmpty() && lines.last().second == y - 1)
            lines.last().second = y;
        else
            lines.append({ y, y });
    }
    QLabel shown;
    shown.setPixmap(QPixmap::fromImage(card));
    testsupport::screenshot(&shown, QStringLiteral("chat-red-packet-card"));
    ASSERT_EQ(lines.size(), 3) << "title, greeting and state, none over another";
}

TEST(RedPacketBubble, ItemsOfOnePacketOnOneSideAreEqualWhateverTheirStatus)
{
    const auto item = [](const char* json, bool outgoing) {
        return RedPacketMediaItem::itemWithJson(QString::fromLatin1(json), outgoing);
    };
    const auto a = item(R"({"packet_id":"rp-1","status":1})", true);
    const auto b = item(R"({"packet_id":"rp-1","status":2,"amount":"3"})", true);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->mediaHash(), b->mediaHash());
    EXPECT_FALSE(a->isEqual(*item(R"({"packet_id":"rp-1"})", false)));
    EXPECT_FALSE(a->isEqual(*item(R"({"packet_id":"rp-2"})", true)));
}

TEST(RedPacketCard, CurrencyStateAndAmountDecideWhatTheCardShows)
{
    LanguageManager::provideAppTexts();
    struct Case {
        const char* json;
        bool image;
        const char* symbol;
        QColor start;
        const char* title;
        const char* greeting;
        const char* state;
    } cases[] = {
        { R"({"currency":"usdt","amount":"10","message":"Hi","type":2,"status":1})", true, "₮",
            hostpalette::redpacket::cardUsdtStart, "10 usdt", "Hi", "拼手气红包 · 点击领取" },
        { R"({"currency":" USDT ","amount":"10.5","type":1,"status":2})", false, "₮",
            hostpalette::redpacket::cardUsdtDoneStart, "10.50  USDT ", "恭喜发财，大吉大利", "普通红包 · 已被领取" },
        { R"({"currency":"hkd","amount":"abc","status":3})", false, "H", hostpalette::redpacket::cardHkdDoneStart,
            "0 hkd", "恭喜发财，大吉大利", "已过期" },
        { R"({"currency":"港币","amount":"1"})", false, "HK$", hostpalette::redpacket::cardUsdtStart, "1 港币",
            "恭喜发财，大吉大利", "点击领取" },
        { R"({"currency":"人民币","message":"","type":3})", false, "￥", hostpalette::redpacket::cardUsdtStart,
            "恭喜发财", "", "专属红包 · 点击领取" },
        { R"({"currency":"GBP","amount":"2","type":7})", false, "₮", hostpalette::redpacket::cardUsdtStart, "2 GBP",
            "恭喜发财，大吉大利", "点击领取" },
        { R"({"currency":"KWO","amount":"3","status":0})", false, "K", hostpalette::redpacket::cardKwoStart, "3 KWO",
            "恭喜发财，大吉大利", "点击领取" },
        { R"({"currency":"","amount":"3"})", true, "₮", hostpalette::redpacket::cardUsdtStart, "3 ",
            "恭喜发财，大吉大利", "点击领取" },
        { "not json", true, "₮", hostpalette::redpacket::cardUsdtStart, "0 USDT", "红包", "点击领取" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const RedPacketCard card
            = RedPacketCard::of(*RedPacketMediaItem::itemWithJson(QString::fromUtf8(c.json), true));
        EXPECT_EQ(card.usdtImage, c.image);
        EXPECT_EQ(card.symbol, QString::fromUtf8(c.symbol));
        EXPECT_EQ(card.start, c.start);
        EXPECT_EQ(card.title, QString::fromUtf8(c.title));
        EXPECT_EQ(card.greeting, QString::fromUtf8(c.greeting));
        EXPECT_EQ(card.state, QString::fromUtf8(c.state));
    }
}
