// The send sheet in the app's own chats, against the loopback IM server, the
// IM REST fake's red packets and the finance fake's accounts: the friend chat's
// red-packet item opens it, a confirmed packet is created, paid from the
// balance and posted into the chat; a group of three gets a lucky and a
// normal packet; failures restore the button and post nothing.
#include "RedPacketWorld.h"
#include "chat/chat_group/GroupChattingViewController.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/more/ChatMoreTargets.h"
#include "chat/more/kmMoreMenuView.h"
#include "financefake/FakeFinance.h"
#include "harness/TestSupport.h"
#include "im/client/IMClientManager.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "im/store/RedPacketMediaItem.h"
#include "os/Config.h"
#include "redpacket/RedPacketMemberPicker.h"
#include "redpacket/RedPacketPayment.h"
#include "redpacket/RedPacketSendSheetView.h"
#include "redpacket/RedPacketViews.h"
#include "ui/LoadFailedView.h"
#include "ui/Toast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace redpacketworld;

TEST_F(SendSheetWorld, TheFriendChatsItemOpensTheSheetAndAPaidPacketIsPostedOnce)
{
    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    kmMoreMenuView* panel = chat->inputArea()->moreMenu();
    panel->didSelecteMoreMenuItem(panel->shareMenuItems().last(), int(panel->shareMenuItems().size()) - 1);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(nav->topViewController(), chat);
    EXPECT_EQ(part<QLabel>("title")->text(), QStringLiteral("发红包"));
    EXPECT_FALSE(part<QWidget>("type2")->isVisibleTo(sheet()));
    ASSERT_TRUE(testsupport::runUntil([&] { return part<QPushButton>("currency1"); }));
    EXPECT_EQ(part<QPushButton>("currency0")->text(), QStringLiteral("USDT\n100"));
    EXPECT_EQ(part<QPushButton>("currency1")->text(), QStringLiteral("HKD\n3"));

    type("amount", QStringLiteral("abc"));
    tap("send");
    EXPECT_EQ(toastText(), QStringLiteral("红包金额必须大于0"));
    type("amount", QStringLiteral("12.5"));
    type("message", QStringLiteral("新年快乐"));
    EXPECT_EQ(part<QLabel>("total")->text(), QStringLiteral("12.50 USDT"));
    EXPECT_EQ(part<QLabel>("hint")->text(), QStringLiteral("私聊红包"));
    tap("send");
    ASSERT_TRUE(part<QWidget>("confirm"));
    EXPECT_EQ(part<QLabel>("confirmType")->text(), QStringLiteral("类型：个人红包"));
    EXPECT_EQ(part<QLabel>("confirmAmount")->text(), QStringLiteral("12.50 USDT"));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-send-confirm"));
    tap("confirmCancel");
    settle();
    EXPECT_FALSE(part<QWidget>("confirm"));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-send-single"));

    QPointer<RedPacketSendSheetView> open = sheet();
    tap("send");
    tap("confirmSend");
    EXPECT_EQ(part<QPushButton>("send")->text(), QStringLiteral("处理中..."));
    EXPECT_FALSE(part<QPushButton>("send")->isEnabled());
    ASSERT_TRUE(testsupport::runUntil([&] { return open->payment()->state() == RedPacketPayment::State::Waiting; }));
    EXPECT_EQ(part<QPushButton>("send")->text(), QStringLiteral("等待支付..."));
    const auto created = rest->lastCall(1018, 27, 0);
    ASSERT_TRUE(created);
    const QJsonObject body = created->newData.toObject();
    EXPECT_EQ(body.value("amount").toString(), "12.50000000");
    EXPECT_EQ(body.value("receiver_uid").toString(), kFriend);
    EXPECT_FALSE(body.contains("group_id"));
    EXPECT_EQ(body.value("count").toInt(), 1);
    // The first check comes 2 s after the creation.
    EXPECT_EQ(rest->callCount(1018, 27, 5), 0);
    waitForPayment(open);
    ASSERT_FALSE(open);
    EXPECT_EQ(balance(), "87.50");

    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 1; }));
    const CVXMessage::Ptr posted = chat->getChattingDatasList().last();
    EXPECT_EQ(posted->msgType, 10);
    const QJsonObject content = QJsonDocument::fromJson(posted->text.toUtf8()).object();
    EXPECT_EQ(content.size(), 9);
    EXPECT_EQ(content.value("message").toString(), QStringLiteral("新年快乐"));
    EXPECT_EQ(content.value("packet_id").toString(), created ? rest->redPackets().packetIds().last() : QString());
    EXPECT_EQ(content.value("sender_uid").toString(), kMe);
    ASSERT_TRUE(testsupport::runUntil([&] { return posted->sendStatus == 1; }));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-bubble-friend"));
}

