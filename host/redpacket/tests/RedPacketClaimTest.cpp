// Opening and claiming red packets in a group of three (the app's user and two
// other members' clients), the detail sheet's list, and the rules of both
// views: what the card shows for each answer, claims refused by the server,
// expiry, the status line, best luck, names and times.
#include "RedPacketWorld.h"
#include "chat/chat_root/ChatRedPackets.h"
#include "im/store/RedPacketMediaItem.h"
#include "redpacket/RedPacketDetailRules.h"
#include "redpacket/RedPacketDetailSheetView.h"
#include "redpacket/RedPacketDetailViewController.h"
#include "redpacket/RedPacketOpenRules.h"
#include "redpacket/RedPacketOpenView.h"
#include "ui/HostPalette.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

#include <QListView>
#include <QTest>

using namespace redpacketworld;

TEST(RedPacketOpenRules, TheCardFollowsTheStatusAndTheUsersOwnRecord)
{
    LanguageManager::provideAppTexts();
    using redpacketopen::decide;
    const QString me = QStringLiteral("400001");
    const auto status = [](int s, const char* amount = "20") {
        return QStringLiteral(R"({"code":0,"status":%1,"amount":"%2","currency":"USDT"})").arg(s).arg(amount);
    };
    const QString mine = QStringLiteral(R"({"code":0,"records":[["r1","400002","1"],["r2","400001","0.10","9"]]})");
    struct Case {
        std::optional<QString> status;
        std::optional<QString> records;
        bool open;
        const char* hint;
        const char* claimed;
        const char* type;
        int final;
    } cases[] = {
        { status(1), mine, false, "已经领取过了", "0.1 USDT", "20 USDT", 0 },
        { status(1), R"({"code":0,"records":[["r2","400001"]]})", false, "已经领取过了", "20 USDT", "20 USDT", 0 },
        { status(2), mine, false, "红包已被领完", "", "20 USDT", 2 },
        { status(3, "1.5"), mine, false, "红包已过期", "", "1.50 USDT", 3 },
        { status(1), R"({"code":1})", true, "", "", "20 USDT", 0 },
        { status(0), std::nullopt, false, "红包尚未生效", "", "20 USDT", 0 },
        { std::nullopt, mine, true, "", "", "", 0 },
        { QStringLiteral("nonsense"), mine, false, "", "", "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.value_or("(none)").toStdString());
        const redpacketopen::Decision d = decide(c.status, c.records, me);
        EXPECT_EQ(d.showOpenButton, c.open);
        EXPECT_EQ(d.hint, QString::fromUtf8(c.hint));
        EXPECT_EQ(d.claimedAmount, QString::fromUtf8(c.claimed));
        EXPECT_EQ(d.typeLine, QString::fromUtf8(c.type));
        EXPECT_EQ(d.finalStatus, c.final);
    }
    // A packet made for another member is not offered to the user; its own
    // receiver gets the button.
    EXPECT_FALSE(decide(status(1), R"({"code":0,"records":[]})", me, "400003").showOpenButton);
    EXPECT_EQ(decide(status(1), R"({"code":0,"records":[]})", me, "400003").hint, QStringLiteral("仅指定成员可领取"));
    EXPECT_FALSE(decide(std::nullopt, std::nullopt, me, "400003").showOpenButton);
    EXPECT_TRUE(decide(status(1), R"({"code":0,"records":[]})", me, me).showOpenButton);
    EXPECT_EQ(decide(status(2), mine, me, "400003").hint, QStringLiteral("红包已被领完"));

    struct Reply {
        bool ok;
        const char* text;
        bool claimed;
        const char* shown;
        bool openAgain;
    } replies[] = {
        { true, R"({"code":0,"claim_amount":"3.00"})", true, "3 USDT", false },
        { true, R"({"code":0,"claim_amount":"0.10","currency":"HKD"})", true, "0.1 HKD", false },
        { false, "", false, "领取失败，请重试", true },
        { true, "nope", false, "解析响应失败", true },
        { true, R"({"code":410,"message":"红包已领完"})", false, "红包已领完", false },
        { true, R"({"code":410,"message":"红包已过期"})", false, "红包已过期", false },
        { true, R"({"code":403,"message":"专属红包，仅指定成员可领取"})", false, "专属红包，仅指定成员可领取", true },
        { true, R"({"code":403})", false, "领取失败", true },
    };
    for (const Reply& r : replies) {
        const redpacketopen::ClaimOutcome out = redpacketopen::claimReply(r.ok, QString::fromUtf8(r.text));
        EXPECT_EQ(out.claimed, r.claimed) << r.text;
        EXPECT_EQ(out.claimed ? out.shown : out.hint, QString::fromUtf8(r.shown)) << r.text;
        EXPECT_EQ(out.showOpenButton, r.openAgain) << r.text;
    }
    EXPECT_EQ(redpacketopen::senderLine(me, "Me", me), QStringLiteral("我的红包"));
    EXPECT_EQ(redpacketopen::senderLine("400002", "", me), QStringLiteral("用户的红包"));
}

TEST(RedPacketDetailRules, StatusLineBestLuckNamesAndTimes)
{
    LanguageManager::provideAppTexts();
    using namespace redpacketdetail;
    EXPECT_EQ(statusLine(1, 1, 1), QStringLiteral("1个红包已全部领完"));
    EXPECT_EQ(statusLine(2, 5, 1), QStringLiteral("已领取 2/5 个"));
    EXPECT_EQ(statusLine(2, 5, 3), QStringLiteral("红包已过期"));
    EXPECT_EQ(statusLine(5, 5, 3), QStringLiteral("5个红包已全部领完"));
    EXPECT_EQ(statusLine(0, 0, 2), QStringLiteral("0个红包已全部领完"));

    const auto records = [](std::initializer_list<const char*> amounts) {
        QList<ClaimRecord> list;
        for (const char* a : amounts)
            list.append(ClaimRecord { {}, {}, {}, QString::fromLatin1(a), {}, {} });
        return list;
    };
    EXPECT_EQ(bestLuckyIndex(records({ "1.20", "3.50", "3.50" })), 1);
    EXPECT_EQ(bestLuckyIndex(records({ "0", "0" })), -1);
    EXPECT_EQ(bestLuckyIndex(records({ "0.5", "0.5" })), 0);

    const FriendName friends = [](const QString& uid) { return uid == "400002" ? QStringLiteral("Fay") : QString(); };
    EXPECT_EQ(resolveUserName("", "400001", friends), QStringLiteral("用户"));
    EXPECT_EQ(resolveUserName("400001", "400001", friends), QStringLiteral("我"));
    EXPECT_EQ(resolveUserName("400002", "400001", friends), QStringLiteral("Fay"));
    EXPECT_EQ(resolveUserName("12345678", "400001", friends), QStringLiteral("用户12345678"));
    EXPECT_EQ(resolveUserName("123456789", "400001", friends), QStringLiteral("用户6789"));

    const QTimeZone zone("UTC");
    const QDateTime now(QDate(2026, 3, 10), QTime(18, 0), zone);
    const auto ms = [&](int daysBack, int h, int m) {
        return QString::number(QDateTime(now.date().addDays(-daysBack), QTime(h, m), zone).toMSecsSinceEpoch());
    };
    EXPECT_EQ(formatTimestamp(ms(0, 9, 5), now, zone), "09:05");
    EXPECT_EQ(formatTimestamp(ms(1, 9, 5), now, zone), QStringLiteral("昨天 09:05"));
    EXPECT_EQ(formatTimestamp(ms(2, 9, 5), now, zone), "03-08 09:05");
    EXPECT_EQ(formatTimestamp("0", now, zone), "");
    EXPECT_EQ(formatTimestamp("", now, zone), "");

    const std::optional<QList<ClaimRecord>> rows = recordsReply(
        R"({"code":0,"records":[["r1","400002","1"],["r2","400002","1.5","5","x"],["r3","400009","2","6"]]})", "400001",
        friends);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).claimerName, QStringLiteral("Fay"));
    EXPECT_EQ(rows->at(1).claimerName, QStringLiteral("用户400009"));
    EXPECT_FALSE(recordsReply(R"({"code":2})", "400001", friends));
}

