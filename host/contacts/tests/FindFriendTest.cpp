// The native user search and its random results against the loopback IM
// REST fake: what a search text is, the precise search by id or address, and
// a random batch with its reload and failure.
#include "NativeScreensFixture.h"
#include "contacts/FindFriendRules.h"
#include "contacts/FindFriendViewController.h"
#include "contacts/NativeListRows.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using fakehttp::RestCall;
using fakehttp::RestReply;

TEST(FindFriendRules, WhatASearchTextIs)
{
    using Q = FindFriendRules::Query;
    const QList<std::pair<QString, Q>> cases { { "  400003 ", Q::Uid }, { "stan@example.org", Q::Mail },
        { " stan@example.org\t", Q::Mail }, { "stan", Q::Invalid }, { "400 003", Q::Invalid }, { "   ", Q::Empty },
        { "", Q::Empty } };
    for (const auto& [text, query] : cases)
        EXPECT_EQ(FindFriendRules::classify(text), query) << text.toStdString();
    EXPECT_EQ(FindFriendRules::maxFriendText(""), "200");
    EXPECT_EQ(FindFriendRules::maxFriendText("50"), "50");
}

namespace {
class FindFriend : public NativeScreens {
protected:
    void SetUp() override
    {
        NativeScreens::SetUp();
        rest->addUser(QJsonObject { { "user_uid", kRia }, { "nickname", "Ria" }, { "user_sex", "0" } }, "tok-" + kRia);
        FindFriendViewController::install();
        loginMe();
        showWindow();
        // The hosted add-friend page serves the router's entry; the native search is made directly.
        screen = new FindFriendViewController;
        nav->pushViewController(screen, false);
        settle();
    }
    void search(const QString& text)
    {
        find<QLineEdit>(screen, "findFriend.idOrMail")->setText(text);
        find<QPushButton>(screen, "findFriend.submit")->click();
        settle();
    }
    static inline const QString kRia = QStringLiteral("400005");
    FindFriendViewController* screen = nullptr;
};
} // namespace

TEST_F(FindFriend, ThePreciseSearchChecksTheTextAndFindsByIdOrAddress)
{
    EXPECT_EQ(screen->title(), QStringLiteral("查找用户"));
    EXPECT_TRUE(screen->isPreciseTab());
    EXPECT_FALSE(find(screen, "findFriend.tabRandom")->isVisibleTo(screen->view())) << "no way to switch";
    EXPECT_FALSE(find(screen, "findFriend.random")->isVisibleTo(screen->view()));
    EXPECT_EQ(find<QLabel>(screen, "findFriend.maxHint")->text(), QStringLiteral("当前的交友规则允许你拥有200个好友"));
    testsupport::screenshot(window->contentView(), QStringLiteral("find-friend"));

    search(QStringLiteral("  "));
    search(QStringLiteral("stan"));
    EXPECT_EQ(ui.toasts,
        QStringList(
            { QStringLiteral("warn:请输入邮箱或ID号进行查找！"), QStringLiteral("warn:无效的邮箱地址，请重新输入!") }));
    EXPECT_FALSE(rest->lastCall(1008, 3, 8)) << "nothing asked for either";

    search(QStringLiteral(" Stan@example.org "));
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.screens.contains("friend:" + kStranger); }));
    auto sent = rest->lastCall(1008, 3, 8)->newData.toObject();
    EXPECT_EQ(sent.value("use_mail").toString(), "1");
    EXPECT_EQ(sent.value("friend_mail").toString(), QStringLiteral("Stan@example.org"));
    EXPECT_EQ(sent.value("friend_uid").toString(), QString()) << "the address alone";
    ui.screens.clear();
    search(QStringLiteral(" ") + kStranger + QStringLiteral(" "));
    ASSERT_TRUE(testsupport::runUntil([&] { return ui.screens.contains("friend:" + kStranger); }));
    sent = rest->lastCall(1008, 3, 8)->newData.toObject();
    EXPECT_EQ(sent.value("use_mail").toString(), "0");
    EXPECT_EQ(sent.value("friend_uid").toString(), kStranger);
}