// Until the wallet's currencies come the strip says it loads them; then the
// first currency is the chosen one and the only one highlighted, and a tap
// moves the highlight and the amount's currency. Without an IM login the
// send stops with its message and opens no confirmation.
TEST_F(SendSheetWorld, TheCurrencyStripLoadsAndHighlightsTheChosenOneAndSendingWantsTheImLogin)
{
    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    const QString currencies = QStringLiteral("/api/user/usertoken");
    financeServer.holdAnswers(currencies);
    kmMoreMenuView* panel = chat->inputArea()->moreMenu();
    panel->didSelecteMoreMenuItem(panel->shareMenuItems().last(), int(panel->shareMenuItems().size()) - 1);
    ASSERT_TRUE(sheet());
    ASSERT_TRUE(testsupport::runUntil([&] { return financeServer.heldCount(currencies) == 1; }));
    auto* loading = part<QLabel>("currencyLoading");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->text(), QStringLiteral("加载钱包..."));
    EXPECT_TRUE(loading->isVisibleTo(sheet()));
    financeServer.releaseAnswers(currencies);
    ASSERT_TRUE(testsupport::runUntil([&] { return part<QPushButton>("currency1"); }));
    EXPECT_FALSE(part<QLabel>("currencyLoading"));

    const auto highlighted = [&] {
        QStringList on;
        for (const char* button : { "currency0", "currency1" })
            if (part<QPushButton>(button)->property("chip") == QStringLiteral("on"))
                on << part<QPushButton>(button)->text().section(QLatin1Char('\n'), 0, 0);
        return on;
    };
    EXPECT_EQ(highlighted(), QStringList { "USDT" });
    type("amount", QStringLiteral("2"));
    EXPECT_EQ(part<QLabel>("total")->text(), QStringLiteral("2 USDT"));
    tap("currency1");
    EXPECT_EQ(highlighted(), QStringList { "HKD" });
    EXPECT_EQ(part<QLabel>("total")->text(), QStringLiteral("2 HKD"));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-send-currency"));

    const auto me = IMClientManager::sharedInstance().localUserInfo();
    IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
    tap("send");
    IMClientManager::sharedInstance().setLocalUserInfo(me);
    EXPECT_EQ(toastText(), QStringLiteral("IM 用户未登录"));
    EXPECT_FALSE(part<QWidget>("confirm"));
}