TEST_F(SendSheetWorld, ALuckyAndANormalPacketAreClaimedOnceByEachOfThreeAndListedInTheDetails)
{
    loginMe();
    GroupChattingViewController* chat = openGroupChat();
    ASSERT_TRUE(chat);
    for (const char* kind : { "type2", "type1" }) {
        SCOPED_TRACE(kind);
        const QString id
            = sendGroupPacket(chat, kind, QString::fromLatin1(kind[4] == '2' ? "0.3" : "0.1"), QStringLiteral("3"));
        ASSERT_FALSE(id.isEmpty());
        const CVXMessage::Ptr packet = chat->getChattingDatasList().last();
        // Two other members' clients claim first.
        EXPECT_EQ(claimAs(kFriend, id).value("code").toInt(), 0);
        EXPECT_EQ(claimAs(kOtherFriend, id).value("code").toInt(), 0);
        EXPECT_EQ(claimAs(kOtherFriend, id).value("code").toInt(), 409);

        // The user taps the bubble: the card offers "開"; the claim is shown.
        chat->didTapMessageBubble(packet, false);
        auto* view = window->findChild<RedPacketOpenView*>(QStringLiteral("redPacketOpenView"));
        ASSERT_TRUE(view);
        auto* open = view->findChild<QPushButton*>(QStringLiteral("redPacketOpen.open"));
        ASSERT_TRUE(testsupport::runUntil([&] { return open->isVisibleTo(view); }));
        EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("redPacketOpen.type"))->text(), QStringLiteral("0.30 USDT"));
        if (kind[4] == '2')
            testsupport::screenshot(window.get(), QStringLiteral("redpacket-open"));
        open->click();
        open->click(); // ignored while the claim runs
        auto* claimed = view->findChild<QLabel*>(QStringLiteral("redPacketOpen.claimed"));
        ASSERT_TRUE(testsupport::runUntil([&] { return claimed->isVisibleTo(view); }));
        EXPECT_TRUE(view->hasClaimed());
        EXPECT_EQ(rest->redPackets().packet(id).value("claims").toArray().size(), 3);
        if (kind[4] == '2')
            testsupport::screenshot(window.get(), QStringLiteral("redpacket-open-claimed"));
        // The chat: the bubble is taken, the notice went into the group.
        ASSERT_TRUE(testsupport::runUntil(
            [&] { return std::dynamic_pointer_cast<RedPacketMediaItem>(packet->media)->status() == 2; }));

        // The details: three claims adding up to the total, best luck marked.
        view->findChild<QPushButton*>(QStringLiteral("redPacketOpen.detail"))->click();
        settle();
        auto* sheet = window->findChild<RedPacketDetailSheetView*>(QStringLiteral("redPacketDetailSheet"));
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(testsupport::runUntil([&] { return sheet->model()->rowCount() == 3; }));
        base::Decimal sum;
        for (const redpacketdetail::ClaimRecord& r : sheet->model()->records())
            sum += *base::Decimal::parse(r.claimAmount);
        EXPECT_EQ(sum.toString(), "0.3");
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("redPacketDetail.recordsTitle"))->text(),
            QStringLiteral("已领取 3 个"));
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("redPacketDetail.status"))->text(),
            QStringLiteral("3个红包已全部领完"));
        EXPECT_EQ(
            sheet->findChild<QLabel*>(QStringLiteral("redPacketDetail.sender"))->text(), QStringLiteral("我的红包"));
        // Names come from the group list (the members are friends here too).
        ASSERT_TRUE(testsupport::runUntil([&] {
            return sheet->model()->index(0).data(RedPacketClaimModel::NameRole).toString() == QStringLiteral("Fay");
        }));
        // Fay's row shows her picture once it is loaded.
        ASSERT_TRUE(testsupport::runUntil(
            [&] { return !sheet->model()->index(0).data(RedPacketClaimModel::AvatarRole).value<QImage>().isNull(); }));
        if (kind[4] == '2') {
            EXPECT_GE(sheet->model()->bestLuckyIndex(), 0);
            advance(1000); // the member list's progress overlay goes
            testsupport::screenshot(window.get(), QStringLiteral("redpacket-detail"));
        }
        QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("redPacketDetail.background")), Qt::LeftButton, {},
            QPoint(10, 10));
        settle();
        EXPECT_FALSE(window->findChild<RedPacketDetailSheetView*>(QStringLiteral("redPacketDetailSheet")));
    }
    // What the user paid in went out to the three claimers, the user among them.
    base::Decimal total;
    for (const QString& uid : { kMe, kFriend, kOtherFriend })
        total += *base::Decimal::parse(uid == kMe ? balance() : balanceOf(uid));
    EXPECT_EQ(total.toString(), "100");
    EXPECT_NE(balanceOf(kFriend), "0.00");
}

