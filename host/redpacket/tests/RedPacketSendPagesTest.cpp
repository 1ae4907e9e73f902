// The full-page send flows beside the sheet: the one-to-one page's amount
// filter, checks, 120 checks from the start and its content without
// "trade_no"; the group page's checks, totals and content without
// "exclusive_uid".
#include "RedPacketWorld.h"
#include "redpacket/GroupRedPacketSendViewController.h"
#include "redpacket/RedPacketSendViewController.h"
#include "ui/AlertController.h"
#include "ui/ProgressHUD.h"

using namespace redpacketworld;

TEST(RedPacketSendPage, TheAmountFieldAndItsChecks)
{
    LanguageManager::provideAppTexts();
    RedPacketAmountValidator validator;
    struct Typed {
        const char* text;
        bool accepted;
    } typed[] = { { "12.5", true }, { "12.50", true }, { "12.505", false }, { "1.2.3", false }, { "1a", false },
        { "-1", false }, { ".", true }, { "", true } };
    for (const Typed& t : typed) {
        QString text = QString::fromLatin1(t.text);
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos) == QValidator::Acceptable, t.accepted) << t.text;
    }
    struct Check {
        const char* amount;
        const char* error;
    } checks[] = { { "", "请输入红包金额" }, { "0", "金额格式不正确" }, { "0.00", "金额格式不正确" },
        { ".", "金额格式不正确" }, { "200", "" }, { "200.01", "单个红包金额不能超过 200" }, { "0.01", "" } };
    for (const Check& c : checks)
        EXPECT_EQ(RedPacketSendViewController::checkAmount(c.amount), QString::fromUtf8(c.error)) << c.amount;
}

TEST_F(SendSheetWorld, TheOneToOnePageSendsTheAmountAsTypedAndChecksAtOnce)
{
    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    auto* page = RedPacketSendViewController::viewControllerWithToId(kFriend, 1);
    QStringList handed;
    page->completion = [&handed](bool ok, const QString& json, const QString& extra) {
        if (ok && extra.isEmpty())
            handed << json;
    };
    nav->pushViewController(page, false);
    settle();
    auto* amount = page->view()->findChild<QLineEdit*>(QStringLiteral("redPacketPage.amount"));
    amount->setText(QStringLiteral("12.5"));
    EXPECT_EQ(page->view()->findChild<QLabel*>(QStringLiteral("redPacketPage.display"))->text(), "12.50");
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-send-page"));
    page->view()->findChild<QPushButton*>(QStringLiteral("redPacketPage.send"))->click();
    // The check that goes out with the start can find the packet paid before
    // the waiting state is ever seen here.
    ASSERT_TRUE(testsupport::runUntil([&] {
        const RedPacketPayment::State state = page->payment()->state();
        return state == RedPacketPayment::State::Waiting || state == RedPacketPayment::State::Done;
    }));
    EXPECT_EQ(rest->lastCall(1018, 27, 0)->newData.toObject().value("amount").toString(), "12.5");
    // The first check goes out with the start.
    EXPECT_TRUE(testsupport::runUntil([&] { return rest->callCount(1018, 27, 5) == 1; }));
    const QString id = page->payment()->pendingPacketId();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->redPackets().packet(id).value("status").toInt() == 1; }));
    // The check at once may already have found it paid; else the next check
    // does. Time moves in small steps, so that it stops short of the success
    // HUD's own pause once the payment is found.
    settle();
    for (qint64 waited = 0;
        page->payment()->state() != RedPacketPayment::State::Done && waited <= 2 * RedPacketPayment::kCheckIntervalMs;
        waited += 50)
        advance(50);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->payment()->state() == RedPacketPayment::State::Done; }));
    EXPECT_TRUE(handed.isEmpty()) << "handed over after the success HUD";
    advance(2000);
    ASSERT_TRUE(testsupport::runUntil([&] { return !handed.isEmpty(); }));
    const QJsonObject content = QJsonDocument::fromJson(handed.first().toUtf8()).object();
    EXPECT_EQ(content.size(), 8);
    EXPECT_FALSE(content.contains("trade_no"));
    EXPECT_EQ(content.value("amount").toString(), "12.5");
    EXPECT_EQ(content.value("currency").toString(), "USDT");
    EXPECT_EQ(balance(), "87.50");
}