TEST_F(SendSheetWorld, AGroupOfThreeGetsALuckyAndANormalPacketAndAnExclusiveOneForAChosenMember)
{
    loginMe();
    GroupChattingViewController* chat = openGroupChat();
    ASSERT_TRUE(chat);
    chat->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(part<QLabel>("title")->text(), QStringLiteral("发群红包"));
    EXPECT_EQ(part<QLabel>("amountTitle")->text(), QStringLiteral("总金额"));
    type("amount", QStringLiteral("0.3"));
    type("count", QStringLiteral("3"));
    EXPECT_EQ(part<QLabel>("hint")->text(), QStringLiteral("共3个红包，随机金额"));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-send-group"));
    type("count", QStringLiteral("4"));
    tap("send");
    EXPECT_EQ(toastText(), QStringLiteral("红包个数不能超过群成员数"));
    type("count", QStringLiteral("3"));
    tap("send");
    confirmAndWait();
    ASSERT_FALSE(sheet());
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 1; }));

    chat->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
    tap("type1");
    EXPECT_EQ(part<QLabel>("amountTitle")->text(), QStringLiteral("单个金额"));
    type("amount", QStringLiteral("0.1"));
    type("count", QStringLiteral("3"));
    EXPECT_EQ(part<QLabel>("total")->text(), QStringLiteral("0.30 USDT"));
    tap("send");
    confirmAndWait();
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 2; }));
    EXPECT_EQ(rest->lastCall(1018, 27, 0)->newData.toObject().value("amount").toString(), "0.30000000");
    EXPECT_EQ(balance(), "99.40");

    // Exclusive: the picker lists the members but the user; the choice goes out.
    chat->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
    tap("type3");
    type("amount", QStringLiteral("1"));
    tap("send");
    EXPECT_EQ(toastText(), QStringLiteral("请选择红包接收者"));
    QTest::mouseClick(part<QWidget>("memberRow"), Qt::LeftButton);
    auto* picker = sheet()->findChild<RedPacketMemberPicker*>();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(testsupport::runUntil([&] { return picker->model()->rowCount() == 2; }));
    EXPECT_EQ(picker->model()->member(0).uid, kFriend);
    EXPECT_EQ(picker->model()->member(0).displayName, QStringLiteral("Fay"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !picker->model()->index(0).data(RedPacketMemberModel::AvatarRole).value<QImage>().isNull(); }));
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-member-picker"));
    auto* list = picker->findChild<QListView*>(QStringLiteral("redPacketPicker.list"));
    // Fay first, with her picture in the member row once chosen; then Otto.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(picker->model()->index(0)).center());
    settle();
    auto* memberAvatar = part<QLabel>("memberAvatar");
    ASSERT_TRUE(memberAvatar);
    EXPECT_TRUE(memberAvatar->isVisibleTo(sheet()));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !memberAvatar->pixmap().toImage().isNull() && memberAvatar->text().isEmpty(); }));
    QTest::mouseClick(part<QWidget>("memberRow"), Qt::LeftButton);
    picker = sheet()->findChild<RedPacketMemberPicker*>();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(testsupport::runUntil([&] { return picker->model()->rowCount() == 2; }));
    EXPECT_TRUE(picker->model()->index(0).data(RedPacketMemberModel::ChosenRole).toBool());
    list = picker->findChild<QListView*>(QStringLiteral("redPacketPicker.list"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(picker->model()->index(1)).center());
    settle();
    EXPECT_EQ(sheet()->rules().exclusiveUid(), kOtherFriend);
    EXPECT_EQ(part<QLabel>("memberLabel")->text(), QStringLiteral("Otto"));
    tap("send");
    EXPECT_EQ(part<QLabel>("confirmType")->text(), QStringLiteral("类型：专属红包 - Otto"));
    confirmAndWait();
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 3; }));
    const QJsonObject content = QJsonDocument::fromJson(chat->getChattingDatasList().last()->text.toUtf8()).object();
    EXPECT_EQ(content.value("exclusive_uid").toString(), kOtherFriend);
    EXPECT_EQ(content.value("type").toInt(), 3);
    EXPECT_EQ(content.value("group_id").toString(), kGroup);
    EXPECT_EQ(balance(), "98.40");
}