TEST_F(SendSheetWorld, AnExclusivePacketIsRefusedToOthersAndAnExpiredOneIsStoredSo)
{
    loginMe();
    GroupChattingViewController* chat = openGroupChat();
    ASSERT_TRUE(chat);
    // Otto alone may open the packet made for him: the server refuses the
    // others, and the user, who sent it, is offered no button but told so.
    chat->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
    sheet()->chooseExclusiveMember(kOtherFriend, QStringLiteral("Otto"));
    const QString exclusive = sendGroupPacket(chat, "type3", QStringLiteral("1"), {});
    ASSERT_FALSE(exclusive.isEmpty());
    EXPECT_EQ(claimAs(kFriend, exclusive).value("code").toInt(), 403);
    chat->didTapMessageBubble(chat->getChattingDatasList().last(), false);
    auto* view = window->findChild<RedPacketOpenView*>(QStringLiteral("redPacketOpenView"));
    ASSERT_TRUE(view);
    auto* open = view->findChild<QPushButton*>(QStringLiteral("redPacketOpen.open"));
    auto* hint = view->findChild<QLabel*>(QStringLiteral("redPacketOpen.hint"));
    ASSERT_TRUE(testsupport::runUntil([&] { return hint->isVisibleTo(view); }));
    EXPECT_EQ(hint->text(), QStringLiteral("仅指定成员可领取"));
    EXPECT_FALSE(open->isVisibleTo(view));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-open-exclusive-for-another"));
    EXPECT_EQ(claimAs(kOtherFriend, exclusive).value("claim_amount").toString(), "1");
    view->dismiss();
    settle();

    // Any other refusal is shown for 2 s and the button comes back.
    ASSERT_FALSE(sendGroupPacket(chat, "type1", QStringLiteral("0.5"), "2").isEmpty());
    rest->on(1018, 27, 7, [](const fakehttp::RestCall&) {
        return fakehttp::RestReply::ok(QStringLiteral("{\"code\":403,\"message\":\"无权领取该红包\"}"));
    });
    chat->didTapMessageBubble(chat->getChattingDatasList().last(), false);
    view = window->findChild<RedPacketOpenView*>(QStringLiteral("redPacketOpenView"));
    ASSERT_TRUE(view);
    open = view->findChild<QPushButton*>(QStringLiteral("redPacketOpen.open"));
    hint = view->findChild<QLabel*>(QStringLiteral("redPacketOpen.hint"));
    ASSERT_TRUE(testsupport::runUntil([&] { return open->isVisibleTo(view); }));
    open->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return hint->isVisibleTo(view); }));
    EXPECT_EQ(hint->text(), QStringLiteral("无权领取该红包"));
    EXPECT_TRUE(open->isVisibleTo(view));
    EXPECT_FALSE(view->hasClaimed());
    advance(RedPacketOpenView::kHintMs);
    EXPECT_FALSE(hint->isVisibleTo(view));
    rest->off(1018, 27, 7);
    view->dismiss();
    settle();

    // A lucky packet runs out of time with a share left: the card says so,
    // and the bubble and the stored message keep status 3.
    const QString lucky = sendGroupPacket(chat, "type2", QStringLiteral("2"), "2");
    ASSERT_FALSE(lucky.isEmpty());
    EXPECT_EQ(claimAs(kFriend, lucky).value("code").toInt(), 0);
    rest->redPackets().expire(lucky);
    EXPECT_NE(claimAs(kOtherFriend, lucky).value("message").toString().indexOf(QStringLiteral("已过期")), -1);
    const CVXMessage::Ptr packet = chat->getChattingDatasList().last();
    chat->didTapMessageBubble(packet, false);
    view = window->findChild<RedPacketOpenView*>(QStringLiteral("redPacketOpenView"));
    ASSERT_TRUE(view);
    hint = view->findChild<QLabel*>(QStringLiteral("redPacketOpen.hint"));
    ASSERT_TRUE(testsupport::runUntil([&] { return hint->text() == QStringLiteral("红包已过期"); }));
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("redPacketOpen.open"))->isVisibleTo(view));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return std::dynamic_pointer_cast<RedPacketMediaItem>(packet->media)->status() == 3; }));
    EXPECT_EQ(QJsonDocument::fromJson(packet->text.toUtf8()).object().value("status").toInt(), 3);

    // All taken: a packet whose shares are gone says so to a late opener.
    view->dismiss();
    settle();
    const QString gone = sendGroupPacket(chat, "type1", QStringLiteral("0.5"), "2");
    EXPECT_EQ(claimAs(kFriend, gone).value("code").toInt(), 0);
    EXPECT_EQ(claimAs(kOtherFriend, gone).value("code").toInt(), 0);
    chat->didTapMessageBubble(chat->getChattingDatasList().last(), false);
    view = window->findChild<RedPacketOpenView*>(QStringLiteral("redPacketOpenView"));
    hint = view->findChild<QLabel*>(QStringLiteral("redPacketOpen.hint"));
    ASSERT_TRUE(testsupport::runUntil([&] { return hint->text() == QStringLiteral("红包已被领完"); }));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-open-all-taken"));
}