// A packet the server never reports paid: the one-to-one page keeps asking
// for four minutes, 120 checks, and then says that the payment timed out.
TEST_F(SendSheetWorld, TheOneToOnePageGivesUpWaitingAfterOneHundredAndTwentyChecks)
{
    loginMe();
    ASSERT_TRUE(openChat());
    auto* page = RedPacketSendViewController::viewControllerWithToId(kFriend, 1);
    nav->pushViewController(page, false);
    settle();
    rest->on(1018, 27, 5,
        [](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QStringLiteral("{\"code\":0,\"status\":0}")); });
    page->view()->findChild<QLineEdit*>(QStringLiteral("redPacketPage.amount"))->setText(QStringLiteral("1"));
    auto* send = page->view()->findChild<QPushButton*>(QStringLiteral("redPacketPage.send"));
    send->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return page->payment()->state() == RedPacketPayment::State::Waiting; }));
    const auto checksAfter = [&](int intervals, int checks) {
        for (int i = 0; i < intervals; ++i)
            advance(RedPacketPayment::kCheckIntervalMs);
        return testsupport::runUntil([&] { return rest->callCount(1018, 27, 5) == checks; });
    };
    // The first check goes out with the start, one more each interval.
    ASSERT_TRUE(checksAfter(60, 61)) << rest->callCount(1018, 27, 5) << " checks after two minutes";
    EXPECT_EQ(page->payment()->state(), RedPacketPayment::State::Waiting) << "gave up after two minutes";
    EXPECT_FALSE(qobject_cast<AlertController*>(window->topMostViewController()));
    ASSERT_TRUE(checksAfter(60, 120)) << rest->callCount(1018, 27, 5) << " checks after four minutes";
    settle();
    EXPECT_EQ(rest->callCount(1018, 27, 5), 120);
    EXPECT_NE(page->payment()->state(), RedPacketPayment::State::Waiting);
    auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(alert) << "the time-out is not told";
    EXPECT_EQ(alert->message(), QStringLiteral("支付超时，请检查支付状态"));
    EXPECT_TRUE(send->isEnabled());
    alert->dismissViewController(false);
    settle();
}

TEST_F(SendSheetWorld, TheGroupPageChecksItsMembersAndWritesNoExclusiveReceiver)
{
    loginMe();
    GroupChattingViewController* chat = openGroupChat();
    ASSERT_TRUE(chat);
    auto* page = new GroupRedPacketSendViewController;
    page->setGroupId(kGroup);
    QStringList handed;
    page->completion = [&handed](const QString& json) { handed << json; };
    nav->pushViewController(page, false);
    settle();
    const auto field = [&](const char* name) {
        return page->view()->findChild<QLineEdit*>(QStringLiteral("redPacketGroup.") + QLatin1String(name));
    };
    const auto button = [&](const char* name) {
        return page->view()->findChild<QPushButton*>(QStringLiteral("redPacketGroup.") + QLatin1String(name));
    };
    const auto toast = [&] {
        const QList<Toast*> toasts = page->view()->findChildren<Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    };
    // No member count given: every normal or lucky packet is refused.
    field("amount")->setText(QStringLiteral("0.1"));
    field("count")->setText(QStringLiteral("3"));
    button("send")->click();
    EXPECT_EQ(toast(), QStringLiteral("红包个数不能超过群成员数"));
    page->setMemberCount(3);
    button("type1")->click();
    EXPECT_EQ(page->view()->findChild<QLabel*>(QStringLiteral("redPacketGroup.total"))->text(), "0.30");
    testsupport::screenshot(window.get(), QStringLiteral("redpacket-send-group-page"));
    button("send")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return page->payment()->state() == RedPacketPayment::State::Waiting; }));
    EXPECT_EQ(rest->lastCall(1018, 27, 0)->newData.toObject().value("amount").toString(), "0.30000000");
    const QString id = page->payment()->pendingPacketId();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->redPackets().packet(id).value("status").toInt() == 1; }));
    advance(RedPacketPayment::kCheckIntervalMs);
    ASSERT_TRUE(testsupport::runUntil([&] { return handed.size() == 1; }));
    QJsonObject content = QJsonDocument::fromJson(handed.first().toUtf8()).object();
    EXPECT_EQ(content.size(), 10);
    EXPECT_EQ(content.value("count").toInt(), 3);
    EXPECT_EQ(content.value("group_id").toString(), kGroup);

    // Exclusive: the receiver typed into the prompt; the count field plays no part.
    auto* exclusive = new GroupRedPacketSendViewController;
    exclusive->setGroupId(kGroup);
    exclusive->completion = [&handed](const QString& json) { handed << json; };
    nav->pushViewController(exclusive, false);
    settle();
    page = exclusive;
    button("type3")->click();
    field("count")->setText(QStringLiteral("5"));
    field("amount")->setText(QStringLiteral("1"));
    button("send")->click();
    EXPECT_EQ(toast(), QStringLiteral("请选择红包接收者"));
    button("member")->click();
    auto* prompt = qobject_cast<AlertController*>(window->topMostViewController());
    ASSERT_TRUE(prompt);
    prompt->textFields().first()->setText(kOtherFriend);
    prompt->view()->findChild<QPushButton*>(QStringLiteral("alertAction0"))->click();
    settle();
    EXPECT_EQ(exclusive->rules().exclusiveUid(), kOtherFriend);
    button("send")->click();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return exclusive->payment()->state() == RedPacketPayment::State::Waiting; }));
    const QJsonObject sent = rest->lastCall(1018, 27, 0)->newData.toObject();
    EXPECT_EQ(sent.value("count").toInt(), 1);
    EXPECT_EQ(sent.value("exclusive_uid").toString(), kOtherFriend);
    const QString second = exclusive->payment()->pendingPacketId();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->redPackets().packet(second).value("status").toInt() == 1; }));
    advance(RedPacketPayment::kCheckIntervalMs);
    ASSERT_TRUE(testsupport::runUntil([&] { return handed.size() == 2; }));
    content = QJsonDocument::fromJson(handed.last().toUtf8()).object();
    EXPECT_FALSE(content.contains("exclusive_uid"));
    EXPECT_EQ(content.value("type").toInt(), 3);
    EXPECT_EQ(content.value("count").toInt(), 1);
}