// Balances or members that could not be read are told as a failed load with
// its retry, not as USDT 0.00 or a group without members; nothing is paid
// from balances that were not read.
TEST_F(SendSheetWorld, AWalletOrMemberListThatFailsToLoadSaysSoAndItsRetryLoadsIt)
{
    loginMe();
    GroupChattingViewController* chat = openGroupChat();
    ASSERT_TRUE(chat);
    const QString currencies = QStringLiteral("/api/user/usertoken");
    const auto retry = [&](const char* failedView) {
        auto* failed = part<LoadFailedView>(failedView);
        if (!failed)
            failed = sheet()->findChild<LoadFailedView*>(QLatin1String(failedView));
        ASSERT_TRUE(failed);
        failed->findChild<QPushButton*>(QStringLiteral("loadFailed.retry"))->click();
    };
    const std::function<void()> walletFailures[] = {
        [&] { finance->failNext(currencies, 500); },
        [&] { finance->failNextWithCode(currencies, 401, QStringLiteral("token expired")); },
        [&] { finance->failNext(currencies, 200, "<html>"); },
    };
    for (const auto& fail : walletFailures) {
        fail();
        chat->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
        ASSERT_TRUE(sheet());
        QPointer<RedPacketSendSheetView> open = sheet();
        ASSERT_TRUE(testsupport::runUntil([&] {
            auto* failed = part<LoadFailedView>("currencyFailed");
            return failed && failed->isVisibleTo(sheet());
        }));
        EXPECT_EQ(part<LoadFailedView>("currencyFailed")->message(), QStringLiteral("数据加载失败！"));
        EXPECT_FALSE(part<QPushButton>("currency0"));
        testsupport::screenshot(window.get(), QStringLiteral("redpacket-send-currency-failed"));
        type("amount", QStringLiteral("1"));
        type("count", QStringLiteral("1"));
        tap("send");
        EXPECT_EQ(toastText(), QStringLiteral("数据加载失败！"));
        EXPECT_FALSE(part<QWidget>("confirm"));
        retry("redPacketSend.currencyFailed");
        ASSERT_TRUE(testsupport::runUntil([&] { return part<QPushButton>("currency1"); }));
        EXPECT_EQ(part<QPushButton>("currency0")->text(), QStringLiteral("USDT\n100"));
        EXPECT_FALSE(part<LoadFailedView>("currencyFailed")->isVisibleTo(sheet()));
        open->dismiss();
        ASSERT_TRUE(testsupport::runUntil([&] { return !open; }));
    }
    EXPECT_EQ(rest->callCount(1018, 27, 0), 0);

    const fakehttp::RestReply memberFailures[] = {
        fakehttp::RestReply::refused(),
        fakehttp::RestReply::body("<html>"),
        fakehttp::RestReply::ok(QStringLiteral("{\"not\":\"a list\"}")),
    };
    chat->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
    ASSERT_TRUE(sheet());
    tap("type3");
    for (const fakehttp::RestReply& reply : memberFailures) {
        rest->on(1016, 25, 9, [reply](const fakehttp::RestCall&) { return reply; });
        QTest::mouseClick(part<QWidget>("memberRow"), Qt::LeftButton);
        auto* picker = sheet()->findChild<RedPacketMemberPicker*>();
        ASSERT_TRUE(picker);
        auto* failed = picker->findChild<LoadFailedView*>(QStringLiteral("redPacketPicker.failed"));
        ASSERT_TRUE(testsupport::runUntil([&] { return failed->isVisibleTo(picker); }));
        EXPECT_EQ(failed->message(), QStringLiteral("数据加载失败！"));
        EXPECT_FALSE(picker->findChild<QLabel*>(QStringLiteral("redPacketPicker.empty"))->isVisibleTo(picker));
        testsupport::screenshot(window.get(), QStringLiteral("redpacket-member-picker-failed"));
        rest->off(1016, 25, 9);
        retry("redPacketPicker.failed");
        ASSERT_TRUE(testsupport::runUntil([&] { return picker->model()->rowCount() == 2; }));
        EXPECT_FALSE(failed->isVisibleTo(picker));
        EXPECT_TRUE(picker->findChild<QListView*>(QStringLiteral("redPacketPicker.list"))->isVisibleTo(picker));
        QPointer<RedPacketMemberPicker> closing = picker;
        picker->dismissMemberPicker();
        ASSERT_TRUE(testsupport::runUntil([&] { return !closing; }));
    }
}