// A packet in the group from Stan, a member who is no friend of the user:
// the details name him and show his picture from the group's member list.
TEST_F(SendSheetWorld, AGroupPacketsDetailsNameASenderWhoIsNoFriend)
{
    rest->addUser(
        QJsonObject { { "user_uid", kStranger }, { "nickname", "Stan" }, { "userAvatarFileName", "stan.png" } },
        "tok-" + kStranger);
    files->setAvatar(kStranger, png(QColor(0, 160, 0)));
    rest->addGroup(QJsonObject { { "g_id", kGroup }, { "g_name", "Team" }, { "g_owner_user_uid", kFriend } },
        { kMe, kFriend, kOtherFriend, kStranger });
    loginMe();
    ASSERT_TRUE(openGroupChat());
    rest->redPackets().setFinance({}); // paid at once
    QString id;
    rest->redPackets().create(kStranger,
        QJsonObject { { "group_id", kGroup }, { "amount", "1" }, { "count", 1 }, { "type", 2 },
            { "tolvana_token", "stan-token" } },
        [&id](const QJsonObject& made) { id = made.value("packet_id").toString(); });
    ASSERT_FALSE(id.isEmpty());

    auto* sheet = RedPacketDetailSheetView::sheetWithPacketId(id, kGroup);
    sheet->show(window.get());
    auto* sender = sheet->findChild<QLabel*>(QStringLiteral("redPacketDetail.sender"));
    auto* avatar = sheet->findChild<QLabel*>(QStringLiteral("redPacketDetail.avatar"));
    ASSERT_TRUE(testsupport::runUntil([&] { return sender->text() == QStringLiteral("Stan的红包"); }))
        << sender->text().toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return !avatar->pixmap().isNull(); }));
    advance(1000); // the member list's progress overlay goes
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-detail-group-sender"));
}