TEST_F(FindFriend, ARandomBatchByTheChosenConditionsReloadsAndFails)
{
    screen->clickTab(find<QPushButton>(screen, "findFriend.tabRandom"));
    EXPECT_TRUE(find(screen, "findFriend.random")->isVisibleTo(screen->view()));
    find<QPushButton>(screen, "findFriend.sex.woman")->click();
    find<QPushButton>(screen, "findFriend.sex.woman")->click();
    EXPECT_TRUE(find<QPushButton>(screen, "findFriend.sex.woman")->isChecked()) << "a second tap changes nothing";
    EXPECT_FALSE(find<QPushButton>(screen, "findFriend.sex.all")->isChecked());
    find<QPushButton>(screen, "findFriend.online.offline")->click();
    find<QPushButton>(screen, "findFriend.submit")->click();
    settle();
    auto* results = qobject_cast<FindFriendResultViewController*>(nav->topViewController());
    ASSERT_TRUE(results);
    QAbstractItemModelTester tester(results->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_TRUE(testsupport::runUntil([&] { return results->model()->rowCount() == 1; }));
    const auto sent = rest->lastCall(1008, 3, 23)->newData.toObject();
    EXPECT_EQ(sent.value("sex_condition").toString(), "0");
    EXPECT_EQ(sent.value("online_condition").toString(), "1");
    EXPECT_EQ(results->model()->index(0).data(FindFriendResultModel::UidRole).toString(), kRia);
    const auto row
        = results->model()->index(0).data(FindFriendResultModel::RowRole).value<FindFriendResultTableViewCell>();
    EXPECT_EQ(row.content, QStringLiteral("ID：") + kRia) << "no what's-up text: the id";
    EXPECT_FALSE(row.male);
    testsupport::screenshot(window->contentView(), QStringLiteral("find-friend-results"));

    // A batch that could not be read is a failure with its retry; only a
    // server that answered without users has no more results. Each case
    // changes what the screen shows, so its answer is seen to have come.
    const auto shown = [&](const char* name) { return find(results, name)->isVisibleTo(results->view()); };
    const struct {
        const char* what;
        std::function<void()> serve;
        QString alert;
        bool failed;
    } batches[] = {
        { "refused", [&] { rest->on(1008, 3, 23, [](const RestCall&) { return RestReply::refused(); }); }, {}, true },
        { "no list", [&] { rest->on(1008, 3, 23, [](const RestCall&) { return RestReply::ok(""); }); },
            QStringLiteral("很遗憾，没有更多结果！"), false },
        { "network away", [&] { http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Drop); }, {}, true },
    };
    bool lastFailed = false;
    for (const auto& b : batches) {
        b.serve();
        if (lastFailed) {
            tap(find(results, "loadFailed.retry"));
        } else {
            window->contentView()->findChild<QAbstractButton*>(QStringLiteral("navRightButton"))->click();
            ASSERT_TRUE(topAlert());
            EXPECT_EQ(topAlert()->message(), QStringLiteral("您确认\"换一批\"吗？"));
            choose(QStringLiteral("确认"));
        }
        ASSERT_TRUE(testsupport::runUntil([&] {
            return shown(b.failed ? "loadFailed.message" : "findFriendResult.empty")
                && (b.alert.isEmpty() || topAlert());
        })) << b.what;
        EXPECT_EQ(topAlert() ? topAlert()->message() : QString(), b.alert) << b.what;
        if (topAlert())
            choose(topAlert()->actions().first().title);
        EXPECT_EQ(results->model()->rowCount(), 0) << b.what;
        EXPECT_NE(shown("loadFailed.message"), shown("findFriendResult.empty")) << b.what;
        if (b.failed)
            testsupport::screenshot(window->contentView(), QStringLiteral("find-friend-results-failed"));
        lastFailed = b.failed;
        http->setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
        rest->off(1008, 3, 23);
    }
}