// The user closes the sheet while it says "等待支付...": the packet is paid
// on the server all the same, so its message still goes out, also when the
// chat screen was left as well.
TEST_F(SendSheetWorld, APacketPaidAfterItsSheetWasClosedIsStillPosted)
{
    // Confirms the open sheet and closes it while it waits: its payment.
    const auto closeWhileWaiting = [this]() -> QPointer<RedPacketPayment> {
        tap("send");
        tap("confirmSend");
        QPointer<RedPacketPayment> waiting = sheet()->payment();
        if (!testsupport::runUntil([&] { return waiting->state() == RedPacketPayment::State::Waiting; }))
            return nullptr;
        tap("close");
        return waiting;
    };
    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    chat->openRedPacketSend();
    type("amount", QStringLiteral("1"));
    QPointer<RedPacketPayment> payment = closeWhileWaiting();
    ASSERT_TRUE(testsupport::runUntil([&] { return !sheet(); }));
    ASSERT_TRUE(payment);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return rest->redPackets().packet(payment->pendingPacketId()).value("status").toInt() == 1; }));
    advance(RedPacketPayment::kCheckIntervalMs);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 1; }));
    EXPECT_EQ(chat->getChattingDatasList().last()->msgType, 10);
    EXPECT_EQ(balance(), "99.00");
    EXPECT_TRUE(testsupport::runUntil([&] { return !payment; })) << "the payment goes once it has handed over";

    // The group chat is left too while the payment is awaited.
    GroupChattingViewController* group = openGroupChat();
    ASSERT_TRUE(group);
    const int before = storedGroupCount(kGroup);
    group->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
    type("amount", QStringLiteral("2"));
    type("count", QStringLiteral("2"));
    payment = closeWhileWaiting();
    ASSERT_TRUE(payment);
    nav->popViewController(false);
    ASSERT_TRUE(testsupport::runUntil([&] { return !sheet(); }));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return rest->redPackets().packet(payment->pendingPacketId()).value("status").toInt() == 1; }));
    advance(RedPacketPayment::kCheckIntervalMs);
    EXPECT_TRUE(testsupport::runUntil([&] { return storedGroupCount(kGroup) == before + 1; }));
    EXPECT_EQ(balance(), "97.00");

    // Closed before the payment is seen and never paid: nothing goes out.
    chat = openChat();
    chat->openRedPacketSend();
    rest->on(1018, 27, 5,
        [](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QStringLiteral("{\"code\":0,\"status\":0}")); });
    type("amount", QStringLiteral("1"));
    payment = closeWhileWaiting();
    ASSERT_TRUE(payment);
    const int stored = storedCount(kFriend);
    for (int i = 0; i < RedPacketPayment::kMaxChecks + 1; ++i)
        advance(RedPacketPayment::kCheckIntervalMs);
    EXPECT_TRUE(testsupport::runUntil([&] { return !payment; }));
    EXPECT_EQ(storedCount(kFriend), stored);
}