TEST(RedPacketDetailPageRules, TheFullPagesLinesDifferFromTheSheets)
{
    LanguageManager::provideAppTexts();
    using namespace redpacketdetail;
    const std::optional<Header> all = statusReply(R"({"code":0,"status":2,"count":5,"amount":"10"})");
    ASSERT_TRUE(all);
    EXPECT_EQ(pageStatusLine(*all), QStringLiteral("5个红包已全部领完"));
    EXPECT_EQ(all->total, "10 USDT");
    const std::optional<Header> open = statusReply(
        R"({"code":0,"status":1,"count":5,"claimed_count":2,"claimed_amount":"1.5","currency":"USDT","amount":10.5})");
    ASSERT_TRUE(open);
    EXPECT_EQ(pageStatusLine(*open), QStringLiteral("已领取 2/5 个，共 1.5 USDT"));
    EXPECT_EQ(open->total, "10.50 USDT");
    EXPECT_EQ(pageStatusLine(*statusReply(R"({"code":0,"status":3})")), QStringLiteral("红包已过期，未领取金额将退回"));
    const FriendName friends = [](const QString& uid) { return uid == "400002" ? QStringLiteral("Fay") : QString(); };
    EXPECT_EQ(pageClaimerName("123456789", friends), QStringLiteral("用户123456789"));
    EXPECT_EQ(pageClaimerName("400002", friends), QStringLiteral("Fay"));
    EXPECT_EQ(pageSenderLine("400001", friends), QStringLiteral("用户的红包"));
    QList<ClaimRecord> rows { { "r1", "400002", {}, "0.5", "1", {} }, { "r2", "400001", {}, "2", "2", {} } };
    EXPECT_EQ(pageOwnAmount(rows, "400001", "USDT"), QStringLiteral("2 USDT"));
    EXPECT_EQ(pageOwnAmount(rows, "400009", "USDT"), std::nullopt);
}

TEST_F(SendSheetWorld, TheFullDetailPageListsTheClaimsAndSaysTheUserHasNone)
{
    loginMe();
    GroupChattingViewController* chat = openGroupChat();
    ASSERT_TRUE(chat);
    const QString id = sendGroupPacket(chat, "type2", QStringLiteral("3"), QStringLiteral("3"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(claimAs(kFriend, id).value("code").toInt(), 0);
    EXPECT_EQ(claimAs(kOtherFriend, id).value("code").toInt(), 0);
    auto* page = RedPacketDetailViewController::viewControllerWithPacketId(id);
    nav->pushViewController(page, false);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 2; }));
    const auto label = [&](const char* name) {
        return page->view()->findChild<QLabel*>(QStringLiteral("redPacketPage.") + QLatin1String(name))->text();
    };
    EXPECT_EQ(label("total"), "3 USDT");
    EXPECT_TRUE(label("status").startsWith(QStringLiteral("已领取 2/3 个，共 "))) << label("status").toStdString();
    EXPECT_EQ(label("summary"), QStringLiteral("已领取 2/3 个"));
    EXPECT_EQ(label("mine"), QStringLiteral("未领取"));
    EXPECT_TRUE(label("mineTitle").isEmpty());
    EXPECT_EQ(page->model()->index(0).data(RedPacketClaimModel::NameRole).toString(), QStringLiteral("Fay"));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-detail-page"));

    // The page gives the bar its red look while it shows, and leaves it clear.
    const QString shown = nav->navigationBar()->styleSheet();
    EXPECT_TRUE(shown.contains(hostpalette::redpacket::red.name(QColor::HexArgb), Qt::CaseInsensitive))
        << shown.toStdString();
    nav->popViewController(false);
    settle();
    EXPECT_TRUE(nav->navigationBar()->styleSheet().contains(QStringLiteral("background-color: #00000000")))
        << nav->navigationBar()->styleSheet().toStdString();
}