TEST_F(SendSheetWorld, AFailedCreationOrAnUnpaidPacketRestoresTheButtonAndPostsNothing)
{
    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    chat->openRedPacketSend();
    ASSERT_TRUE(sheet());
    QPointer<RedPacketSendSheetView> open = sheet();

    // The server refuses the creation, or the call gets no usable answer.
    struct Case {
        fakehttp::RestReply reply;
        const char* shown;
    } cases[] = {
        { fakehttp::RestReply::ok(QStringLiteral("{\"code\":7}")), "创建红包失败" },
        { fakehttp::RestReply::ok(QStringLiteral("{\"code\":7,\"message\":\"风控拦截\"}")), "风控拦截" },
        { fakehttp::RestReply::ok(QStringLiteral("nonsense")), "解析响应失败" },
        { fakehttp::RestReply::refused(), "网络请求失败" },
        { fakehttp::RestReply::body("<html>"), "网络请求失败" },
    };
    type("amount", QStringLiteral("5"));
    for (const Case& c : cases) {
        rest->on(1018, 27, 0, [c](const fakehttp::RestCall&) { return c.reply; });
        tap("send");
        tap("confirmSend");
        ASSERT_TRUE(testsupport::runUntil([&] { return part<QPushButton>("send")->isEnabled(); })) << c.shown;
        EXPECT_EQ(toastText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(part<QPushButton>("send")->text(), QStringLiteral("塞钱进红包"));
    }
    rest->off(1018, 27, 0);

    // More than the balance: the server refuses the creation in the
    // account's words, and no check goes out.
    type("amount", QStringLiteral("500"));
    tap("send");
    tap("confirmSend");
    ASSERT_TRUE(testsupport::runUntil([&] { return part<QPushButton>("send")->isEnabled(); }));
    EXPECT_EQ(toastText(), QStringLiteral("余额不足"));
    EXPECT_EQ(part<QPushButton>("send")->text(), QStringLiteral("塞钱进红包"));
    advance(RedPacketPayment::kCheckIntervalMs);
    EXPECT_EQ(rest->callCount(1018, 27, 5), 0);
    EXPECT_EQ(balance(), "100.00");

    // A packet the server never reports paid: the 61st check gives up after 60 queries.
    type("amount", QStringLiteral("1"));
    rest->on(1018, 27, 5,
        [](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QStringLiteral("{\"code\":0,\"status\":0}")); });
    tap("send");
    tap("confirmSend");
    ASSERT_TRUE(testsupport::runUntil([&] { return open->payment()->state() == RedPacketPayment::State::Waiting; }));
    for (int i = 0; i < RedPacketPayment::kMaxChecks + 1; ++i)
        advance(RedPacketPayment::kCheckIntervalMs);
    EXPECT_TRUE(testsupport::runUntil([&] { return rest->callCount(1018, 27, 5) == RedPacketPayment::kMaxChecks; }));
    settle();
    EXPECT_EQ(rest->callCount(1018, 27, 5), RedPacketPayment::kMaxChecks);
    EXPECT_EQ(toastText(), QStringLiteral("支付超时，请重试"));
    EXPECT_TRUE(part<QPushButton>("send")->isEnabled());

    // A packet the server reports expired while waiting is not posted either.
    type("amount", QStringLiteral("1"));
    rest->on(1018, 27, 5,
        [](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QStringLiteral("{\"code\":0,\"status\":3}")); });
    tap("send");
    tap("confirmSend");
    ASSERT_TRUE(testsupport::runUntil([&] { return open->payment()->state() == RedPacketPayment::State::Waiting; }));
    advance(RedPacketPayment::kCheckIntervalMs);
    EXPECT_TRUE(testsupport::runUntil([&] { return toastText() == QStringLiteral("红包已过期"); }))
        << toastText().toStdString();
    settle();
    EXPECT_TRUE(chat->getChattingDatasList().isEmpty());

    // Without a product token the list is USDT alone and sending stops.
    EmailLoginAPIManager::sharedInstance().clearTokens();
    open->dismiss();
    chat->openRedPacketSend();
    ASSERT_TRUE(testsupport::runUntil([&] { return sheet() && sheet() != open && part<QPushButton>("currency0"); }));
    EXPECT_EQ(part<QPushButton>("currency0")->text(), QStringLiteral("USDT\n0.00"));
    EXPECT_FALSE(part<QPushButton>("currency1"));
    type("amount", QStringLiteral("1"));
    tap("send");
    EXPECT_EQ(toastText(), QStringLiteral("请先登录 Tolvana 钱包"));
    // A tap on the dimmed window closes the sheet.
    QTest::mouseClick(part<QWidget>("background"), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(testsupport::runUntil([&] { return !sheet(); }));
}

// The user's own packet, sent before the app started again: read back from
// the database, it is drawn as its bubble, not as an empty box.
TEST_F(SendSheetWorld, AStoredPacketIsDrawnAsItsBubbleWhenTheChatOpensAgain)
{
    loginMe();
    const QString json = QStringLiteral(R"({"packet_id":"rp-old","trade_no":"T1","amount":"2.00000000",)"
                                        R"("currency":"USDT","message":"旧红包","type":1,"count":1,)"
                                        R"("sender_uid":"%1","status":1})")
                             .arg(kMe);
    const CVXMessage::Ptr sent = CVXMessage::createChatMsgEntity_OUTGO_REDPACKET(json, QStringLiteral("fp-old"));
    sent->sendStatus = 1;
    {
        MessagesProvider::StoreBatch batch;
        messages()->saveHistory(kFriend, sent);
    }
    settle();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 1; }));
    const CVXMessage::Ptr stored = chat->getChattingDatasList().last();
    const auto item = std::dynamic_pointer_cast<RedPacketMediaItem>(stored->media);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->packetId(), QStringLiteral("rp-old"));
    EXPECT_TRUE(item->isOutgoing());
    EXPECT_FALSE(chat->mediaImageFor(*stored).isNull());
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-bubble-stored"));
}