// A packet Fay sent to the group, on the full page: her round avatar over the
// sender line (the default picture first, then hers), and a claimer who is a
// friend without a nickname listed under the uid the friend's record holds.
// The rows have no dividers.
TEST_F(SendSheetWorld, TheFullDetailPageShowsTheSendersAvatarAndAFriendWithoutANameByUid)
{
    // Otto is a friend whose record has no nickname.
    rest->addUser(QJsonObject { { "user_uid", kOtherFriend }, { "nickname", "" }, { "user_mail", "otto@example.org" } },
        "tok-" + kOtherFriend);
    loginMe();
    GroupChattingViewController* chat = openGroupChat();
    ASSERT_TRUE(chat);
    finance->ledger().setBalance(emailOf(kFriend), "USDT", "10");
    const QString fayToken = finance->issueTokens(emailOf(kFriend)).value("token").toString();
    QString id;
    rest->redPackets().create(kFriend,
        QJsonObject { { "group_id", kGroup }, { "type", 2 }, { "count", 2 }, { "amount", "2" },
            { "message", "from Fay" }, { "tolvana_token", fayToken } },
        [&](const QJsonObject& made) { id = made.value("packet_id").toString(); });
    ASSERT_TRUE(testsupport::runUntil([&] { return !id.isEmpty(); }));
    rest->redPackets().setPaid(id, true);
    EXPECT_EQ(claimAs(kOtherFriend, id).value("code").toInt(), 0);

    auto* page = RedPacketDetailViewController::viewControllerWithPacketId(id);
    nav->pushViewController(page, false);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->model()->rowCount() == 1; }));
    auto* sender = page->view()->findChild<QLabel*>(QStringLiteral("redPacketPage.sender"));
    EXPECT_EQ(sender->text(), QStringLiteral("Fay的红包"));
    auto* avatar = page->view()->findChild<QLabel*>(QStringLiteral("redPacketPage.avatar"));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->size(), QSize(60, 60));
    EXPECT_LT(avatar->geometry().bottom(), sender->geometry().top()) << "the avatar sits over the sender line";
    ASSERT_TRUE(testsupport::runUntil([&] { return page->senderAvatarShown() == QStringLiteral("fay.png"); }))
        << page->senderAvatarShown().toStdString();
    // Fay's picture is all blue: the avatar's middle shows it, its corner stays clear (round).
    settle();
    const QImage shown = avatar->grab().toImage();
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(middle.blue(), 150);
    EXPECT_LT(middle.red(), 60);
    EXPECT_EQ(page->model()->index(0).data(RedPacketClaimModel::NameRole).toString(), kOtherFriend);

    // No line under the row: the row's last line of pixels right of the avatar is white.
    auto* list = page->view()->findChild<QListView*>(QStringLiteral("redPacketPage.records"));
    ASSERT_TRUE(list);
    const QImage rows = list->viewport()->grab().toImage();
    const QRect row = list->visualRect(page->model()->index(0));
    const QColor under = rows.pixelColor(row.center().x(), row.bottom() * rows.devicePixelRatio());
    EXPECT_EQ(under, QColor(hostpalette::white)) << under.name().toStdString();
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-detail-page-sender"));
}