TEST_F(SendSheetWorld, TheSheetFadesInAndOutAndItsPanelFollowsTheKeyboard)
{
    // Where the panel's top goes: on the bottom edge without a keyboard, its
    // bottom on the keyboard's top, never above the window.
    const struct {
        int window, panel, keyboardTop, top;
    } places[] = { { 800, 560, -1, 240 }, { 800, 560, 700, 140 }, { 800, 560, 400, 0 }, { 800, 560, 900, 240 } };
    for (const auto& p : places)
        EXPECT_EQ(RedPacketSendSheetView::panelTop(p.window, p.panel, p.keyboardTop), p.top) << p.keyboardTop;

    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    chat->openRedPacketSend();
    QPointer<RedPacketSendSheetView> open = sheet();
    ASSERT_TRUE(open);
    auto* fading = qobject_cast<QGraphicsOpacityEffect*>(open->graphicsEffect());
    ASSERT_TRUE(fading) << "the sheet comes in at alpha 0";
    EXPECT_LT(fading->opacity(), 1.0);
    ASSERT_TRUE(testsupport::runUntil([&] { return !open->graphicsEffect(); })) << "and is drawn plainly once in";

    QWidget* panel = part<QWidget>("panel");
    ASSERT_TRUE(panel);
    const int rest = panel->y();
    EXPECT_EQ(panel->geometry().bottom() + 1, open->height());
    const QPoint origin = open->mapToGlobal(QPoint(0, 0));
    open->keyboardFrameChanged(QRectF(origin.x(), origin.y() + open->height() - 100, open->width(), 100));
    EXPECT_EQ(panel->geometry().bottom() + 1, open->height() - 100) << "the panel sits on the keyboard";
    open->keyboardFrameChanged(QRectF());
    EXPECT_EQ(panel->y(), rest) << "and goes back to the bottom edge";

    open->dismiss();
    open->dismiss();
    EXPECT_TRUE(open) << "it fades out first";
    ASSERT_TRUE(testsupport::runUntil([&] { return !open; }));
    EXPECT_FALSE(sheet());
}

// The packet's money is taken but the server reports it paid only after the
// checks ran out: the retry the time-out invites asks about that packet first
// and posts it, and no second packet is paid.
TEST_F(SendSheetWorld, ARetryAfterATimeOutPostsThePacketPaidLateAndPaysNoSecond)
{
    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    chat->openRedPacketSend();
    ASSERT_TRUE(testsupport::runUntil([&] { return sheet() && part<QPushButton>("currency0"); }));
    QPointer<RedPacketSendSheetView> open = sheet();
    rest->on(1018, 27, 5,
        [](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QStringLiteral("{\"code\":0,\"status\":0}")); });
    type("amount", QStringLiteral("5"));
    tap("send");
    tap("confirmSend");
    ASSERT_TRUE(testsupport::runUntil([&] { return open->payment()->state() == RedPacketPayment::State::Waiting; }));
    for (int i = 0; i < RedPacketPayment::kMaxChecks + 1; ++i)
        advance(RedPacketPayment::kCheckIntervalMs);
    ASSERT_TRUE(testsupport::runUntil([&] { return toastText() == QStringLiteral("支付超时，请重试"); }));
    EXPECT_EQ(balance(), "95.00") << "the money was taken";
    rest->off(1018, 27, 5);

    tap("send");
    tap("confirmSend");
    waitForPayment(open);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->getChattingDatasList().size() == 1; }));
    EXPECT_EQ(rest->callCount(1018, 27, 0), 1) << "no second packet";
    EXPECT_EQ(balance(), "95.00") << "paid once";
    const QJsonObject content = QJsonDocument::fromJson(chat->getChattingDatasList().last()->text.toUtf8()).object();
    EXPECT_EQ(content.value("packet_id").toString(), rest->redPackets().packetIds().last());
}
